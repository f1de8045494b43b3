// What this process learnt of a file's content, kept by where it was found
// with the stamp of the content it holds for: a file that changes is judged
// again, an unchanged one is not.
#pragma once

#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <utility>

namespace com {

template <class Where, class Value>
class KeptByContent {
public:
    std::optional<Value> Find(const Where& where, const std::string& stamp) {
        std::lock_guard lock(mutex_);
        auto it = kept_.find(where);
        if (it == kept_.end() || it->second.first != stamp) return std::nullopt;
        return it->second.second;
    }
    void Keep(const Where& where, const std::string& stamp, Value value) {
        std::lock_guard lock(mutex_);
        kept_[where] = {stamp, std::move(value)};
    }

private:
    std::mutex mutex_;
    std::map<Where, std::pair<std::string, Value>> kept_;
};

}  // namespace com

// A keyed collection as the scene's wrapper collections use it: items in the
// order they were added, each under a text key (the decimal text of its
// application-data code). Lookups and removals are O(1).
#pragma once

#include <com/Error.h>
#include <com/Ref.h>

#include <cstdint>
#include <iterator>
#include <list>
#include <string>
#include <unordered_map>
#include <utility>

namespace zscene {

inline constexpr int32_t kInvalidCall = 5;  // a key that is not there
inline constexpr int32_t kKeyInUse = 457;   // a key already present

template <class T>
class KeyedCollection {
public:
    explicit KeyedCollection(std::string source) : source_(std::move(source)) {}
    KeyedCollection(const KeyedCollection&) = delete;
    KeyedCollection& operator=(const KeyedCollection&) = delete;

    // Raises 457 when the key is taken.
    com::Ref<T> Add(const std::string& key, com::Ref<T> item) {
        if (index_.count(key) != 0) com::Raise(kKeyInUse, source_);
        items_.emplace_back(key, item);
        index_.emplace(key, std::prev(items_.end()));
        return item;
    }
    // Raises 5 with the collection's name as source when the key is missing.
    com::Ref<T> Item(const std::string& key) const {
        auto it = index_.find(key);
        if (it == index_.end()) com::Raise(kInvalidCall, source_);
        return it->second->second;
    }
    // 1-based, as the original's collections count.
    com::Ref<T> Item(int32_t index) const {
        if (index < 1 || index > Count()) com::Raise(kInvalidCall, source_);
        return std::next(items_.begin(), index - 1)->second;
    }
    // Nothing when the key is missing.
    com::Ref<T> Find(const std::string& key) const {
        auto it = index_.find(key);
        return it == index_.end() ? com::Ref<T>() : it->second->second;
    }
    bool Contains(const std::string& key) const { return index_.count(key) != 0; }
    // Raises 5 when the key is missing.
    void Remove(const std::string& key) {
        auto it = index_.find(key);
        if (it == index_.end()) com::Raise(kInvalidCall, source_);
        items_.erase(it->second);
        index_.erase(it);
    }
    int32_t Count() const { return static_cast<int32_t>(items_.size()); }
    void Clear() {
        items_.clear();
        index_.clear();
    }
    auto begin() const { return items_.begin(); }
    auto end() const { return items_.end(); }

private:
    using Items = std::list<std::pair<std::string, com::Ref<T>>>;
    std::string source_;
    Items items_;
    std::unordered_map<std::string, typename Items::iterator> index_;
};

inline std::string KeyOf(int32_t code) {
    return std::to_string(code);
}

}  // namespace zscene

// A keyed collection as the scene's wrapper collections use it: items in the
// order they were added, 1-based positions, unique text keys (the decimal
// text of an application-data code); an item added under an empty key has no
// key and is reached by position or enumeration only. Key lookups are O(1).
//
// The container's own errors carry the source "Collection"; each wrapper
// class decides whether a failed Item raises with its own name or answers
// Nothing.
#pragma once

#include <com/Error.h>
#include <com/Ref.h>

#include <cstdint>
#include <cstdlib>
#include <iterator>
#include <list>
#include <string>
#include <unordered_map>
#include <utility>

namespace scene {

inline constexpr int32_t kInvalidCall = 5;  // a key that is not there
inline constexpr int32_t kOutOfRange = 9;   // a position outside 1 to Count
inline constexpr int32_t kKeyInUse = 457;   // a key already present
inline constexpr const char* kContainerSource = "Collection";

// What Item does when the key or position is not there.
enum class ItemMiss { Raise, Nothing };

template <class T>
class KeyedCollection {
public:
    explicit KeyedCollection(std::string source, ItemMiss miss = ItemMiss::Raise)
        : source_(std::move(source)), miss_(miss) {}
    KeyedCollection(const KeyedCollection&) = delete;
    KeyedCollection& operator=(const KeyedCollection&) = delete;

    // Raises 457 when the key is taken; the collection is left as it was.
    com::Ref<T> Add(const std::string& key, com::Ref<T> item) {
        if (!key.empty() && index_.count(key) != 0) com::Raise(kKeyInUse, kContainerSource);
        items_.emplace_back(key, item);
        if (!key.empty()) index_.emplace(key, std::prev(items_.end()));
        return item;
    }
    // A missing key is 5, a position outside 1 to Count 9: raised with the
    // collection's name, or Nothing for a collection whose callers test.
    com::Ref<T> Item(const std::string& key) const {
        auto it = key.empty() ? index_.end() : index_.find(key);
        if (it == index_.end()) return Miss(kInvalidCall);
        return it->second->second;
    }
    // From the nearest of the two ends and the last position asked for, so
    // that a walk by position (1 to Count) takes a step an item.
    com::Ref<T> Item(int32_t position) const {
        if (position < 1 || position > Count()) return Miss(kOutOfRange);
        const int32_t fromBegin = position - 1, fromEnd = Count() - position + 1;
        const int32_t fromLast = lastPosition_ ? std::abs(position - lastPosition_) : fromBegin;
        typename Items::const_iterator it;
        if (fromLast < fromBegin && fromLast < fromEnd)
            it = std::next(last_, position - lastPosition_);
        else if (fromEnd < fromBegin)
            it = std::prev(items_.end(), fromEnd);
        else
            it = std::next(items_.begin(), fromBegin);
        last_ = it;
        lastPosition_ = position;
        return it->second;
    }
    // For a caller whose step fails on a missing key: the collection's own
    // error, whatever its rule.
    com::Ref<T> ItemOrRaise(const std::string& key) const {
        com::Ref<T> item = Find(key);
        if (!item) com::Raise(kInvalidCall, source_);
        return item;
    }
    // Nothing when the key is missing, whatever the collection's rule.
    com::Ref<T> Find(const std::string& key) const {
        auto it = index_.find(key);
        return it == index_.end() ? com::Ref<T>() : it->second->second;
    }
    bool Contains(const std::string& key) const { return index_.count(key) != 0; }
    // Closes the gap: later positions drop by one.
    void Remove(const std::string& key) {
        auto it = key.empty() ? index_.end() : index_.find(key);
        if (it == index_.end()) com::Raise(kInvalidCall, kContainerSource);
        items_.erase(it->second);
        index_.erase(it);
        lastPosition_ = 0;
    }
    void Remove(int32_t position) {
        if (position < 1 || position > Count()) com::Raise(kOutOfRange, kContainerSource);
        auto it = std::next(items_.begin(), position - 1);
        if (!it->first.empty()) index_.erase(it->first);
        items_.erase(it);
        lastPosition_ = 0;
    }
    int32_t Count() const { return static_cast<int32_t>(items_.size()); }
    void Clear() {
        items_.clear();
        index_.clear();
        lastPosition_ = 0;
    }
    // Enumerates (key, item) pairs in the order added.
    auto begin() const { return items_.begin(); }
    auto end() const { return items_.end(); }
    const std::string& Source() const { return source_; }

private:
    com::Ref<T> Miss(int32_t number) const {
        if (miss_ == ItemMiss::Raise) com::Raise(number, source_);
        return nullptr;
    }

    using Items = std::list<std::pair<std::string, com::Ref<T>>>;
    std::string source_;
    ItemMiss miss_;
    Items items_;
    std::unordered_map<std::string, typename Items::iterator> index_;
    // The item Item(position) last reached; its position, 0 for none. An
    // item added at the end moves no position; a removal forgets it.
    mutable typename Items::const_iterator last_;
    mutable int32_t lastPosition_ = 0;
};

inline std::string KeyOf(int32_t code) {
    return std::to_string(code);
}

}  // namespace scene

// The scene hierarchy as a headless tree: what the hierarchy panel shows.
// Nodes are keyed "N" followed by an item's application-data code; each has a
// text, an image index and a parent (none at the top level). Children keep
// the order in which they were added.
//
// Failures raise com::Error with the source "HierarchyTree": 35601 for a key
// or relative that is not there, 35602 for a key already present, 35614 for a
// parent that would make a cycle.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

namespace scene {

class HierarchyTree {
public:
    static constexpr int32_t kElementNotFound = 35601;
    static constexpr int32_t kKeyNotUnique = 35602;
    static constexpr int32_t kParentLoop = 35614;

    struct Node {
        std::string key, text;
        int32_t image = 0;
        std::string parent;  // empty at the top level
        std::vector<std::string> children;
    };

    // At the top level when `relative` is empty, else as its last child.
    void Add(const std::string& relative, const std::string& key, const std::string& text,
             int32_t image);
    bool Exists(const std::string& key) const { return nodes_.count(key) != 0; }
    // Nothing when the key is not there.
    const Node* Find(const std::string& key) const;
    // Raises 35601 when the key is not there.
    const Node& Item(const std::string& key) const;
    void SetImage(const std::string& key, int32_t image);
    void SetText(const std::string& key, const std::string& text);
    // Moves the node under `parent` (empty: the top level); refused onto the
    // node itself or one of its descendants.
    void SetParent(const std::string& key, const std::string& parent);
    // The node's place among its siblings, from 0; -1 when it is not there.
    int32_t PlaceOf(const std::string& key) const;
    // Moves the node to that place among its siblings (past the last: last).
    void MoveToPlace(const std::string& key, int32_t place);
    // Removes the node with its whole subtree.
    void Remove(const std::string& key);
    int32_t Count() const { return static_cast<int32_t>(nodes_.size()); }
    // Every key, each node before its children, siblings in their order.
    std::vector<std::string> Keys() const;
    // Siblings take the order in which `order` names them; the ones it does
    // not name follow, in the order they had. No node changes its parent.
    void Arrange(const std::vector<std::string>& order);
    const std::vector<std::string>& Roots() const { return roots_; }
    // Called after every change of the nodes (added, removed, renamed,
    // moved, pictured): whatever shows the tree follows the scene through it.
    void SetChangeHandler(std::function<void()> changed) { changed_ = std::move(changed); }

private:
    Node& At(const std::string& key);
    void Changed() const {
        if (changed_) changed_();
    }
    std::vector<std::string>& SiblingsOf(const Node& node);
    const std::vector<std::string>& SiblingsOf(const Node& node) const;

    std::unordered_map<std::string, Node> nodes_;
    std::vector<std::string> roots_;
    std::function<void()> changed_;
};

// The tree key of an application-data code.
inline std::string NodeKey(int32_t code) {
    return "N" + std::to_string(code);
}

}  // namespace scene

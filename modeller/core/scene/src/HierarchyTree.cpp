#include "scene/HierarchyTree.h"

#include <com/Error.h>

#include <algorithm>

namespace scene {

namespace {
constexpr const char* kSource = "HierarchyTree";
}

HierarchyTree::Node& HierarchyTree::At(const std::string& key) {
    auto it = nodes_.find(key);
    if (it == nodes_.end()) com::Raise(kElementNotFound, kSource, "Element not found: " + key);
    return it->second;
}

const HierarchyTree::Node* HierarchyTree::Find(const std::string& key) const {
    auto it = nodes_.find(key);
    return it == nodes_.end() ? nullptr : &it->second;
}

const HierarchyTree::Node& HierarchyTree::Item(const std::string& key) const {
    const Node* node = Find(key);
    if (node == nullptr) com::Raise(kElementNotFound, kSource, "Element not found: " + key);
    return *node;
}

std::vector<std::string>& HierarchyTree::SiblingsOf(const Node& node) {
    return node.parent.empty() ? roots_ : At(node.parent).children;
}

const std::vector<std::string>& HierarchyTree::SiblingsOf(const Node& node) const {
    return node.parent.empty() ? roots_ : nodes_.at(node.parent).children;
}

int32_t HierarchyTree::PlaceOf(const std::string& key) const {
    const Node* node = Find(key);
    if (node == nullptr) return -1;
    const auto& siblings = SiblingsOf(*node);
    return static_cast<int32_t>(std::find(siblings.begin(), siblings.end(), key) -
                                siblings.begin());
}

void HierarchyTree::MoveToPlace(const std::string& key, int32_t place) {
    auto& siblings = SiblingsOf(At(key));
    const auto from = std::find(siblings.begin(), siblings.end(), key);
    const auto to = siblings.begin() + std::clamp<std::ptrdiff_t>(place, 0, siblings.size() - 1);
    if (from == to) return;
    if (from < to)
        std::rotate(from, from + 1, to + 1);
    else
        std::rotate(to, from, from + 1);
    Changed();
}

std::vector<std::string> HierarchyTree::Keys() const {
    std::vector<std::string> keys;
    std::vector<const std::vector<std::string>*> lists{&roots_};
    std::vector<size_t> at{0};
    while (!lists.empty()) {
        if (at.back() == lists.back()->size()) {
            lists.pop_back();
            at.pop_back();
            continue;
        }
        const std::string& key = (*lists.back())[at.back()++];
        keys.push_back(key);
        lists.push_back(&nodes_.at(key).children);
        at.push_back(0);
    }
    return keys;
}

void HierarchyTree::Arrange(const std::vector<std::string>& order) {
    std::unordered_map<std::string, size_t> rank;
    for (size_t i = 0; i < order.size(); ++i) rank.emplace(order[i], i);
    const auto place = [&](const std::string& key) {
        const auto it = rank.find(key);
        return it == rank.end() ? order.size() : it->second;
    };
    const auto arrange = [&](std::vector<std::string>& siblings) {
        std::stable_sort(siblings.begin(), siblings.end(),
                         [&](const auto& a, const auto& b) { return place(a) < place(b); });
    };
    arrange(roots_);
    for (auto& [key, node] : nodes_) arrange(node.children);
    Changed();
}

void HierarchyTree::Add(const std::string& relative, const std::string& key,
                        const std::string& text, int32_t image) {
    if (!relative.empty()) At(relative);
    if (Exists(key)) com::Raise(kKeyNotUnique, kSource, "Key is not unique in collection: " + key);
    Node node{key, text, image, relative, {}};
    (relative.empty() ? roots_ : At(relative).children).push_back(key);
    nodes_.emplace(key, std::move(node));
    Changed();
}

void HierarchyTree::SetImage(const std::string& key, int32_t image) {
    Node& node = At(key);
    if (node.image == image) return;
    node.image = image;
    Changed();
}

void HierarchyTree::SetText(const std::string& key, const std::string& text) {
    Node& node = At(key);
    if (node.text == text) return;
    node.text = text;
    Changed();
}

void HierarchyTree::SetParent(const std::string& key, const std::string& parent) {
    Node& node = At(key);
    for (std::string up = parent; !up.empty(); up = At(up).parent)
        if (up == key) com::Raise(kParentLoop, kSource, "Failed setting parent: " + key);
    auto& from = SiblingsOf(node);
    from.erase(std::find(from.begin(), from.end(), key));
    node.parent = parent;
    SiblingsOf(node).push_back(key);
    Changed();
}

void HierarchyTree::Remove(const std::string& key) {
    Node& node = At(key);
    auto& siblings = SiblingsOf(node);
    siblings.erase(std::find(siblings.begin(), siblings.end(), key));
    std::vector<std::string> pending{key};
    while (!pending.empty()) {
        std::string next = std::move(pending.back());
        pending.pop_back();
        auto it = nodes_.find(next);
        for (const auto& child : it->second.children) pending.push_back(child);
        nodes_.erase(it);
    }
    Changed();
}

}  // namespace scene

// The widget a name stands for in a short table of names.
#pragma once

#include <initializer_list>
#include <string>
#include <utility>

namespace shell {

// Null for a name the table does not hold.
template <class Widget>
Widget* Named(std::initializer_list<std::pair<const char*, Widget*>> table,
              const std::string& name) {
    for (const auto& [key, widget] : table)
        if (name == key) return widget;
    return nullptr;
}

}  // namespace shell

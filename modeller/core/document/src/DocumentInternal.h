// Shared by the sources of document creation and upgrade.
#pragma once

#include "zdocument/modDocumentCreation.h"

#include <zutil/ErrorTrap.h>

namespace modDocumentCreation {

inline const std::string kSource = "modDocumentCreation";

template <class F>
decltype(auto) Trapped(F&& step) {
    return zutil::Trapped(kSource, std::forward<F>(step));
}

}  // namespace modDocumentCreation

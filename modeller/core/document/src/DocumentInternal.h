// Shared by the sources of document creation and upgrade.
#pragma once

#include "document/modDocumentCreation.h"

#include <util/ErrorTrap.h>

namespace modDocumentCreation {

inline const std::string kSource = "modDocumentCreation";

template <class F>
decltype(auto) Trapped(F&& step) {
    return util::Trapped(kSource, std::forward<F>(step));
}

}  // namespace modDocumentCreation

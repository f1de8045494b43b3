#include "properties/PropertiesRequest.h"

#include "properties/frmObjectProperties.h"

namespace properties {

bool PropertiesRequest::Show() {
    frmObjectProperties dialog(host_, *this, owner_);
    const bool ok = dialog.Show();
    // Closed: the dialog holds the item no longer.
    rmfObjectFrame = nullptr;
    rmmbObjectMeshBuilder = nullptr;
    return ok;
}

}  // namespace properties

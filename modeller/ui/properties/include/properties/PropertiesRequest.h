// The edit views' properties request answered by the real dialog: each Show
// builds the dialog afresh over the values the request filled in, and the
// controls the request reads come back after OK.
#pragma once

#include "properties/PropertiesHost.h"

#include <editviews/ObjectPropertiesDialog.h>

class QWidget;

namespace properties {

class PropertiesRequest : public editviews::ObjectPropertiesDialog {
public:
    PropertiesRequest(PropertiesHost& host, QWidget* owner) : host_(host), owner_(owner) {}
    bool Show() override;

private:
    PropertiesHost& host_;
    QWidget* owner_;
};

}  // namespace properties

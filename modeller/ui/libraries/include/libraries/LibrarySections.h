// The material panel's two library sections and the texture dialog, attached
// to a panel: the panel's library buttons and views are connected to them, and
// the panel's host hands them its library loads and the texture pop-up.
#pragma once

#include "libraries/MaterialLibrary.h"
#include "libraries/TextureLibrary.h"

#include <QObject>

namespace libraries {

class LibrarySections : public QObject {
    Q_OBJECT
public:
    // Lives as long as the panel (its child).
    static LibrarySections& Attach(material_editor::frmMaterial& panel,
                                   material_editor::MaterialHost& host);
    // The sections attached to the panel, or null.
    static LibrarySections* Of(material_editor::frmMaterial& panel);

    MaterialLibrary& Materials() { return *materials_; }
    TextureLibrary& Textures() { return *textures_; }
    // The texture pop-up, modal.
    void ShowTextureDialog();

private:
    LibrarySections(material_editor::frmMaterial& panel, material_editor::MaterialHost& host);
    material_editor::frmMaterial& panel_;
    material_editor::MaterialHost& host_;
    MaterialLibrary* materials_;
    TextureLibrary* textures_;
};

}  // namespace libraries

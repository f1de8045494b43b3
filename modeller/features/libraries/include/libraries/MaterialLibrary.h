// The material panel's Material Library section: the open .ZLM file shown as
// preview items (three to a row) in the section's view, its Open, Add and
// Remove commands, and the pick and hover of an item.
#pragma once

#include <ZintraSG/ZintraGroup2.h>
#include <ZintraSG/ZintraObject2.h>
#include <com/Ref.h>
#include <dao/Dao.h>

#include <QObject>

#include <cstdint>
#include <string>

namespace material_editor {
class frmMaterial;
class MaterialHost;
}  // namespace material_editor

namespace libraries {

// "Material Library '…' not found. …" for a missing library file.
std::string MaterialLibraryNotFoundMessage(const std::string& path);

class MaterialLibrary : public QObject {
    Q_OBJECT
public:
    MaterialLibrary(material_editor::frmMaterial& panel, material_editor::MaterialHost& host);

    // Loads the library file at path into the section.
    void pLoadMaterialLibrary(const std::string& path);

    // ---- commands ----
    void cmdMaterialLibraryFunctions_Click();
    void cmdMaterialLibraryAdd_Click();
    void cmdMaterialLibraryDelete_Click();

    // ---- the view's events ----
    void plexeMaterialLibrary_MouseDown();
    void plexeMaterialLibrary_MouseMove(float x, float y);
    void plexeMaterialLibrary_evtreqRenderViews();

    const com::Ref<ZintraSG::ZintraGroup2>& rmfMaterialLibraryFrame() const {
        return rmfMaterialLibraryFrame_;
    }

private:
    void CreateMaterialLibraryItem(dao::Recordset& row,
                                   const com::Ref<ZintraSG::ZintraGroup2>& root);

    material_editor::frmMaterial& panel_;
    material_editor::MaterialHost& host_;
    com::Ref<ZintraSG::ZintraGroup2> rmfMaterialLibraryFrame_;
};

}  // namespace libraries

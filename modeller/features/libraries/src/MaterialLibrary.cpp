#include "libraries/MaterialLibrary.h"

#include <material_editor/frmMaterial.h>

namespace libraries {

std::string MaterialLibraryNotFoundMessage(const std::string& path) {
    return "Material Library '" + path +
           "' not found. It was likely moved, or deleted due to a Zintra upgrade. Please "
           "reselect your preferred material library.";
}

MaterialLibrary::MaterialLibrary(material_editor::frmMaterial& panel,
                                 material_editor::MaterialHost& host)
    : panel_(panel), host_(host) {}

void MaterialLibrary::pLoadMaterialLibrary(const std::string& /*path*/) {}
void MaterialLibrary::cmdMaterialLibraryFunctions_Click() {}
void MaterialLibrary::cmdMaterialLibraryAdd_Click() {}
void MaterialLibrary::cmdMaterialLibraryDelete_Click() {}
void MaterialLibrary::plexeMaterialLibrary_MouseDown() {}
void MaterialLibrary::plexeMaterialLibrary_MouseMove(float /*x*/, float /*y*/) {}
void MaterialLibrary::plexeMaterialLibrary_evtreqRenderViews() {}
void MaterialLibrary::CreateMaterialLibraryItem(dao::Recordset& /*row*/,
                                                const com::Ref<ZintraSG::ZintraGroup2>& /*root*/) {}

}  // namespace libraries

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
#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace material_editor {
class frmMaterial;
class MaterialHost;
}  // namespace material_editor

namespace libraries {

// "Material Library '…' not found. …" for a missing library file.
std::string MaterialLibraryNotFoundMessage(const std::string& path);
// A file the program wrote itself: its base name begins "~ZTR" (exactly).
bool IsProgramTemporaryFile(const std::string& path);
inline constexpr const char* kMaterialLibraryTip =
    "You can create a new material library by typing a new library name and clicking \"Open\".";

// One Material row as read, by field name without regard to case; a field
// the file lacks reads as Null. The stored texture image is not kept here.
class MaterialRow {
public:
    explicit MaterialRow(dao::Recordset& row);
    MaterialRow() = default;
    dao::Value operator[](const std::string& field) const;
    bool IsNull(const std::string& field) const { return (*this)[field].IsNull(); }
    // The field as a whole number (half to even), or nothing for Null and
    // for a value that is no number or does not fit.
    std::optional<int32_t> Whole(const std::string& field) const;
    std::optional<float> Single(const std::string& field) const;
    // Text, "" for Null.
    std::string Text(const std::string& field) const;
    void Set(const std::string& field, dao::Value value);

private:
    struct CaseLess {
        bool operator()(const std::string& a, const std::string& b) const;
    };
    std::map<std::string, dao::Value, CaseLess> values_;
};

// What a row's preview item is made of, with the choices for rows the
// editor never writes: a Null or unknown primitive shows the sphere (the
// standard preview shape), a Null or unreadable colour is white, a wrap type
// outside 0 to 3 is flat, unreadable percentages take the standard material's
// 60, 20, 0, 0 and an unreadable overlay translucency 50.
struct MaterialItemValues {
    int32_t id = 0, primitive = 2, color = 16777215, wrapType = 0;
    int32_t flatWrapType = 0;
    float tilesPerUnit = 1, originU = 0, originV = 0, scaleU = 1, scaleV = 1;
    float flipU = 1, flipV = 1;
    bool relative = false;
    std::string texture, overlay, bumpMap, alphaMap;
    int32_t overlayTranslucency = 0;
    int32_t diffuse = 60, ambient = 20, specular = 0, translucent = 0;
};
MaterialItemValues ItemValuesOf(const MaterialRow& row);

// Why a row cannot be picked (a Null where the editor needs a value, a
// number that is none, a wrap type outside 0 to 3), or "" when it can.
std::string PickRefusal(const MaterialRow& row);

// The place of item n under the library's root: three to a row.
struct ItemPlace {
    float x, y, z;
};
ItemPlace MaterialItemPlace(int32_t n);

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
    // The preview mesh of a shape number (the panel's own), or none.
    com::Ref<ZintraSG::ZintraObject2> GetPreviewPrimitiveMesh(int32_t number) const;
    // The texture images restored by the last load, by row ID: the files of
    // the private temp folder that stand for the rows' "~ZTR" textures.
    const std::map<int32_t, std::string>& RestoredImages() const { return restored_; }
    // The status text of a hover over an item mesh: a blank and the item's
    // texture file as found (".\…" inside the program folder), "" for an
    // item without a texture, for no item and for an unreadable library.
    std::string HoverCaption(const com::Ref<ZintraSG::ZintraObject2>& mesh);

private:
    void CreateMaterialLibraryItem(const MaterialRow& row,
                                   const com::Ref<ZintraSG::ZintraGroup2>& root);
    // Reads the library's rows (completing its table first) and restores
    // the rows' "~ZTR" images; raises what the file gives.
    std::vector<MaterialRow> ReadLibrary(const std::string& path,
                                         std::map<int32_t, std::string>& restored);
    // The row of an item mesh (the fields listed), or nothing; raises when
    // the file cannot be read.
    std::optional<MaterialRow> RowOf(const com::Ref<ZintraSG::ZintraObject2>& mesh,
                                     const char* fields);
    void ApplyRow(const MaterialRow& row);
    // Runs the change on the open library file and reloads the section; a
    // file that is gone or cannot be changed is reported and nothing else
    // happens.
    void ChangeLibrary(const std::string& failure,
                       const std::function<void(dao::Database&)>& change);
    void Reload();
    void Complain(const std::string& what);

    material_editor::frmMaterial& panel_;
    material_editor::MaterialHost& host_;
    com::Ref<ZintraSG::ZintraGroup2> rmfMaterialLibraryFrame_;
    std::map<int32_t, std::string> restored_;
    // The row the last hover read, and the state of the file it read it from.
    struct HoverRow {
        std::string path;
        std::filesystem::file_time_type stamp;
        std::uintmax_t size = 0;
        int32_t id = 0;
        std::optional<std::string> texture;
    };
    std::optional<HoverRow> hover_;
};

}  // namespace libraries

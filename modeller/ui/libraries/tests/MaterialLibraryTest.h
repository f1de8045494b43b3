// A material panel with its library sections attached, under the offscreen
// platform, with settings, temp folder, program folder and prompts private
// to the test; library rows are written straight into the file.
#pragma once

#include "LibraryPanelFixture.h"
#include "libraries/MaterialLibrary.h"

#include <ZintraEditport/Editport.h>
#include <ZintraSG/ResultArrays.h>
#include <com/testing/TempDir.h>
#include <document/modDataBase.h>
#include <material_editor/frmMaterial.h>
#include <util/modFile.h>
#include <util/modGenerallyUseful.h>
#include <util/modWarn.h>
#include <win/Files.h>
#include <win/Prompt.h>
#include <win/Settings.h>

#include <QApplication>
#include <QImage>

#include <filesystem>

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace libraries::testing {

using Fields = std::map<std::string, dao::Value>;
using ObjectRef = com::Ref<ZintraSG::ZintraObject2>;
using GroupRef = com::Ref<ZintraSG::ZintraGroup2>;

class MaterialLibraryTest : public LibraryPanelTest {
protected:
    MaterialLibraryTest() : LibraryPanelTest("material-library") {}
    void SetUp() override {
        LibraryPanelTest::SetUp();
        host.animating = true;
        library = dir.file("Materials.zlm");
        UseLibraries(library, dir.file("Textures.zlt"));
    }
    MaterialLibrary& Section() { return Sections().Materials(); }
    ZintraEditport::Editport& View() { return panel->MaterialLibraryView(); }

    // The fields Add writes for the standard material, with `changes` over them.
    static Fields StandardRow(const Fields& changes = {}) {
        Fields row = {{"PreviewPrimitive", 2},
                      {"Color", 16777215},
                      {"TextureFlipU", 0},
                      {"TextureFlipV", 0},
                      {"TextureWrapType", 0},
                      {"ApplyRelative", 0},
                      {"Transparency", "0"},
                      {"Ambient", "60"},
                      {"Emissive", "20"},
                      {"Specular", "0"},
                      {"FlatWrapType", 0},
                      {"TextureTilesPerUnit", 1.0f},
                      {"TextureOriginU", 0.0f},
                      {"TextureOriginV", 0.0f},
                      {"TextureScaleU", 1.0f},
                      {"TextureScaleV", 1.0f},
                      {"TextureOverlayTransparency", 50}};
        for (int32_t k = 0; k < material_editor::kRaytraceValueCount; ++k)
            row[kMaterialFields[23 + size_t(k)].name] = material_editor::StandardRaytraceValue(k);
        for (const auto& [field, value] : changes) row[field] = value;
        return row;
    }
    // A new row in the library; its ID.
    int32_t AddRow(const Fields& fields, const std::string& imageOf = {}) {
        LibraryDatabase db(library);
        auto rs = db->OpenRecordset("Material", dao::dbOpenTable);
        rs->AddNew();
        for (const auto& [field, value] : fields) rs->SetCollect(field, value);
        if (!imageOf.empty()) {
            EXPECT_TRUE(
                modDataBase::PutFileChunk(imageOf, *rs->Fields("MaterialRaytraceTextureImage")));
        }
        rs->Update();
        rs->Close();
        auto id = db->OpenRecordset("SELECT MAX(ID) FROM Material");
        return id->Fields(0)->GetValue().AsLong();
    }
    int32_t RowCount() {
        LibraryDatabase db(library);
        return db->OpenRecordset("SELECT COUNT(*) FROM Material")->Fields(0)->GetValue().AsLong();
    }

    // The item groups under the library's root, in place order, and the
    // mesh of each.
    std::vector<GroupRef> Items() {
        std::vector<GroupRef> items;
        auto children = Section().rmfMaterialLibraryFrame()->GetChildren();
        for (int32_t i = 0; i < children->GetSize(); ++i) items.push_back(children->GetElement(i));
        return items;
    }
    static ObjectRef MeshOf(const GroupRef& item) { return item->GetObjects()->GetElement(0); }
    // The item of row `id`, or none.
    GroupRef ItemOf(int32_t id) {
        for (const GroupRef& item : Items())
            if (MeshOf(item)->GetAppData() == id * 100 + 15) return item;
        return nullptr;
    }
    // A press on the item: the view makes it active, then the pick runs.
    void Press(const GroupRef& item) {
        View().SetActiveFrame(item);
        View().SetActiveMeshBuilder(MeshOf(item));
    }
    void Pick(const GroupRef& item) {
        Press(item);
        Section().plexeMaterialLibrary_MouseDown();
    }
    // A library file that has the older "TextureTile" field.
    void AddTextureTileField() {
        LibraryDatabase db(library);
        auto table = db->TableDefs("Material");
        table->Fields().Append(table->CreateField("TextureTile", dao::dbLong));
    }
};

}  // namespace libraries::testing

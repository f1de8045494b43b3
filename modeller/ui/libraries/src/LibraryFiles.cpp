#include "libraries/LibraryFiles.h"

#include <filesystem>
#include <system_error>

namespace fs = std::filesystem;

namespace libraries {

using dao::dbLong;
using dao::dbLongBinary;
using dao::dbSingle;
using dao::dbText;

const std::array<LibraryField, 54> kMaterialFields = {{
    {"ID", dbLong},
    {"Name", dbText},
    {"PreviewPrimitive", dbLong},
    {"Color", dbLong},
    {"TextureFileName", dbText},
    {"TextureOverlayFileName", dbText},
    {"TextureOverlayTransparency", dbLong},
    {"BumpmapFileName", dbText},
    {"AlphamapFileName", dbText},
    {"TextureFlipU", dbLong},
    {"TextureFlipV", dbLong},
    {"TextureWrapType", dbLong},
    {"ApplyRelative", dbLong},
    {"Transparency", dbText},
    {"Ambient", dbText},
    {"Emissive", dbText},
    {"Specular", dbText},
    {"FlatWrapType", dbLong},
    {"TextureTilesPerUnit", dbSingle},
    {"TextureOriginU", dbSingle},
    {"TextureOriginV", dbSingle},
    {"TextureScaleU", dbSingle},
    {"TextureScaleV", dbSingle},
    {"MaterialRaytraceBrilliance", dbLong},
    {"MaterialRaytraceReflection", dbLong},
    {"MaterialRaytraceIridescenceFactor", dbLong},
    {"MaterialRaytraceIridescenceThickness", dbLong},
    {"MaterialRaytraceIridescenceTurbulance", dbLong},
    {"MaterialRaytraceRoughness", dbLong},
    {"MaterialRaytraceNormalSize", dbLong},
    {"MaterialRaytraceNormalScale", dbLong},
    {"MaterialRaytraceNormalPattern", dbLong},
    {"MaterialRaytraceMetallic", dbLong},
    {"MaterialRaytraceType", dbLong},
    {"MaterialRaytracePredefinedType", dbLong},
    {"MaterialRaytracePredefinedMaterial", dbLong},
    {"MaterialRaytraceColorPattern", dbLong},
    {"MaterialRaytraceColorPattern0Red", dbSingle},
    {"MaterialRaytraceColorPattern0Green", dbSingle},
    {"MaterialRaytraceColorPattern0Blue", dbSingle},
    {"MaterialRaytraceColorPattern1Red", dbSingle},
    {"MaterialRaytraceColorPattern1Green", dbSingle},
    {"MaterialRaytraceColorPattern1Blue", dbSingle},
    {"MaterialRaytraceColorPattern2Red", dbSingle},
    {"MaterialRaytraceColorPattern2Green", dbSingle},
    {"MaterialRaytraceColorPattern2Blue", dbSingle},
    {"MaterialRaytraceColorPattern3Red", dbSingle},
    {"MaterialRaytraceColorPattern3Green", dbSingle},
    {"MaterialRaytraceColorPattern3Blue", dbSingle},
    {"MaterialRaytraceColorPatternFrequency", dbLong},
    {"MaterialRaytraceColorPatternTurbulence", dbLong},
    {"MaterialRaytraceNormalFrequency", dbLong},
    {"MaterialRaytraceNormalTurbulence", dbLong},
    {"MaterialRaytraceTextureImage", dbLongBinary},
}};

namespace {

// The engine's general sort order; text compares without regard to case.
constexpr const char* kLocale = ";LANGID=0x0409;CP=1252;COUNTRY=0";

// Runs a step whose failure only means that what it adds is there already
// (or cannot be added): the table is completed as far as it can be.
template <class Step>
bool Quietly(Step step) {
    try {
        step();
        return true;
    } catch (const com::Error&) {
        return false;
    }
}

com::Ref<dao::Index> NewIndex(dao::TableDef& table, const std::string& name, bool primary,
                              bool unique) {
    auto index = table.CreateIndex(name);
    index->SetPrimary(primary);
    index->SetUnique(unique);
    index->Fields().Append(index->CreateField(name));
    return index;
}

}  // namespace

LibraryDatabase::LibraryDatabase(const std::string& path) {
    workspace_ = dao::DBEngine::CreateWorkspace("", "admin", "");
    try {
        database_ = workspace_->OpenDatabase(path);
    } catch (...) {
        Quietly([&] { workspace_->Close(); });
        throw;
    }
}

LibraryDatabase::~LibraryDatabase() {
    Quietly([&] { Close(); });
}

void LibraryDatabase::Close() {
    if (database_) database_->Close();
    if (workspace_) workspace_->Close();
    database_ = nullptr;
    workspace_ = nullptr;
}

void CreateMaterialTable(dao::Database& database) {
    com::Ref<dao::TableDef> table;
    const bool created = Quietly([&] {
        auto made = database.CreateTableDef("Material");
        auto id = made->CreateField("ID", dbLong);
        id->SetAttributes(dao::dbAutoIncrField);
        made->Fields().Append(id);
        database.TableDefs().Append(made);
        table = made;
    });
    if (!created && !Quietly([&] { table = database.TableDefs("Material"); })) return;
    for (size_t k = 1; k < kMaterialFields.size(); ++k)
        Quietly([&] {
            table->Fields().Append(
                table->CreateField(kMaterialFields[k].name, kMaterialFields[k].type));
        });
    Quietly([&] { table->Indexes().Append(NewIndex(*table, "ID", true, true)); });
    Quietly([&] { table->Indexes().Append(NewIndex(*table, "Name", false, false)); });
}

void CreateMaterialLibraryFile(const std::string& path) {
    auto workspace = dao::DBEngine::CreateWorkspace("", "admin", "");
    auto database = workspace->CreateDatabase(path, kLocale);
    CreateMaterialTable(*database);
    database->Close();
    workspace->Close();
}

void CreateTextureLibraryFile(const std::string& path) {
    auto workspace = dao::DBEngine::CreateWorkspace("", "admin", "");
    auto database = workspace->CreateDatabase(path, kLocale);
    auto table = database->CreateTableDef("Texture");
    auto id = table->CreateField("ID", dbLong);
    id->SetAttributes(dao::dbAutoIncrField);
    table->Fields().Append(id);
    table->Fields().Append(table->CreateField("FileName", dbText));
    table->Indexes().Append(NewIndex(*table, "ID", true, true));
    table->Indexes().Append(NewIndex(*table, "FileName", false, true));
    database->TableDefs().Append(table);
    database->Close();
    workspace->Close();
}

bool FileExists(const std::string& path) {
    std::error_code ec;
    return !path.empty() && fs::is_regular_file(path, ec);
}

void ClearReadOnly(const std::string& path) {
    std::error_code ec;
    fs::permissions(path, fs::perms::owner_write, fs::perm_options::add, ec);
}

}  // namespace libraries

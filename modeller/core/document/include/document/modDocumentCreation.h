// Creating documents (every kind has the same tables, relations and default
// content; Properties.FileType tells them apart) and bringing documents of
// older versions up to date.
//
// Failures follow the module pattern with the source "modDocumentCreation".
#pragma once

#include <dao/Dao.h>

#include <array>
#include <cstdint>
#include <string>

namespace modDocumentCreation {

// Replaces any file at `path` with a new document of the file type and
// leaves it closed.
void CreateDocumentDatabase(const std::string& path, int32_t fileType);

// The schema pass: each creator makes its table, or completes an existing
// one with the fields it lacks (a new field gets its index, an existing one
// is left as it is), and never fails.
void RunSchemaPass(dao::Database& db);
void CreateExtendedAttributesTable(dao::Database& db);
void CreateCameraTable(dao::Database& db);
void CreateFrameTable(dao::Database& db);
void CreateFrameAnimationKeyTable(dao::Database& db);
void CreateLightTable(dao::Database& db);
void CreateSkeletalTable(dao::Database& db);
void CreateStateTable(dao::Database& db);
void CreateStateTemporalTable(dao::Database& db);
void CreateMeshTable(dao::Database& db);
void CreatePropertiesTable(dao::Database& db);
void CreateTextureTable(dao::Database& db);
// Makes the relations that are missing and can be made.
void CreateDocumentRelations(dao::Database& db);

// Index kinds of CreateTableField.
enum IndexKind : int32_t {
    kNoIndex = 0,
    kPrimary = 1,
    kPrimaryAutoNumber = 2,
    kUnique = 3,
    kPlain = 4,
};
com::Ref<dao::TableDef> CreateTableWithID(dao::Database& db, const std::string& name,
                                          bool autoNumber);
void CreateTableField(dao::TableDef& table, const std::string& name, int16_t type,
                      int32_t indexKind);

// The default groups, in order: "Scene", "Camera", "Ambient Light",
// "Directional #1", "Directional #2", "Point Light", with the IDs they got.
using FrameIDs = std::array<int32_t, 6>;

void AddDefaultContent(dao::Database& db, int32_t fileType);
void AddDefaultProperties(dao::Database& db, int32_t fileType);
FrameIDs AddDefaultFrames(dao::Database& db);
void AddDefaultAnimationKeys(dao::Database& db, const FrameIDs& frames);
void AddDefaultCamera(dao::Database& db, const FrameIDs& frames);
void AddDefaultLights(dao::Database& db, const FrameIDs& frames);

// Document kinds of UpgradeDocumentDatabase; any other value is an object
// library, which is backed up first.
inline constexpr int32_t kUpgradeScene = 0;
inline constexpr int32_t kUpgradeObjectLibrary = 1;
inline constexpr int32_t kUpgradeObject = 7;

// Brings the document at `path` up to the program's version: schema pass,
// the conversions due for its stored version and the version stamp, all in
// one transaction, so that a failure leaves the file as it was. A current
// document is not changed; one whose stamp is no number is refused as not a
// document (3343), unchanged.
void UpgradeDocumentDatabase(const std::string& path, int32_t kind);

// The path an object library is backed up to: the full name followed by
// ".bak", or by ".1.bak", ".2.bak", ... when that is taken, so no other file
// is ever replaced.
std::string BackupPath(const std::string& path);

}  // namespace modDocumentCreation

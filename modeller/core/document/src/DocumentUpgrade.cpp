// Bringing documents of older versions up to date.
#include "DocumentInternal.h"

#include "document/DocumentServices.h"
#include "document/modDataBase.h"

#include <com/MessageText.h>
#include <win/Prompt.h>

#include <filesystem>
#include <optional>

namespace modDocumentCreation {

namespace {

// Versions at which stored data changed meaning.
constexpr int32_t kFrameAnimationStyle = 310;  // animation style moved to the groups
constexpr int32_t kMaterialLayers = 421;       // "Material" layers of 4.2.1
constexpr int32_t kMaterialLayersFixed = 423;
constexpr int32_t kCreasingFactor = 600;

struct Stamp {
    bool hasTable = false;
    bool hasRow = false;
    int32_t version = 0;  // 0 when there is none to read
    bool current = false;
    bool damaged = false;  // a stamp that is no number
};

// A version check that failed because the disk did says nothing about the
// document: taking it for an old document would add a second default
// content. Such failures stop the upgrade; the others are skipped.
template <class F>
void SkipFailures(F&& step) {
    if (auto e = com::ResumeNext(step)) {
        int32_t n = e->Number();
        if (n == dao::err::DiskError || n == dao::err::DiskFull || n == dao::err::Locked) throw *e;
    }
}

Stamp ReadStamp(dao::Database& db) {
    Stamp s;
    SkipFailures([&] {
        auto rs = db.OpenRecordset("Properties", dao::dbOpenDynaset);
        s.hasTable = true;
        if (!rs->Eof()) {
            s.hasRow = true;
            dao::Value v = rs->Collect("ZintraVersion");
            if (!v.IsNull()) {
                s.version = v.AsLong();
                s.current = s.version >= document::lngProgramVersion();
            }
        }
        rs->Close();
    });
    // The field is a Long: text or bytes there (which read as 0) mean a
    // damaged file, not a document from before versions were stamped.
    SkipFailures([&] {
        auto rs = db.OpenRecordset("SELECT typeof(ZintraVersion) AS Kind FROM Properties",
                                   dao::dbOpenSnapshot);
        if (rs->Eof()) return;
        std::string kind = rs->Collect("Kind").AsText();
        s.damaged = kind == "text" || kind == "blob";
    });
    return s;
}

// The document animation style of versions before 3.1.0, kept in Properties.
int32_t ReadOldAnimationStyle(dao::Database& db) {
    int32_t style = 0;
    com::ResumeNext([&] {
        auto rs = db.OpenRecordset("Properties", dao::dbOpenSnapshot);
        if (rs->Eof()) return;
        dao::Value v = rs->Collect("AnimationStyle");
        if (!v.IsNull()) style = v.AsLong();
    });
    return style;
}

// Repeated keys (same group, type and time) became sub-path marks: the key
// before a repeat starts a sub-path and the repeat goes.
void RewriteKeys(dao::Database& db) {
    auto rs =
        db.OpenRecordset("SELECT * FROM FrameAnimationKey ORDER BY FrameID ASC, Type ASC, Time ASC",
                         dao::dbOpenDynaset);
    struct Key {
        dao::Value frame, type, time;
        bool operator==(const Key&) const = default;
    };
    std::optional<Key> previous;
    for (; !rs->Eof(); rs->MoveNext()) {
        Key key{rs->Collect("FrameID"), rs->Collect("Type"), rs->Collect("Time")};
        if (previous && *previous == key) {
            rs->MovePrevious();
            rs->Edit();
            rs->SetCollect("SubPath", true);
            rs->Update();
            rs->MoveNext();
            rs->Delete();
            previous.reset();
        } else {
            rs->Edit();
            rs->SetCollect("SubPath", false);
            rs->Update();
            previous = key;
        }
    }
    rs->Close();
}

void RenameMaterialLayers(dao::Database& db) {
    auto rs = db.OpenRecordset("SELECT * FROM State", dao::dbOpenDynaset);
    for (; !rs->Eof(); rs->MoveNext()) {
        dao::Value source = rs->Collect("Source");
        // Exactly "Material": the engine's text comparison ignores case.
        if (source.IfText() && *source.IfText() == "Material") {
            rs->Edit();
            rs->SetCollect("Source", "MaterialClassic");
            rs->Update();
        }
    }
    rs->Close();
}

// Meshes with attributes get the creasing factor that new meshes start with;
// a mesh without attributes keeps none.
void SetCreasingFactors(dao::Database& db) {
    auto rs = db.OpenRecordset("SELECT * FROM Mesh", dao::dbOpenDynaset);
    for (; !rs->Eof(); rs->MoveNext()) {
        auto field = rs->Fields("Attributes");
        if (field->FieldSize() <= 1) continue;
        document::ZGXAttributes record;
        if (com::ResumeNext([&] { modDataBase::GetAttributesChunk(*field, record); })) continue;
        record.CreasingFactor = 70.0f;
        rs->Edit();
        modDataBase::PutAttributesChunk(record, *rs->Fields("Attributes"));
        rs->Update();
    }
    rs->Close();
}

void WriteStamp(dao::Database& db, int32_t kind) {
    auto rs = db.OpenRecordset("Properties", dao::dbOpenDynaset);
    bool empty = rs->Eof();
    if (!empty) {
        rs->Edit();
        rs->SetCollect("ZintraVersion", document::lngProgramVersion());
        rs->Update();
    }
    rs->Close();
    if (empty) {
        int32_t fileType = kind == kUpgradeScene    ? document::filetype::Scene
                           : kind == kUpgradeObject ? document::filetype::SavedObject
                                                    : document::filetype::ObjectLibrary;
        AddDefaultProperties(db, fileType);
    }
}

}  // namespace

std::string BackupPath(const std::string& path) {
    std::string candidate = path + ".bak";
    std::error_code ec;
    for (int n = 1; std::filesystem::exists(std::filesystem::symlink_status(candidate, ec)); ++n)
        candidate = path + "." + std::to_string(n) + ".bak";
    return candidate;
}

void UpgradeDocumentDatabase(const std::string& path, int32_t kind) {
    const std::string kindName = kind == kUpgradeScene    ? "Scene"
                                 : kind == kUpgradeObject ? "Object"
                                                          : "Object Library";
    const bool backup = kind != kUpgradeScene && kind != kUpgradeObject;
    auto ws =
        Trapped([] { return dao::DBEngine::CreateWorkspace("", "admin", "", dao::dbUseJet); });
    auto open = [&] {
        return Trapped([&] {
            return ws->OpenDatabase(path, false, false, document::DocumentConnectString());
        });
    };
    auto db = open();
    auto closeQuietly = [&] {
        com::ResumeNext([&] {
            db->Close();
            ws->Close();
        });
    };
    Stamp stamp;
    try {
        stamp = Trapped([&] { return ReadStamp(*db); });
    } catch (...) {
        closeQuietly();
        throw;
    }
    if (stamp.damaged) {
        closeQuietly();
        com::Raise(dao::err::UnrecognizedFormat, kSource,
                   "Unrecognized database format '" + com::DisplayPath(path) + "'.");
    }
    if (stamp.current) {
        Trapped([&] {
            db->Close();
            ws->Close();
        });
        return;
    }
    const int32_t v = stamp.version;

    std::string announcement =
        "Converting " + kindName + " File Format to Version " + document::strProgramVersion() + ".";
    if (backup) {
        const std::string backupPath = BackupPath(path);
        Trapped([&] {
            win::MsgBox(announcement + " The old file will be backed up as '" +
                            com::DisplayPath(backupPath) + "'.",
                        win::vbInformation);
        });
        // The copy is read through the engine, so it holds the document as it
        // was before any change, whole; a file that appeared at that name
        // meanwhile stops the upgrade rather than being replaced.
        Trapped([&] { db->Close(); });
        Trapped([&] { dao::DBEngine::CopyDatabase(path, backupPath); });
        db = open();
    } else {
        Trapped([&] { win::MsgBox(announcement, win::vbInformation); });
    }

    bool renameMaterialLayers = false;
    if (v < kMaterialLayersFixed) {
        renameMaterialLayers =
            v < kMaterialLayers ||
            Trapped([] {
                return win::MsgBox(
                    "Models created with version 4.21 of Zintra require further processing to "
                    "maintain compatibility. Was this model created with version 4.21?",
                    win::vbYesNo);
            }) == win::vbYes;
    }

    // All or nothing: the stamp is written last, so a document is never marked
    // current with half of its conversions done. A retried step starts again
    // from the untouched document.
    try {
        Trapped([&] {
            db->BeginTrans();
            try {
                RunSchemaPass(*db);
                if (v < kFrameAnimationStyle) {
                    int32_t style = stamp.hasTable ? ReadOldAnimationStyle(*db) : 0;
                    db->Execute("UPDATE Frame SET AnimationStyle = ?", {dao::Value(style)});
                    RewriteKeys(*db);
                }
                if (renameMaterialLayers) RenameMaterialLayers(*db);
                if (v < kCreasingFactor) SetCreasingFactors(*db);
                if (stamp.hasTable)
                    WriteStamp(*db, kind);
                else
                    AddDefaultContent(*db, document::filetype::ObjectLibrary);
                db->CommitTrans();
            } catch (...) {
                com::ResumeNext([&] { db->Rollback(); });
                throw;
            }
        });
    } catch (...) {
        closeQuietly();
        throw;
    }
    document::MarkSceneChanged();
    Trapped([&] {
        db->Close();
        ws->Close();
    });
}

}  // namespace modDocumentCreation

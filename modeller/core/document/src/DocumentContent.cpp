// The rows every new document starts with, and the creation of documents.
#include "DocumentInternal.h"

#include "document/DocumentServices.h"

#include <win/Files.h>

#include <utility>
#include <vector>

namespace modDocumentCreation {

namespace {

using dao::Value;
using Row = std::vector<std::pair<const char*, Value>>;

// Adds each row by its own update and returns the IDs the rows got.
std::vector<int32_t> AddRows(dao::Database& db, const char* table, const std::vector<Row>& rows) {
    // The IDs come back in the order of `rows`, one for each; AddDefaultFrames relies on this to
    // match IDs to groups.
    auto rs = Trapped([&] { return db.OpenRecordset(table, dao::dbOpenDynaset); });
    std::vector<int32_t> ids;
    for (const auto& row : rows) {
        // The whole row is one trapped step: a retry begins again at AddNew instead of going on
        // with a half-filled row.
        Trapped([&] {
            rs->AddNew();
            for (const auto& [name, value] : row) rs->SetCollect(name, value);
            rs->Update();
        });
        ids.push_back(Trapped([&] {
            // After Update, DAO does not stand on the row just added, so the recordset is moved
            // there by its LastModified bookmark before the ID is read.
            rs->SetBookmark(rs->LastModified());
            return rs->Collect("ID").AsLong();
        }));
    }
    Trapped([&] { rs->Close(); });
    return ids;
}

// Makes the value a 32-bit Single; a bare 0 or 0.001 in a row would be passed as an integer or a
// double instead.
Value Single(double v) {
    return Value(static_cast<float>(v));
}

}  // namespace

// Adds one row. It is stamped with the running program's version, so a new document counts as
// current, and BackgroundImage is left Null. Only the file type differs between kinds of document.
void AddDefaultProperties(dao::Database& db, int32_t fileType) {
    AddRows(db, "Properties",
            {{{"FileType", fileType},
              {"ZintraVersion", document::lngProgramVersion()},
              {"TextureQuality", 1},
              {"FogMode", 0},
              {"FogLinearStart", 5},
              {"FogLinearMaximum", 20},
              {"FogExponentialDensity", 50},
              {"FogColor", 0},
              {"AnimationKeyFrames", 100},
              {"AnimationKeyFramesPerSecond", 10},
              {"BackgroundImage", Value()},
              {"BackgroundColor", 0},
              {"ShadowTargetPointX", Single(0)},
              {"ShadowTargetPointY", Single(0.001)},
              {"ShadowTargetPointZ", Single(0)},
              {"ShadowTargetNormalX", Single(0)},
              {"ShadowTargetNormalY", Single(1)},
              {"ShadowTargetNormalZ", Single(0)},
              {"RaytraceMediaScatterColor", 0},
              {"RaytraceMediaScatterExtinction", Single(0.11)},
              {"RaytraceRadiosityRecursionLimit", 0}}});
}

FrameIDs AddDefaultFrames(dao::Database& db) {
    struct Group {
        const char* name;
        double position[3], dir[3], up[3];
    };
    // The order is fixed: the keys, the camera and the lights refer to these groups by their
    // index, 0 for the scene and 1 to 5 for its children. A new or moved entry means changing
    // those indexes, the size of FrameIDs and the loop below.
    static const Group kGroups[6] = {
        {"Scene", {0, 0, 0}, {0, 0, 1}, {0, 1, 0}},
        {"Camera", {5, 1, 0}, {0, 0, 1}, {0, 1, 0}},
        {"Ambient Light", {0, 0, 0}, {0, 0, 1}, {0, 1, 0}},
        {"Directional #1",
         {0, 0, 0},
         {-0.008058665, -0.948366, 0.3170756},
         {0.002656271, 0.3170645, 0.9484003}},
        {"Directional #2",
         {0, 0, 0},
         {0.6780764, 0.6709442, 0.3000772},
         {-0.3487808, 0.6531096, -0.6721606}},
        {"Point Light", {6.2775, 3.0425, 0.9275}, {0, 0, 1}, {0, 1, 0}},
    };
    auto row = [](const Group& g, int32_t parent) {
        return Row{{"Name", g.name},
                   {"ParentFrameID", parent},
                   {"PositionX", Single(g.position[0])},
                   {"PositionY", Single(g.position[1])},
                   {"PositionZ", Single(g.position[2])},
                   {"OrientationDirX", Single(g.dir[0])},
                   {"OrientationDirY", Single(g.dir[1])},
                   {"OrientationDirZ", Single(g.dir[2])},
                   {"OrientationUpX", Single(g.up[0])},
                   {"OrientationUpY", Single(g.up[1])},
                   {"OrientationUpZ", Single(g.up[2])},
                   {"RotationOrientationX", Single(0)},
                   {"RotationOrientationY", Single(1)},
                   {"RotationOrientationZ", Single(0)},
                   {"RotationTheta", Single(0)},
                   {"AnimationStyle", 1}};
    };
    // The children name the root by the ID it actually got: a document that
    // already has groups (an upgrade) numbers new rows after them.
    FrameIDs ids{};
    // The root is added on its own, with parent 0, because its ID has to be known before the
    // children's rows can be built.
    ids[0] = AddRows(db, "Frame", {row(kGroups[0], 0)}).front();
    std::vector<Row> children;
    for (int i = 1; i < 6; ++i) children.push_back(row(kGroups[i], ids[0]));
    auto childIDs = AddRows(db, "Frame", children);
    // The five child IDs fill places 1 to 5, so ids[i] belongs to kGroups[i].
    std::copy(childIDs.begin(), childIDs.end(), ids.begin() + 1);
    return ids;
}

void AddDefaultAnimationKeys(dao::Database& db, const FrameIDs& frames) {
    struct Key {
        // `group` is an index into `frames`, not a stored ID; the ID is looked up when the row is
        // built.
        int group, type;
        double x, y, z, theta;
    };
    // Each child group has two keys at time 0, one of type 0 and one of type 2; the root has none.
    // The type 0 keys repeat the positions given in AddDefaultFrames, such as 5, 1, 0 for the
    // camera, so a changed position has to be changed in both places.
    static const Key kKeys[10] = {
        {1, 0, 5, 1, 0, 0},
        {1, 2, 0, 0, 0, 1},
        {2, 0, 0, 0, 0, 0},
        {2, 2, 0, 1, 0, 0},
        {3, 0, 0, 0, 0, 0},
        {3, 2, -0.5843266, 0.004965269, 0, 0.8115034},
        {4, 0, 0, 0, 0, 0},
        {4, 2, 0.4160896, -0.4205127, 0, 0.8062497},
        {5, 0, 6.2775, 3.0425, 0.9275, 0},
        {5, 2, 0, 0, 0, 1},
    };
    std::vector<Row> rows;
    for (const auto& k : kKeys)
        rows.push_back({{"FrameID", frames[k.group]},
                        {"Type", k.type},
                        {"Time", Single(0)},
                        {"VectorX", Single(k.x)},
                        {"VectorY", Single(k.y)},
                        {"VectorZ", Single(k.z)},
                        {"RotationTheta", Single(k.theta)},
                        {"SubPath", false}});
    AddRows(db, "FrameAnimationKey", rows);
}

// Needs the IDs from AddDefaultFrames: frames[1] is the "Camera" group that the camera hangs on.
void AddDefaultCamera(dao::Database& db, const FrameIDs& frames) {
    AddRows(db, "Camera",
            {{{"Name", "Camera"},
              {"FrameID", frames[1]},
              {"FieldOfView", Single(0.5)},
              {"RaytraceFocalBlurEnable", false},
              {"RaytraceFocalAperture", Single(0.25)},
              {"RaytraceFocalPoint", Single(5)},
              {"RaytraceFocalBlurSamples", 30}}});
}

void AddDefaultLights(dao::Database& db, const FrameIDs& frames) {
    struct LightDef {
        const char* name;
        int group, type;
        // Unsigned because an opaque colour such as 0xFF7D7D7D is too large for int32_t. The cast
        // below keeps its bits, so this one is stored as -8553091.
        uint32_t color;
        int castShadow;
    };
    // The second number picks the group: 2 is "Ambient Light", 3 and 4 the directional ones, 5
    // "Point Light". The last number switches shadows on for the point light alone.
    static const LightDef kLights[4] = {
        {"Ambient", 2, 0, 0xFF7D7D7Du, 0},
        {"Directional #1", 3, 3, 0xFF4C4C4Cu, 0},
        {"Directional #2", 4, 3, 0xFF4C4C4Cu, 0},
        {"Point Light", 5, 1, 0xFF323232u, 1},
    };
    std::vector<Row> rows;
    for (const auto& l : kLights)
        rows.push_back({{"Name", l.name},
                        {"FrameID", frames[l.group]},
                        {"LightType", l.type},
                        {"Color", static_cast<int32_t>(l.color)},
                        {"AttenuationType", 0},
                        {"Attenuation", Single(1)},
                        {"SpotlightRange", Single(0)},
                        {"SpotlightUmbraTheta", Single(0)},
                        {"SpotlightPenumbraTheta", Single(0)},
                        {"CastShadow", l.castShadow}});
    AddRows(db, "Light", rows);
}

// The frames must come before the keys, camera and lights, whose rows store the IDs the frames
// were given. Nothing here opens a transaction; CreateDocumentDatabase puts its own around the
// call.
void AddDefaultContent(dao::Database& db, int32_t fileType) {
    AddDefaultProperties(db, fileType);
    FrameIDs frames = AddDefaultFrames(db);
    AddDefaultAnimationKeys(db, frames);
    AddDefaultCamera(db, frames);
    AddDefaultLights(db, frames);
}

void CreateDocumentDatabase(const std::string& path, int32_t fileType) {
    // Built in the temp folder and then put in place whole, so that a failure
    // leaves any file at `path` as it was.
    std::string scratch = Trapped([] {
        std::string made = win::CreateUniqueFile("zdoc", ".tmp");
        // An empty name means that no scratch file could be made; it is reported as an invalid
        // path naming the temp folder.
        if (made.empty())
            com::Raise(dao::err::InvalidPath, kSource,
                       "'" + win::TempFolder() + "' is not a valid path.");
        return made;
    });
    // Deletes the scratch files on every way out, by return or by exception. It is declared before
    // the workspace and the database, so it is destroyed after them, when their references to the
    // file are gone. It holds `scratch` by reference, so that string must be declared first.
    struct Scratch {
        const std::string& path;
        ~Scratch() {
            win::DeleteFile(path);
            win::DeleteFile(path + "-journal");  // left by a write that failed
        }
    } cleanup{scratch};
    win::DeleteFile(scratch);  // the name is ours; the engine makes the file
    auto ws =
        Trapped([] { return dao::DBEngine::CreateWorkspace("", "admin", "", dao::dbUseJet); });
    auto db =
        Trapped([&] { return ws->CreateDatabase(scratch, ";LANGID=0x0409;CP=1252;COUNTRY=0"); });
    try {
        // One commit: the scratch file needs no durable step of its own.
        Trapped([&] { db->BeginTrans(); });
        // The tables must exist before the default rows can be added, so the schema pass comes
        // first, in the same transaction.
        RunSchemaPass(*db);
        AddDefaultContent(*db, fileType);
        Trapped([&] { db->CommitTrans(); });
    } catch (...) {
        // Errors from closing are passed over here, so that the caller gets the error that stopped
        // the creation and not a later one.
        com::ResumeNext([&] { ws->Close(); });
        throw;
    }
    // The database has to be closed before compacting, which reads the finished file from disk.
    Trapped([&] {
        db->Close();
        ws->Close();
    });
    // The first step that touches `path`: every failure above leaves before it. The compacted copy
    // becomes the document, and the scratch file is then deleted by the guard.
    Trapped([&] { dao::DBEngine::CompactDatabase(scratch, path); });
}

}  // namespace modDocumentCreation

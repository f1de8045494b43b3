/*
 * Creates documents with modDocumentCreation in the test's folder and checks what ends up in them:
 * tables, fields, indexes, relations and default rows. Most checks go through the dao layer. Where
 * whole files are compared, RawRows reads them with SQLite itself, so the dao layer cannot hide a
 * difference; those tests close their dao database first. The last test also runs the schema pass
 * alone, on a complete document and on a partial one built by hand. The expected values are
 * written out here, so a change to the schema or the default content has to be repeated in these
 * lists.
 */
#include "DocTest.h"

#include "document/modDocumentCreation.h"

#include <sqlite3.h>
#include <outfile/Output.h>

#include <map>

namespace {

using namespace doctest;
using com::Ref;
using dao::Value;
namespace mdc = modDocumentCreation;

// Rows of a query straight from the file, as text, to compare whole schemas.
std::vector<std::string> RawRows(const std::string& path, const std::string& sql) {
    // Opening read-only means that a missing file is not created by the check itself. If the open
    // fails, the result is an empty list, the same as for a query without rows.
    sqlite3* db = nullptr;
    std::vector<std::string> rows;
    if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
        sqlite3_stmt* st = nullptr;
        // The return code is not looked at: on bad SQL `st` stays null, the loop below does not
        // start, and sqlite3_finalize accepts the null.
        sqlite3_prepare_v2(db, sql.c_str(), -1, &st, nullptr);
        while (st && sqlite3_step(st) == SQLITE_ROW) {
            std::string row;
            for (int i = 0; i < sqlite3_column_count(st); ++i) {
                auto t = sqlite3_column_text(st, i);
                // Columns are joined with "|" and NULL is spelled out, so it stays distinct from
                // empty text. SQLite converts numbers to text here: a row of 1, 0 and NULL becomes
                // "1|0|<null>".
                row +=
                    (i ? "|" : "") + std::string(t ? reinterpret_cast<const char*>(t) : "<null>");
            }
            rows.push_back(row);
        }
        sqlite3_finalize(st);
    }
    // SQLite may hand back a handle even when opening fails, so the close stands outside the
    // check.
    sqlite3_close(db);
    return rows;
}

// The order matters: it is the order in which the tables are expected to be made. Table order also
// decides the order of the dumps that are compared further down.
const std::vector<std::string> kTables = {"ExtendedAttributes",
                                          "Camera",
                                          "Frame",
                                          "FrameAnimationKey",
                                          "Light",
                                          "Skeletal",
                                          "State",
                                          "StateTemporal",
                                          "Mesh",
                                          "Properties",
                                          "Texture"};

// Adds two shortcuts to DocTest, which supplies the folder behind Path and the recorded prompts.
class DocumentCreation : public DocTest {
protected:
    // Creates the file and then opens it as a separate step, so that tests see what was stored and
    // not the state of the creating connection. The database comes back open; a test that goes on
    // to read the file raw closes it first.
    Ref<dao::Database> NewDocument(int32_t fileType = 0, const std::string& name = "new.ztr") {
        std::string path = Path(name);
        mdc::CreateDocumentDatabase(path, fileType);
        return dao::DBEngine::OpenDatabase(path);
    }
    // Takes the table's RecordCount, so rows that a cascade has removed must be gone from the
    // stored table, not just from a recordset.
    static int32_t Count(dao::Database& db, const std::string& table) {
        return db.TableDefs(table)->RecordCount();
    }
};

TEST_F(DocumentCreation, TablesFieldsAndTheirOrder) {
    auto db = NewDocument();
    // A std::map iterates by name, so this loop says nothing about the order of creation; that is
    // compared separately at the end of the test.
    const std::map<std::string, int> fieldCounts = {{"Frame", 26},
                                                    {"Mesh", 44},
                                                    {"State", 32},
                                                    {"StateTemporal", 15},
                                                    {"FrameAnimationKey", 10},
                                                    {"Texture", 8},
                                                    {"Camera", 13},
                                                    {"Light", 18},
                                                    {"Skeletal", 29},
                                                    {"Properties", 22},
                                                    {"ExtendedAttributes", 5}};
    for (const auto& [table, count] : fieldCounts) {
        SCOPED_TRACE(table);
        auto td = db->TableDefs(table);
        // Fatal on purpose: the lookups that follow make little sense for a table with the wrong
        // layout.
        ASSERT_EQ(td->Fields().Count(), count);
        // Field positions count from 0, so this is the first column. Each table must begin with an
        // auto-increment Long named ID that carries the primary index, also named ID.
        auto id = td->Fields()(0);
        EXPECT_EQ(id->Name(), "ID");
        EXPECT_EQ(id->Type(), dao::dbLong);
        EXPECT_TRUE(id->Attributes() & dao::dbAutoIncrField);
        auto pk = td->Indexes()("ID");
        EXPECT_TRUE(pk->Primary());
        EXPECT_TRUE(pk->Unique());
    }
    // Spot checks of order and types.
    auto mesh = db->TableDefs("Mesh");
    // Position 43 is the last of the 44 Mesh fields, so this fails if a field is appended after
    // Attributes or moved behind it.
    EXPECT_EQ(mesh->Fields()(43)->Name(), "Attributes");
    // The same field name has two types: Source is a Long in Mesh and text in State. Code that
    // copies between the two tables cannot treat them alike.
    EXPECT_EQ(mesh->Fields("Source")->Type(), dao::dbLong);
    EXPECT_EQ(db->TableDefs("State")->Fields("Source")->Type(), dao::dbText);
    EXPECT_FALSE(mesh->Fields().Find("MaterialTextureID"));
    EXPECT_EQ(db->TableDefs("Frame")->Fields()(25)->Name(), "Script");
    EXPECT_EQ(db->TableDefs("Frame")->Fields("Script")->Type(), dao::dbMemo);
    EXPECT_EQ(db->TableDefs("StateTemporal")->Fields("Time")->Type(), dao::dbSingle);
    EXPECT_EQ(db->TableDefs("FrameAnimationKey")->Fields("SubPath")->Type(), dao::dbBoolean);
    // Indexes: unique key, plain foreign fields, none elsewhere.
    auto key = db->TableDefs("ExtendedAttributes")->Indexes()("Key");
    EXPECT_TRUE(key->Unique());
    EXPECT_FALSE(key->Primary());
    // The index on a foreign field must not be unique, since many meshes may belong to one group.
    auto frameID = mesh->Indexes()("FrameID");
    EXPECT_FALSE(frameID->Unique());
    EXPECT_FALSE(mesh->Indexes().Find("Name"));
    EXPECT_EQ(db->TableDefs("Texture")->Indexes().Count(), 5);  // ID + four file names
    // Closed before the file is read through a second, raw connection.
    db->Close();

    // The tables were made in the schema pass's order.
    std::vector<std::string> made;
    for (const auto& name : RawRows(
             Path("new.ztr"), "SELECT name FROM sqlite_master WHERE type = 'table' ORDER BY rowid"))
        if (std::find(kTables.begin(), kTables.end(), name) != kTables.end()) made.push_back(name);
    EXPECT_EQ(made, kTables);
}

TEST_F(DocumentCreation, EightCascadingRelations) {
    auto db = NewDocument();
    std::vector<std::string> names;
    for (const auto& r : db->Relations()) {
        names.push_back(r->Name());
        // 4352 is 4096 + 256, DAO's attribute bits for cascading deletes and cascading updates.
        // Equality also rules out further bits on any of the relations.
        EXPECT_EQ(r->Attributes(), 4352);
    }
    EXPECT_EQ(names, (std::vector<std::string>{"FrameAnimationKey", "FrameMesh", "FrameCamera",
                                               "FrameLight", "FrameSkeletal", "MeshSkeletal",
                                               "MeshState", "StateStateTemporal"}));
    // Deleting a group removes what names it, and through its objects their
    // layers, snapshots and bones.
    db->Execute("INSERT INTO Mesh (FrameID, Name) VALUES (2, 'Box')");
    db->Execute("INSERT INTO State (MeshID) VALUES (1)");
    db->Execute("INSERT INTO StateTemporal (StateID) VALUES (1)");
    // The bone names group 3, which is not deleted, and mesh 1, which hangs on group 2. It can
    // therefore disappear only by way of its mesh, which tests MeshSkeletal and not FrameSkeletal.
    db->Execute("INSERT INTO Skeletal (FrameID, MeshID) VALUES (3, 1)");
    // No group has ID 99, so the row must be refused. This shows that the relations are enforced
    // for inserts as well as followed on deletes.
    EXPECT_EQ(ErrorOf([&] { db->Execute("INSERT INTO Mesh (FrameID) VALUES (99)"); }),
              dao::err::RelatedRecordRequired);
    // Group 2 holds the default camera and the new mesh. One delete must take the camera and mesh
    // 1, then through the mesh its State row and its bone, and through the State row the
    // StateTemporal row.
    db->Execute("DELETE FROM Frame WHERE ID = 2");
    for (const char* t : {"Mesh", "State", "StateTemporal", "Skeletal", "Camera"})
        EXPECT_EQ(Count(*db, t), 0) << t;
    // Ten default keys less the two that belong to group 2.
    EXPECT_EQ(Count(*db, "FrameAnimationKey"), 8);
    // A second key of the same name is refused; other indexes allow repeats.
    db->Execute("INSERT INTO ExtendedAttributes (Key) VALUES ('Exporter')");
    EXPECT_EQ(
        ErrorOf([&] { db->Execute("INSERT INTO ExtendedAttributes (Key) VALUES ('Exporter')"); }),
        dao::err::DuplicateKey);
    // Passes by not raising an error: the index on the Texture field is an ordinary one, so two
    // rows may name the same file.
    db->Execute("INSERT INTO Texture (Texture) VALUES ('a.bmp'), ('a.bmp')");
}

TEST_F(DocumentCreation, DefaultContent) {
    auto db = NewDocument(4);
    // File type 4 is an arbitrary choice to be found again in Properties below. The row counts are
    // checked first, because the loops further down walk their expected rows and would not notice
    // extra ones.
    for (const auto& [table, rows] : std::map<std::string, int>{{"Properties", 1},
                                                                {"Frame", 6},
                                                                {"FrameAnimationKey", 10},
                                                                {"Camera", 1},
                                                                {"Light", 4},
                                                                {"Mesh", 0},
                                                                {"State", 0},
                                                                {"StateTemporal", 0},
                                                                {"Skeletal", 0},
                                                                {"Texture", 0},
                                                                {"ExtendedAttributes", 0}})
        EXPECT_EQ(Count(*db, table), rows) << table;

    struct Group {
        int32_t id;
        const char* name;
        int32_t parent;
        float pos[3], dir[3], up[3];
    };
    // IDs are part of the expectation, since ParentFrameID and the FrameID fields of keys, cameras
    // and lights refer to them. Group 1 is the root with parent 0, and the other five hang
    // directly under it.
    const Group groups[] = {
        {1, "Scene", 0, {0, 0, 0}, {0, 0, 1}, {0, 1, 0}},
        {2, "Camera", 1, {5, 1, 0}, {0, 0, 1}, {0, 1, 0}},
        {3, "Ambient Light", 1, {0, 0, 0}, {0, 0, 1}, {0, 1, 0}},
        {4,
         "Directional #1",
         1,
         {0, 0, 0},
         {-0.008058665f, -0.948366f, 0.3170756f},
         {0.002656271f, 0.3170645f, 0.9484003f}},
        {5,
         "Directional #2",
         1,
         {0, 0, 0},
         {0.6780764f, 0.6709442f, 0.3000772f},
         {-0.3487808f, 0.6531096f, -0.6721606f}},
        {6, "Point Light", 1, {6.2775f, 3.0425f, 0.9275f}, {0, 0, 1}, {0, 1, 0}},
    };
    auto rs = db->OpenRecordset("SELECT * FROM Frame ORDER BY ID");
    for (const auto& g : groups) {
        SCOPED_TRACE(g.name);
        // Stops the test when rows run out, before a field is read without a current row.
        ASSERT_FALSE(rs->Eof());
        EXPECT_EQ(rs->Collect("ID").AsLong(), g.id);
        EXPECT_EQ(rs->Collect("Name").AsText(), g.name);
        EXPECT_EQ(rs->Collect("ParentFrameID").AsLong(), g.parent);
        const char* axes[] = {"X", "Y", "Z"};
        for (int i = 0; i < 3; ++i) {
            // Field names are put together from a stem and an axis: i = 1 reads PositionY,
            // OrientationDirY and OrientationUpY. The comparison is exact, so the values must come
            // back as the same single-precision numbers.
            EXPECT_EQ(rs->Collect(std::string("Position") + axes[i]).AsSingle(), g.pos[i]);
            EXPECT_EQ(rs->Collect(std::string("OrientationDir") + axes[i]).AsSingle(), g.dir[i]);
            EXPECT_EQ(rs->Collect(std::string("OrientationUp") + axes[i]).AsSingle(), g.up[i]);
        }
        EXPECT_EQ(rs->Collect("RotationOrientationY").AsSingle(), 1.0f);
        EXPECT_EQ(rs->Collect("AnimationStyle").AsLong(), 1);
        // Null is the expected content, not 0: these links are unset, and a 0 stored here would
        // fail.
        EXPECT_TRUE(rs->Collect("LookAtFrameID").IsNull());
        EXPECT_TRUE(rs->Collect("IKJoint").IsNull());
        rs->MoveNext();
    }

    // One position and one rotation key at time 0 for each child group.
    auto keys = db->OpenRecordset(
        "SELECT FrameID, Type, Time, SequenceName, SubPath FROM FrameAnimationKey ORDER BY ID");
    // Collected as (FrameID, Type) pairs in ID order, so one comparison covers number, order and
    // ownership. Five child groups with Types 0 and 2 give ten pairs; the root has none.
    std::vector<std::pair<int32_t, int32_t>> seen;
    for (; !keys->Eof(); keys->MoveNext()) {
        seen.emplace_back(keys->Collect("FrameID").AsLong(), keys->Collect("Type").AsLong());
        EXPECT_EQ(keys->Collect("Time").AsSingle(), 0.0f);
        EXPECT_TRUE(keys->Collect("SequenceName").IsNull());
        EXPECT_FALSE(keys->Collect("SubPath").AsBoolean());
    }
    EXPECT_EQ(seen,
              (std::vector<std::pair<int32_t, int32_t>>{
                  {2, 0}, {2, 2}, {3, 0}, {3, 2}, {4, 0}, {4, 2}, {5, 0}, {5, 2}, {6, 0}, {6, 2}}));
    // Key 4 is the fourth pair above, {3, 2}: the Type 2 key of the ambient light's group. It has
    // a Y axis of 1 and an angle of 0.
    auto ambientKey = db->OpenRecordset("SELECT * FROM FrameAnimationKey WHERE ID = 4");
    EXPECT_EQ(ambientKey->Collect("VectorY").AsSingle(), 1.0f);
    EXPECT_EQ(ambientKey->Collect("RotationTheta").AsSingle(), 0.0f);

    auto camera = db->OpenRecordset("Camera");
    EXPECT_EQ(camera->Collect("Name").AsText(), "Camera");
    EXPECT_EQ(camera->Collect("FrameID").AsLong(), 2);
    EXPECT_EQ(camera->Collect("FieldOfView").AsSingle(), 0.5f);
    EXPECT_FALSE(camera->Collect("RaytraceFocalBlurEnable").AsBoolean());
    EXPECT_EQ(camera->Collect("RaytraceFocalAperture").AsSingle(), 0.25f);
    EXPECT_EQ(camera->Collect("RaytraceFocalPoint").AsSingle(), 5.0f);
    EXPECT_EQ(camera->Collect("RaytraceFocalBlurSamples").AsLong(), 30);
    EXPECT_TRUE(camera->Collect("AnimationStyle").IsNull());

    struct LightRow {
        const char* name;
        int32_t frame, type, color, shadow;
    };
    // Color is a signed Long, so a value with the top byte set is negative: -8553091 is
    // 0xFF7D7D7D. The unsigned literals are cast for the same reason. The point light is the only
    // one of the four with CastShadow 1.
    const LightRow lights[] = {{"Ambient", 3, 0, -8553091, 0},
                               {"Directional #1", 4, 3, static_cast<int32_t>(0xFF4C4C4Cu), 0},
                               {"Directional #2", 5, 3, static_cast<int32_t>(0xFF4C4C4Cu), 0},
                               {"Point Light", 6, 1, static_cast<int32_t>(0xFF323232u), 1}};
    auto lrs = db->OpenRecordset("SELECT * FROM Light ORDER BY ID");
    for (const auto& l : lights) {
        SCOPED_TRACE(l.name);
        EXPECT_EQ(lrs->Collect("Name").AsText(), l.name);
        EXPECT_EQ(lrs->Collect("FrameID").AsLong(), l.frame);
        EXPECT_EQ(lrs->Collect("LightType").AsLong(), l.type);
        EXPECT_EQ(lrs->Collect("Color").AsLong(), l.color);
        EXPECT_EQ(lrs->Collect("CastShadow").AsLong(), l.shadow);
        EXPECT_EQ(lrs->Collect("Attenuation").AsSingle(), 1.0f);
        EXPECT_TRUE(lrs->Collect("AnimationStyle").IsNull());
        lrs->MoveNext();
    }

    auto p = db->OpenRecordset("Properties");
    // FileType is the argument given to NewDocument at the top, and 601 is the version stamp that
    // the upgrade tests compare against. The other values are the same for a document of any type
    // tested here.
    const std::map<std::string, int32_t> longs = {{"FileType", 4},
                                                  {"ZintraVersion", 601},
                                                  {"TextureQuality", 1},
                                                  {"FogMode", 0},
                                                  {"FogLinearStart", 5},
                                                  {"FogLinearMaximum", 20},
                                                  {"FogExponentialDensity", 50},
                                                  {"FogColor", 0},
                                                  {"AnimationKeyFrames", 100},
                                                  {"AnimationKeyFramesPerSecond", 10},
                                                  {"BackgroundColor", 0},
                                                  {"RaytraceMediaScatterColor", 0},
                                                  {"RaytraceRadiosityRecursionLimit", 0}};
    for (const auto& [field, value] : longs) EXPECT_EQ(p->Collect(field).AsLong(), value) << field;
    EXPECT_EQ(p->Collect("ShadowTargetPointY").AsSingle(), 0.001f);
    EXPECT_EQ(p->Collect("ShadowTargetNormalY").AsSingle(), 1.0f);
    EXPECT_EQ(p->Collect("RaytraceMediaScatterExtinction").AsSingle(), 0.11f);
    EXPECT_TRUE(p->Collect("BackgroundImage").IsNull());
}

TEST_F(DocumentCreation, FileTypesDifferOnlyInTheirProperty) {
    // Both documents are closed before they are read raw. The extensions differ too, which must
    // not influence the content.
    NewDocument(0, "a.ztr")->Close();
    NewDocument(7, "b.zto")->Close();
    // Each line starts with its table's name, so a difference can be traced to a table. Ordering
    // by ID makes rows comparable by position in both files.
    auto dump = [&](const char* name) {
        std::vector<std::string> all;
        for (const auto& t : kTables)
            for (auto& r : RawRows(Path(name), "SELECT * FROM \"" + t + "\" ORDER BY ID"))
                all.push_back(t + ":" + r);
        return all;
    };
    auto a = dump("a.ztr"), b = dump("b.zto");
    // Must hold before the loop, which indexes `b` with positions taken from `a`.
    ASSERT_EQ(a.size(), b.size());
    int differences = 0;
    for (size_t i = 0; i < a.size(); ++i)
        if (a[i] != b[i]) {
            ++differences;
            // rfind with position 0 tests for a prefix. The row reads ID, FileType, ZintraVersion,
            // so "1|0|601" is row 1 of type 0 at version 601; the other file has 7 in the middle.
            EXPECT_EQ(a[i].rfind("Properties:1|0|601", 0), 0u) << a[i];
            EXPECT_EQ(b[i].rfind("Properties:1|7|601", 0), 0u) << b[i];
        }
    EXPECT_EQ(differences, 1);
}

TEST_F(DocumentCreation, ReplacesAnyFileWithoutAsking) {
    std::string path = Path("old.ztr");
    // Plain text, so the creation cannot succeed by opening what is there; it has to replace the
    // file.
    ASSERT_TRUE(outfile::WriteWhole(path, "not a database"));
    mdc::CreateDocumentDatabase(path, 0);
    auto db = dao::DBEngine::OpenDatabase(path);
    // Six groups are the default content, which shows that a whole document was made and not just
    // an empty database.
    EXPECT_EQ(db->TableDefs("Frame")->RecordCount(), 6);
    EXPECT_TRUE(prompts->Shown().empty());
    // A folder that does not exist: the engine's error, with this module as source.
    try {
        // The error keeps the engine's number but carries this module's name as Source, so callers
        // can test the number and still report where the failure passed through.
        mdc::CreateDocumentDatabase(Path("missing/new.ztr"), 0);
        FAIL();
    } catch (const com::Error& e) {
        EXPECT_EQ(e.Number(), dao::err::InvalidPath);
        EXPECT_EQ(e.Source(), "modDocumentCreation");
    }
}

TEST_F(DocumentCreation, SchemaPassCompletesAndOtherwiseChangesNothing) {
    std::string path = Path("doc.ztr");
    mdc::CreateDocumentDatabase(path, 0);
    // The `sql` column holds the full CREATE statements, so a changed column or index shows up
    // even when the names stay the same. Relations are compared through zdao_catalog.
    const char* schema = "SELECT type, name, sql FROM sqlite_master ORDER BY name";
    auto before = RawRows(path, schema);
    auto relationsBefore = RawRows(path, "SELECT * FROM zdao_catalog ORDER BY rowid");
    {
        auto db = dao::DBEngine::OpenDatabase(path);
        mdc::RunSchemaPass(*db);
        db->Close();
    }
    EXPECT_EQ(RawRows(path, schema), before);
    EXPECT_EQ(RawRows(path, "SELECT * FROM zdao_catalog ORDER BY rowid"), relationsBefore);

    // An old layout: a Camera table with few fields, one of them without its
    // index, and a row.
    std::string old = Path("old.ztr");
    {
        // Built by hand instead of with CreateDocumentDatabase, so the file has no Frame table and
        // no relations before the pass.
        auto ws = dao::DBEngine::CreateWorkspace("", "admin", "");
        auto db = ws->CreateDatabase(old);
        auto camera = mdc::CreateTableWithID(*db, "Camera", true);
        mdc::CreateTableField(*camera, "Name", dao::dbText, mdc::kNoIndex);
        mdc::CreateTableField(*camera, "FrameID", dao::dbLong, mdc::kNoIndex);
        // Accepted because no relation exists yet. The row serves two purposes: its content must
        // survive the added fields, and its FrameID of 7 gets in the way of FrameCamera below.
        db->Execute("INSERT INTO Camera (Name, FrameID) VALUES ('Old', 7)");
        auto texture = mdc::CreateTableWithID(*db, "Texture", true);
        mdc::CreateTableField(*texture, "Name", dao::dbText, mdc::kNoIndex);
        // Must return normally although one of the relations cannot be made; an exception would
        // end the test here.
        mdc::RunSchemaPass(*db);
        // Fields added to a stored table come with their indexes.
        auto textures = db->TableDefs("Texture");
        EXPECT_EQ(textures->Fields().Count(), 8);
        EXPECT_TRUE(textures->Indexes().Find("Overlay"));
        // Name was stored without an index and stays that way, while Overlay, added by the pass,
        // gets one. The pass completes tables but does not repair fields that are already there.
        EXPECT_FALSE(textures->Indexes().Find("Name"));
        auto td = db->TableDefs("Camera");
        EXPECT_EQ(td->Fields().Count(), 13);
        EXPECT_FALSE(td->Indexes().Find("FrameID"));  // a stored field keeps its indexes
        auto rs = db->OpenRecordset("Camera");
        EXPECT_EQ(rs->Collect("Name").AsText(), "Old");
        // Fields added to a table with rows are Null in those rows; the pass fills in no defaults,
        // so readers must cope with Null.
        EXPECT_TRUE(rs->Collect("FieldOfView").IsNull());
        EXPECT_EQ(db->TableDefs("Frame")->Fields().Count(), 26);
        // Camera row 7 names no group: the relation to it cannot be made.
        EXPECT_FALSE(db->Relations().Find("FrameCamera"));
        // The relation that fails is left out by itself; FrameMesh is there all the same.
        EXPECT_TRUE(db->Relations().Find("FrameMesh"));
    }
}

}  // namespace

/*
 * Runs UpgradeDocumentDatabase on documents that OldDocument makes look older, and checks the
 * converted rows, the version stamp, the prompts, the backups and the scene-changed notice. A test
 * first queues the answers that the upgrade will ask for, then upgrades the closed file and
 * reopens it to look at the result. Further tests cover what must not change: current documents,
 * files that are no database, damaged stamps, and a document whose conversion fails halfway.
 */
#include "DocTest.h"

#include "document/modDataBase.h"
#include "document/modDocumentCreation.h"

#include <win/Registry.h>
#include <outfile/Output.h>

#include <sqlite3.h>
#include <win/testing/ScriptedPrompt.h>

namespace {

using namespace doctest;
using com::Ref;
using dao::Value;
using document::ZGXAttributes;
namespace mdc = modDocumentCreation;

// The version text belongs to program version 601, so it has to change together with the number
// that the tests expect as the new stamp.
const std::string kAnnounceScene = "Converting Scene File Format to Version 6.0.1.";

// Changes a file with SQLite directly, for states the tests do not make through the dao layer: a
// stamp of the wrong type, a trigger, an emptied Properties table. The dao database should be
// closed first. A failing statement is reported with SQLite's message, and sqlite3_free accepts
// the null left after success.
void RawExec(const std::string& path, const std::string& sql) {
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
    char* msg = nullptr;
    EXPECT_EQ(sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &msg), SQLITE_OK) << (msg ? msg : "");
    sqlite3_free(msg);
    sqlite3_close(db);
}

// Builds the old documents and reads back the parts that the upgrade converts. The recorded
// prompts come from DocTest; `changed` counts the notices of this test's own handler.
class Upgrade : public DocTest {
protected:
    // The base class sets up first, then the handler is put in place, so the count starts at 0 for
    // each test.
    void SetUp() override {
        DocTest::SetUp();
        document::SetSceneChangedHandler([this] { ++changed; });
    }
    // A document as an older version left it: stamped `version` (Null for
    // -1), with two meshes (one without attributes) and three layers.
    std::string OldDocument(const std::string& name, int32_t version) {
        // The file is made by today's creation code and then altered, so its tables are complete.
        // Tests that need an older layout remove or add tables and fields themselves.
        std::string path = Path(name);
        mdc::CreateDocumentDatabase(path, 0);
        auto db = dao::DBEngine::OpenDatabase(path);
        db->Execute("UPDATE Properties SET ZintraVersion = ?",
                    {version < 0 ? Value() : Value(version)});
        auto rs = db->OpenRecordset("Mesh", dao::dbOpenDynaset);
        rs->AddNew();
        rs->SetCollect("FrameID", 1);
        rs->SetCollect("Name", "Box");
        // Has to stand between AddNew and Update, because it writes into the field of the row
        // being added.
        modDataBase::PutAttributesChunk(kOldAttributes, *rs->Fields("Attributes"));
        rs->Update();
        rs->AddNew();
        rs->SetCollect("FrameID", 1);
        rs->SetCollect("Name", "Bare");
        rs->Update();
        // All three layers belong to mesh 1, the "Box" above. "Material" and "material" differ
        // only in case, which reveals whether the renaming compares exactly.
        db->Execute(
            "INSERT INTO State (MeshID, Source) VALUES (1, 'Material'), (1, 'material'), (1, "
            "'Bend')");
        // Closed so that the upgrade, which is given a path, starts from the stored file.
        db->Close();
        return path;
    }
    Ref<dao::Database> Open(const std::string& path) { return dao::DBEngine::OpenDatabase(path); }
    static int32_t Stamp(dao::Database& db) {
        return db.OpenRecordset("Properties")->Collect("ZintraVersion").AsLong();
    }
    // In ID order, so a test can compare the whole list by position and index 0 is the "Material"
    // layer.
    static std::vector<std::string> Sources(dao::Database& db) {
        std::vector<std::string> s;
        for (auto rs = db.OpenRecordset("SELECT Source FROM State ORDER BY ID"); !rs->Eof();
             rs->MoveNext())
            s.push_back(rs->Collect("Source").AsText());
        return s;
    }
    // Writes each key of group 5 as time and sub-path mark, for example "10:T" or "20:F". Null has
    // its own spelling, so a key that the upgrade forgot does not pass as false. The number format
    // is independent of the locale.
    static std::vector<std::string> Keys(dao::Database& db) {
        std::vector<std::string> k;
        for (auto rs =
                 db.OpenRecordset("SELECT * FROM FrameAnimationKey WHERE FrameID = 5 ORDER BY ID");
             !rs->Eof(); rs->MoveNext())
            k.push_back(vb::CStrInvariant(rs->Collect("Time").AsSingle()) + ":" +
                        (rs->Collect("SubPath").IsNull()
                             ? "null"
                             : (rs->Collect("SubPath").AsBoolean() ? "T" : "F")));
        return k;
    }

    // The attributes of the mesh "Box" before the upgrade. Tests copy them and change the one
    // field that should differ, so damage to another field shows as well.
    static constexpr ZGXAttributes kOldAttributes{1, 2, 8, 0.5f, 10.0f, 2, 0.3f, 1, 30.0f, 2};
    int changed = 0;
};

// The stamp equals the program's version, so nothing is to be done: no message, no notice, and no
// backup even though the object library mode would make one.
TEST_F(Upgrade, CurrentDocumentIsLeftAlone) {
    std::string path = OldDocument("cur.zlo", 601);
    mdc::UpgradeDocumentDatabase(path, mdc::kUpgradeObjectLibrary);
    EXPECT_TRUE(prompts->Shown().empty());
    EXPECT_FALSE(fs::exists(Path("cur.zlo.bak")));
    EXPECT_EQ(changed, 0);
    auto db = Open(path);
    EXPECT_EQ(Sources(*db), (std::vector<std::string>{"Material", "material", "Bend"}));
}

TEST_F(Upgrade, Version500GetsTheCreasingFactor) {
    std::string path = OldDocument("s.ztr", 500);
    // Each message box takes one queued answer. The announcement needs this one; version 500 is
    // not asked the question about 4.21.
    prompts->AnswerMsgBox(win::vbOK);
    mdc::UpgradeDocumentDatabase(path, mdc::kUpgradeScene);
    EXPECT_EQ(Messages(), std::vector<std::string>{kAnnounceScene});
    EXPECT_EQ(prompts->Shown()[0].style, win::vbInformation);
    // One notice for the whole upgrade, not one for each converted row.
    EXPECT_EQ(changed, 1);
    auto db = Open(path);
    EXPECT_EQ(Stamp(*db), 601);
    auto rs = db->OpenRecordset("SELECT * FROM Mesh ORDER BY ID");
    ZGXAttributes a;
    modDataBase::GetAttributesChunk(*rs->Fields("Attributes"), a);
    ZGXAttributes expected = kOldAttributes;
    expected.CreasingFactor = 70.0f;
    EXPECT_EQ(a, expected);
    rs->MoveNext();
    EXPECT_TRUE(rs->Collect("Attributes").IsNull());  // not given another row's values
    // At version 500 the layers keep their names; the renaming concerns older documents, as the
    // next test shows.
    EXPECT_EQ(Sources(*db), (std::vector<std::string>{"Material", "material", "Bend"}));
}

TEST_F(Upgrade, MaterialLayersOf421) {
    struct Case {
        int32_t version;
        bool asked;
        int answer;
        bool renamed;
    };
    // Version 422 alone does not settle whether the layers need renaming, so the user is asked and
    // the answer decides. Version 420 and a Null stamp are renamed without a question.
    for (const Case& c : {Case{422, true, win::vbNo, false}, Case{422, true, win::vbYes, true},
                          Case{420, false, 0, true}, Case{-1, false, 0, true}}) {
        SCOPED_TRACE(c.version);
        // Version 422 occurs twice, so the answer is part of the file name too and each case gets
        // its own file.
        std::string path = OldDocument(
            "m" + std::to_string(c.version) + std::to_string(c.answer) + ".ztr", c.version);
        // A service of its own for each case, so Shown() starts empty and can be counted from 0.
        // The guard puts it in place for the length of one pass through the loop.
        auto local = std::make_shared<win::testing::ScriptedPromptService>();
        local->AnswerMsgBox(win::vbOK);
        if (c.asked) local->AnswerMsgBox(c.answer);
        win::ScopedPromptService guard(local);
        mdc::UpgradeDocumentDatabase(path, mdc::kUpgradeScene);
        auto shown = local->Shown();
        // Fatal, because shown[1] is read next when a question was due.
        ASSERT_EQ(shown.size(), c.asked ? 2u : 1u);
        if (c.asked) {
            EXPECT_EQ(shown[1].text,
                      "Models created with version 4.21 of Zintra require further processing to "
                      "maintain compatibility. Was this model created with version 4.21?");
            EXPECT_EQ(shown[1].style, win::vbYesNo);
        }
        auto db = Open(path);
        // Only the exact spelling "Material" becomes "MaterialClassic". The lower-case layer and
        // "Bend" stay as they are in all four cases.
        EXPECT_EQ(Sources(*db),
                  (std::vector<std::string>{c.renamed ? "MaterialClassic" : "Material", "material",
                                            "Bend"}));
        auto mesh = db->OpenRecordset("Mesh");
        ZGXAttributes a;
        modDataBase::GetAttributesChunk(*mesh->Fields("Attributes"), a);
        // The attributes are converted whatever the answer was; the question concerns the layer
        // names alone.
        EXPECT_EQ(a.CreasingFactor, 70.0f);
        EXPECT_EQ(Stamp(*db), 601);
    }
}

TEST_F(Upgrade, Version300MovesTheAnimationStyleAndRewritesKeys) {
    std::string path = OldDocument("k.ztr", 300);
    {
        auto db = Open(path);
        // Puts back the place where version 300 kept the style: one value for the document in
        // Properties, in a field that today's table does not have. The upgrade must copy it to the
        // groups.
        auto props = db->TableDefs("Properties");
        props->Fields().Append(props->CreateField("AnimationStyle", dao::dbLong));
        db->Execute("UPDATE Properties SET AnimationStyle = 2");
        db->Execute("DELETE FROM FrameAnimationKey WHERE FrameID = 5");
        // Inserted without SubPath, so it is Null as in an old file. The second 10 marks the first
        // and is removed. Of the three 30s, the second marks the first and is removed, and the
        // third stays as an unmarked key. That leaves six of the eight. 40.2 and 40.4 would
        // collide if times were rounded to whole numbers.
        for (float t : {10.0f, 10.0f, 20.0f, 30.0f, 30.0f, 30.0f, 40.2f, 40.4f})
            db->Execute("INSERT INTO FrameAnimationKey (FrameID, Type, Time) VALUES (5, 0, ?)",
                        {Value(t)});
        db->Close();
    }
    prompts->AnswerMsgBox(win::vbOK);
    mdc::UpgradeDocumentDatabase(path, mdc::kUpgradeScene);
    auto db = Open(path);
    // DISTINCT reduces the groups to their different styles. One row with 2, followed by the end,
    // proves that no group was missed.
    auto frames = db->OpenRecordset("SELECT DISTINCT AnimationStyle FROM Frame");
    EXPECT_EQ(frames->Collect("AnimationStyle").AsLong(), 2);
    frames->MoveNext();
    EXPECT_TRUE(frames->Eof());
    // A repeat marks the key before it and goes; 40.2 and 40.4 are two keys.
    EXPECT_EQ(Keys(*db),
              (std::vector<std::string>{"10:T", "20:F", "30:T", "30:F", "40.2:F", "40.4:F"}));
    // Every other key got a sub-path mark too.
    EXPECT_EQ(db->OpenRecordset("SELECT COUNT(*) AS n FROM FrameAnimationKey WHERE SubPath IS NULL")
                  ->Collect("n")
                  .AsLong(),
              0);
    // Renamed without a question, like the other documents older than 422; only one answer was
    // queued.
    EXPECT_EQ(Sources(*db)[0], "MaterialClassic");
}

// The name is in upper case on purpose: ".bak" is appended to the full name as it is, and the
// message must show that very path.
TEST_F(Upgrade, ObjectLibraryIsBackedUpFirst) {
    std::string path = OldDocument("Parts.ZLO", 500);
    prompts->AnswerMsgBox(win::vbOK);
    mdc::UpgradeDocumentDatabase(path, mdc::kUpgradeObjectLibrary);
    std::string backup = Path("Parts.ZLO.bak");
    EXPECT_EQ(Messages(), std::vector<std::string>{"Converting Object Library File Format to "
                                                   "Version 6.0.1. The old file will be backed "
                                                   "up as '" +
                                                   backup + "'."});
    // The backup still carries 500, so it was taken before the conversion wrote its stamp.
    EXPECT_EQ(Stamp(*Open(backup)), 500);
    EXPECT_EQ(Stamp(*Open(path)), 601);

    // A second release upgrades again: the first backup stays, a new one
    // holds the first result.
    document::SetProgramVersion(602, "6.0.2");
    // With the program at 602, the document just stamped 601 is old again. The backup name is
    // taken now, so the next free one is "Parts.ZLO.1.bak".
    prompts->AnswerMsgBox(win::vbOK);
    mdc::UpgradeDocumentDatabase(path, mdc::kUpgradeObjectLibrary);
    // The program version is shared state outside the fixture, so it is put back as soon as the
    // upgrade has run.
    document::SetProgramVersion(601, "6.0.1");
    EXPECT_EQ(Stamp(*Open(backup)), 500);
    EXPECT_EQ(Stamp(*Open(Path("Parts.ZLO.1.bak"))), 601);
    EXPECT_EQ(Stamp(*Open(path)), 602);
}

// Names that the old rule (last three characters replaced by "bak") turned
// into other files' names are left alone.
TEST_F(Upgrade, BackupNeverReplacesAFile) {
    // Each file holds its own name as content, so an overwritten one is recognised. For "lib.db"
    // the old rule gave "libbak"; the last two names block the first choices of the present rule.
    for (const char* other : {"libbak", "bak", "lib.db.bak", "lib.db.1.bak"})
        ASSERT_TRUE(outfile::WriteWhole(Path(other), other));
    std::string path = OldDocument("lib.db", 500);
    prompts->AnswerMsgBox(win::vbOK);
    mdc::UpgradeDocumentDatabase(path, mdc::kUpgradeObjectLibrary);
    for (const char* other : {"libbak", "bak", "lib.db.bak", "lib.db.1.bak"}) {
        std::string data;
        ASSERT_TRUE(win::ReadFile(Path(other), data));
        EXPECT_EQ(data, other);
    }
    // "lib.db.bak" and "lib.db.1.bak" are taken, so the counter has to go on to 2.
    EXPECT_EQ(Stamp(*Open(Path("lib.db.2.bak"))), 500);
    EXPECT_EQ(Stamp(*Open(path)), 601);
}

TEST_F(Upgrade, SavedObjectIsNamedObjectAndNotBackedUp) {
    std::string path = OldDocument("one.zto", 500);
    prompts->AnswerMsgBox(win::vbOK);
    // Same conversion in a third mode, which differs in the wording of the message and, unlike the
    // object library, makes no backup.
    mdc::UpgradeDocumentDatabase(path, mdc::kUpgradeObject);
    EXPECT_EQ(Messages(),
              std::vector<std::string>{"Converting Object File Format to Version 6.0.1."});
    EXPECT_FALSE(fs::exists(Path("one.zto.bak")));
}

TEST_F(Upgrade, DocumentWithoutPropertiesGetsTheDefaultContent) {
    std::string path = OldDocument("np.ztr", 500);
    {
        auto db = Open(path);
        // Without this table there is no stamp to read, so the document counts as older than all
        // versions and gets the default content in addition to its own.
        db->TableDefs().Delete("Properties");
        // The relations take the point light and the two keys of group 6 along, which the count of
        // lights at the end relies on.
        db->Execute("DELETE FROM Frame WHERE ID = 6");  // IDs 1-5 taken, 6 free
        db->Execute("UPDATE Frame SET AnimationStyle = 1");
        db->Close();
    }
    prompts->AnswerMsgBox(win::vbOK);
    mdc::UpgradeDocumentDatabase(path, mdc::kUpgradeScene);
    EXPECT_EQ(Messages(), std::vector<std::string>{kAnnounceScene});  // v is 0: no question
    auto db = Open(path);
    auto p = db->OpenRecordset("Properties");
    EXPECT_EQ(p->Collect("FileType").AsLong(), 1);
    EXPECT_EQ(p->Collect("ZintraVersion").AsLong(), 601);
    EXPECT_EQ(Sources(*db)[0], "MaterialClassic");
    // The old groups were converted; the new ones are linked by their real IDs.
    EXPECT_EQ(db->OpenRecordset("SELECT AnimationStyle FROM Frame WHERE ID = 1")
                  ->Collect("AnimationStyle")
                  .AsLong(),
              0);
    // There are two roots by now, the old group 1 and the one just added. Descending order puts
    // the new one first.
    auto root = db->OpenRecordset("SELECT ID FROM Frame WHERE ParentFrameID = 0 ORDER BY ID DESC");
    int32_t newRoot = root->Collect("ID").AsLong();
    // The new groups were not given the fixed IDs 1 to 6 of a fresh document, and the freed 6 was
    // not used again.
    EXPECT_GT(newRoot, 6);
    // The newest camera joined to its group. In a fresh document this would be group 2 under group
    // 1; here those IDs belong to the old content, so a link written with fixed numbers would end
    // at the wrong root.
    auto camera = db->OpenRecordset(
        "SELECT Frame.Name AS g, Frame.ParentFrameID AS parent FROM Camera, Frame "
        "WHERE Camera.FrameID = Frame.ID ORDER BY Camera.ID DESC");
    EXPECT_EQ(camera->Collect("g").AsText(), "Camera");
    EXPECT_EQ(camera->Collect("parent").AsLong(), newRoot);
    EXPECT_EQ(db->TableDefs("Light")->RecordCount(), 3 + 4);  // the point light went with group 6
}

TEST_F(Upgrade, PropertiesWithoutRowsGetTheirRow) {
    std::string path = OldDocument("nr.ztr", 500);
    // Differs from the test before in that the table exists but is empty. The upgrade must add the
    // single row itself, since an UPDATE of the stamp would touch nothing. FileType is then 0, not
    // the 1 of a missing table.
    RawExec(path, "DELETE FROM Properties");
    prompts->AnswerMsgBox(win::vbOK);
    mdc::UpgradeDocumentDatabase(path, mdc::kUpgradeScene);
    auto db = Open(path);
    EXPECT_EQ(db->TableDefs("Properties")->RecordCount(), 1);
    EXPECT_EQ(Stamp(*db), 601);
    EXPECT_EQ(db->OpenRecordset("Properties")->Collect("FileType").AsLong(), 0);
}

TEST_F(Upgrade, FailureLeavesTheDocumentAsItWas) {
    std::string path = OldDocument("f.ztr", 300);
    {
        auto db = Open(path);
        // Gives the schema pass a table to create, so that the test can see whether this is undone
        // as well.
        db->TableDefs().Delete("Texture");
        db->Close();
    }
    // The last conversion fails.
    RawExec(path,
            "CREATE TRIGGER boom BEFORE UPDATE ON Mesh BEGIN SELECT RAISE(ABORT, 'boom'); END");
    prompts->AnswerMsgBox(win::vbOK);
    // The trigger aborts the update of the mesh attributes, after other steps have done their
    // work.
    try {
        mdc::UpgradeDocumentDatabase(path, mdc::kUpgradeScene);
        FAIL() << "no error";
    } catch (const com::Error& e) {
        EXPECT_EQ(e.Source(), "modDocumentCreation");
    }
    // No notice for a failed upgrade, since the document did not change.
    EXPECT_EQ(changed, 0);
    auto db = Open(path);
    // Stamp, created table, layer name and group style each come from a different step of the
    // upgrade. All four must be back at their old state, so schema and data changes stand or fall
    // together.
    EXPECT_EQ(Stamp(*db), 300);
    EXPECT_FALSE(db->TableDefs().Find("Texture"));
    EXPECT_EQ(Sources(*db)[0], "Material");
    EXPECT_EQ(db->OpenRecordset("SELECT AnimationStyle FROM Frame WHERE ID = 1")
                  ->Collect("AnimationStyle")
                  .AsLong(),
              1);
}

// Files that are no document, and documents whose stamp is damaged, are
// refused before anything is written: no upgrade, no default content.
TEST_F(Upgrade, DamagedFilesAreRefusedUnchanged) {
    // Lengths 0, 1 and 13. The last is the beginning of SQLite's own file header, cut off before
    // it is complete.
    for (const std::string& bytes :
         {std::string(), std::string("x"), std::string("SQLite format")}) {
        SCOPED_TRACE(bytes.size());
        std::string path = Path("short.zlo");
        ASSERT_TRUE(outfile::WriteWhole(path, bytes));
        // No answer is queued, and the check at the end of the test confirms that no message was
        // shown.
        EXPECT_EQ(ErrorOf([&] { mdc::UpgradeDocumentDatabase(path, mdc::kUpgradeObjectLibrary); }),
                  dao::err::UnrecognizedFormat);
        std::string data;
        ASSERT_TRUE(win::ReadFile(path, data));
        EXPECT_EQ(data, bytes);
    }
    // SQLite stores values of any type in such a column, so a stamp can be text or a blob. These
    // must be refused and not read as 0, which would be taken for a very old document.
    for (const char* stamp : {"'six'", "X'0102'", "''"}) {
        SCOPED_TRACE(stamp);
        std::string path = OldDocument("stamp.zlo", 300);
        RawExec(path, std::string("UPDATE Properties SET ZintraVersion = ") + stamp);
        // Read after the stamp was damaged, so the comparison covers just what the refused upgrade
        // might write.
        std::string before;
        ASSERT_TRUE(win::ReadFile(path, before));
        try {
            mdc::UpgradeDocumentDatabase(path, mdc::kUpgradeObjectLibrary);
            // Not fatal, so the file is still compared below even when the expected error does not
            // come.
            ADD_FAILURE() << "no error";
        } catch (const com::Error& e) {
            EXPECT_EQ(e.Number(), dao::err::UnrecognizedFormat);
            EXPECT_EQ(e.Description(), "Unrecognized database format '" + path + "'.");
        }
        std::string after;
        ASSERT_TRUE(win::ReadFile(path, after));
        // A plain comparison of the bytes: EXPECT_EQ would print both binary files on failure.
        EXPECT_TRUE(after == before);
        EXPECT_FALSE(fs::exists(path + ".bak"));
    }
    EXPECT_TRUE(prompts->Shown().empty());
    EXPECT_EQ(changed, 0);
}

TEST_F(Upgrade, DocumentPasswordIsAnInstallationSetting) {
    // Before the key exists, the password part is simply empty. The value set below is picked up
    // by the next call, so it is not kept from the first one.
    EXPECT_EQ(document::DocumentConnectString(), "MS Access;pwd=");
    win::RegKey key;
    ASSERT_EQ(win::RegKey::Create(win::Hive::LocalMachine, "Software/Zintra", key),
              win::RegResult::Success);
    key.SetString("DocumentPassword", "abcdef");
    EXPECT_EQ(document::DocumentConnectString(), "MS Access;pwd=abcdef");
    // Documents carry no password: one made here still opens for the upgrade.
    std::string path = OldDocument("pw.ztr", 500);
    prompts->AnswerMsgBox(win::vbOK);
    mdc::UpgradeDocumentDatabase(path, mdc::kUpgradeScene);
    // The stamp shows that the upgrade could open and convert the file with the setting in place.
    EXPECT_EQ(Stamp(*Open(path)), 601);
}

TEST_F(Upgrade, MissingDocumentFailsBeforeAnything) {
    EXPECT_EQ(ErrorOf([&] { mdc::UpgradeDocumentDatabase(Path("none.ztr"), 0); }),
              dao::err::FileNotFound);
    // Not a database: refused, and the file is left as it was.
    std::string junk = Path("junk.zlo");
    // 3000 bytes are more than SQLite's 100-byte header, so unlike the short files above this one
    // is refused for its content and not for its length.
    ASSERT_TRUE(outfile::WriteWhole(junk, std::string(3000, 'x')));
    EXPECT_EQ(ErrorOf([&] { mdc::UpgradeDocumentDatabase(junk, mdc::kUpgradeObjectLibrary); }),
              dao::err::UnrecognizedFormat);
    std::string data;
    ASSERT_TRUE(win::ReadFile(junk, data));
    EXPECT_EQ(data, std::string(3000, 'x'));
    // The object library mode would make a backup, so its absence shows that the refusal comes
    // before that step.
    EXPECT_FALSE(fs::exists(Path("junk.zlo.bak")));
    EXPECT_TRUE(prompts->Shown().empty());
}

}  // namespace

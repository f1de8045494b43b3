/*
 * Exercises the schema side of the DAO layer on database files: creating and opening them, then
 * defining tables, fields, indexes and relations and seeing the rules hold for rows. Tests start
 * from Create(), and those that need related tables call BuildScene, whose four tables and three
 * relations the later counts rely on. Refusals are caught with ErrorOf and compared with a
 * dao::err code. A refusal is often followed by a count or a Find, which shows that the refused
 * call left nothing behind.
 */
#include <fstream>

#include "DaoTestUtil.h"
#include "dao/FileAccess.h"
#include "dao/testing/UnreadableFiles.h"

using namespace daotest;

TEST_F(DaoTest, CreateAndOpenRefuseWhatTheyCannotUse) {
    auto db = Create();
    db->Close();
    // Closing leaves the file on disk, so a second Create() meets its own earlier file and must
    // refuse rather than overwrite it.
    EXPECT_EQ(ErrorOf([&] { Create(); }), dao::err::DatabaseExists);
    EXPECT_EQ(ErrorOf([&] { ws_->OpenDatabase(Path("missing.zdb")); }), dao::err::FileNotFound);
    EXPECT_EQ(ErrorOf([&] { ws_->CreateDatabase(Path("no/such/folder/x.zdb")); }),
              dao::err::InvalidPath);
    // The stream is a temporary, destroyed at the end of this statement, so the text is flushed
    // and the file closed before OpenDatabase reads it.
    std::ofstream(Path("text.zdb")) << "not a database file, just some text that is long enough";
    EXPECT_EQ(ErrorOf([&] { ws_->OpenDatabase(Path("text.zdb")); }), dao::err::UnrecognizedFormat);
    // A password in the connect string is accepted; the file has none.
    auto again = ws_->OpenDatabase(Path("doc.zdb"), false, false, "MS Access;pwd=abcdef");
    EXPECT_EQ(again->TableDefs().Count(), 0);
}

// A file that is there but cannot be read is named with the system's reason
// rather than called no database, and is left as it was.
TEST_F(DaoTest, AFileThatCannotBeReadIsNamedWithTheReason) {
    Create()->Close();
    for (const auto& c : dao::testing::UnreadableFiles(Path("doc.zdb"))) {
        SCOPED_TRACE(c.name);
        const std::string path = Path(c.name + ".zdb");
        c.make(path);
        // Taken after make() and before the first open, so the comparison at the end of the loop
        // covers both opens and CheckDatabase.
        const std::string before = dao::testing::FileState(path);
        for (bool readOnly : {false, true}) {
            // Close() is reached only if the open succeeds, which keeps no database open in that
            // case.
            const com::Error e = com::testing::RaisedError(
                [&] { ws_->OpenDatabase(path, false, readOnly)->Close(); });
            EXPECT_NE(e.Number(), 0);
            // A case without a reason only has to raise some error. The continue skips to the next
            // open mode, so CheckDatabase and the state comparison still run for that case.
            if (c.reason.empty()) continue;
            EXPECT_EQ(e.Number(), dao::err::CannotRead);
            EXPECT_EQ(e.Description(),
                      "The file '" + path + "' could not be read: " + c.reason + ".");
        }
        EXPECT_NE(com::testing::ErrorOf([&] { dao::DBEngine::CheckDatabase(path); }), 0);
        EXPECT_EQ(dao::testing::FileState(path), before);
    }
}

TEST_F(DaoTest, TablesFieldsAndIndexesDescribeThemselves) {
    auto db = Create();
    BuildScene(db);
    // Table names collide without regard to case: with Frame stored, "frame" is refused as well.
    // The count of 4 below shows that neither attempt added a table.
    EXPECT_EQ(ErrorOf([&] { NewTable(db, "Frame"); }), dao::err::TableExists);
    EXPECT_EQ(ErrorOf([&] { NewTable(db, "frame"); }), dao::err::TableExists);
    EXPECT_EQ(ErrorOf([&] { db->TableDefs("Nothing"); }), dao::err::ItemNotFound);
    EXPECT_EQ(db->TableDefs().Count(), 4);

    // Lookup ignores case too, but Name() gives back the spelling the table was created with, not
    // the one asked for.
    auto td = db->TableDefs("statetemporal");
    EXPECT_EQ(td->Name(), "StateTemporal");
    // One expected field per row. Only ID carries an attribute, the automatic counter; the other
    // fields must report 0, so a stray flag fails the test.
    struct Expect {
        const char* name;
        int16_t type;
        int32_t attributes;
    };
    for (const Expect& e :
         {Expect{"ID", dao::dbLong, dao::dbAutoIncrField}, Expect{"stateid", dao::dbLong, 0},
          Expect{"Time", dao::dbSingle, 0}, Expect{"SequenceName", dao::dbText, 0},
          Expect{"SubPath", dao::dbBoolean, 0}, Expect{"VertexList", dao::dbLongBinary, 0},
          Expect{"Script", dao::dbMemo, 0}}) {
        auto f = td->Fields(e.name);
        EXPECT_EQ(f->Type(), e.type) << e.name;
        EXPECT_EQ(f->Attributes(), e.attributes) << e.name;
    }
    EXPECT_EQ(ErrorOf([&] { td->Fields("Nope"); }), dao::err::ItemNotFound);

    auto id = td->Indexes()("ID");
    EXPECT_TRUE(id->Primary());
    EXPECT_TRUE(id->Unique());
    // An index over a foreign field must allow repeats, since many StateTemporal rows can name one
    // State; hence neither primary nor unique.
    auto plain = td->Indexes()("StateID");
    EXPECT_FALSE(plain->Primary());
    EXPECT_FALSE(plain->Unique());
    EXPECT_EQ(plain->Fields()(0)->Name(), "StateID");
}

TEST_F(DaoTest, FieldsAddedToAStoredTable) {
    auto db = Create();
    BuildScene(db);
    AddRow(db, "Frame", {{"Name", "a"}});
    AddRow(db, "Frame", {{"Name", "b"}});

    auto td = db->TableDefs("Frame");
    // An existing field keeps its type and gets no index from a second pass.
    EXPECT_EQ(ErrorOf([&] { AddField(td, "Name", dao::dbLong, 3); }), dao::err::FieldDefinedTwice);
    // The duplicate check ignores case, as for tables. The two lines after it show that the
    // refused calls changed neither the type nor the indexes, although the first call asked for
    // both.
    EXPECT_EQ(ErrorOf([&] { AddField(td, "name", dao::dbLong); }), dao::err::FieldDefinedTwice);
    EXPECT_EQ(db->TableDefs("Frame")->Fields("Name")->Type(), dao::dbText);
    EXPECT_EQ(db->TableDefs("Frame")->Indexes().Find("Name"), com::Nothing);

    // Opened before ScaleX is added on purpose: this recordset has to go on working with the old
    // set of fields while the table grows under it.
    auto before = db->OpenRecordset("Frame", dao::dbOpenDynaset);
    AddField(td, "ScaleX", dao::dbSingle, 4);
    // Both rows stored before the field existed read as Null in it, not as zero.
    EXPECT_EQ(Count(db, "SELECT * FROM Frame WHERE ScaleX IS NULL"), 2);
    auto after = db->OpenRecordset("Frame", dao::dbOpenDynaset);
    EXPECT_TRUE(after->Collect("ScaleX").IsNull());
    // The recordset stands on its first row after opening, so no move is needed. The value is set
    // between Edit and Update, and is then read back under a differently cased name.
    after->Edit();
    after->SetCollect("ScaleX", 1.5f);
    after->Update();
    EXPECT_EQ(after->Collect("scalex"), Value(1.5f));
    EXPECT_EQ(before->Collect("Name").AsText(), "a");  // opened before: keeps its fields
    EXPECT_NE(db->TableDefs("Frame")->Indexes().Find("ScaleX"), com::Nothing);

    // Twice in a definition that is not stored yet.
    auto fresh = db->CreateTableDef("Fresh");
    AddField(fresh, "A", dao::dbLong);
    EXPECT_EQ(ErrorOf([&] { AddField(fresh, "a", dao::dbText); }), dao::err::FieldDefinedTwice);
    // A definition from CreateTableDef starts with no fields, unlike the tables NewTable makes,
    // which already have an ID. Append is where the empty one is refused.
    auto empty = db->CreateTableDef("Empty");
    EXPECT_EQ(ErrorOf([&] { db->TableDefs().Append(empty); }), dao::err::NoFieldDefined);
}

TEST_F(DaoTest, UniqueIndexesRefuseDuplicatesWithoutRegardToCase) {
    auto db = Create();
    auto td = NewTable(db, "ExtendedAttributes");
    // The last argument chooses the index: 3 makes Key unique, so "ALPHA" is refused after
    // "Alpha", while 4 gives Plain an index that accepts both "x" and "X".
    AddField(td, "Key", dao::dbText, 3);
    AddField(td, "Plain", dao::dbText, 4);
    AddRow(db, "ExtendedAttributes", {{"Key", "Alpha"}, {"Plain", "x"}});
    AddRow(db, "ExtendedAttributes", {{"Key", "Beta"}, {"Plain", "X"}});
    EXPECT_EQ(ErrorOf([&] {
                  AddRow(db, "ExtendedAttributes", {{"Key", "ALPHA"}});
              }),
              dao::err::DuplicateKey);
    // AddField already made an index named after the field, so a second one called Key clashes by
    // name.
    auto ix = td->CreateIndex("Key");
    ix->Fields().Append(ix->CreateField("Key"));
    EXPECT_EQ(ErrorOf([&] { td->Indexes().Append(ix); }), dao::err::IndexExists);
    auto second = td->CreateIndex("Other");
    // The table already has a primary key although this test never asked for one, so a second is
    // refused whatever its name or field.
    second->SetPrimary(true);
    second->Fields().Append(second->CreateField("Plain"));
    EXPECT_EQ(ErrorOf([&] { td->Indexes().Append(second); }), dao::err::PrimaryKeyExists);
    // A unique index over rows that already repeat is refused and not made.
    auto late = td->CreateIndex("PlainUnique");
    late->SetUnique(true);
    late->Fields().Append(late->CreateField("Plain"));
    EXPECT_EQ(ErrorOf([&] { db->TableDefs("ExtendedAttributes")->Indexes().Append(late); }),
              dao::err::DuplicateKey);
    EXPECT_EQ(db->TableDefs("ExtendedAttributes")->Indexes().Find("PlainUnique"), com::Nothing);
}

TEST_F(DaoTest, RelationsAreRefusedWhenTheyCannotHold) {
    auto db = Create();
    BuildScene(db);
    auto texture = NewTable(db, "Texture");
    AddField(texture, "Name", dao::dbText);

    // The foreign field does not exist: refused, nothing made.
    EXPECT_EQ(
        ErrorOf([&] { AddRelation(db, "TextureMesh", "Texture", "Mesh", "MaterialTextureID"); }),
        dao::err::ItemNotFound);
    // BuildScene already made a relation of this name. The count of 3 below covers both refused
    // calls.
    EXPECT_EQ(ErrorOf([&] { AddRelation(db, "FrameMesh", "Frame", "Mesh", "FrameID"); }),
              dao::err::ObjectExists);
    EXPECT_EQ(db->Relations().Count(), 3);

    // A relation added to tables that hold rows, refused while a row breaks it.
    auto mesh = db->TableDefs("Mesh");
    AddField(mesh, "TextureID", dao::dbLong, 4);
    int32_t t = AddRow(db, "Texture", {{"Name", "wood"}});
    int32_t f = AddRow(db, "Frame", {{"Name", "g"}});
    AddRow(db, "Mesh", {{"FrameID", f}, {"TextureID", t}});
    // Texture holds a single row, so t + 50 names none: if t is 1, this row points at 51. It is
    // accepted because no relation covers TextureID yet.
    int32_t orphan = AddRow(db, "Mesh", {{"FrameID", f}, {"TextureID", t + 50}});
    AddRow(db, "Mesh", {{"FrameID", f}});  // Null names no row and breaks nothing
    EXPECT_EQ(ErrorOf([&] { AddRelation(db, "TextureMeshID", "Texture", "Mesh", "TextureID"); }),
              dao::err::RelationBrokenByData);
    EXPECT_EQ(db->Relations().Find("TextureMeshID"), com::Nothing);
    db->Execute("DELETE FROM Texture WHERE ID = ?", {Value(t)});  // nothing cascades yet
    // The two rows are the one that named t and the orphan; the third Mesh row holds Null.
    EXPECT_EQ(Count(db, "SELECT * FROM Mesh WHERE TextureID IS NOT NULL"), 2);

    // Deleting t left both non-Null rows without a texture. One is set to Null and the other
    // pointed at the new row, after which no row breaks the relation and the same call succeeds.
    t = AddRow(db, "Texture", {{"Name", "stone"}});
    db->Execute("UPDATE Mesh SET TextureID = NULL WHERE ID = ?", {Value(orphan)});
    db->Execute("UPDATE Mesh SET TextureID = ? WHERE TextureID IS NOT NULL", {Value(t)});
    AddRelation(db, "TextureMeshID", "Texture", "Mesh", "TextureID");
    auto rel = db->Relations()("texturemeshid");
    EXPECT_EQ(rel->Table(), "Texture");
    EXPECT_EQ(rel->ForeignTable(), "Mesh");
    // AddRelation was called without its last argument, so this is the value it uses by default;
    // FrameLight in the next test passes 0 instead.
    EXPECT_EQ(rel->Attributes(), 4352);
    EXPECT_EQ(rel->Fields()(0)->ForeignName(), "TextureID");
}

TEST_F(DaoTest, EnforcedRelationsRefuseRowsThatNameNoRow) {
    auto db = Create();
    BuildScene(db);
    auto other = NewTable(db, "Light");
    AddField(other, "FrameID", dao::dbLong, 4);
    AddRelation(db, "FrameLight", "Frame", "Light", "FrameID", 0);  // enforced, no cascade
    int32_t f = AddRow(db, "Frame", {{"Name", "g"}});
    EXPECT_EQ(ErrorOf([&] {
                  // f is the only Frame row, so f + 1 names nothing.
                  AddRow(db, "Mesh", {{"FrameID", f + 1}});
              }),
              dao::err::RelatedRecordRequired);
    int32_t m = AddRow(db, "Mesh", {{"FrameID", f}});
    EXPECT_EQ(
        ErrorOf([&] { db->Execute("UPDATE Mesh SET FrameID = 99 WHERE ID = ?", {Value(m)}); }),
        dao::err::RelatedRecordRequired);
    AddRow(db, "Light", {{"FrameID", f}});
    // Deleting the frame would cascade into Mesh through FrameMesh, but the Light row blocks it.
    // The statement fails as a whole, so the Mesh row must survive.
    EXPECT_EQ(ErrorOf([&] { db->Execute("DELETE * FROM Frame"); }), dao::err::RelatedRecordsExist);
    EXPECT_EQ(Count(db, "SELECT * FROM Mesh"), 1);  // the refused statement changed nothing
}

TEST_F(DaoTest, CascadesRunThroughFourTables) {
    auto db = Create();
    BuildScene(db);
    int32_t keep = AddRow(db, "Frame", {{"Name", "keep"}});
    int32_t gone = AddRow(db, "Frame", {{"Name", "gone"}});
    // Parents are added before children, since the enforced relations refuse a row whose parent is
    // missing. Each frame gets 1 mesh, 2 states and 2 x 3 = 6 StateTemporal rows, 12 in total;
    // deleting one frame must leave exactly half at each level.
    for (int32_t frame : {keep, gone}) {
        int32_t mesh = AddRow(db, "Mesh", {{"FrameID", frame}});
        for (int s = 0; s < 2; ++s) {
            int32_t state = AddRow(db, "State", {{"MeshID", mesh}, {"OrderID", s}});
            for (int k = 0; k < 3; ++k)
                AddRow(db, "StateTemporal", {{"StateID", state}, {"Time", float(k)}});
        }
    }
    // The query yields one row and the recordset opens on it, so Delete() removes that frame, and
    // the cascade has to work for recordsets as well as for SQL statements.
    auto rs = db->OpenRecordset("SELECT * FROM Frame WHERE ID = " + std::to_string(gone));
    rs->Delete();
    rs->Close();
    EXPECT_EQ(Count(db, "SELECT * FROM Mesh"), 1);
    EXPECT_EQ(Count(db, "SELECT * FROM State"), 2);
    EXPECT_EQ(Count(db, "SELECT * FROM StateTemporal"), 6);
    EXPECT_EQ(Count(db, "SELECT * FROM Mesh WHERE FrameID = " + std::to_string(keep)), 1);

    // Cascading update: the foreign fields follow a changed key.
    db->Execute("UPDATE Frame SET ID = 1000 WHERE ID = ?", {Value(keep)});
    EXPECT_EQ(Count(db, "SELECT * FROM Mesh WHERE FrameID = 1000"), 1);
}

TEST_F(DaoTest, DeletingATableOrRelationTakesItsRulesAlong) {
    auto db = Create();
    BuildScene(db);
    int32_t s = AddLayer(db);
    AddRow(db, "StateTemporal", {{"StateID", s}});

    // Must come before the insert of 999 below, which this relation would refuse.
    db->Relations().Delete("StateStateTemporal");
    EXPECT_EQ(db->Relations().Find("StateStateTemporal"), com::Nothing);
    AddRow(db, "StateTemporal", {{"StateID", 999}});  // no longer enforced
    db->Execute("DELETE * FROM State");
    EXPECT_EQ(Count(db, "SELECT * FROM StateTemporal"), 2);  // nor cascaded

    // Of the three relations two are left, and both involve Mesh, so dropping the table brings the
    // count to 0.
    db->TableDefs().Delete("Mesh");
    EXPECT_EQ(ErrorOf([&] { db->TableDefs("Mesh"); }), dao::err::ItemNotFound);
    EXPECT_EQ(db->Relations().Count(), 0);
    db->Execute("DELETE * FROM Frame");  // no rule points at the missing table
    EXPECT_EQ(Count(db, "SELECT * FROM Frame"), 0);
    NewTable(db, "Mesh");  // the name is free again
}

/*
 * Exercises recordsets, fields, queries, transactions and inserters against database files that
 * the tests build themselves. A test usually creates a document through the DaoTest fixture, adds
 * tables and rows, works on them through one object and reads the outcome through another, so that
 * the stored state is checked and not just what an object remembers. Rows are often named by
 * literal IDs, which hold because AutoNumber counts from 1 in a fresh table; changing the order of
 * the adding changes the expected numbers. Raised errors are compared as numbers through ErrorOf,
 * where 0 stands for no error.
 */
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>

#include "DaoTestUtil.h"

#include <sqlite3.h>

using namespace daotest;

namespace {

// The IDs come in the recordset's own order, unsorted, so a comparison with the result checks
// order as well as membership. The recordset is left at Eof, or untouched if it is empty; a caller
// that reads on must position it again.
std::vector<int32_t> Ids(const Ref<dao::Recordset>& rs) {
    std::vector<int32_t> ids;
    // Only an empty recordset is at both ends at once, and there MoveFirst would raise
    // NoCurrentRecord.
    if (rs->Bof() && rs->Eof()) return ids;
    rs->MoveFirst();
    while (!rs->Eof()) {
        ids.push_back(rs->Collect("ID").AsLong());
        rs->MoveNext();
    }
    return ids;
}

// The bookmark of the first row whose Name2 is the given text.
dao::Bookmark Bookmark(const Ref<dao::Recordset>& rs, const std::string& name) {
    // The text must be there: without a match the walk runs off the last row and ends in an error,
    // not in a bookmark. The comparison is by exact bytes, unlike the case-blind one in queries.
    // The recordset stays on the row found.
    rs->MoveFirst();
    while (rs->Collect("Name2").AsText() != name) rs->MoveNext();
    return rs->GetBookmark();
}

}  // namespace

// Adds names whose alphabetical order differs from their order of adding, so that the two orders
// cannot be mistaken for each other.
TEST_F(DaoTest, AutoNumberCountsInOrderOfAdding) {
    auto db = Create();
    BuildScene(db);
    auto rs = db->OpenRecordset("Frame", dao::dbOpenDynaset);
    EXPECT_TRUE(rs->Bof());
    EXPECT_TRUE(rs->Eof());
    for (const char* name : {"c", "a", "b"}) {
        rs->AddNew();
        rs->SetCollect("Name", name);
        rs->Update();
    }
    // LastModified marks the row that the last Update stored. Going there explicitly means the
    // next reads do not depend on which row is current after AddNew and Update.
    rs->SetBookmark(rs->LastModified());
    EXPECT_EQ(rs->Collect("ID").AsLong(), 3);
    EXPECT_EQ(rs->Collect("Name").AsText(), "b");
    // Rows added through a dynaset belong to it.
    EXPECT_EQ(Ids(rs), (std::vector<int32_t>{1, 2, 3}));
    EXPECT_EQ(rs->RecordCount(), 3);
    EXPECT_EQ(Ids(db->OpenRecordset("SELECT * FROM Frame")), (std::vector<int32_t>{1, 2, 3}));
    // By ID the names are c, a, b. Descending by name they are c, b, a, which gives the IDs 1, 3,
    // 2.
    EXPECT_EQ(Ids(db->OpenRecordset("SELECT * FROM Frame ORDER BY Name DESC")),
              (std::vector<int32_t>{1, 3, 2}));
    EXPECT_EQ(Ids(db->OpenRecordset("SELECT * FROM Frame", dao::dbOpenSnapshot)),
              (std::vector<int32_t>{1, 2, 3}));
}

// Holds the three recordset types to the same rules: one step beyond either end is a valid
// position without a row, and a second step in that direction raises.
TEST_F(DaoTest, MovesPastTheEndsAndWithoutARowRaise3021) {
    auto db = Create();
    BuildScene(db);
    for (int type : {dao::dbOpenTable, dao::dbOpenDynaset, dao::dbOpenSnapshot}) {
        SCOPED_TRACE(type);
        auto empty = db->OpenRecordset("Frame", type);
        EXPECT_TRUE(empty->Bof() && empty->Eof());
        EXPECT_EQ(empty->RecordCount(), 0);
        EXPECT_EQ(ErrorOf([&] { empty->MoveFirst(); }), dao::err::NoCurrentRecord);
        EXPECT_EQ(ErrorOf([&] { empty->MoveNext(); }), dao::err::NoCurrentRecord);
        EXPECT_EQ(ErrorOf([&] { empty->Collect("Name"); }), dao::err::NoCurrentRecord);
        // Reading through the field object needs a current row just as Collect does; getting the
        // field itself does not.
        EXPECT_EQ(ErrorOf([&] { empty->Fields("Name")->GetValue(); }), dao::err::NoCurrentRecord);
    }
    AddRow(db, "Frame", {{"Name", "one"}});
    AddRow(db, "Frame", {{"Name", "two"}});
    for (int type : {dao::dbOpenTable, dao::dbOpenDynaset, dao::dbOpenSnapshot}) {
        SCOPED_TRACE(type);
        auto rs = db->OpenRecordset("Frame", type);
        // With rows present a recordset opens on the first one, so it can be read without
        // MoveFirst.
        EXPECT_FALSE(rs->Bof() || rs->Eof());
        EXPECT_EQ(rs->Collect("Name").AsText(), "one");
        rs->MoveNext();
        // The first step reaches "two", the second goes past it to Eof without an error. Only the
        // third, tried below, raises, and it leaves the position as it was: one MovePrevious from
        // there is back on "two".
        rs->MoveNext();
        EXPECT_TRUE(rs->Eof());
        EXPECT_FALSE(rs->Bof());
        EXPECT_EQ(ErrorOf([&] { rs->MoveNext(); }), dao::err::NoCurrentRecord);
        rs->MovePrevious();
        EXPECT_EQ(rs->Collect("Name").AsText(), "two");
        rs->MovePrevious();
        // The same at the front: from "two" the first step reaches "one", the second reaches Bof.
        rs->MovePrevious();
        EXPECT_TRUE(rs->Bof());
        EXPECT_EQ(ErrorOf([&] { rs->MovePrevious(); }), dao::err::NoCurrentRecord);
        rs->MoveLast();
        EXPECT_EQ(rs->Collect("Name").AsText(), "two");
        EXPECT_EQ(rs->RecordCount(), 2);
    }
}

// A walk over meshes in which each visit deletes a later mesh through another
// recordset and, for one mesh, its own group, whose cascade takes the current
// row and the group's other meshes with it.
TEST_F(DaoTest, DynasetWalkPassesOverRowsDeletedDuringIt) {
    // Meshes 3 and 6 hang on g2, the others on g1. Visit 1 deletes 2, visit 3 deletes g2 and with
    // it 3 and 6, visit 4 deletes 4 itself, visit 5 deletes 8. So 1, 3, 4, 5 and 7 are visited,
    // and 1, 5 and 7 remain.
    auto db = Create();
    BuildScene(db);
    int32_t g1 = AddRow(db, "Frame", {{"Name", "g1"}});
    int32_t g2 = AddRow(db, "Frame", {{"Name", "g2"}});
    std::vector<int32_t> frameOf = {0};
    for (int i = 1; i <= 8; ++i) {
        int32_t g = (i == 3 || i == 6) ? g2 : g1;
        // Checking that each new ID equals the loop's counter ties the literal IDs used in the
        // walk to the rows meant here.
        EXPECT_EQ(AddRow(db, "Mesh", {{"FrameID", g}, {"Name", "m" + std::to_string(i)}}), i);
        frameOf.push_back(g);
    }
    auto walk = db->OpenRecordset("SELECT * FROM Mesh", dao::dbOpenDynaset);
    std::vector<int32_t> visited;
    while (!walk->Eof()) {
        int32_t id = walk->Collect("ID").AsLong();
        visited.push_back(id);
        if (id == 1) db->Execute("DELETE * FROM Mesh WHERE ID = 2");
        if (id == 3) {
            // Parent of the current row: the cascade removes meshes 3 and 6.
            auto frames = db->OpenRecordset("Frame", dao::dbOpenTable);
            frames->SetIndex("ID");
            frames->Seek("=", {Value(g2)});
            ASSERT_FALSE(frames->NoMatch());
            frames->Delete();
            // The recordset still stands on the deleted row's key, so the error is RecordDeleted
            // and not NoCurrentRecord. Editing is refused in the same way as reading.
            EXPECT_EQ(ErrorOf([&] { walk->Collect("Name"); }), dao::err::RecordDeleted);
            EXPECT_EQ(ErrorOf([&] { walk->Edit(); }), dao::err::RecordDeleted);
        }
        if (id == 4) {
            walk->Delete();  // the walk's own delete
            EXPECT_EQ(ErrorOf([&] { walk->Collect("Name"); }), dao::err::RecordDeleted);
        }
        if (id == 5) {
            auto other = db->OpenRecordset("SELECT * FROM Mesh WHERE ID = 8");
            other->Delete();
        }
        // In visits 3 and 4 this step starts from a row that no longer exists. It must go on from
        // that row's place in the key order, or the walk would raise, repeat rows or miss mesh 4
        // or 5.
        walk->MoveNext();
    }
    EXPECT_EQ(visited, (std::vector<int32_t>{1, 3, 4, 5, 7}));
    // Eight keys were there at opening and the walk's own delete took one. The four rows deleted
    // by other means are still counted, so RecordCount is no measure of the surviving rows.
    EXPECT_EQ(walk->RecordCount(), 7);  // one deleted through it
    // Backwards over the same keys: only the survivors.
    walk->MoveLast();
    std::vector<int32_t> back;
    while (!walk->Bof()) {
        back.push_back(walk->Collect("ID").AsLong());
        walk->MovePrevious();
    }
    // After the walk the keys 2, 3, 4, 6 and 8 have no rows behind them, and the backward pass
    // steps over them without stopping on any.
    EXPECT_EQ(back, (std::vector<int32_t>{7, 5, 1}));
    // Rows added by another recordset are not members.
    AddRow(db, "Mesh", {{"FrameID", g1}});
    EXPECT_EQ(Ids(walk), (std::vector<int32_t>{1, 5, 7}));
}

// Shows that an edit goes to the row reached by moving backwards, here ID 2, and not to the last
// row, where the recordset stood before.
TEST_F(DaoTest, MovePreviousThenEditWritesThatRow) {
    auto db = Create();
    BuildScene(db);
    for (const char* n : {"a", "b", "c"}) AddRow(db, "Frame", {{"Name", n}});
    auto rs = db->OpenRecordset("SELECT * FROM Frame", dao::dbOpenDynaset);
    rs->MoveLast();
    rs->MovePrevious();
    rs->Edit();
    rs->SetCollect("Name", "B2");
    EXPECT_EQ(rs->Collect("Name").AsText(), "B2");  // the edited value while editing
    rs->Update();
    EXPECT_EQ(rs->Collect("Name").AsText(), "B2");
    // The bookmark's key is the row's ID, and "b" was the second row added.
    EXPECT_EQ(rs->LastModified().key, 2);
    // A second recordset reads the table, so this check does not rest on values that rs may hold
    // from its own edit.
    auto check = db->OpenRecordset("SELECT * FROM Frame WHERE ID = 2");
    EXPECT_EQ(check->Collect("Name").AsText(), "B2");

    // Moving away drops an edit; Update without Edit is refused.
    rs->Edit();
    rs->SetCollect("Name", "dropped");
    // The step goes to row "c" and ends the edit of row 2. With neither Edit nor AddNew pending,
    // both Update and SetCollect are then refused, and row 2 keeps "B2".
    rs->MoveNext();
    EXPECT_EQ(ErrorOf([&] { rs->Update(); }), dao::err::UpdateWithoutEdit);
    EXPECT_EQ(ErrorOf([&] { rs->SetCollect("Name", "x"); }), dao::err::UpdateWithoutEdit);
    EXPECT_EQ(db->OpenRecordset("SELECT * FROM Frame WHERE ID = 2")->Collect("Name").AsText(),
              "B2");
}

// A Single is stored as the double that its shortest decimal text denotes. 0.1f is thus stored as
// 0.1 and not as the slightly larger double that plain widening gives, which is why a literal, a
// Single and a Double can all find it.
TEST_F(DaoTest, SingleReadsBackAsTheSameFloatAndMatchesItsQuery) {
    auto db = Create();
    BuildScene(db);
    int32_t s = AddLayer(db);
    // The values mix fractions that binary cannot hold exactly with exact ones. 16777217 is 2^24 +
    // 1, which a float cannot represent, so that element is already 16777216 before it is stored.
    const float times[] = {0.1f, 1.0f / 3.0f, 2.5f, 16777217.0f, -0.3f, 1e-7f};
    for (float t : times) AddRow(db, "StateTemporal", {{"StateID", s}, {"Time", t}});

    auto q = db->CreateQueryDef("", "SELECT * FROM StateTemporal WHERE StateID = ? AND Time = ?");
    for (float t : times) {
        SCOPED_TRACE(t);
        q->Parameters(0)->SetValue(s);
        q->Parameters(1)->SetValue(t);
        auto rs = q->OpenRecordset();
        ASSERT_FALSE(rs->Eof());
        Value v = rs->Collect("Time");
        // The kind is checked as well as the number: the column holds a double, yet the field must
        // hand back a Single.
        EXPECT_EQ(v.kind(), Value::Kind::Single);
        EXPECT_EQ(v.AsSingle(), t);
        EXPECT_EQ(rs->RecordCount(), 1);
    }
    // The decimal text of the Single and a Double parameter of it match too.
    EXPECT_EQ(Count(db, "SELECT * FROM StateTemporal WHERE Time = 0.1"), 1);
    EXPECT_EQ(db->OpenRecordset("SELECT * FROM StateTemporal WHERE Time = ?", {Value(0.1)})
                  ->RecordCount(),
              1);
    // 0.1, one third and 2.5 lie in the range; -0.3, 1e-7 and 16777216 do not. Since 0.1 sits on
    // the bound itself, it counts only if the stored value is exactly that of the literal.
    EXPECT_EQ(Count(db, "SELECT * FROM StateTemporal WHERE Time >= 0.1 AND Time <= 2.5"), 3);
}

// Whole numbers take a short cut to the stored double; it must give the bits
// the shortest text gives, at its edges and past them, for signed zeros too.
TEST(SingleStorage, IsTheShortestTextReadAsADouble) {
    // The slow reference: without a precision, to_chars writes the fewest digits that read back as
    // the same float, and from_chars reads those digits as a double. The 32 characters are ample
    // for any float written this way, so ec needs no check.
    const auto viaText = [](float v) {
        char buffer[32];
        const auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, v);
        double d = 0;
        std::from_chars(buffer, end, d);
        return d;
    };
    // Comparing the bits tells -0.0 from 0.0, which == takes for equal.
    const auto bits = [](double d) {
        uint64_t b;
        std::memcpy(&b, &d, sizeof b);
        return b;
    };
    // 8388608 is 2^23, from where on floats have no fraction bits left; its neighbours on both
    // sides and 8388607.5, the largest float with a fraction, test that edge. 3.4e38 is near the
    // top of the range and -1.5e-45 becomes the smallest subnormal, while both zeros check the
    // sign.
    const float values[] = {0.0f,        -0.0f,      1.0f,       -5.0f,       1200.0f, 8388607.0f,
                            -8388607.0f, 8388608.0f, 8388609.0f, 16777217.0f, 1e7f,    -3e9f,
                            0.5f,        8388607.5f, 0.1f,       1e-7f,       3.4e38f, -1.5e-45f};
    for (float v : values) {
        SCOPED_TRACE(v);
        EXPECT_EQ(bits(dao::SingleStorage(v)), bits(viaText(v)));
    }
}

TEST_F(DaoTest, ChunksAreByteExact) {
    auto db = Create();
    BuildScene(db);
    int32_t s = AddLayer(db);
    // The size is 3 MiB plus 7 bytes, so it is no round multiple of a buffer size, and a loss at
    // the tail would show.
    const dao::Bytes big = RandomBytes(3 * 1024 * 1024 + 7, 11);
    // Zero bytes and bytes that are no valid UTF-8 would be cut off or altered if the value passed
    // through text anywhere on its way.
    const dao::Bytes head = {0, 0xff, 0, 'x', 0x80};

    auto rs = db->OpenRecordset("StateTemporal", dao::dbOpenDynaset);
    rs->AddNew();
    rs->SetCollect("StateID", s);
    auto field = rs->Fields("VertexList");
    field->AppendChunk(head);
    field->AppendChunk(big);  // later calls add
    rs->Update();
    // The field object was taken while the new row was pending. It belongs to the recordset and
    // not to a row, so after this move it reads the stored row.
    rs->SetBookmark(rs->LastModified());
    // 5 bytes of head and 3,145,735 of big make 3,145,740: the second chunk was added to the first
    // and did not replace it.
    ASSERT_EQ(field->FieldSize(), int32_t(head.size() + big.size()));
    EXPECT_EQ(field->GetChunk(0, 5), head);
    EXPECT_EQ(field->GetChunk(5, int32_t(big.size())), big);
    // A read that crosses the end is cut to what is there: starting two bytes before it, a request
    // for 100 gives 2. Starting beyond the end gives no bytes and no error.
    EXPECT_EQ(field->GetChunk(int32_t(head.size() + big.size()) - 2, 100).size(), 2u);
    EXPECT_TRUE(field->GetChunk(int32_t(head.size() + big.size()) + 10, 4).empty());

    // The first chunk after Edit replaces the value.
    rs->Edit();
    field->AppendChunk(head);
    rs->Update();
    EXPECT_EQ(field->FieldSize(), 5);
    EXPECT_EQ(field->GetValue(), Value(head));

    // Null has size 0; Memo takes chunks too; other types refuse them.
    EXPECT_EQ(rs->Fields("Script")->FieldSize(), 0);
    rs->Edit();
    rs->Fields("Script")->AppendChunk({'a', 'b'});
    rs->Fields("Script")->AppendChunk({'c'});
    // The refusal concerns this field only and leaves the edit open, as the Update that follows
    // still stores the text put into Script.
    EXPECT_EQ(ErrorOf([&] { rs->Fields("Time")->AppendChunk({1}); }), dao::err::InvalidFieldType);
    rs->Update();
    // Both chunks of one edit are joined, and the Memo reads back as text and not as bytes.
    EXPECT_EQ(rs->Collect("Script").AsText(), "abc");
    EXPECT_EQ(ErrorOf([&] { rs->Fields("StateID")->FieldSize(); }), dao::err::InvalidFieldType);
    EXPECT_EQ(ErrorOf([&] { field->AppendChunk(head); }), dao::err::UpdateWithoutEdit);
}

TEST_F(DaoTest, NamesAndTextMatchWithoutRegardToCase) {
    auto db = Create();
    BuildScene(db);
    AddRow(db, "Frame", {{"Name", "Wheel"}});
    // Keyword, table, field and literal are each spelled in another case than the stored ones, so
    // the query finds the row only if none of them is case-sensitive.
    auto rs = db->OpenRecordset("select * from FRAME where NAME = 'wHEEL'");
    ASSERT_FALSE(rs->Eof());
    EXPECT_EQ(rs->Collect("name").AsText(), "Wheel");
    // A field reports the spelling of its definition, not the one it was asked for by.
    EXPECT_EQ(rs->Fields("NAME")->Name(), "Name");
    EXPECT_EQ(ErrorOf([&] { rs->Collect("Nome"); }), dao::err::ItemNotFound);
    EXPECT_EQ(ErrorOf([&] { rs->Fields(7); }), dao::err::ItemNotFound);
    rs->FindFirst("Name = 'WHEEL'");
    EXPECT_FALSE(rs->NoMatch());
    // With case folded, "wheel" comes after "vz", since w follows v, and before "wi", since h
    // precedes i.
    EXPECT_EQ(Count(db, "SELECT * FROM Frame WHERE Name > 'VZ' AND Name < 'wi'"), 1);

    auto texture = NewTable(db, "Texture");
    AddField(texture, "FileName", dao::dbText, 3);
    AddRow(db, "Texture", {{"FileName", "C:/Maps/Wood.BMP"}});
    auto table = db->OpenRecordset("Texture", dao::dbOpenTable);
    table->SetIndex("FileName");
    // Seek goes through the index, so this match needs the index to compare without case too, not
    // only the conditions of a query.
    table->Seek("=", {Value("c:/maps/wood.bmp")});
    EXPECT_FALSE(table->NoMatch());
}

// Recordsets of one statement share what its fields are until the table
// changes; the row a recordset opens on is read when it is first asked for.
TEST_F(DaoTest, FieldsFollowTheTableAndTheFirstRowIsReadWhenAskedFor) {
    auto db = Create();
    BuildScene(db);
    const int32_t id = AddRow(db, "Frame", {{"Name", "Wheel"}});
    const std::string sql = "SELECT * FROM Frame WHERE ID = ?";
    auto before = db->OpenRecordset(sql, {Value(id)});
    auto table = db->OpenRecordset("Frame", dao::dbOpenTable);
    db->Execute("UPDATE Frame SET Name = 'Axle' WHERE ID = ?", {Value(id)});
    // The UPDATE ran after both recordsets were opened but before either had read its row, so both
    // show the new name.
    EXPECT_EQ(before->Collect("NAME").AsText(), "Axle");
    EXPECT_EQ(table->Collect("name").AsText(), "Axle");

    db->TableDefs("Frame")->Fields().Append(
        db->TableDefs("Frame")->CreateField("Spin", dao::dbLong));
    auto after = db->OpenRecordset(sql, {Value(id)});
    // The same statement text gives two field lists: the one opened after the Append has one field
    // more, while the older recordset keeps the list it was opened with and does not know Spin.
    // Sharing by text must therefore end when the table changes.
    EXPECT_EQ(after->Fields().Count(), before->Fields().Count() + 1);
    EXPECT_TRUE(after->Collect("spin").IsNull());
    EXPECT_EQ(ErrorOf([&] { before->Collect("Spin"); }), dao::err::ItemNotFound);

    // Names both tables use are told apart by their table.
    AddRow(db, "Mesh", {{"FrameID", id}, {"Name", "Hub"}});
    auto join = db->OpenRecordset("SELECT * FROM Frame, Mesh WHERE Mesh.FrameID = Frame.ID");
    EXPECT_EQ(join->Collect("frame.name").AsText(), "Axle");
    EXPECT_EQ(join->Collect("Mesh.Name").AsText(), "Hub");
    // Frame and Mesh both have a Name, so the plain name is reported as not found; neither table
    // is chosen silently.
    EXPECT_EQ(ErrorOf([&] { join->Collect("Name"); }), dao::err::ItemNotFound);

    db->Execute("DELETE FROM Frame WHERE ID = ?", {Value(id)});
    // This recordset had already read the row as "Axle". After the deletion it must raise and not
    // return the value it has read before.
    EXPECT_EQ(ErrorOf([&] { table->Collect("Name"); }), dao::err::RecordDeleted);
}

TEST_F(DaoTest, KeysChangeOnlyWhereTheyMay) {
    auto db = Create();
    BuildScene(db);
    AddRow(db, "Frame", {{"Name", "a"}});
    auto rs = db->OpenRecordset("Frame", dao::dbOpenDynaset);
    rs->Edit();
    // Frame's ID is an AutoNumber, which may not be set even inside an edit. The edit is still
    // pending after the refusal and has to be cancelled.
    EXPECT_EQ(ErrorOf([&] { rs->SetCollect("ID", 7); }), dao::err::FieldCannotBeUpdated);
    rs->CancelUpdate();

    // A key that is no AutoNumber may change; the foreign rows follow it.
    auto part = db->CreateTableDef("Part");
    // Part gets its ID as an ordinary Long field, so its key values are supplied by the rows and
    // may be edited.
    AddField(part, "ID", dao::dbLong, 1);
    db->TableDefs().Append(part);
    auto use = NewTable(db, "PartUse");
    AddField(use, "PartID", dao::dbLong, 4);
    AddRelation(db, "PartPartUse", "Part", "PartUse", "PartID");
    AddRow(db, "Part", {{"ID", 5}});
    AddRow(db, "PartUse", {{"PartID", 5}});
    auto parts = db->OpenRecordset("SELECT * FROM Part", dao::dbOpenDynaset);
    parts->Edit();
    parts->SetCollect("ID", 9);
    parts->Update();
    // The dynaset was opened when the key was 5. Update has to carry its position over to 9, or
    // this read would look for a row that no longer has that key.
    EXPECT_EQ(parts->Collect("ID").AsLong(), 9);
    EXPECT_EQ(Count(db, "SELECT * FROM PartUse WHERE PartID = 9"), 1);
}

TEST_F(DaoTest, NullIsDistinctFromZeroAndEmptyText) {
    auto db = Create();
    BuildScene(db);
    // The first row holds an empty text and a zero, the second holds Null in both fields. If Null
    // were mixed up with either, a count at the end would be 0 or 2 where 1 is expected.
    AddRow(db, "Frame", {{"Name", ""}, {"ParentFrameID", 0}});
    AddRow(db, "Frame", {});
    auto rs = db->OpenRecordset("Frame");
    EXPECT_EQ(rs->Collect("Name"), Value(""));
    EXPECT_EQ(rs->Collect("ParentFrameID"), Value(0));
    rs->MoveNext();
    EXPECT_TRUE(rs->Collect("Name").IsNull());
    EXPECT_TRUE(rs->Collect("ParentFrameID").IsNull());
    // Null does not turn into 0 on conversion; code that reads such a field must ask IsNull first.
    EXPECT_EQ(ErrorOf([&] { rs->Collect("ParentFrameID").AsLong(); }), com::err::InvalidUseOfNull);
    EXPECT_EQ(Count(db, "SELECT * FROM Frame WHERE Name IS NULL"), 1);
    EXPECT_EQ(Count(db, "SELECT * FROM Frame WHERE Name = ''"), 1);
    EXPECT_EQ(Count(db, "SELECT * FROM Frame WHERE ParentFrameID = 0"), 1);
    EXPECT_EQ(Count(db, "SELECT * FROM Frame WHERE ParentFrameID IS NULL"), 1);
}

TEST_F(DaoTest, HasRowAsksWithoutARecordsetAndRunsNoAction) {
    auto db = Create();
    BuildScene(db);
    AddRow(db, "Frame", {{"Name", "a"}, {"ParentFrameID", 0}});
    AddRow(db, "Frame", {{"Name", "b"}, {"ParentFrameID", 1}});
    // One string serves the repeated calls, so they ask the same statement with different values,
    // also after rows have changed.
    const std::string byID = "SELECT ID FROM Frame WHERE ID = ?";
    EXPECT_TRUE(db->HasRow(byID, {Value(2)}));
    EXPECT_FALSE(db->HasRow(byID, {Value(3)}));
    EXPECT_TRUE(db->HasRow("SELECT ID FROM Frame WHERE Name = ?", {Value("B")}));
    // The same statement asked again sees what changed since.
    db->Execute("DELETE FROM Frame WHERE ID = 2");
    EXPECT_FALSE(db->HasRow(byID, {Value(2)}));
    EXPECT_TRUE(db->HasRow(byID, {Value(1)}));
    EXPECT_EQ(ErrorOf([&] { db->HasRow(byID, {}); }), dao::err::TooFewParameters);
    // Refused before it runs: the count below still finds the remaining row.
    EXPECT_EQ(ErrorOf([&] { db->HasRow("DELETE FROM Frame", {}); }), dao::err::SyntaxInQuery);
    EXPECT_EQ(Count(db, "SELECT * FROM Frame"), 1);
}

TEST_F(DaoTest, ValuesAreCheckedAgainstTheFieldType) {
    auto db = Create();
    BuildScene(db);
    auto rs = db->OpenRecordset("StateTemporal", dao::dbOpenDynaset);
    // The values are checked as SetCollect takes them, on a row that is pending and later
    // cancelled, so none of these cases depends on what the table would accept.
    rs->AddNew();
    struct Case {
        const char* field;
        Value value;
        int32_t error;
    };
    // A number outside the type's range gives Overflow: 3e9 and -2147483649 do not fit 32 bits,
    // nor 1e300 a Single. A value of a form that cannot be converted gives ConversionError.
    // 2147483647 is the largest Long and passes, and the text "12" is converted to a number.
    const Case cases[] = {
        {"StateID", Value(3e9), com::err::Overflow},
        {"StateID", Value(-2147483649.0), com::err::Overflow},
        {"StateID", Value("twelve"), dao::err::ConversionError},
        {"Time", Value(1e300), com::err::Overflow},
        {"SequenceName", Value(dao::Bytes{1, 2}), dao::err::ConversionError},
        {"StateID", Value(2147483647.0), 0},
        {"StateID", Value("12"), 0},
        {"SubPath", Value(true), 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ErrorOf([&] { rs->SetCollect(c.field, c.value); }), c.error) << c.field;
    // The refused values left nothing behind, and "12" came after 2147483647, so the pending row
    // holds 12, as a number and not as text.
    EXPECT_EQ(rs->Collect("StateID"), Value(12));
    rs->CancelUpdate();

    // Boolean True is -1 and the dialect's True finds it.
    int32_t s = AddLayer(db);
    AddRow(db, "StateTemporal", {{"StateID", s}, {"SubPath", true}});
    AddRow(db, "StateTemporal", {{"StateID", s}, {"SubPath", false}});
    EXPECT_EQ(Count(db, "SELECT * FROM StateTemporal WHERE SubPath = True"), 1);
    EXPECT_EQ(Count(db, "SELECT * FROM StateTemporal WHERE SubPath = -1"), 1);
    auto one = db->OpenRecordset("SELECT * FROM StateTemporal WHERE SubPath = False");
    EXPECT_EQ(one->Collect("SubPath"), Value(false));
}

TEST_F(DaoTest, TableSeekFindsTheFirstMatchInIndexOrder) {
    auto db = Create();
    BuildScene(db);
    int32_t g1 = AddRow(db, "Frame", {});
    int32_t g2 = AddRow(db, "Frame", {});
    // IDs 1 to 4 get the frames g2, g1, g2, g1. Ordered by FrameID and then by ID the rows are
    // therefore 2, 4, 1, 3, and the results below follow from that order.
    for (int32_t g : {g2, g1, g2, g1}) AddRow(db, "Mesh", {{"FrameID", g}});  // IDs 1..4
    auto rs = db->OpenRecordset("Mesh", dao::dbOpenTable);
    // Seek searches the index that SetIndex has chosen; before that there is nothing to compare
    // the key with.
    EXPECT_EQ(ErrorOf([&] { rs->Seek("=", {Value(1)}); }), dao::err::NoCurrentIndex);
    EXPECT_EQ(ErrorOf([&] { rs->SetIndex("Nope"); }), dao::err::ItemNotFound);
    rs->SetIndex("frameid");
    struct Case {
        const char* op;
        int32_t key;
        int32_t id;  // 0: no match
    };
    // The operators =, >= and > take the first fitting row from the front, and < and <= take the
    // last one from the back. In the order 2, 4, 1, 3, "<" g2 thus stops at 4 and "<=" g2 at 3,
    // while "<" g1 finds nothing.
    for (const Case& c :
         {Case{"=", g1, 2}, Case{"=", g2, 1}, Case{"=", 9, 0}, Case{">=", g1, 2}, Case{">", g1, 1},
          Case{"<", g2, 4}, Case{"<=", g2, 3}, Case{"<", g1, 0}}) {
        SCOPED_TRACE(std::string(c.op) + std::to_string(c.key));
        rs->Seek(c.op, {Value(c.key)});
        EXPECT_EQ(rs->NoMatch(), c.id == 0);
        // A Seek that fails leaves no current row, so a read raises; NoMatch must be asked before
        // the row is used.
        if (c.id)
            EXPECT_EQ(rs->Collect("ID").AsLong(), c.id);
        else
            EXPECT_EQ(ErrorOf([&] { rs->Collect("ID"); }), dao::err::NoCurrentRecord);
    }
    // From a sought row the walk goes on in index order.
    rs->Seek("=", {Value(g1)});
    // From ID 2 the order 2, 4, 1, 3 leads to 4, the other mesh of g1, and then to 1, the first of
    // g2.
    rs->MoveNext();
    EXPECT_EQ(rs->Collect("ID").AsLong(), 4);
    rs->MoveNext();
    EXPECT_EQ(rs->Collect("FrameID").AsLong(), g2);

    // Seek, Edit, Update: the object-level save.
    rs->SetIndex("ID");
    rs->Seek("=", {Value(3)});
    rs->Edit();
    rs->SetCollect("Name", "saved");
    rs->Update();
    EXPECT_EQ(db->OpenRecordset("SELECT * FROM Mesh WHERE ID = 3")->Collect("Name").AsText(),
              "saved");
    // Rows added by others are seen by a table recordset.
    int32_t late = AddRow(db, "Mesh", {{"FrameID", g1}});
    rs->Seek("=", {Value(late)});
    EXPECT_FALSE(rs->NoMatch());
    // The fifth row was added after this recordset was opened and yet counts, unlike in a dynaset,
    // whose members are settled by its own keys.
    EXPECT_EQ(rs->RecordCount(), 5);
    auto dynaset = db->OpenRecordset("SELECT * FROM Mesh");
    EXPECT_EQ(ErrorOf([&] { dynaset->SetIndex("ID"); }), dao::err::OperationNotSupported);
}

TEST_F(DaoTest, FindMovesToMatchingRowsAndKeepsTheRowWhenNoneMatches) {
    auto db = Create();
    BuildScene(db);
    for (const char* n : {"a", "b", "a", "c", "a"}) AddRow(db, "Frame", {{"Name", n}});
    // "a" stands at the IDs 1, 3 and 5, so each direction of searching has a distinct result.
    auto rs = db->OpenRecordset("Frame", dao::dbOpenDynaset);
    rs->FindFirst("Name = 'A'");
    EXPECT_EQ(rs->Collect("ID").AsLong(), 1);
    // The search starts after the current row. If it took in the row it stands on, it would stay
    // at 1 for ever.
    rs->FindNext("Name = 'a'");
    EXPECT_EQ(rs->Collect("ID").AsLong(), 3);
    rs->FindLast("Name = 'a'");
    EXPECT_EQ(rs->Collect("ID").AsLong(), 5);
    rs->FindPrevious("Name = 'a'");
    EXPECT_EQ(rs->Collect("ID").AsLong(), 3);
    rs->FindNext("Name = 'zzz'");
    EXPECT_TRUE(rs->NoMatch());
    // Unlike a failed Seek, a failed Find keeps the current row, so it can still be read.
    EXPECT_EQ(rs->Collect("ID").AsLong(), 3);
    rs->FindFirst("ID = 4");
    EXPECT_FALSE(rs->NoMatch());
    EXPECT_EQ(rs->Collect("Name").AsText(), "c");
    EXPECT_EQ(ErrorOf([&] { rs->FindFirst("Name = = 'a'"); }), dao::err::SyntaxInExpression);
    EXPECT_EQ(ErrorOf([&] { rs->FindFirst("Name = 'a"); }), dao::err::SyntaxInExpression);
}

TEST_F(DaoTest, SnapshotsAndJoinsAreReadOnly) {
    auto db = Create();
    BuildScene(db);
    int32_t g = AddRow(db, "Frame", {{"Name", "g"}});
    int32_t m = AddRow(db, "Mesh", {{"FrameID", g}, {"Name", "m"}});
    // The states are added against their OrderID: the one with OrderID 2 gets ID 1. The join's
    // first row is thus State.ID 2 only if ORDER BY takes effect.
    AddRow(db, "State", {{"MeshID", m}, {"OrderID", 2}});
    AddRow(db, "State", {{"MeshID", m}, {"OrderID", 1}});
    auto snap = db->OpenRecordset("Frame", dao::dbOpenSnapshot);
    EXPECT_FALSE(snap->Updatable());
    EXPECT_EQ(ErrorOf([&] { snap->Edit(); }), dao::err::ReadOnly);
    EXPECT_EQ(ErrorOf([&] { snap->AddNew(); }), dao::err::ReadOnly);

    auto join =
        db->OpenRecordset("SELECT * FROM Mesh, State WHERE Mesh.ID = State.MeshID AND Mesh.ID = " +
                          std::to_string(m) + " ORDER BY Mesh.ID ASC, State.OrderID ASC");
    EXPECT_EQ(join->RecordCount(), 2);
    // Of the two tables only State has an OrderID, so this name needs no table before it, while ID
    // does.
    EXPECT_EQ(join->Collect("OrderID").AsLong(), 1);
    EXPECT_EQ(join->Collect("State.ID").AsLong(), 2);
    EXPECT_EQ(join->Collect("Mesh.ID").AsLong(), m);
    EXPECT_EQ(ErrorOf([&] { join->Edit(); }), dao::err::ReadOnly);
    auto distinct = db->OpenRecordset(
        "SELECT DISTINCTROW Mesh.* FROM State, Mesh WHERE (Mesh.ID = " + std::to_string(m) +
        ") AND State.MeshID = Mesh.ID");
    // The mesh has two states, which gave two rows in the join above. Only Mesh's fields are
    // selected here, and DISTINCTROW lists that mesh once.
    EXPECT_EQ(distinct->RecordCount(), 1);
}

TEST_F(DaoTest, ActionQueriesReportWhatTheyChanged) {
    auto db = Create();
    BuildScene(db);
    for (const char* n : {"a", "b", "a"}) AddRow(db, "Frame", {{"Name", n}});
    // The comparison ignores case, so both rows named "a" change and two are reported. The DELETE
    // that follows then finds the same two under their new name.
    db->Execute("UPDATE Frame SET Name = 'z' WHERE Name = 'A'");
    EXPECT_EQ(db->RecordsAffected(), 2);
    db->Execute("DELETE * FROM [Frame] WHERE Name = \"z\"");
    EXPECT_EQ(db->RecordsAffected(), 2);
    // Execute takes action queries only; a SELECT must go through OpenRecordset.
    EXPECT_EQ(ErrorOf([&] { db->Execute("SELECT * FROM Frame"); }), dao::err::CannotExecuteSelect);
    EXPECT_EQ(ErrorOf([&] { db->Execute("DELETE * FROM Nowhere"); }), dao::err::InputTableNotFound);
    EXPECT_EQ(ErrorOf([&] { db->OpenRecordset("Nowhere"); }), dao::err::InputTableNotFound);
    EXPECT_EQ(ErrorOf([&] { db->OpenRecordset("SELECT * FROM Nowhere"); }),
              dao::err::InputTableNotFound);
    EXPECT_EQ(ErrorOf([&] { db->OpenRecordset("SELECT * FROM Frame WHERE (Name = 'a'"); }),
              dao::err::SyntaxInQuery);
    // A name in a condition that is no field counts as a parameter without a value. A misspelled
    // field therefore reports too few parameters and not a missing item.
    EXPECT_EQ(ErrorOf([&] { db->OpenRecordset("SELECT * FROM Frame WHERE Nome = 'a'"); }),
              dao::err::TooFewParameters);
}

TEST_F(DaoTest, ParameterQueriesKeepValuesOutOfTheText) {
    auto db = Create();
    auto td = NewTable(db, "ExtendedAttributes");
    AddField(td, "Key", dao::dbText, 3);
    AddField(td, "DataString", dao::dbMemo);
    // The key contains quotes, a semicolon and a whole statement. Handed over as a parameter it is
    // compared and stored as plain text; the table count further down would drop to 0 if any of it
    // ran.
    const std::string key = "O'Brien's plug-in; DROP TABLE ExtendedAttributes; --";
    auto q = db->CreateQueryDef(
        "", "PARAMETERS [pKey] Text ( 255 ); SELECT * FROM ExtendedAttributes WHERE Key = [pKey]");
    ASSERT_EQ(q->Parameters().Count(), 1);
    q->Parameters("pkey")->SetValue(key);
    // The result is empty but belongs to a single table, so rows can still be added through it.
    auto rs = q->OpenRecordset(dao::dbOpenDynaset);
    EXPECT_TRUE(rs->Eof());
    rs->AddNew();
    rs->SetCollect("Key", key);
    rs->SetCollect("DataString", "v1");
    rs->Update();
    // The parameter keeps its value from one opening to the next, so the query now finds the row
    // just added.
    auto again = q->OpenRecordset(dao::dbOpenDynaset);
    ASSERT_FALSE(again->Eof());
    EXPECT_EQ(again->Collect("DataString").AsText(), "v1");
    EXPECT_EQ(db->TableDefs().Count(), 1);

    auto del = db->CreateQueryDef("", "DELETE * FROM ExtendedAttributes WHERE Key = ?");
    del->Parameters(0)->SetValue(key);
    del->Execute();
    EXPECT_EQ(del->RecordsAffected(), 1);
    EXPECT_EQ(ErrorOf([&] { db->OpenRecordset("SELECT * FROM ExtendedAttributes WHERE Key = ?"); }),
              dao::err::TooFewParameters);
}

TEST_F(DaoTest, ClosedObjectsRefuseWork) {
    auto db = Create();
    BuildScene(db);
    AddRow(db, "Frame", {{"Name", "a"}});
    auto rs = db->OpenRecordset("Frame");
    // The field is held separately so that it outlives the closing. It then raises ObjectInvalid
    // like its recordset instead of returning an old value.
    auto field = rs->Fields("Name");
    rs->Close();
    EXPECT_EQ(ErrorOf([&] { rs->MoveNext(); }), dao::err::ObjectInvalid);
    EXPECT_EQ(ErrorOf([&] { field->GetValue(); }), dao::err::ObjectInvalid);
    auto open = db->OpenRecordset("Frame");
    // Closing the database reaches the recordset that is still open, which afterwards refuses work
    // although it was not closed itself.
    db->Close();
    EXPECT_EQ(ErrorOf([&] { open->MoveNext(); }), dao::err::ObjectInvalid);
    EXPECT_EQ(ErrorOf([&] { db->OpenRecordset("Frame"); }), dao::err::ObjectInvalid);
    // SQLite removes the -wal file when the last connection to a database closes cleanly, so a
    // file left here would mean that the open recordset had kept the connection alive.
    EXPECT_FALSE(fs::exists(Path("doc.zdb") + "-wal"));
}

TEST_F(DaoTest, TransactionsRollBack) {
    auto db = Create();
    BuildScene(db);
    AddRow(db, "Frame", {{"Name", "kept"}});
    // The transaction is begun on the workspace and covers the database's work, both the row added
    // and the row deleted by a statement. Rollback undoes the two together.
    ws_->BeginTrans();
    AddRow(db, "Frame", {{"Name", "dropped"}});
    db->Execute("DELETE * FROM Frame WHERE Name = 'kept'");
    ws_->Rollback();
    EXPECT_EQ(Count(db, "SELECT * FROM Frame"), 1);
    EXPECT_EQ(db->OpenRecordset("Frame")->Collect("Name").AsText(), "kept");
    // Rollback ended the transaction, so there is nothing left to commit.
    EXPECT_EQ(ErrorOf([&] { db->CommitTrans(); }), 3034);
}

TEST_F(DaoTest, DatabasesOutliveOrCloseWithTheirWorkspace) {
    {
        // The inner scope drops the last reference held by the test. The table made here must
        // still be in the file when it is opened again further down.
        auto released = Create("a.zdb");
        NewTable(released, "T");
    }  // released without Close: the workspace forgets it
    auto kept = Create("b.zdb");
    auto spaced = kept->CreateTableDef("Frame Animation");
    AddField(spaced, "ID", dao::dbLong, 2);
    kept->TableDefs().Append(spaced);
    // The table's name contains a space and is given without brackets, and it must still be taken
    // as one name. The pending row is dropped with the temporary recordset, as Update is not
    // called.
    kept->OpenRecordset("Frame Animation", dao::dbOpenDynaset)->AddNew();
    // Opened through the engine and not through ws_, so closing the workspace does not reach it.
    auto alone = dao::DBEngine::OpenDatabase(Path("a.zdb"));
    ws_->Close();
    EXPECT_EQ(ErrorOf([&] { kept->TableDefs(); }), dao::err::ObjectInvalid);
    EXPECT_EQ(alone->TableDefs().Count(), 1);  // not the workspace's to close
    alone->Close();
}

TEST_F(DaoTest, TableRecordsetsWalkTheLiveTableInIndexOrder) {
    auto db = Create();
    BuildScene(db);
    // The order of adding differs from the alphabetical one, so the walk below can tell index
    // order from ID order.
    for (const char* n : {"d", "b", "a", "c"}) AddRow(db, "Frame", {{"Name", n}});
    auto td = db->TableDefs("Frame");
    AddField(td, "Name2", dao::dbText, 4);
    db->Execute("UPDATE Frame SET Name2 = Name");
    auto rs = db->OpenRecordset("Frame");
    EXPECT_EQ(rs->Type(), dao::dbOpenTable);
    rs->SetIndex("Name2");
    // SetIndex puts the recordset on the first row of the chosen index, here "a" with ID 3,
    // without an explicit move.
    EXPECT_EQ(rs->Collect("Name").AsText(), "a");
    rs->Seek("=", {Value("b")});
    rs->Delete();  // the library's delete: seek, then delete
    rs->MoveNext();
    // "b" is gone, but its place in the index still counts: the step from there reaches "c".
    EXPECT_EQ(rs->Collect("Name").AsText(), "c");
    rs->AddNew();
    // Only Name2 is set and Name stays Null in this row, so the walk that follows collects Name2.
    rs->SetCollect("Name2", "bb");
    rs->Update();
    std::vector<std::string> names;
    rs->MoveFirst();
    while (!rs->Eof()) {
        names.push_back(rs->Collect("Name2").AsText());
        rs->MoveNext();
    }
    // The added row is listed; rows are in index order at least up to it.
    EXPECT_EQ(names.size(), 4u);
    // Four rows, less the deleted "b" and plus "bb", make four again, and "a" is still the lowest
    // key.
    EXPECT_EQ(names[0], "a");
    EXPECT_EQ(rs->RecordCount(), 4);

    auto bm = Bookmark(rs, "c");
    rs->MoveFirst();
    rs->SetBookmark(bm);
    EXPECT_EQ(rs->Collect("Name2").AsText(), "c");
    auto dyn = db->OpenRecordset("SELECT * FROM Frame WHERE Name2 <> 'c'");
    // The bookmark marks row "c", which this dynaset's condition leaves out, so the row is no
    // member it could move to.
    EXPECT_EQ(ErrorOf([&] { dyn->SetBookmark(bm); }), dao::err::InvalidBookmark);
}

TEST_F(DaoTest, ChangeMarksMoveWithEveryChangeToTheFile) {
    auto db = Create();
    BuildScene(db);
    db->Execute("INSERT INTO Frame (Name) VALUES ('a')");
    const dao::ChangeMark start = db->Changes();
    db->OpenRecordset("SELECT * FROM Frame")->Close();
    EXPECT_EQ(db->Changes(), start);  // reading changes nothing
    struct Case {
        const char* what;
        std::function<void()> change;
    };
    const Case cases[] = {
        {"a row written here", [&] { db->Execute("UPDATE Frame SET Name = 'b'"); }},
        {"a write rolled back",
         [&] {
             // The data are the same afterwards, yet the mark must differ. A changed mark means
             // that rows may have changed, not that they have.
             db->BeginTrans();
             db->Execute("UPDATE Frame SET Name = 'c'");
             db->Rollback();
         }},
        {"a write of another connection",
         [&] {
             // The write goes through a second connection, so a mark that counted only this
             // connection's own writes would miss it.
             auto other = ws_->OpenDatabase(Path("doc.zdb"));
             other->Execute("UPDATE Frame SET Name = 'd'");
             other->Close();
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Taken anew for each case, so that the change of one case cannot pass for that of the
        // next.
        const dao::ChangeMark before = db->Changes();
        c.change();
        EXPECT_FALSE(db->Changes() == before);
    }
    // Two connections that wrote nothing still tell themselves apart.
    auto first = ws_->OpenDatabase(Path("doc.zdb")), second = ws_->OpenDatabase(Path("doc.zdb"));
    // Marks can be compared only with earlier ones of the same connection: between two connections
    // they differ even when the file has not changed.
    EXPECT_FALSE(first->Changes() == second->Changes());
    first->Close();
    second->Close();
}

// Rows through an inserter are stored as AddNew stores them: a whole number
// into a Single, a Single into a Double, booleans, Null and text, with the
// next AutoNumber; a missing field or table raises.
TEST_F(DaoTest, InserterStoresRowsAsAddNewDoes) {
    auto db = Create();
    BuildScene(db);
    auto td = NewTable(db, "Keys");
    AddField(td, "FrameID", dao::dbLong);
    AddField(td, "Time", dao::dbSingle);
    AddField(td, "X", dao::dbDouble);
    AddField(td, "Flag", dao::dbBoolean);
    AddField(td, "Label", dao::dbText);
    AddField(td, "Note", dao::dbText);
    AddField(td, "Data", dao::dbLongBinary);
    AddField(td, "More", dao::dbLongBinary);
    // Values already in their stored form and values converted first, side by side.
    const std::vector<std::string> fields = {"FrameID", "Time", "X",    "Flag",
                                             "Label",   "Note", "Data", "More"};
    // Each row mixes values that fit their field with values that need converting. Time takes the
    // whole number 7 in one row and a Single in the other, X a Single and a Double, Note two
    // numbers for a text field, and Data and More each take bytes once and text once.
    const std::vector<std::vector<Value>> rows = {
        {Value(int32_t(3)), Value(int32_t(7)), Value(0.1f), Value(true), Value("a"),
         Value(int32_t(12)), Value(dao::Bytes{1, 0, 2}), Value("xy")},
        {Value(int32_t(4)), Value(2.5f), Value(1.0 / 3), Value(false), Value(), Value(0.5f),
         Value("zw"), Value(dao::Bytes(300, 9))},
    };
    auto added = db->OpenRecordset("Keys", dao::dbOpenTable);
    for (const auto& row : rows) {
        added->AddNew();
        for (size_t i = 0; i < fields.size(); ++i) added->SetCollect(fields[i], row[i]);
        added->Update();
    }
    added->Close();
    // The table is given in another case than it was created with, so the inserter has to find it
    // as recordsets do.
    auto inserter = com::New<dao::Inserter>(*db, "keys", fields);
    for (const auto& row : rows) inserter->Insert(row);
    // Two rows through AddNew and two through Insert have used the IDs 1 to 4. Insert returns the
    // new row's AutoNumber, hence 5.
    EXPECT_EQ(inserter->Insert(rows[0]), 5);

    // The type name is selected as well, because a 7 stored as an integer and a 7 stored as a real
    // could read back alike through the field.
    auto rs = db->OpenRecordset(
        "SELECT FrameID, typeof(Time) AS T, Time, X, Flag, Label, Note, Data, More FROM Keys "
        "ORDER BY ID");
    std::vector<std::string> stored;
    for (; !rs->Eof(); rs->MoveNext()) {
        std::string row;
        // Each row becomes one string: every field ends in a bar, bytes are written as decimal
        // numbers with commas, and Null gets a word of its own so that it differs from empty text.
        // Whole rows can then be compared at once.
        for (const auto& f : rs->Fields()) {
            const Value v = f->GetValue();
            if (const dao::Bytes* bytes = v.IfBytes())
                for (uint8_t b : *bytes) row += std::to_string(b) + ",";
            else
                row += v.IsNull() ? "Null" : v.AsText();
            row += "|";
        }
        stored.push_back(row);
    }
    rs->Close();
    ASSERT_EQ(stored.size(), 5u);
    // This pins the conversions themselves, as the comparisons after it would also hold if both
    // ways were wrong alike: the number 12 became text, and "xy" became the bytes 120 and 121.
    EXPECT_NE(stored[0].find("|a|12|1,0,2,|120,121,|"), std::string::npos) << stored[0];
    EXPECT_EQ(stored[2], stored[0]);
    EXPECT_EQ(stored[3], stored[1]);
    EXPECT_EQ(stored[4], stored[0]);

    EXPECT_EQ(ErrorOf([&] {
                  // The constructor itself checks the names, so the error comes before any row is
                  // handed over.
                  dao::Inserter(*db, "Keys", {"FrameID", "Nothing"});
              }),
              dao::err::ItemNotFound);
    EXPECT_EQ(ErrorOf([&] { dao::Inserter(*db, "NoTable", {"ID"}); }),
              dao::err::InputTableNotFound);
}

// A recordset's fields outlive it only for those who hold them: a field kept
// after its recordset went, or renamed once it was closed, never becomes a
// field of a later recordset of the same table, which names and reads its
// own.
TEST_F(DaoTest, LaterRecordsetsGetFieldsOfTheirOwn) {
    auto db = Create();
    BuildScene(db);
    AddRow(db, "Frame", {{"Name", "a"}});
    Ref<dao::Field> kept;
    {
        auto rs = db->OpenRecordset("Frame", dao::dbOpenTable);
        kept = rs->Fields("Name");
        rs->Close();
    }
    {
        auto rs = db->OpenRecordset("Frame", dao::dbOpenTable);
        rs->Close();
        // Field 0 is ID. The new name given to it on a closed recordset must not show in the
        // rounds below, which expect "ID".
        rs->Fields(0)->SetName("Renamed");
    }
    // Each round closes its recordset, so the next one opens with whatever the earlier ones may
    // have left for reuse.
    for (int round = 0; round < 3; ++round) {
        SCOPED_TRACE(round);
        auto rs = db->OpenRecordset("Frame", dao::dbOpenTable);
        // The kept reference holds the old field alive, so its address cannot be given to a new
        // one. Different pointers therefore do prove different fields.
        EXPECT_NE(rs->Fields("Name").Get(), kept.Get());
        EXPECT_EQ(rs->Fields(0)->Name(), "ID");
        EXPECT_EQ(rs->Collect("Name").AsText(), "a");
        EXPECT_EQ(ErrorOf([&] { kept->GetValue(); }), dao::err::ObjectInvalid);
        rs->AddNew();
        rs->SetCollect("Name", "b" + std::to_string(round));
        rs->Update();
        rs->Close();
    }
    // Rows that set other fields, or none, store those alone.
    auto rs = db->OpenRecordset("Frame", dao::dbOpenTable);
    // One row sets only the parent, one sets nothing and one sets only the name. A value carried
    // over from the row before would appear where Null is expected.
    for (const char* field : {"ParentFrameID", "", "Name"}) {
        rs->AddNew();
        if (*field) rs->SetCollect(field, field[0] == 'N' ? Value("c") : Value(int32_t(1)));
        rs->Update();
    }
    rs->Close();
    auto rows = db->OpenRecordset("SELECT Name, ParentFrameID FROM Frame ORDER BY ID");
    std::vector<std::string> stored;
    for (; !rows->Eof(); rows->MoveNext())
        for (const char* field : {"Name", "ParentFrameID"})
            stored.push_back(rows->Collect(field).IsNull() ? "-" : rows->Collect(field).AsText());
    // The list reads in pairs of Name and ParentFrameID: "a", then the three rows of the rounds,
    // then the three rows added last.
    EXPECT_EQ(stored, (std::vector<std::string>{"a", "-", "b0", "-", "b1", "-", "b2", "-", "-", "1",
                                                "-", "-", "c", "-"}));
}

// Rows kept in batches go in as Insert puts them, in the order added,
// across full batches and the rest; a batch that breaks a relation writes
// none of its rows and says so at its flush; rows still kept are written
// when the inserter goes.
TEST_F(DaoTest, InserterBatchesKeepOrderAndFailWhole) {
    auto db = Create();
    BuildScene(db);
    const int32_t frame = AddRow(db, "Frame", {{"Name", "f"}});
    const auto names = [&] { return MeshNames(db); };
    // Two full batches and five rows over, so that both ways of writing occur: at a full batch and
    // at the flush.
    const size_t rows = 2 * dao::Inserter::kBatchRows + 5;
    std::vector<std::string> expected;
    {
        auto inserter =
            com::New<dao::Inserter>(*db, "Mesh", std::vector<std::string>{"FrameID", "Name"});
        for (size_t i = 0; i < rows; ++i) {
            expected.push_back(std::to_string(i));
            inserter->Add({Value(frame), Value(expected.back())});
        }
        // Add writes a batch by itself as soon as it is full; the last five rows are not in the
        // table until Flush.
        EXPECT_EQ(names().size(), 2 * dao::Inserter::kBatchRows);  // the rest is kept
        inserter->Flush();
        EXPECT_EQ(names(), expected);
        // Insert puts the kept rows in first.
        inserter->Add({Value(frame), Value("kept")});
        inserter->Insert({Value(frame), Value("inserted")});
        expected.push_back("kept");
        expected.push_back("inserted");
        EXPECT_EQ(names(), expected);

        inserter->Add({Value(frame), Value("good")});
        // No frame has this ID. The row before it is valid, yet "good" must be missing afterwards
        // too, as the batch fails as a whole.
        inserter->Add({Value(frame + 100), Value("no such frame")});
        EXPECT_EQ(ErrorOf([&] { inserter->Flush(); }), dao::err::RelatedRecordRequired);
        EXPECT_EQ(names(), expected);
        // Flushing again raises nothing and writes nothing, so failed rows are not kept for
        // another try; a caller who still wants the valid ones must add them again.
        inserter->Flush();  // the failed batch is gone
        inserter->Add({Value(frame), Value("last")});
    }
    expected.push_back("last");
    EXPECT_EQ(names(), expected);
}

// A batch goes in whole or not at all, and where the document's triggers
// would refuse a row it is refused with their error: whether the relation's
// check is the only trigger of the table or another one fires too (made by
// another connection, which this one learns of only from the file), and when
// a unique index refuses a row late in the batch. The relation still holds
// for other writers afterwards.
TEST_F(DaoTest, InserterBatchesPassTheTriggersChecks) {
    constexpr size_t kRows = dao::Inserter::kBatchRows;  // one full batch
    constexpr int32_t kMissing = 999;
    struct Case {
        const char* name;
        const char* trigger;  // made through a connection of its own
        size_t at;            // the row that differs
        int32_t frame;        // its FrameID, 0 for Null
        const char* label;    // its Name, Null for its number
        int32_t error;
    } cases[] = {
        {"parents there, one Null", nullptr, 40, 0, nullptr, 0},
        {"a parent missing late", nullptr, 40, kMissing, nullptr, dao::err::RelatedRecordRequired},
        {"a parent missing under another trigger",
         "CREATE TRIGGER counted AFTER INSERT ON Tag BEGIN INSERT INTO Log (N) VALUES (1); END", 40,
         kMissing, nullptr, dao::err::RelatedRecordRequired},
        {"another trigger fires on every row",
         "CREATE TRIGGER counted AFTER INSERT ON Tag BEGIN INSERT INTO Log (N) VALUES (1); END", 40,
         0, nullptr, 0},
        {"a name the unique index refuses", nullptr, 40, 0, "3", dao::err::DuplicateKey},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The position of c in the array names the file, which works because c is a reference into
        // it. With a file for each case, tables and triggers of one case cannot affect another.
        const std::string file = std::string("doc") + std::to_string(&c - cases) + ".zdb";
        auto db = Create(file);
        BuildScene(db);
        auto tag = NewTable(db, "Tag");
        AddField(tag, "FrameID", dao::dbLong, 4);
        AddField(tag, "Name", dao::dbText, 3);
        AddRelation(db, "FrameTag", "Frame", "Tag", "FrameID");
        AddField(NewTable(db, "Log"), "N", dao::dbLong);
        const int32_t frames[] = {AddRow(db, "Frame", {{"Name", "a"}}),
                                  AddRow(db, "Frame", {{"Name", "b"}})};
        auto inserter =
            com::New<dao::Inserter>(*db, "Tag", std::vector<std::string>{"FrameID", "Name"});
        // A full batch first: the table's checks are known before the trigger comes.
        for (size_t i = 0; i < kRows; ++i)
            inserter->Add({Value(frames[0]), Value("f" + std::to_string(i))});
        if (c.trigger) {
            sqlite3* other = nullptr;
            // A bare SQLite connection makes the trigger, so db is not told of it and has to
            // notice the changed schema by itself.
            ASSERT_EQ(sqlite3_open(Path(file).c_str(), &other), SQLITE_OK);
            EXPECT_EQ(sqlite3_exec(other, c.trigger, nullptr, nullptr, nullptr), SQLITE_OK);
            sqlite3_close(other);
        }
        // The last row fills the batch, which goes in at once.
        const auto addBatch = [&] {
            for (size_t i = 0; i < kRows; ++i) {
                // Rows alternate between the two frames except for the one at c.at, where 0
                // becomes Null, which the relation lets pass. That index must be below kRows, or
                // the differing row would not be added at all.
                const int32_t frame = i == c.at ? c.frame : frames[i % 2];
                // The names here are bare numbers and those of the first batch start with "f", so
                // they do not clash. In the last case row 40 is named "3" like row 3, which the
                // unique index refuses.
                inserter->Add({frame ? Value(frame) : Value(),
                               Value(i == c.at && c.label ? c.label : std::to_string(i))});
            }
        };
        // The batch runs inside an open transaction. When it fails it must take back its own rows
        // only and leave the transaction usable, as CommitTrans still has to succeed.
        db->BeginTrans();
        EXPECT_EQ(ErrorOf(addBatch), c.error);
        db->CommitTrans();
        const auto count = [&](const char* sql) {
            auto rs = db->OpenRecordset(sql);
            const int32_t n = rs->Collect("N").AsLong();
            rs->Close();
            return n;
        };
        // The first batch is in the table in every case; the second adds another kRows only if it
        // was accepted.
        EXPECT_EQ(count("SELECT COUNT(*) AS N FROM Tag"), int32_t(kRows) * (c.error ? 1 : 2));
        // The trigger came after the first batch, so it logs only the second. If that batch is
        // refused, the trigger's own rows must go with it and the count is 0.
        EXPECT_EQ(count("SELECT COUNT(*) AS N FROM Log"),
                  c.trigger && !c.error ? int32_t(kRows) : 0);
        // An ordinary statement with a missing parent is still refused, so whatever the inserter
        // did for its checks has not loosened the relation for others.
        EXPECT_EQ(ErrorOf([&] {
                      db->Execute("INSERT INTO Tag (FrameID, Name) VALUES (" +
                                  std::to_string(kMissing) + ", 'later')");
                  }),
                  dao::err::RelatedRecordRequired);
        // An inserter writes the rows it still keeps when it goes and needs the database for that,
        // so it is released before db is closed.
        inserter = nullptr;
        db->Close();
    }
}

// An inserter made after a table was made anew stores values as the new
// table's columns do, not as those of the table it replaced.
TEST_F(DaoTest, InserterFollowsATableMadeAnew) {
    auto db = Create();
    BuildScene(db);
    const auto last = [&] {
        // Descending by ID puts the newest row first, and a fresh recordset already stands on it.
        auto rs = db->OpenRecordset("SELECT Value FROM Keys ORDER BY ID DESC");
        const std::string text = rs->Collect("Value").AsText();
        rs->Close();
        return text;
    };
    auto td = NewTable(db, "Keys");
    AddField(td, "Value", dao::dbBoolean);
    // The inserter is a temporary and is gone at the end of the statement, before the table is
    // deleted; the next one has to learn the columns from the new table.
    dao::Inserter(*db, "Keys", {"Value"}).Insert({Value(true)});
    EXPECT_EQ(last(), "True");
    db->TableDefs().Delete("Keys");
    td = NewTable(db, "Keys");
    AddField(td, "Value", dao::dbText);
    dao::Inserter(*db, "Keys", {"Value"}).Insert({Value(true)});
    EXPECT_EQ(last(), "True");
    db->TableDefs().Delete("Keys");
    td = NewTable(db, "Keys");
    AddField(td, "Value", dao::dbLong);
    dao::Inserter(*db, "Keys", {"Value"}).Insert({Value(true)});
    // The same input, true, is stored by the column's type: a Boolean and a text column both read
    // "True", a Long reads -1. What was learnt from either earlier table would not give this.
    EXPECT_EQ(last(), "-1");
}

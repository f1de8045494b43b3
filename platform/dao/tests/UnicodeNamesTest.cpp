#include "DaoTestUtil.h"

using namespace daotest;

namespace {

// Names in a unique index: case variants of any script are one name.
TEST_F(DaoTest, UniqueIndexFoldsCaseInEveryScript) {
    auto db = Create();
    auto td = NewTable(db, "Texture");
    AddField(td, "Name", dao::dbText, 3);
    AddRow(db, "Texture", {{"Name", "Österreich"}});
    AddRow(db, "Texture", {{"Name", "ΣΟΦΙΑ"}});
    AddRow(db, "Texture", {{"Name", "Ärger"}});
    for (const char* variant : {"österreich", "ÖSTERREICH", "σοφια", "ärger"}) {
        SCOPED_TRACE(variant);
        EXPECT_EQ(ErrorOf([&] {
                      AddRow(db, "Texture", {{"Name", variant}});
                  }),
                  dao::err::DuplicateKey);
    }
    // Different letters stay different names; bytes that are no UTF-8 too.
    for (const char* other : {"Osterreich", "Arger", "\xff\xfe", "\xfe\xff"})
        EXPECT_NO_THROW(AddRow(db, "Texture", {{"Name", other}})) << other;
    EXPECT_EQ(Count(db, "SELECT * FROM Texture"), 7);

    // Seek on the index and ordering go by the same rule.
    auto rs = db->OpenRecordset("Texture", dao::dbOpenTable);
    rs->SetIndex("Name");
    rs->Seek("=", {Value("äRGER")});
    ASSERT_FALSE(rs->NoMatch());
    EXPECT_EQ(rs->Collect("Name").AsText(), "Ärger");
    EXPECT_EQ(Count(db, "SELECT * FROM Texture WHERE Name = 'ΣΟΦΙΑ' OR Name = 'österreich'"), 2);
}

TEST_F(DaoTest, FindFirstFoldsCaseInEveryScript) {
    auto db = Create();
    BuildScene(db);
    for (const char* name : {"Kugel", "Würfel", "ÜBERHANG", "Дом"})
        AddRow(db, "Frame", {{"Name", name}});
    auto rs = db->OpenRecordset("SELECT * FROM Frame ORDER BY ID", dao::dbOpenDynaset);
    struct Case {
        const char* criteria;
        const char* found;  // nullptr: no match
    } cases[] = {
        {"Name = 'WÜRFEL'", "Würfel"},
        {"Name = 'überhang'", "ÜBERHANG"},
        {"Name = 'дом'", "Дом"},
        {"Name = 'Wurfel'", nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.criteria);
        rs->MoveFirst();
        rs->FindFirst(c.criteria);
        EXPECT_EQ(rs->NoMatch(), c.found == nullptr);
        if (c.found) EXPECT_EQ(rs->Collect("Name").AsText(), c.found);
    }
}

}  // namespace

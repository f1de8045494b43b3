/*
 * Checks how dao::ParseQuery turns Access-style SQL into SQLite text and into a description of the
 * query: its kind, base table, clauses and parameters. No database is opened; text goes in, and
 * the returned struct or the raised error is compared. TranslateExpression, which takes a bare
 * expression, appears only for its own error code.
 */
#include <gtest/gtest.h>

#include "../src/Sql.h"
#include "DaoTestUtil.h"

using daotest::ErrorOf;

TEST(SqlTranslation, DialectBecomesSqlite) {
    struct Case {
        const char* in;
        const char* out;
    };
    // Output is compared character by character, spaces included: DISTINCTROW over one table is
    // dropped and leaves two spaces, while over two tables it becomes DISTINCT. True turns into
    // -1, but T.True stays, as a qualified name is a column. A closing semicolon is removed.
    const Case cases[] = {
        {"DELETE * FROM StateTemporal Where SequenceName IS NULL AND StateID = 4",
         "DELETE FROM StateTemporal Where SequenceName IS NULL AND StateID = 4"},
        {"DELETE Frame.* FROM Frame", "DELETE FROM Frame"},
        {"SELECT * FROM [Frame Animation] WHERE [Key Name] = \"it's\"",
         "SELECT * FROM \"Frame Animation\" WHERE \"Key Name\" = 'it''s'"},
        {"SELECT * FROM T WHERE SubPath = True OR Active = false",
         "SELECT * FROM T WHERE SubPath = -1 OR Active = 0"},
        {"SELECT * FROM T WHERE T.True = 1", "SELECT * FROM T WHERE T.True = 1"},
        {"SELECT a & 'x' FROM T WHERE n Mod 2 = 1", "SELECT a || 'x' FROM T WHERE n % 2 = 1"},
        {"SELECT DISTINCTROW * FROM FrameAnimationKey WHERE NOT SequenceName IS NULL;",
         "SELECT  * FROM FrameAnimationKey WHERE NOT SequenceName IS NULL"},
        {"SELECT DISTINCTROW Texture.* FROM MaterialTwo, Texture WHERE (Texture.ID = 5)",
         "SELECT DISTINCT Texture.* FROM MaterialTwo, Texture WHERE (Texture.ID = 5)"},
        {"SELECT * FROM T WHERE Name = 'a''b' AND x = ?",
         "SELECT * FROM T WHERE Name = 'a''b' AND x = ?1"},
    };
    for (const auto& c : cases) EXPECT_EQ(dao::ParseQuery(c.in).sql, c.out) << c.in;
}

TEST(SqlTranslation, SelectPartsNameTheBaseTable) {
    // Keywords are matched in either case, and the where and orderBy parts come back without their
    // keywords but otherwise as written.
    auto q = dao::ParseQuery("select * From Mesh m WHERE m.FrameID = 3 ORDER BY TIME DESC");
    EXPECT_EQ(q.kind, dao::Query::Kind::Select);
    EXPECT_TRUE(q.keyed);
    EXPECT_EQ(q.table, "Mesh");
    EXPECT_EQ(q.alias, "m");
    EXPECT_EQ(q.where, "m.FrameID = 3");
    EXPECT_EQ(q.orderBy, "TIME DESC");

    // None of these yields plain rows of a single table: they join, remove duplicates, count or
    // group, so keyed must be false.
    for (const char* notKeyed : {"SELECT * FROM Mesh, State WHERE Mesh.ID = State.MeshID",
                                 "SELECT DISTINCT Name FROM Mesh", "SELECT count(*) AS n FROM Mesh",
                                 "SELECT FrameID FROM Mesh GROUP BY FrameID",
                                 "SELECT * FROM Mesh INNER JOIN State ON Mesh.ID = State.MeshID"})
        EXPECT_FALSE(dao::ParseQuery(notKeyed).keyed) << notKeyed;
    EXPECT_EQ(dao::ParseQuery("DELETE * FROM Mesh").kind, dao::Query::Kind::Action);
}

TEST(SqlTranslation, ParametersAreDeclaredOrPositional) {
    // Declared names become numbered markers in order of declaration, and brackets are stripped
    // from "p Time". E.pKey is qualified, so it stays a column despite sharing a parameter's name.
    auto q = dao::ParseQuery(
        "PARAMETERS pKey Text(255), [p Time] IEEESingle; SELECT * FROM E WHERE Key = pKey AND "
        "Time = [p Time] AND E.pKey = 1");
    EXPECT_EQ(q.params, (std::vector<std::string>{"pKey", "p Time"}));
    EXPECT_EQ(q.paramTypes, (std::vector<int16_t>{dao::dbText, dao::dbSingle}));
    EXPECT_EQ(q.sql, "SELECT * FROM E WHERE Key = ?1 AND Time = ?2 AND E.pKey = 1");
    auto p = dao::ParseQuery("SELECT * FROM E WHERE a = ? AND b = ?");
    // Undeclared markers are named by position, counting from 1.
    EXPECT_EQ(p.params, (std::vector<std::string>{"1", "2"}));
}

TEST(SqlTranslation, MalformedTextIsASyntaxError) {
    // Covers an unclosed bracket, quote and parenthesis, empty and blank text, a second statement,
    // and a PARAMETERS clause without its semicolon.
    for (const char* bad :
         {"SELECT * FROM [Mesh", "SELECT * FROM Mesh WHERE Name = 'x",
          "SELECT * FROM Mesh WHERE (ID = 1", "", "   ", "SELECT * FROM Mesh; DELETE * FROM Mesh",
          "PARAMETERS x Long SELECT * FROM Mesh"})
        EXPECT_EQ(ErrorOf([&] { dao::ParseQuery(bad); }), dao::err::SyntaxInQuery) << bad;
    // An expression must not run on into another statement, and it reports a different code from a
    // whole query.
    EXPECT_EQ(ErrorOf([&] { dao::TranslateExpression("ID = 1; DELETE * FROM Mesh"); }),
              dao::err::SyntaxInExpression);
}

// The extension beside the programs gives SQLite's own tools the collation of
// the documents' text fields, so that they can check written files.
#include <sqlite3.h>

#include <QProcess>
#include <QStandardPaths>

#include <cstring>
#include <memory>

#include <com/testing/RequireTool.h>
#include "DaoTestUtil.h"
#include "dao/NoCase.h"
#include "dao/testing/IntegrityCheck.h"

using namespace daotest;

namespace {

const std::string kExtension = std::string(ZINTRA_BIN_DIR) + "/zdao_nocase";

struct Outcome {
    int code = -1;
    std::string out, err;
};

Outcome Sqlite(const QString& tool, const QStringList& args) {
    QProcess p;
    p.start(tool, args);
    Outcome r;
    if (!p.waitForFinished(30000)) return r;
    r.code = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    r.out = p.readAllStandardOutput().toStdString();
    r.err = p.readAllStandardError().toStdString();
    return r;
}

TEST_F(DaoTest, SqliteChecksAWrittenDocumentWithTheExtension) {
    const QString tool = QStandardPaths::findExecutable("sqlite3");
    REQUIRE_OUTSIDE(!tool.isEmpty(), "sqlite3 is not installed");
    {
        auto db = Create();
        BuildScene(db);
        auto td = NewTable(db, "Texture");
        AddField(td, "Name", dao::dbText, 3);
        AddField(td, "Note", dao::dbMemo, 4);
        // In pairs that a compare folding ASCII only would put the other way round.
        for (const char* name : {"Äb", "äa", "Öd", "öc", "Σβ", "σα", "Дб", "да", "Zebra", "apple"})
            AddRow(db, "Texture", {{"Name", name}, {"Note", name}});
        AddLayer(db);
        AddRow(db, "Frame", {{"Name", "Würfel"}});
        db->Close();
    }
    const QString file = QString::fromStdString(Path("doc.zdb"));
    const QString load = QString::fromStdString(".load \"" + kExtension + "\"");
    for (const char* pragma : {"PRAGMA integrity_check", "PRAGMA quick_check"}) {
        SCOPED_TRACE(pragma);
        Outcome with = Sqlite(tool, {"-cmd", load, file, pragma});
        EXPECT_EQ(with.code, 0) << with.err;
        EXPECT_EQ(with.out, "ok\n") << with.err;
        // Without it the tool cannot read the indexes at all.
        Outcome without = Sqlite(tool, {file, pragma});
        EXPECT_NE(without.err.find("no such collation sequence: ZDAO_NOCASE"), std::string::npos)
            << without.out << without.err;
    }
    EXPECT_EQ(dao::testing::IntegrityCheck(Path("doc.zdb")), "ok");
}

int Sign(int n) {
    return (n > 0) - (n < 0);
}

TEST(NoCaseExtension, ComparesAsTheLayer) {
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(":memory:", &db), SQLITE_OK);
    std::unique_ptr<sqlite3, int (*)(sqlite3*)> closer(db, sqlite3_close);
    ASSERT_EQ(sqlite3_db_config(db, SQLITE_DBCONFIG_ENABLE_LOAD_EXTENSION, 1, nullptr), SQLITE_OK);
    char* error = nullptr;
    // No entry named: SQLite finds it by the file's name, as the tool's .load does.
    ASSERT_EQ(sqlite3_load_extension(db, kExtension.c_str(), nullptr, &error), SQLITE_OK)
        << (error ? error : "");
    sqlite3_stmt* st = nullptr;
    ASSERT_EQ(sqlite3_prepare_v2(db,
                                 "SELECT CASE WHEN ?1 = ?2 COLLATE ZDAO_NOCASE THEN 0 "
                                 "WHEN ?1 < ?2 COLLATE ZDAO_NOCASE THEN -1 ELSE 1 END",
                                 -1, &st, nullptr),
              SQLITE_OK);
    struct Case {
        const char* a;
        const char* b;
        int order;
    } cases[] = {
        {"Cube", "CUBE", 0},
        {"apple", "Banana", -1},
        {"Zebra", "apple", 1},
        {"abc", "ABCD", -1},
        {"", "", 0},
        {"Österreich", "ÖSTERREICH", 0},
        {"σοφια", "ΣΟΦΙΑ", 0},
        {"Дом", "дом", 0},
        {"ǅ", "ǆ", 0},             // title case folds as well
        {"𐐀", "𐐨", 0},             // beyond the first plane
        {"Wurfel", "WÜRFEL", -1},  // code point order after folding
        {"Ärger", "zebra", 1},
        {"\xff", "\xfe", 1},  // bytes that are no UTF-8 keep an order
        {"a\xff", "A", 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.a) + " / " + c.b);
        sqlite3_bind_text(st, 1, c.a, -1, SQLITE_STATIC);
        sqlite3_bind_text(st, 2, c.b, -1, SQLITE_STATIC);
        ASSERT_EQ(sqlite3_step(st), SQLITE_ROW);
        EXPECT_EQ(sqlite3_column_int(st, 0), c.order);
        sqlite3_reset(st);
        EXPECT_EQ(Sign(dao::CompareFolded(nullptr, static_cast<int>(std::strlen(c.a)), c.a,
                                          static_cast<int>(std::strlen(c.b)), c.b)),
                  c.order);
    }
    sqlite3_finalize(st);
}

}  // namespace

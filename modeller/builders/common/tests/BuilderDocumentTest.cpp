#include <buildercommon/BuilderDocument.h>

#include <com/testing/ErrorOf.h>
#include <com/testing/TempDir.h>
#include <dao/testing/UnreadableFiles.h>
#include <document/DocumentServices.h>
#include <document/modDocumentCreation.h>

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>

namespace buildercommon {
namespace {

dao::Bytes Vectors(const std::vector<float>& coordinates) {
    dao::Bytes b(coordinates.size() * 4 + 1, 0);
    std::memcpy(b.data(), coordinates.data(), coordinates.size() * 4);
    return b;
}
dao::Bytes Longs(const std::vector<int32_t>& values) {
    dao::Bytes b(values.size() * 4 + 1, 0);
    std::memcpy(b.data(), values.data(), values.size() * 4);
    return b;
}

class BuilderDocumentTest : public ::testing::Test {
protected:
    void SetUp() override {
        path = dir.file("doc.zbl");
        modDocumentCreation::CreateDocumentDatabase(path, document::filetype::Lathe);
        db = dao::DBEngine::OpenDatabase(path);
        auto rs = db->OpenRecordset("Mesh", dao::dbOpenTable);
        rs->AddNew();
        rs->SetCollect("Name", dao::Value("Lathe Object"));
        rs->Update();
        rs->Close();
    }
    void TearDown() override { db->Close(); }
    // Sets the three point fields (Null for an empty optional).
    void SetPoints(const dao::Value& points, const dao::Value& subPath, const dao::Value& type) {
        auto rs = db->OpenRecordset("Mesh", dao::dbOpenTable);
        rs->Edit();
        rs->SetCollect("SourceControlPoints", points);
        rs->SetCollect("SourceControlPointsSubPath", subPath);
        rs->SetCollect("SourceControlPointsType", type);
        rs->Update();
        rs->Close();
    }
    bool Read(ControlPoints& out) {
        bool ok = false;
        ReadBuilderRow(path, [&](dao::Recordset& row) { ok = ReadControlPoints(row, out); });
        return ok;
    }

    com::testing::TempDir dir{"builder-document"};
    std::string path;
    com::Ref<dao::Database> db;
};

TEST_F(BuilderDocumentTest, WrittenPointsReadBack) {
    ControlPoints points;
    points.points = {{1, 2, 0}, {3, -4, 0}, {0, 0, 5}};
    points.subPath = {0, 1, 0};
    points.type = {0, 0, 1};
    auto rs = db->OpenRecordset("Mesh", dao::dbOpenTable);
    rs->Edit();
    WriteControlPoints(*rs, points);
    rs->Update();
    EXPECT_EQ(rs->Fields("SourceControlPoints")->FieldSize(), 37);
    EXPECT_EQ(rs->Fields("SourceControlPointsType")->FieldSize(), 13);
    rs->Close();
    ControlPoints read;
    ASSERT_TRUE(Read(read));
    EXPECT_EQ(read.points, points.points);
    EXPECT_EQ(read.subPath, points.subPath);
    EXPECT_EQ(read.type, points.type);
}

TEST_F(BuilderDocumentTest, MalformedPointFieldsAreRefusedAndReadNothing) {
    const float inf = std::numeric_limits<float>::infinity();
    const float nan = std::numeric_limits<float>::quiet_NaN();
    struct Case {
        const char* what;
        dao::Value points, subPath, type;
    };
    std::vector<int32_t> many(10001, 0);
    const Case cases[] = {
        {"points not 12n + 1", dao::Value(dao::Bytes(14, 0)), Longs({0}), Longs({0})},
        {"sub-path too short", Vectors({1, 2, 0, 3, 4, 0}), Longs({0}), Longs({0, 0})},
        {"type too long", Vectors({1, 2, 0}), Longs({0}), Longs({0, 1})},
        {"type missing", Vectors({1, 2, 0}), Longs({0}), dao::Value()},
        {"flags without points", dao::Value(), Longs({0}), Longs({0})},
        {"infinite coordinate", Vectors({1, inf, 0}), Longs({0}), Longs({0})},
        {"NaN coordinate", Vectors({nan, 0, 0}), Longs({0}), Longs({0})},
        {"too many points", Vectors(std::vector<float>(3 * many.size(), 1.0f)), Longs(many),
         Longs(many)},
    };
    for (const Case& c : cases) {
        SetPoints(c.points, c.subPath, c.type);
        ControlPoints out;
        out.points = {{9, 9, 9}};
        EXPECT_FALSE(Read(out)) << c.what;
        ASSERT_EQ(out.points.size(), 1u) << c.what;  // untouched
    }
    SetPoints(dao::Value(), dao::Value(), dao::Value());
    ControlPoints none;
    EXPECT_TRUE(Read(none));
    EXPECT_TRUE(none.points.empty());
}

// Every builder reads its document here: one that cannot be read is
// reported by name and reason, handed to no reader and left as it was.
TEST_F(BuilderDocumentTest, AnUnreadableDocumentIsNamedWithTheReasonAndLeftAlone) {
    db->Close();
    for (const auto& c : dao::testing::UnreadableFiles(path)) {
        SCOPED_TRACE(c.name);
        const std::string file = dir.file(c.name + ".zbl");
        c.make(file);
        const std::string before = dao::testing::FileState(file);
        bool read = false;
        const com::Error e = com::testing::RaisedError(
            [&] { ReadBuilderRow(file, [&](dao::Recordset&) { read = true; }); });
        EXPECT_FALSE(read);
        EXPECT_NE(e.Number(), 0);
        const std::string start = "The object '" + file + "' could not be read: ";
        EXPECT_EQ(e.Description().rfind(start, 0), 0u) << e.Description();
        if (!c.reason.empty()) {
            EXPECT_EQ(e.Description(), start + c.reason + ".");
        }
        EXPECT_EQ(dao::testing::FileState(file), before);
    }
    db = dao::DBEngine::OpenDatabase(path);
}

}  // namespace
}  // namespace buildercommon

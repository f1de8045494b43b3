/*
 * Stores document records in a fresh database and reads them back: extended attributes by key,
 * files kept in a field, and layer snapshots of a mesh. Records creates and opens the document for
 * each test, and Snapshots adds the mesh and state rows that the snapshots hang on. Most checks
 * follow one pattern: a write through modDataBase, a look at the raw columns, then a read into
 * variables filled beforehand. Those earlier values show whether a failed or empty read left the
 * caller's data alone.
 */
#include "DocTest.h"

#include "document/modDataBase.h"
#include "document/modDocumentCreation.h"
#include <outfile/Output.h>

#include <fstream>

namespace {

using namespace doctest;
using com::Ref;
using dao::Bytes;
using document::FaceLook;
using document::MeshSnapshot;
using document::ZGXVector;
namespace mdb = modDataBase;

class Records : public DocTest {
protected:
    // The database file has to exist before it can be opened, so creation comes first; the tests
    // then share the open db.
    void SetUp() override {
        DocTest::SetUp();
        modDocumentCreation::CreateDocumentDatabase(Path("a.ztr"), 0);
        db = dao::DBEngine::OpenDatabase(Path("a.ztr"));
    }
    std::string ReadAll(const std::string& path) {
        std::string data;
        EXPECT_TRUE(win::ReadFile(path, data));
        return data;
    }
    Ref<dao::Database> db;
};

// ---- extended attributes ----

TEST_F(Records, ExtendedAttributesByKey) {
    std::string text = "kept";
    std::vector<float> singles{9};
    std::vector<int32_t> longs{9};
    mdb::GetExtendedAttributes(*db, "Nobody's", text, singles, longs);
    EXPECT_EQ(text, "kept");
    EXPECT_EQ(singles, std::vector<float>{9});

    // A key with an apostrophe is a key like any other.
    mdb::SetExtendedAttributes(*db, "Nobody's", "first", {1, 2}, {3});
    // Writing to a key that exists replaces its row instead of adding one, hence the record count
    // of 1.
    mdb::SetExtendedAttributes(*db, "Nobody's", "second", {4}, {5, 6});
    EXPECT_EQ(db->TableDefs("ExtendedAttributes")->RecordCount(), 1);
    mdb::GetExtendedAttributes(*db, "Nobody's", text, singles, longs);
    EXPECT_EQ(text, "second");
    EXPECT_EQ(singles, std::vector<float>{4});
    EXPECT_EQ(longs, (std::vector<int32_t>{5, 6}));

    // Empty string and arrays store Null; they read back empty / unchanged.
    mdb::SetExtendedAttributes(*db, "Nobody's", "", {}, {});
    auto rs = db->OpenRecordset("ExtendedAttributes");
    EXPECT_TRUE(rs->Collect("DataString").IsNull());
    EXPECT_TRUE(rs->Collect("DataSingles").IsNull());
    EXPECT_TRUE(rs->Collect("DataLongs").IsNull());
    text = "x";
    // The text is overwritten with an empty string, but singles still holds the {4} of the earlier
    // read. A caller that reuses its arrays must clear them itself to notice a Null.
    mdb::GetExtendedAttributes(*db, "Nobody's", text, singles, longs);
    EXPECT_EQ(text, "");
    EXPECT_EQ(singles, std::vector<float>{4});
}

// ---- file fields ----

TEST_F(Records, FileStoredAndRestoredIntoTheTempFolderOnly) {
    std::string source = Path("~ZTRimage.bmp");
    std::string content(100, '\0');
    // Steps of 7 give 100 different bytes, among them a leading 0 and values above 127 (i = 19
    // gives 133), so a copy that treats the file as text or stops at a zero would show.
    for (int i = 0; i < 100; ++i) content[i] = static_cast<char>(i * 7);
    ASSERT_TRUE(outfile::WriteWhole(source, content));

    auto rs = db->OpenRecordset("Texture", dao::dbOpenDynaset);
    rs->AddNew();
    ASSERT_TRUE(mdb::PutFileChunk(source, *rs->Fields("TextureImage")));
    rs->Update();
    rs->MoveFirst();
    Bytes stored = rs->Collect("TextureImage").AsBytes();
    // The field holds one closing 0 after the 100 bytes of the file; GetFileChunk leaves it out
    // again when it restores.
    ASSERT_EQ(stored.size(), 101u);
    EXPECT_EQ(stored.back(), 0);

    // The document names a path outside the temp folder: nothing is written
    // there; a fresh file in the temp folder gets the bytes.
    std::string named = Path("elsewhere/../victim.bmp");
    // The argument works both ways: it brings in the stored name, of which the extension is used,
    // and comes back as the path of the file really written.
    std::string path = named;
    ASSERT_TRUE(mdb::GetFileChunk(path, *rs->Fields("TextureImage")));
    EXPECT_FALSE(fs::exists(Path("victim.bmp")));
    EXPECT_EQ(fs::path(path).parent_path(), fs::path(win::TempFolder()));
    EXPECT_EQ(fs::path(path).filename().string().rfind("~ZTR", 0), 0u);
    EXPECT_EQ(fs::path(path).extension(), ".bmp");
    EXPECT_EQ(ReadAll(path), content);

    // A second restore takes another fresh name; an odd extension is dropped.
    std::string second = "C:\\docs\\x.b/../../etc";
    ASSERT_TRUE(mdb::GetFileChunk(second, *rs->Fields("TextureImage")));
    EXPECT_NE(second, path);
    EXPECT_EQ(fs::path(second).extension(), "");
}

TEST_F(Records, FileFieldEdgeCases) {
    auto rs = db->OpenRecordset("Texture", dao::dbOpenDynaset);
    rs->AddNew();
    rs->Update();
    rs->MoveFirst();
    // A Null field: false, and no file is created.
    std::string path = "a.bmp";
    EXPECT_FALSE(mdb::GetFileChunk(path, *rs->Fields("TextureImage")));
    EXPECT_EQ(path, "a.bmp");
    EXPECT_TRUE(win::ListFiles(win::TempFolder()).empty());
    // A missing file: false, field unchanged.
    rs->Edit();
    EXPECT_FALSE(mdb::PutFileChunk(Path("missing.bmp"), *rs->Fields("TextureImage")));
    // An empty file: one byte, restored as an empty file.
    ASSERT_TRUE(outfile::WriteWhole(Path("empty.bmp"), ""));
    EXPECT_TRUE(mdb::PutFileChunk(Path("empty.bmp"), *rs->Fields("TextureImage")));
    rs->Update();
    // The closing 0 keeps an empty file apart from a Null field, which restores no file at all.
    EXPECT_EQ(rs->Collect("TextureImage").AsBytes(), Bytes{0});
    ASSERT_TRUE(mdb::GetFileChunk(path, *rs->Fields("TextureImage")));
    EXPECT_EQ(ReadAll(path), "");
}

// ---- layer snapshots ----

class Snapshots : public Records {
protected:
    // The mesh row goes in first because the state row refers to it by MeshID 1. The tests then
    // pass 1 to AddStateTemporal and LoadStateTemporal.
    void SetUp() override {
        Records::SetUp();
        db->Execute("INSERT INTO Mesh (FrameID, Name) VALUES (1, 'Box')");
        db->Execute("INSERT INTO State (MeshID) VALUES (1)");
    }
    // A quad and a triangle with normals; the triangle textured.
    static MeshSnapshot Sample() {
        MeshSnapshot m;
        m.Points = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}, {0, 0, 1}};
        m.Normals = {{0, 0, 1}, {1, 0, 0}};
        // The quad is 4 followed by the point and normal pairs (0,0) (1,0) (2,0) (3,0); the
        // triangle is 3 followed by (0,1) (1,1) (4,1). The last 0 ends the list.
        m.FaceData = {4, 0, 0, 1, 0, 2, 0, 3, 0, 3, 0, 1, 1, 1, 4, 1, 0};
        // One pair per point, so five points need ten values.
        m.TextureCoordinates = {0, 0, 1, 0, 1, 1, 0, 1, 0.5f, 0.5f};
        FaceLook plain;
        plain.Color = static_cast<int32_t>(0xFF808080u);
        FaceLook textured = plain;
        textured.TextureID = 1;
        textured.WrapU = 1;
        textured.Raytrace[0] = 3;
        m.Faces = {plain, textured};
        return m;
    }
    // Only texture 1 counts as present, the one Sample uses; with any other answer the textured
    // face could not come back equal.
    bool Load(float time, MeshSnapshot& mesh, std::vector<float>& singles,
              std::vector<int32_t>& longs, std::vector<float>& coordinates) {
        return mdb::LoadStateTemporal(*db, 1, time, singles, longs, mesh, coordinates,
                                      [](int32_t id) { return id == 1; });
    }
};

TEST_F(Snapshots, RoundTripRestoresGeometryAndLooks) {
    const MeshSnapshot original = Sample();
    // Both times round to 10 and neither has an exact float form, so the load has to tell close
    // keys apart without mixing their data.
    mdb::AddStateTemporal(*db, 1, 0, 10.2f, false, {1.5f}, {7, 8}, original, true, {0.25f});
    mdb::AddStateTemporal(*db, 1, 0, 10.4f, false, {2.5f}, {9}, MeshSnapshot{}, false, {});

    MeshSnapshot mesh;
    std::vector<float> singles, coordinates;
    std::vector<int32_t> longs;
    ASSERT_TRUE(Load(10.2f, mesh, singles, longs, coordinates));
    EXPECT_EQ(mesh, original);
    EXPECT_EQ(singles, std::vector<float>{1.5f});
    EXPECT_EQ(longs, (std::vector<int32_t>{7, 8}));
    EXPECT_EQ(coordinates, std::vector<float>{0.25f});

    auto rs = db->OpenRecordset("SELECT * FROM StateTemporal WHERE ID = 1");
    // MaterialEntries holds the width of one entry, not their number. Sample has two different
    // looks, so Materials holds 2 * 100 Longs.
    EXPECT_EQ(rs->Collect("MaterialEntries").AsLong(), 100);
    EXPECT_EQ(mdb::GetLongsChunkCount(*rs->Fields("Materials")), 200);
    EXPECT_TRUE(rs->Collect("SequenceName").IsNull());

    // 10.4 is another key, without geometry: false, nothing touched.
    MeshSnapshot untouched = Sample();
    ASSERT_FALSE(Load(10.4f, untouched, singles, longs, coordinates));
    EXPECT_EQ(untouched, Sample());
    EXPECT_EQ(singles, std::vector<float>{1.5f});
    auto key2 = db->OpenRecordset("SELECT * FROM StateTemporal WHERE ID = 2");
    for (const char* f : {"VertexList", "NormalList", "FaceList", "TextureCoordinateList",
                          "MaterialEntries", "Materials", "FaceMaterials"})
        EXPECT_TRUE(key2->Collect(f).IsNull()) << f;
    // No key at that time at all.
    EXPECT_FALSE(Load(3.0f, untouched, singles, longs, coordinates));
}

TEST_F(Snapshots, RowsWithoutSnapshotOrOfASequenceLoadAsFalse) {
    MeshSnapshot sample = Sample();
    // Animating mode stores no geometry; never-sized arrays store Null.
    mdb::AddStateTemporal(*db, 1, 1, 1.0f, true, {}, {}, sample, true, {});
    auto rs = db->OpenRecordset("SELECT * FROM StateTemporal");
    EXPECT_TRUE(rs->Collect("VertexList").IsNull());
    EXPECT_TRUE(rs->Collect("DataSingles").IsNull());
    EXPECT_TRUE(rs->Collect("MaterialEntries").IsNull());
    // The animating flag passed above ends up in SubPath.
    EXPECT_TRUE(rs->Collect("SubPath").AsBoolean());
    // A mesh without points: no geometry even when asked.
    mdb::AddStateTemporal(*db, 1, 0, 2.0f, false, {}, {}, MeshSnapshot{}, true, {});
    // A snapshot that belongs to a stored sequence.
    mdb::AddStateTemporal(*db, 1, 0, 3.0f, false, {}, {}, sample, true, {});
    // This row has full geometry and would load without the sequence name. Whole-number times are
    // exact in a float, so the comparison with 3 finds it.
    db->Execute("UPDATE StateTemporal SET SequenceName = 'Walk' WHERE Time = 3");

    std::vector<float> singles{5}, coordinates;
    std::vector<int32_t> longs;
    for (float t : {1.0f, 2.0f, 3.0f}) {
        MeshSnapshot mesh;
        EXPECT_FALSE(Load(t, mesh, singles, longs, coordinates)) << t;
        EXPECT_EQ(mesh, MeshSnapshot{});
    }
    EXPECT_EQ(singles, std::vector<float>{5});
}

TEST_F(Snapshots, BrokenSnapshotIsReportedAndChangesNothing) {
    MeshSnapshot sample = Sample();
    mdb::AddStateTemporal(*db, 1, 0, 1.0f, false, {1}, {}, sample, true, {});
    // A face index beyond the points.
    auto rs = db->OpenRecordset("StateTemporal", dao::dbOpenDynaset);
    rs->Edit();
    // The third corner names point 9, while Sample has only points 0 to 4.
    mdb::PutLongsChunk({3, 0, 0, 1, 0, 9, 0, 0}, *rs->Fields("FaceList"));
    rs->Update();
    MeshSnapshot mesh = sample;
    // The row stores 1 here, so 42 would be lost if the singles were handed over before the faces
    // are checked.
    std::vector<float> singles{42}, coordinates;
    std::vector<int32_t> longs;
    EXPECT_FALSE(Load(1.0f, mesh, singles, longs, coordinates));
    EXPECT_EQ(mesh, sample);
    EXPECT_EQ(singles, std::vector<float>{42});
}

TEST_F(Snapshots, OldRowGetsItsMaterialEntriesOnFirstLoad) {
    MeshSnapshot sample = Sample();
    mdb::AddStateTemporal(*db, 1, 0, 1.0f, false, {}, {}, sample, true, {});
    // The geometry stays in the row and only the looks are taken away, so the load can still
    // succeed.
    db->Execute(
        "UPDATE StateTemporal SET MaterialEntries = NULL, Materials = NULL, FaceMaterials = NULL");
    MeshSnapshot mesh;
    std::vector<float> singles, coordinates;
    std::vector<int32_t> longs;
    ASSERT_TRUE(Load(1.0f, mesh, singles, longs, coordinates));
    // The rebuilt faces keep the look they were built with: one default look.
    EXPECT_EQ(mesh.Faces, std::vector<FaceLook>(2));
    // Loading also writes: the three emptied columns are filled again, with one entry of width 100
    // that both faces share. The two looks of Sample are not recovered.
    auto rs = db->OpenRecordset("StateTemporal");
    EXPECT_EQ(rs->Collect("MaterialEntries").AsLong(), 100);
    std::vector<int32_t> faceMaterials;
    mdb::GetLongsChunk(*rs->Fields("FaceMaterials"), faceMaterials);
    EXPECT_EQ(faceMaterials, (std::vector<int32_t>{0, 0}));
    EXPECT_EQ(mdb::GetLongsChunkCount(*rs->Fields("Materials")), 100);
}

}  // namespace

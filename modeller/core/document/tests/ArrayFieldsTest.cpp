/*
 * Checks how arrays and an attributes record become bytes in fields of the StateTemporal table and
 * how they come back. Each test starts from a new document with one row, which the fixture has
 * added and made current. Most writes go through Store, which wraps a helper in Edit and Update
 * and hands back the saved bytes, so that stored images can be compared as well as values read
 * back. Null fields, refused writes and fields of odd length are covered too.
 */
#include "DocTest.h"

#include "document/modDataBase.h"
#include "document/modDocumentCreation.h"

namespace {

using namespace doctest;
using com::Ref;
using dao::Bytes;
using document::ZGXAttributes;
using document::ZGXVector;
namespace mdb = modDataBase;

class ArrayFields : public DocTest {
protected:
    // The row needs an Update to be saved and MoveFirst to be current; without a current row, the
    // Edit in Store has nothing to work on.
    void SetUp() override {
        DocTest::SetUp();
        modDocumentCreation::CreateDocumentDatabase(Path("a.ztr"), 0);
        db = dao::DBEngine::OpenDatabase(Path("a.ztr"));
        rs = db->OpenRecordset("StateTemporal", dao::dbOpenDynaset);
        rs->AddNew();
        rs->SetCollect("Time", 0.0f);
        rs->Update();
        rs->MoveFirst();
    }
    dao::Field& F(const char* name) { return *rs->Fields(name); }
    // Writes through the helper and returns the stored bytes.
    Bytes Store(const char* field, const std::function<void(dao::Field&)>& put) {
        // The helpers only fill a field of a row under edit; the bytes are collected after Update,
        // from the saved row.
        rs->Edit();
        put(F(field));
        rs->Update();
        return rs->Collect(field).AsBytes();
    }
    // Declared before the recordset, so that the recordset is released first.
    Ref<dao::Database> db;
    Ref<dao::Recordset> rs;
};

// Elements lie one after another, low byte first, followed by a single 0 byte: 3 Singles take 13
// bytes, 2 Longs take 9. The count functions leave that last byte out.
TEST_F(ArrayFields, ByteImagesAndReadBack) {
    EXPECT_EQ(
        Store("DataSingles",
              [](auto& f) {
                  mdb::PutSinglesChunk({1.0f, 2.0f, 3.0f}, f);
              }),
        (Bytes{0x00, 0x00, 0x80, 0x3F, 0x00, 0x00, 0x00, 0x40, 0x00, 0x00, 0x40, 0x40, 0x00}));
    std::vector<float> singles;
    mdb::GetSinglesChunk(F("DataSingles"), singles);
    EXPECT_EQ(singles, (std::vector<float>{1, 2, 3}));
    EXPECT_EQ(mdb::GetSinglesChunkCount(F("DataSingles")), 3);

    EXPECT_EQ(Store("DataLongs",
                    [](auto& f) {
                        mdb::PutLongsChunk({-1, 5}, f);
                    }),
              (Bytes{0xFF, 0xFF, 0xFF, 0xFF, 0x05, 0x00, 0x00, 0x00, 0x00}));
    std::vector<int32_t> longs;
    mdb::GetLongsChunk(F("DataLongs"), longs);
    EXPECT_EQ(longs, (std::vector<int32_t>{-1, 5}));

    // Two vectors: 25 bytes; the reader gives one extra (0, 0, 0) element.
    Bytes v = Store("VertexList", [](auto& f) { mdb::PutVectorsChunk({{1, 2, 3}, {4, 5, 6}}, f); });
    EXPECT_EQ(v.size(), 25u);
    EXPECT_EQ(v.back(), 0);
    std::vector<ZGXVector> vectors;
    mdb::GetVectorsChunk(F("VertexList"), vectors);
    EXPECT_EQ(vectors, (std::vector<ZGXVector>{{1, 2, 3}, {4, 5, 6}, {0, 0, 0}}));
    EXPECT_EQ(mdb::GetVectorsChunkCount(F("VertexList")), 2);

    // The attributes record: 41 bytes, read back field for field.
    ZGXAttributes a{1, 2, 16, 0.5f, 70.0f, 3, 0.25f, 1, 45.0f, 3};
    Bytes ab = Store("NormalList", [&](auto& f) { mdb::PutAttributesChunk(a, f); });
    ASSERT_EQ(ab.size(), 41u);
    EXPECT_EQ(ab.back(), 0);
    // The fifth field, 70, starts after four fields of 4 bytes; as a Single it is 0x428C0000, low
    // byte first.
    EXPECT_EQ((Bytes(ab.begin() + 16, ab.begin() + 20)), (Bytes{0x00, 0x00, 0x8C, 0x42}));
    ZGXAttributes back;
    mdb::GetAttributesChunk(F("NormalList"), back);
    EXPECT_EQ(back, a);
}

// A row written in one statement stores what the field writers store; an
// empty array is Null, and a field given twice keeps its last value.
TEST_F(ArrayFields, OneStatementRowsStoreWhatTheWritersStore) {
    const std::vector<float> singles = {1.0f, 2.0f};
    const std::vector<int32_t> longs = {-1, 5};
    const std::vector<ZGXVector> vectors = {{1, 2, 3}};
    const ZGXAttributes a{1, 2, 16, 0.5f, 70.0f, 3, 0.25f, 1, 45.0f, 3};
    // The two spellings of MaterialEntries name one field, so the row must end up with 7, not 4.
    // FaceList is given an empty list to get a Null.
    const int32_t id = mdb::InsertRow(*db, "StateTemporal",
                                      {{"Time", dao::Value(1.0f)},
                                       {"DataSingles", mdb::SinglesChunkOrNull(singles)},
                                       {"DataLongs", mdb::LongsChunkOrNull(longs)},
                                       {"VertexList", mdb::VectorsChunkOrNull(vectors)},
                                       {"NormalList", mdb::AttributesChunk(a)},
                                       {"FaceList", mdb::LongsChunkOrNull({})},
                                       {"MaterialEntries", dao::Value(4)},
                                       {"materialentries", dao::Value(7)}});
    auto row = db->OpenRecordset("SELECT * FROM StateTemporal WHERE ID = ?", {dao::Value(id)});
    ASSERT_FALSE(row->Eof());
    // Store writes to the fixture's own row, so two separate rows are compared here and below.
    EXPECT_EQ(row->Collect("DataSingles").AsBytes(),
              Store("DataSingles", [&](auto& f) { mdb::PutSinglesChunk(singles, f); }));
    EXPECT_EQ(row->Collect("DataLongs").AsBytes(),
              Store("DataLongs", [&](auto& f) { mdb::PutLongsChunk(longs, f); }));
    EXPECT_EQ(row->Collect("VertexList").AsBytes(),
              Store("VertexList", [&](auto& f) { mdb::PutVectorsChunk(vectors, f); }));
    EXPECT_EQ(row->Collect("NormalList").AsBytes(),
              Store("NormalList", [&](auto& f) { mdb::PutAttributesChunk(a, f); }));
    EXPECT_TRUE(row->Collect("FaceList").IsNull());
    EXPECT_EQ(row->Collect("MaterialEntries").AsLong(), 7);
    row->Close();
}

TEST_F(ArrayFields, NullFieldsLeaveTheCallersDataAndCountZero) {
    // The values of 9 are there to show whether a reader touched them.
    std::vector<float> singles{9};
    std::vector<int32_t> longs{9};
    std::vector<ZGXVector> vectors{{9, 9, 9}};
    mdb::GetSinglesChunk(F("DataSingles"), singles);
    mdb::GetLongsChunk(F("DataLongs"), longs);
    mdb::GetVectorsChunk(F("VertexList"), vectors);
    EXPECT_EQ(singles, std::vector<float>{9});
    EXPECT_EQ(longs, std::vector<int32_t>{9});
    EXPECT_EQ(vectors.size(), 1u);
    for (const char* f : {"DataSingles", "DataLongs", "VertexList"}) {
        EXPECT_EQ(mdb::GetSinglesChunkCount(F(f)), 0);
        EXPECT_EQ(mdb::GetVectorsChunkCount(F(f)), 0);
    }
    // An empty attributes field resets the record rather than keep old values.
    ZGXAttributes record{1, 1, 1, 1, 1, 1, 1, 1, 1, 1};
    mdb::GetAttributesChunk(F("NormalList"), record);
    EXPECT_EQ(record, ZGXAttributes{});
}

TEST_F(ArrayFields, WritingAnEmptyArrayRaisesAndKeepsTheField) {
    // Gives the field content that the refused write could destroy.
    Store("DataLongs", [](auto& f) { mdb::PutLongsChunk({1, 2, 3}, f); });
    rs->Edit();
    try {
        mdb::PutLongsChunk({}, F("DataLongs"));
        FAIL();
    } catch (const com::Error& e) {
        EXPECT_EQ(e.Number(), com::err::SubscriptOutOfRange);
        EXPECT_EQ(e.Source(), "modDataBase");
    }
    // The edit is still open after the error; saving it shows that the failed writer had not
    // emptied the field first.
    rs->Update();
    EXPECT_EQ(mdb::GetLongsChunkCount(F("DataLongs")), 3);
    // A shorter array replaces a longer one exactly.
    EXPECT_EQ(Store("DataLongs", [](auto& f) { mdb::PutLongsChunk({7}, f); }),
              (Bytes{7, 0, 0, 0, 0}));
    // Without AddNew or Edit the engine refuses, with this module as source.
    try {
        // Store has ended its edit with Update, so no edit is open here.
        mdb::PutLongsChunk({1}, F("DataLongs"));
        FAIL();
    } catch (const com::Error& e) {
        EXPECT_EQ(e.Number(), dao::err::UpdateWithoutEdit);
        EXPECT_EQ(e.Source(), "modDataBase");
    }
}

// Each case fills a field with raw bytes and states how many elements must come back. Vectors
// include the extra element: 8 bytes are less than one vector of 12 bytes, yet rounding gives 1
// and the result has 2. Three bytes give no Single and just the extra vector.
TEST_F(ArrayFields, DamagedLengthsNeverOverrun) {
    // Lengths that no writer produces: the readers size by the rounded count
    // and copy only what the field holds.
    struct Case {
        size_t bytes;
        size_t singles, vectors;
    };
    for (const Case& c : {Case{1, 0, 1}, Case{12, 3, 2}, Case{8, 2, 2}, Case{3, 0, 1}}) {
        SCOPED_TRACE(c.bytes);
        Bytes raw(c.bytes, 0x01);
        Store("DataSingles", [&](auto& f) { f.SetValue(dao::Value(raw)); });
        std::vector<float> singles;
        mdb::GetSinglesChunk(F("DataSingles"), singles);
        EXPECT_EQ(singles.size(), c.singles);
        std::vector<ZGXVector> vectors;
        mdb::GetVectorsChunk(F("DataSingles"), vectors);
        EXPECT_EQ(vectors.size(), c.vectors);
        ZGXAttributes a;
        // Nothing to compare: the test asks only that the reader returns without an error.
        mdb::GetAttributesChunk(F("DataSingles"), a);  // shorter than a record
    }
}

}  // namespace

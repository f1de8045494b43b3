// A scratch folder per test and a small document schema built through the
// layer the way the document code builds its tables.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "com/testing/ErrorOf.h"
#include "com/testing/TempDir.h"
#include "dao/Dao.h"

namespace daotest {

namespace fs = std::filesystem;
using com::Ref;
using dao::Value;

using com::testing::ErrorOf;

// Index kinds: 0 none, 1 primary, 2 primary AutoNumber, 3 unique, 4 plain.
inline void AddField(const Ref<dao::TableDef>& td, const std::string& name, int16_t type,
                     int kind = 0) {
    // The field must be in the table before the index that names it is built. Kinds map as
    // follows: 1 and 2 set both primary and unique, 3 sets unique alone, and 4 sets neither, so a
    // foreign key column may repeat its parent's ID.
    auto f = td->CreateField(name, type);
    if (kind == 2) f->SetAttributes(dao::dbAutoIncrField);
    td->Fields().Append(f);
    if (kind == 0) return;
    auto ix = td->CreateIndex(name);
    ix->SetPrimary(kind == 1 || kind == 2);
    ix->SetUnique(kind != 4);
    ix->Fields().Append(ix->CreateField(name));
    td->Indexes().Append(ix);
}

inline Ref<dao::TableDef> NewTable(const Ref<dao::Database>& db, const std::string& name) {
    // The AutoNumber key goes in before the table joins the database. Fields that BuildScene adds
    // afterwards are appended to a table that already exists, so AddField has to work in both
    // states.
    auto td = db->CreateTableDef(name);
    AddField(td, "ID", dao::dbLong, 2);
    db->TableDefs().Append(td);
    return td;
}

inline void AddRelation(const Ref<dao::Database>& db, const std::string& name,
                        const std::string& table, const std::string& foreign,
                        const std::string& foreignField, int32_t attributes = 4352) {
    auto rel = db->CreateRelation(name, table, foreign, attributes);
    // A relation's field carries the name of the column in `table`, here fixed as ID, and its
    // foreign name is the matching column in `foreign`.
    auto f = rel->CreateField("ID");
    f->SetForeignName(foreignField);
    rel->Fields().Append(f);
    db->Relations().Append(rel);
}

// Frame -> Mesh -> State -> StateTemporal, cascading.
inline void BuildScene(const Ref<dao::Database>& db) {
    // All four tables are appended before the first relation, since each relation names two of
    // them and their columns.
    auto frame = NewTable(db, "Frame");
    AddField(frame, "Name", dao::dbText);
    AddField(frame, "ParentFrameID", dao::dbLong, 4);
    auto mesh = NewTable(db, "Mesh");
    AddField(mesh, "FrameID", dao::dbLong, 4);
    AddField(mesh, "Name", dao::dbText);
    AddField(mesh, "Attributes", dao::dbLongBinary);
    auto state = NewTable(db, "State");
    AddField(state, "MeshID", dao::dbLong, 4);
    AddField(state, "OrderID", dao::dbLong);
    auto temporal = NewTable(db, "StateTemporal");
    AddField(temporal, "StateID", dao::dbLong, 4);
    AddField(temporal, "Time", dao::dbSingle);
    AddField(temporal, "SequenceName", dao::dbText);
    AddField(temporal, "SubPath", dao::dbBoolean);
    AddField(temporal, "VertexList", dao::dbLongBinary);
    AddField(temporal, "Script", dao::dbMemo);
    AddRelation(db, "FrameMesh", "Frame", "Mesh", "FrameID");
    AddRelation(db, "MeshState", "Mesh", "State", "MeshID");
    AddRelation(db, "StateStateTemporal", "State", "StateTemporal", "StateID");
}

// Adds a row through a dynaset and returns its AutoNumber.
inline int32_t AddRow(const Ref<dao::Database>& db, const std::string& table,
                      std::initializer_list<std::pair<const char*, Value>> values) {
    // Columns left out of `values` are not set; an empty list still stores a row, which AddLayer
    // uses for its Frame.
    auto rs = db->OpenRecordset(table, dao::dbOpenDynaset);
    rs->AddNew();
    for (const auto& [name, v] : values) rs->SetCollect(name, v);
    rs->Update();
    // Update does not leave the new row current, so the bookmark moves there before ID is read.
    // Without it the ID could come from another row.
    rs->SetBookmark(rs->LastModified());
    int32_t id = rs->Collect("ID").AsLong();
    rs->Close();
    return id;
}

// A group with one mesh with one layer; returns the layer's ID.
inline int32_t AddLayer(const Ref<dao::Database>& db) {
    // Parents come first: each returned ID is the foreign key of the next row, and the relations
    // refuse a row whose parent is missing.
    int32_t f = AddRow(db, "Frame", {});
    int32_t m = AddRow(db, "Mesh", {{"FrameID", f}});
    return AddRow(db, "State", {{"MeshID", m}});
}

inline int32_t Count(const Ref<dao::Database>& db, const std::string& sql) {
    // This counts the rows the query returns, so a SELECT COUNT(*) would give 1 whatever its
    // total.
    auto rs = db->OpenRecordset(sql, dao::dbOpenSnapshot);
    return rs->RecordCount();
}

// The meshes' names in ID order.
inline std::vector<std::string> MeshNames(const Ref<dao::Database>& db) {
    std::vector<std::string> out;
    // ID is an AutoNumber, so this order lets the batch test compare the name at position i with
    // the i-th row added.
    auto rs = db->OpenRecordset("SELECT Name FROM Mesh ORDER BY ID");
    for (; !rs->Eof(); rs->MoveNext()) out.push_back(rs->Collect("Name").AsText());
    rs->Close();
    return out;
}

inline dao::Bytes RandomBytes(size_t n, unsigned seed) {
    // The standard fixes this generator's sequence, so a seed gives the same bytes on every run.
    // Tests that repeat an edit and compare dumps depend on that.
    std::mt19937 rng(seed);
    dao::Bytes b(n);
    for (auto& x : b) x = static_cast<uint8_t>(rng());
    return b;
}

class DaoTest : public ::testing::Test {
protected:
    void SetUp() override { ws_ = dao::DBEngine::CreateWorkspace("", "admin", ""); }
    void TearDown() override {
        // TearDown also runs when SetUp failed, and then there may be no workspace to close.
        if (ws_) ws_->Close();
    }
    std::string Path(const std::string& name) const { return (dir_ / name).string(); }
    Ref<dao::Database> Create(const std::string& name = "doc.zdb") {
        return ws_->CreateDatabase(Path(name), ";LANGID=0x0409;CP=1252;COUNTRY=0");
    }

    // Declared before dir_, whose initializer reads it, and so destroyed after ws_, keeping the
    // folder until the workspace reference is gone.
    com::testing::TempDir tmp_{"zdao"};
    fs::path dir_ = tmp_.path();
    Ref<dao::Workspace> ws_;
};

}  // namespace daotest

// Prints the time of the database layer's common paths: single-row saves,
// opening a large dynaset, and compacting a large document.
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <random>
#include <string>

#include "dao/Dao.h"

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

namespace {

double Ms(Clock::time_point from) {
    return std::chrono::duration<double, std::milli>(Clock::now() - from).count();
}

void AddField(const com::Ref<dao::TableDef>& td, const std::string& name, int16_t type, int kind) {
    auto f = td->CreateField(name, type);
    if (kind == 2) f->SetAttributes(dao::dbAutoIncrField);
    td->Fields().Append(f);
    if (!kind) return;
    auto ix = td->CreateIndex(name);
    ix->SetPrimary(kind == 2);
    ix->SetUnique(kind == 2);
    ix->Fields().Append(ix->CreateField(name));
    td->Indexes().Append(ix);
}

void MakeMeshTable(const com::Ref<dao::Database>& db) {
    auto td = db->CreateTableDef("Mesh");
    AddField(td, "ID", dao::dbLong, 2);
    AddField(td, "FrameID", dao::dbLong, 4);
    AddField(td, "Name", dao::dbText, 0);
    AddField(td, "PositionX", dao::dbSingle, 0);
    AddField(td, "PositionY", dao::dbSingle, 0);
    AddField(td, "Attributes", dao::dbLongBinary, 0);
    db->TableDefs().Append(td);
}

void Fill(const com::Ref<dao::Database>& db, int rows, size_t blob) {
    std::mt19937 rng(1);
    dao::Bytes bytes(blob);
    db->BeginTrans();
    auto rs = db->OpenRecordset("Mesh", dao::dbOpenTable);
    for (int i = 0; i < rows; ++i) {
        for (auto& b : bytes) b = static_cast<uint8_t>(rng());
        rs->AddNew();
        rs->SetCollect("FrameID", i % 100);
        rs->SetCollect("Name", "mesh " + std::to_string(i));
        rs->SetCollect("PositionX", float(i) * 0.5f);
        if (blob) rs->Fields("Attributes")->AppendChunk(bytes);
        rs->Update();
    }
    db->CommitTrans();
}

}  // namespace

int main() {
    fs::path dir = fs::temp_directory_path() / ("zdao-bench-" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    auto ws = dao::DBEngine::CreateWorkspace("", "admin", "");

    {
        auto db = ws->CreateDatabase((dir / "edits.zdb").string());
        MakeMeshTable(db);
        Fill(db, 10000, 0);
        auto rs = db->OpenRecordset("SELECT * FROM Mesh", dao::dbOpenDynaset);
        auto start = Clock::now();
        int n = 0;
        while (!rs->Eof()) {
            rs->Edit();
            rs->SetCollect("PositionY", float(n++));
            rs->Update();
            rs->MoveNext();
        }
        double ms = Ms(start);
        std::printf("edit/update, single rows, dynaset walk: %d rows in %.1f ms (%.1f us/row)\n", n,
                    ms, 1000 * ms / n);

        // The save of one group: table recordset, seek by ID, edit, update, close; three rows.
        start = Clock::now();
        const int groups = 2000;
        for (int g = 0; g < groups; ++g) {
            for (int k = 0; k < 3; ++k) {
                auto t = db->OpenRecordset("Mesh", dao::dbOpenTable);
                t->SetIndex("ID");
                t->Seek("=", {dao::Value(1 + (g * 3 + k) % 10000)});
                t->Edit();
                t->SetCollect("PositionX", float(g));
                t->Update();
                t->Close();
            }
        }
        ms = Ms(start);
        std::printf("group save (3 x open table, seek, edit, update, close): %.1f us per group\n",
                    1000 * ms / groups);
        db->Close();
    }
    {
        auto db = ws->CreateDatabase((dir / "big.zdb").string());
        MakeMeshTable(db);
        Fill(db, 100000, 0);
        auto start = Clock::now();
        auto rs = db->OpenRecordset("SELECT * FROM Mesh", dao::dbOpenDynaset);
        double open = Ms(start);
        start = Clock::now();
        auto some = db->OpenRecordset("SELECT * From Mesh WHERE FrameID = 7", dao::dbOpenDynaset);
        double filtered = Ms(start);
        start = Clock::now();
        int n = 0;
        while (!rs->Eof()) {
            n += rs->Collect("FrameID").AsLong() >= 0;
            rs->MoveNext();
        }
        double walk = Ms(start);
        std::printf(
            "dynaset over %d rows: open %.1f ms, walk reading one field %.1f ms; "
            "1000-row WHERE dynaset open %.2f ms\n",
            rs->RecordCount(), open, walk, filtered);
        db->Close();
    }
    {
        auto db = ws->CreateDatabase((dir / "fifty.zdb").string());
        MakeMeshTable(db);
        Fill(db, 12800, 4096);  // about 50 MB of Long Binary data
        db->Execute("DELETE * FROM Mesh WHERE FrameID < 10");
        db->Close();
        double mb = double(fs::file_size(dir / "fifty.zdb")) / (1024 * 1024);
        auto start = Clock::now();
        dao::DBEngine::CompactDatabase((dir / "fifty.zdb").string(), (dir / "out.zdb").string());
        double ms = Ms(start);
        std::printf("compact %.1f MB into %.1f MB: %.0f ms\n", mb,
                    double(fs::file_size(dir / "out.zdb")) / (1024 * 1024), ms);
    }
    ws->Close();
    fs::remove_all(dir);
    return 0;
}

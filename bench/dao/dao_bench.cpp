// Prints the time of the database layer's common paths: single-row saves,
// opening a large dynaset, and compacting a large document: the median
// [min .. max] of five runs of each, CPU beside wall, and the machine's load.
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <random>
#include <string>

#include "bench/RunStats.h"
#include "dao/Dao.h"

namespace fs = std::filesystem;
using benchstats::WallCpu;

namespace {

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

    benchstats::PrintLoad();
    {
        auto db = ws->CreateDatabase((dir / "edits.zdb").string());
        MakeMeshTable(db);
        Fill(db, 10000, 0);
        int n = 0;
        const benchstats::Runs edits = benchstats::RepeatOnFresh(
            5, [&] { return db->OpenRecordset("SELECT * FROM Mesh", dao::dbOpenDynaset); },
            [&](com::Ref<dao::Recordset>& rs) {
                n = 0;
                while (!rs->Eof()) {
                    rs->Edit();
                    rs->SetCollect("PositionY", float(n++));
                    rs->Update();
                    rs->MoveNext();
                }
            });
        std::printf("edit/update, single rows, dynaset walk: %d rows, us/row %s\n", n,
                    WallCpu(edits, 1, 1e6 / n).c_str());

        // The save of one group: table recordset, seek by ID, edit, update, close; three rows.
        const int groups = 2000;
        const benchstats::Runs saves = benchstats::Repeat(5, [&] {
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
        });
        std::printf("group save (3 x open table, seek, edit, update, close): us per group %s\n",
                    WallCpu(saves, 1, 1e6 / groups).c_str());
        db->Close();
    }
    {
        auto db = ws->CreateDatabase((dir / "big.zdb").string());
        MakeMeshTable(db);
        Fill(db, 100000, 0);
        com::Ref<dao::Recordset> rs;
        const benchstats::Runs open = benchstats::Repeat(
            5, [&] { rs = db->OpenRecordset("SELECT * FROM Mesh", dao::dbOpenDynaset); });
        const benchstats::Runs filtered = benchstats::Repeat(5, [&] {
            db->OpenRecordset("SELECT * From Mesh WHERE FrameID = 7", dao::dbOpenDynaset);
        });
        int n = 0;
        const benchstats::Runs walk = benchstats::RepeatOnFresh(
            5, [&] { return db->OpenRecordset("SELECT * FROM Mesh", dao::dbOpenDynaset); },
            [&](com::Ref<dao::Recordset>& all) {
                n = 0;
                while (!all->Eof()) {
                    n += all->Collect("FrameID").AsLong() >= 0;
                    all->MoveNext();
                }
            });
        std::printf("dynaset over %d rows: open %s ms\n", rs->RecordCount(),
                    WallCpu(open, 1, 1000).c_str());
        std::printf("  walk reading one field: %s ms\n", WallCpu(walk, 1, 1000).c_str());
        std::printf("  1000-row WHERE dynaset open: %s ms\n", WallCpu(filtered, 2, 1000).c_str());
        db->Close();
    }
    {
        auto db = ws->CreateDatabase((dir / "fifty.zdb").string());
        MakeMeshTable(db);
        Fill(db, 12800, 4096);  // about 50 MB of Long Binary data
        db->Execute("DELETE * FROM Mesh WHERE FrameID < 10");
        db->Close();
        double mb = double(fs::file_size(dir / "fifty.zdb")) / (1024 * 1024);
        const benchstats::Runs compact = benchstats::RepeatOnFresh(
            5, [&] { return fs::remove(dir / "out.zdb"); },
            [&](bool) {
                dao::DBEngine::CompactDatabase((dir / "fifty.zdb").string(),
                                               (dir / "out.zdb").string());
            });
        std::printf("compact %.1f MB into %.1f MB: %s ms\n", mb,
                    double(fs::file_size(dir / "out.zdb")) / (1024 * 1024),
                    WallCpu(compact, 0, 1000).c_str());
    }
    ws->Close();
    fs::remove_all(dir);
    return 0;
}

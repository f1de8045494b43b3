#include "buildercommon/BuilderDocument.h"

#include <com/Error.h>
#include <dao/FileAccess.h>
#include <document/modDataBase.h>

#include <cmath>
#include <cstring>

namespace buildercommon {

void ReadBuilderRow(const std::string& path, const std::function<void(dao::Recordset&)>& read) {
    auto workspace = dao::DBEngine::CreateWorkspace("", "admin", "", dao::dbUseJet);
    struct Closer {
        com::Ref<dao::Workspace> ws;
        com::Ref<dao::Database> db;
        com::Ref<dao::Recordset> rs;
        ~Closer() {
            try {
                if (rs) rs->Close();
                if (db) db->Close();
                if (ws) ws->Close();
            } catch (const com::Error&) {
            }
        }
    } closer{workspace, {}, {}};
    try {
        closer.db = workspace->OpenDatabase(path, false, false, "");
        closer.rs = closer.db->OpenRecordset("Mesh", dao::dbOpenTable);
    } catch (const com::Error& e) {
        com::Raise(e.Number(), e.Source(), dao::UnreadableMessage("object", path, e.Description()));
    }
    if (closer.rs->Eof()) com::Raise(3021, "frmSweep", "No current record.");
    closer.rs->MoveFirst();
    read(*closer.rs);
}

namespace {

dao::Bytes BytesOf(const dao::Recordset& row, const char* name) {
    const dao::Value v = row.Collect(name);
    if (v.IsNull()) return {};
    return v.AsBytes();
}

bool LongsOf(const dao::Bytes& bytes, size_t n, std::vector<int32_t>& out) {
    if (bytes.size() != 4 * n + 1) return false;
    out.resize(n);
    if (n) std::memcpy(out.data(), bytes.data(), 4 * n);
    return true;
}

template <class T>
FieldRead ElementsOf(const dao::Recordset& row, const char* name, std::vector<T>& out) {
    const dao::Bytes bytes = BytesOf(row, name);
    if (bytes.empty()) return FieldRead::Null;
    if (bytes.size() % sizeof(T) != 1) return FieldRead::Bad;
    std::vector<T> read(bytes.size() / sizeof(T));
    std::memcpy(read.data(), bytes.data(), read.size() * sizeof(T));
    out = std::move(read);
    return FieldRead::Read;
}

}  // namespace

FieldRead ReadVectorsField(const dao::Recordset& row, const char* name,
                           std::vector<document::ZGXVector>& out) {
    std::vector<document::ZGXVector> read;
    const FieldRead result = ElementsOf(row, name, read);
    if (result != FieldRead::Read) return result;
    for (const auto& p : read)
        if (!std::isfinite(p.x) || !std::isfinite(p.y) || !std::isfinite(p.z))
            return FieldRead::Bad;
    out = std::move(read);
    return result;
}

FieldRead ReadSinglesField(const dao::Recordset& row, const char* name, std::vector<float>& out) {
    std::vector<float> read;
    const FieldRead result = ElementsOf(row, name, read);
    if (result != FieldRead::Read) return result;
    for (float v : read)
        if (!std::isfinite(v)) return FieldRead::Bad;
    out = std::move(read);
    return result;
}

FieldRead ReadLongsField(const dao::Recordset& row, const char* name, std::vector<int32_t>& out) {
    return ElementsOf(row, name, out);
}

bool ReadControlPoints(const dao::Recordset& row, ControlPoints& out) {
    const dao::Bytes points = BytesOf(row, "SourceControlPoints");
    const dao::Bytes subPath = BytesOf(row, "SourceControlPointsSubPath");
    const dao::Bytes type = BytesOf(row, "SourceControlPointsType");
    if (points.empty()) {
        if (!subPath.empty() || !type.empty()) return false;
        out = {};
        return true;
    }
    if (points.size() % 12 != 1) return false;
    const size_t n = points.size() / 12;
    if (n > size_t(kMaxControlPoints)) return false;
    ControlPoints read;
    if (!LongsOf(subPath, n, read.subPath) || !LongsOf(type, n, read.type)) return false;
    read.points.resize(n);
    std::memcpy(read.points.data(), points.data(), 12 * n);
    for (const auto& p : read.points)
        if (!std::isfinite(p.x) || !std::isfinite(p.y) || !std::isfinite(p.z)) return false;
    out = std::move(read);
    return true;
}

void WriteControlPoints(dao::Recordset& row, const ControlPoints& points) {
    row.SetCollect("SourceControlPoints", dao::Value());
    row.SetCollect("SourceControlPointsSubPath", dao::Value());
    row.SetCollect("SourceControlPointsType", dao::Value());
    if (points.points.empty()) return;
    modDataBase::PutVectorsChunk(points.points, *row.Fields("SourceControlPoints"));
    modDataBase::PutLongsChunk(points.subPath, *row.Fields("SourceControlPointsSubPath"));
    modDataBase::PutLongsChunk(points.type, *row.Fields("SourceControlPointsType"));
}

}  // namespace buildercommon

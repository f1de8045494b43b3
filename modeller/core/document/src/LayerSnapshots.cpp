// Time-keyed rows of operation layers, with the snapshot of the mesh that a
// modelling layer left behind.
#include "RecordsInternal.h"

#include <algorithm>

namespace document {

// Walks the list face by face: a corner count, then a point index per corner, or a point and a
// normal index when there are normals. A 0 in place of a count closes the list. With 3 points and
// no normals, {3, 0, 1, 2, 0} gives one face. The output is set only when the result is true, and
// an empty list is valid with 0 faces.
bool CountFaces(const std::vector<int32_t>& faceData, size_t points, size_t normals,
                size_t& faces) {
    size_t count = 0;
    size_t i = 0;
    while (i < faceData.size()) {
        int32_t n = faceData[i++];
        if (n == 0) {
            faces = count;
            return true;
        }
        if (n < 0) return false;
        size_t stride = normals > 0 ? 2 : 1;
        // Checked before the corners are read, so that a count too large for the list ends the
        // walk instead of running past its end: {3, 0, 1} leaves 2 values where 3 are needed.
        if (faceData.size() - i < static_cast<size_t>(n) * stride) return false;
        for (int32_t v = 0; v < n; ++v, i += stride) {
            int32_t p = faceData[i];
            if (p < 0 || static_cast<size_t>(p) >= points) return false;
            if (stride == 2 &&
                (faceData[i + 1] < 0 || static_cast<size_t>(faceData[i + 1]) >= normals))
                return false;
        }
        ++count;
    }
    if (!faceData.empty()) return false;  // no closing 0
    faces = 0;
    return true;
}

}  // namespace document

namespace modDataBase {

namespace {

// The look of the snapshot's faces.
FieldValues MaterialFields(const MeshSnapshot& mesh) {
    std::vector<int32_t> entries, faceMaterials;
    int32_t count = 0;
    // The count starts at 0, so the entries begin empty. A mesh without faces leaves it at 0: both
    // lists become Null, yet the width is still stored, and LoadStateTemporal does not take the
    // row for one without entries.
    BuildMaterialEntries(mesh, entries, count, faceMaterials);
    const bool some = count >= 1;
    return {{"MaterialEntries", dao::Value(kMaterialEntryWidth)},
            {"FaceMaterials", some ? LongsChunkOrNull(faceMaterials) : dao::Value()},
            {"Materials", some ? LongsChunkOrNull(entries) : dao::Value()}};
}

void SetFields(dao::Recordset& rs, const FieldValues& fields) {
    for (const auto& [name, value] : fields) rs.SetCollect(name, value);
}

}  // namespace

void AddMeshGeometry(const MeshSnapshot& mesh, FieldValues& row) {
    row.emplace_back("VertexList", VectorsChunkOrNull(mesh.Points));
    if (!mesh.Points.empty()) {
        // Two per point, padded or cut; copied only when they are not.
        const size_t count = mesh.Points.size() * 2;
        if (mesh.TextureCoordinates.size() == count) {
            row.emplace_back("TextureCoordinateList", SinglesChunkOrNull(mesh.TextureCoordinates));
        } else {
            // 3 points need 6 values: 4 are padded with two zeros, 8 are cut to 6.
            std::vector<float> uv = mesh.TextureCoordinates;
            uv.resize(count, 0.0f);
            row.emplace_back("TextureCoordinateList", SinglesChunkOrNull(uv));
        }
    }
    row.emplace_back("NormalList", VectorsChunkOrNull(mesh.Normals));
    row.emplace_back("FaceList", LongsChunkOrNull(mesh.FaceData));
}

// The caller must have called AddNew or Edit on the recordset and calls Update afterwards; neither
// happens here.
void PutMeshGeometry(const MeshSnapshot& mesh, dao::Recordset& rs) {
    Trapped([&] {
        FieldValues fields;
        AddMeshGeometry(mesh, fields);
        SetFields(rs, fields);
    });
}

void AddStateTemporal(dao::Database& dbsScene, int32_t layerID, int32_t mode, float time,
                      bool subPath, const std::vector<float>& dataSingles,
                      const std::vector<int32_t>& dataLongs, MeshSnapshot mesh, bool storeGeometry,
                      const std::vector<float>& coordinateData) {
    Trapped([&] {
        // One prepared insert with the row's final values.
        FieldValues row = {{"StateID", dao::Value(layerID)},
                           {"SubPath", dao::Value(subPath)},
                           {"Time", dao::Value(time)},
                           {"DataSingles", SinglesChunkOrNull(dataSingles)},
                           {"DataLongs", LongsChunkOrNull(dataLongs)},
                           {"CoordinateData", SinglesChunkOrNull(coordinateData)}};
        // Other rows are given no VertexList, and LoadStateTemporal refuses a row without stored
        // points.
        if (mode == 0 && storeGeometry) {
            AddMeshGeometry(mesh, row);
            for (auto& field : MaterialFields(mesh)) row.push_back(std::move(field));
        }
        // The row's copy is all that is needed now: a large mesh's snapshot
        // would otherwise stand beside it and the database's own.
        mesh = MeshSnapshot{};
        InsertRow(dbsScene, "StateTemporal", std::move(row));
    });
}

// Finds the row by exact equality of the time, so the caller must pass the very value that was
// stored. False means no such row, no stored points, or a face list that CountFaces rejects.
bool LoadStateTemporal(dao::Database& dbsScene, int32_t layerID, float time,
                       std::vector<float>& dataSingles, std::vector<int32_t>& dataLongs,
                       MeshSnapshot& mesh, std::vector<float>& coordinateData,
                       const std::function<bool(int32_t)>& hasTexture) {
    return Trapped([&] {
        auto rs = dbsScene.OpenRecordset(
            "SELECT * FROM StateTemporal WHERE SequenceName IS NULL AND StateID = ? AND Time = ?",
            {dao::Value(layerID), dao::Value(time)}, dao::dbOpenDynaset);
        // Stored arrays end in one extra byte, so a field of one byte or less holds no points.
        if (rs->Eof() || rs->Fields("VertexList")->FieldSize() <= 1) {
            rs->Close();
            return false;
        }
        // Everything is read into copies: the caller's data changes only on success.
        std::vector<float> singles = dataSingles, coordinates = coordinateData, uv;
        std::vector<int32_t> longs = dataLongs, faceData, materials, faceMaterials;
        std::vector<ZGXVector> points, normals;
        GetSinglesChunk(*rs->Fields("DataSingles"), singles);
        GetLongsChunk(*rs->Fields("DataLongs"), longs);
        GetVectorsChunk(*rs->Fields("VertexList"), points);
        GetVectorsChunk(*rs->Fields("NormalList"), normals);
        GetSinglesChunk(*rs->Fields("CoordinateData"), coordinates);
        // GetVectorsChunk adds one (0, 0, 0) element, so 3 points arrive as 4. Cutting to the
        // stored count keeps CountFaces from accepting index 3 as a point.
        points.resize(static_cast<size_t>(GetVectorsChunkCount(*rs->Fields("VertexList"))));
        normals.resize(static_cast<size_t>(GetVectorsChunkCount(*rs->Fields("NormalList"))));
        GetLongsChunk(*rs->Fields("FaceList"), faceData);
        GetSinglesChunk(*rs->Fields("TextureCoordinateList"), uv);
        GetLongsChunk(*rs->Fields("Materials"), materials);
        GetLongsChunk(*rs->Fields("FaceMaterials"), faceMaterials);

        size_t faces = 0;
        if (!document::CountFaces(faceData, points.size(), normals.size(), faces)) {
            rs->Close();
            return false;
        }
        MeshSnapshot rebuilt;
        rebuilt.Points = std::move(points);
        rebuilt.Normals = std::move(normals);
        rebuilt.FaceData = std::move(faceData);
        rebuilt.Faces.resize(faces);

        dao::Value width = rs->Collect("MaterialEntries");
        if (width.IsNull()) {
            // A row from before material entries: describe the rebuilt faces.
            rs->Edit();
            // Stored in the row, so that the next load finds a width and takes the other branch.
            SetFields(*rs, MaterialFields(rebuilt));
            rs->Update();
        } else {
            ApplyMaterialEntries(hasTexture, rebuilt, materials, width.AsLong(), faceMaterials);
        }
        uv.resize(rebuilt.Points.size() * 2, 0.0f);
        rebuilt.TextureCoordinates = std::move(uv);
        rs->Close();

        // The recordset is closed and all reading is done, so the outputs change together.
        mesh = std::move(rebuilt);
        dataSingles = std::move(singles);
        dataLongs = std::move(longs);
        coordinateData = std::move(coordinates);
        return true;
    });
}

}  // namespace modDataBase

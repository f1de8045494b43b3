// Record helpers of scene documents: arrays and the attributes record in
// Long Binary fields, whole files in such fields, keyed extra data, layer
// snapshots and the material entries that keep the look of their faces.
//
// Failures follow the module pattern: the general error handler is asked
// without a message, a resumable error re-runs its step once, and the error
// is raised again with the source "modDataBase".
#pragma once

#include "document/SceneTypes.h"

#include <dao/Dao.h>

#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace modDataBase {

using document::FaceLook;
using document::MeshSnapshot;
using document::ZGXAttributes;
using document::ZGXVector;

// ---- array fields: the elements' little-endian bytes and one closing 0 ----
// Writers need the row in AddNew or Edit; an empty array raises 9 and leaves
// the field alone. Readers leave the output as it was for a Null or empty
// field and never copy more than the output holds.

void PutVectorsChunk(const std::vector<ZGXVector>& vectors, dao::Field& field);
// Sized to count + 1 elements; the last stays (0, 0, 0). Take the number of
// vectors from GetVectorsChunkCount.
void GetVectorsChunk(const dao::Field& field, std::vector<ZGXVector>& vectors);
int32_t GetVectorsChunkCount(const dao::Field& field);

void PutSinglesChunk(const std::vector<float>& singles, dao::Field& field);
void GetSinglesChunk(const dao::Field& field, std::vector<float>& singles);
int32_t GetSinglesChunkCount(const dao::Field& field);

void PutLongsChunk(const std::vector<int32_t>& longs, dao::Field& field);
void GetLongsChunk(const dao::Field& field, std::vector<int32_t>& longs);
int32_t GetLongsChunkCount(const dao::Field& field);

// What the Put functions above store, for a row written in one statement:
// Null for an empty array.
dao::Value VectorsChunkOrNull(const std::vector<ZGXVector>& vectors);
dao::Value SinglesChunkOrNull(const std::vector<float>& singles);
dao::Value LongsChunkOrNull(const std::vector<int32_t>& longs);

// A new row's fields and values, written by one prepared insert of these
// fields (a field given twice keeps its last value); its ID comes back.
using FieldValues = std::vector<std::pair<std::string, dao::Value>>;
int32_t InsertRow(dao::Database& db, const std::string& table, FieldValues fields);

// 41 bytes: the record and the closing 0.
void PutAttributesChunk(const ZGXAttributes& record, dao::Field& field);
dao::Value AttributesChunk(const ZGXAttributes& record);
// A Null or empty field resets the record, so that a row without attributes
// never shows another row's values.
void GetAttributesChunk(const dao::Field& field, ZGXAttributes& record);

// ---- file fields ----

// Stores the file's bytes and a closing 0; false (field unchanged) when the
// file cannot be read.
bool PutFileChunk(const std::string& path, dao::Field& field);
// Writes the stored file into a new file of the program's temp folder and
// returns its path in `path`. The stored path is only a hint for the
// extension: bytes from a document never go where the document says. False,
// with nothing created and `path` unchanged, for a Null field or a failure.
bool GetFileChunk(std::string& path, const dao::Field& field);

// ---- extended attributes ----

// Leaves the outputs as they were when the key has no row (or an array when
// its field is Null).
void GetExtendedAttributes(dao::Database& dbsScene, const std::string& key, std::string& dataString,
                           std::vector<float>& dataSingles, std::vector<int32_t>& dataLongs);
// Adds or rewrites the key's row; an empty string or array stores Null.
void SetExtendedAttributes(dao::Database& dbsScene, const std::string& key,
                           const std::string& dataString, const std::vector<float>& dataSingles,
                           const std::vector<int32_t>& dataLongs);

// ---- layer snapshots ----

// Adds one live key of a layer. In modelling mode (0) with storeGeometry set,
// the row also holds the mesh's geometry and the look of its faces; the
// snapshot is let go once they are made, before the row is written.
void AddStateTemporal(dao::Database& dbsScene, int32_t layerID, int32_t mode, float time,
                      bool subPath, const std::vector<float>& dataSingles,
                      const std::vector<int32_t>& dataLongs, MeshSnapshot mesh, bool storeGeometry,
                      const std::vector<float>& coordinateData);
// The four geometry fields of the row being added.
void PutMeshGeometry(const MeshSnapshot& mesh, dao::Recordset& rs);
void AddMeshGeometry(const MeshSnapshot& mesh, FieldValues& row);
// Rebuilds the mesh from the layer's live key at `time` (compared exactly).
// False, with the mesh and the arrays as they were, when there is no such
// key, it has no snapshot, or the snapshot cannot be rebuilt. `hasTexture`
// tells whether a Texture row ID still has its texture in the scene.
bool LoadStateTemporal(dao::Database& dbsScene, int32_t layerID, float time,
                       std::vector<float>& dataSingles, std::vector<int32_t>& dataLongs,
                       MeshSnapshot& mesh, std::vector<float>& coordinateData,
                       const std::function<bool(int32_t)>& hasTexture);

// ---- material entries ----

inline constexpr int32_t kMaterialEntryWidth = 100;

// One entry per distinct look, in the order the faces first show it, and the
// entry index of every face. Nothing changes for a mesh without faces.
void BuildMaterialEntries(const MeshSnapshot& mesh, std::vector<int32_t>& entries, int32_t& count,
                          std::vector<int32_t>& faceMaterials);
// Gives every face the look of the last entry, then the faces of the other
// entries their own. Slots, entries and face indexes outside the lists are
// skipped; a texture the scene no longer has is not set.
void ApplyMaterialEntries(const std::function<bool(int32_t)>& hasTexture, MeshSnapshot& mesh,
                          const std::vector<int32_t>& entries, int32_t width,
                          const std::vector<int32_t>& faceMaterials);
// The look one entry stands for.
FaceLook DecodeMaterialEntry(const int32_t* entry, int32_t width);

}  // namespace modDataBase

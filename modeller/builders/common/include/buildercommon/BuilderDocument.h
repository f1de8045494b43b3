// Reading a builder document: the first Mesh row of a scene-format file that
// the main window wrote for one object. The row comes from a scene document,
// so it is outside input: the control-point fields are checked before any
// of them is used.
#pragma once

#include <dao/Dao.h>
#include <document/SceneTypes.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace buildercommon {

inline constexpr const char* kInvalidFile = "Invalid File";
// The most control points a builder document may hold.
inline constexpr int32_t kMaxControlPoints = 10000;

// Opens the document in a workspace of its own (user "admin", no password),
// hands the first Mesh row to `read` and closes everything again, also when
// `read` throws. A document without a Mesh row raises 3021; one that cannot
// be opened raises the engine's number with a description naming the file
// and why.
void ReadBuilderRow(const std::string& path, const std::function<void(dao::Recordset&)>& read);

// The combined point list of the three Long Binary fields.
struct ControlPoints {
    std::vector<document::ZGXVector> points;
    std::vector<int32_t> subPath, type;
};
// Null fields give no points. A point field that is not 12n + 1 bytes, a
// flag or type field of another size than 4n + 1, a coordinate that is not
// finite or more than kMaxControlPoints points: false, `out` untouched.
bool ReadControlPoints(const dao::Recordset& row, ControlPoints& out);

// One Long Binary array field as the array routines write it: the elements
// and one extra byte. Null (or empty) reads as Null; a field of another size
// or with a number that is not finite is Bad and leaves `out` untouched.
enum class FieldRead { Null, Read, Bad };
FieldRead ReadVectorsField(const dao::Recordset& row, const char* name,
                           std::vector<document::ZGXVector>& out);
FieldRead ReadSinglesField(const dao::Recordset& row, const char* name, std::vector<float>& out);
FieldRead ReadLongsField(const dao::Recordset& row, const char* name, std::vector<int32_t>& out);

// Writes the combined list (Null for none) into a row in Edit.
void WriteControlPoints(dao::Recordset& row, const ControlPoints& points);

}  // namespace buildercommon

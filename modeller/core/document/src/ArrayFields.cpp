// Arrays, the attributes record and whole files in Long Binary fields: the
// elements' raw little-endian bytes followed by one closing byte 0.
#include "RecordsInternal.h"

#include <com/Names.h>
#include <util/VbNumber.h>
#include <win/Files.h>
#include <outfile/Output.h>

#include <algorithm>
#include <bit>
#include <cctype>
#include <cstring>

static_assert(std::endian::native == std::endian::little,
              "fields hold little-endian elements, copied as one block");

namespace modDataBase {

namespace {

// Allocates one byte more than the elements need, filled with zeros, so the closing 0 is already
// there after the copy: three Longs give 13 bytes. T must be a plain record, since its memory is
// copied as it lies.
template <class T>
dao::Bytes ChunkBytes(const std::vector<T>& elements) {
    dao::Bytes buffer(elements.size() * sizeof(T) + 1, 0);
    std::memcpy(buffer.data(), elements.data(), elements.size() * sizeof(T));
    return buffer;
}

template <class T>
void PutChunk(const std::vector<T>& elements, dao::Field& field) {
    Trapped([&] {
        // Raised before the field is touched, so an empty array cannot store a lone closing byte.
        if (elements.empty()) com::Raise(com::err::SubscriptOutOfRange, kSource);
        field.AppendChunk(ChunkBytes(elements));
    });
}

template <class T>
dao::Value ChunkOrNull(const std::vector<T>& elements) {
    return elements.empty() ? dao::Value() : dao::Value(ChunkBytes(elements));
}

// The elements a field holds: (size - 1) / elementSize, halves to even.
int32_t Count(const dao::Field& field, double elementSize) {
    return Trapped([&] {
        int32_t size = field.FieldSize();
        // A size of 1 is the closing byte alone, which holds no element.
        if (size <= 1) return 0;
        // The divisor is a double, so a field with a broken length is rounded instead of cut: 25
        // bytes of vectors give 24 / 12 = 2, 31 bytes give 2.5 and so 2, 43 bytes give 3.5 and so
        // 4.
        return vb::CLng((size - 1) / elementSize);
    });
}

// Sizes `out` to `elements` and copies what the field holds into its start,
// never more than it holds.
template <class T>
void GetChunk(const dao::Field& field, std::vector<T>& out, size_t elements) {
    Trapped([&] {
        int32_t size = field.FieldSize();
        if (size <= 0) return;
        // Asks for one byte less than the field's size, which leaves out the closing 0.
        dao::Bytes bytes = field.GetChunk(0, size - 1);
        // Elements the field has no bytes for stay zero. The result is built apart and moved out
        // last, so an error on the way leaves `out` as it was.
        std::vector<T> result(elements);
        size_t copy = std::min(bytes.size(), result.size() * sizeof(T));
        if (copy > 0) std::memcpy(result.data(), bytes.data(), copy);
        out = std::move(result);
    });
}

// An extension worth keeping on a restored file: a few letters or digits.
std::string SafeExtension(const std::string& path) {
    // The text comes from a stored path, so separators, dots and anything else but letters and
    // digits make the whole extension fall away: "png" gives ".png", "p/g" gives nothing. The loop
    // uses unsigned char because isalnum is undefined for negative values.
    std::string ext = win::ExtensionOf(path);
    if (ext.empty() || ext.size() > 8) return {};
    for (unsigned char c : ext)
        if (!std::isalnum(c)) return {};
    return "." + ext;
}

}  // namespace

void PutVectorsChunk(const std::vector<ZGXVector>& vectors, dao::Field& field) {
    PutChunk(vectors, field);
}

void GetVectorsChunk(const dao::Field& field, std::vector<ZGXVector>& vectors) {
    // The extra element is beyond the field's data and so stays zero: a field of 25 bytes fills
    // two of three vectors.
    GetChunk(field, vectors, static_cast<size_t>(GetVectorsChunkCount(field)) + 1);
}

int32_t GetVectorsChunkCount(const dao::Field& field) {
    // 12 bytes, the size of ZGXVector that SceneTypes.h asserts.
    return Count(field, 4.0 * 3.0);
}

void PutSinglesChunk(const std::vector<float>& singles, dao::Field& field) {
    PutChunk(singles, field);
}

void GetSinglesChunk(const dao::Field& field, std::vector<float>& singles) {
    GetChunk(field, singles, static_cast<size_t>(GetSinglesChunkCount(field)));
}

int32_t GetSinglesChunkCount(const dao::Field& field) {
    return Count(field, 4.0);
}

void PutLongsChunk(const std::vector<int32_t>& longs, dao::Field& field) {
    PutChunk(longs, field);
}

void GetLongsChunk(const dao::Field& field, std::vector<int32_t>& longs) {
    GetChunk(field, longs, static_cast<size_t>(GetLongsChunkCount(field)));
}

int32_t GetLongsChunkCount(const dao::Field& field) {
    return Count(field, 4.0);
}

dao::Value VectorsChunkOrNull(const std::vector<ZGXVector>& vectors) {
    return ChunkOrNull(vectors);
}

dao::Value SinglesChunkOrNull(const std::vector<float>& singles) {
    return ChunkOrNull(singles);
}

dao::Value LongsChunkOrNull(const std::vector<int32_t>& longs) {
    return ChunkOrNull(longs);
}

int32_t InsertRow(dao::Database& db, const std::string& table, FieldValues fields) {
    // The two lists run in parallel: names[i] is the field that values[i] goes into.
    std::vector<std::string> names;
    std::vector<dao::Value> values;
    names.reserve(fields.size());
    values.reserve(fields.size());
    // The values are moved on, not copied: a mesh's geometry is among them.
    for (auto& [name, value] : fields) {
        // A field given again keeps its last value, as a row being added does.
        const auto same = [&](const std::string& other) { return com::SameName(other, name); };
        const auto at = std::find_if(names.begin(), names.end(), same);
        if (at != names.end()) {
            // The later value takes the place of the earlier one, so the field keeps its first
            // position: A=1, B=2, A=3 inserts A=3, B=2. Names are compared with com::SameName, not
            // byte for byte.
            values[size_t(at - names.begin())] = std::move(value);
            continue;
        }
        names.push_back(name);
        values.push_back(std::move(value));
    }
    return static_cast<int32_t>(dao::Inserter(db, table, names).Insert(values));
}

void PutAttributesChunk(const ZGXAttributes& record, dao::Field& field) {
    // Goes through a list of one record so that it gets the same layout and closing byte as the
    // arrays.
    PutChunk(std::vector<ZGXAttributes>{record}, field);
}

dao::Value AttributesChunk(const ZGXAttributes& record) {
    return dao::Value(ChunkBytes(std::vector<ZGXAttributes>{record}));
}

void GetAttributesChunk(const dao::Field& field, ZGXAttributes& record) {
    Trapped([&] {
        std::vector<ZGXAttributes> one;
        // Always asks for one element, whatever the field's size: a shorter field leaves the
        // remaining attributes zero, and bytes after the fortieth are ignored.
        GetChunk(field, one, 1);
        // `one` is still empty when the field had nothing to read, which is how the reset is
        // recognised.
        record = one.empty() ? ZGXAttributes{} : one.front();
    });
}

// Unlike the array writers this does not go through Trapped: any error, also one from the field,
// simply becomes false.
bool PutFileChunk(const std::string& path, dao::Field& field) {
    try {
        std::string data;
        if (!win::ReadFile(path, data)) return false;
        // The size with its closing byte must still fit an int32_t, so INT32_MAX - 1 bytes is the
        // largest file taken. An empty file is stored as the closing byte alone.
        if (data.size() >= static_cast<size_t>(INT32_MAX)) return false;
        dao::Bytes buffer(data.size() + 1, 0);
        std::memcpy(buffer.data(), data.data(), data.size());
        field.AppendChunk(buffer);
        return true;
    } catch (...) {
        return false;
    }
}

bool GetFileChunk(std::string& path, const dao::Field& field) {
    // Declared outside the try so that the handler can delete a file already created when a later
    // step throws.
    std::string target;
    try {
        int32_t size = field.FieldSize();
        if (size <= 0) return false;
        dao::Bytes bytes = field.GetChunk(0, size - 1);
        // `path` is read here for its extension alone; the folder and the unique name are chosen
        // by the program.
        target = win::CreateUniqueFile("~ZTR", SafeExtension(path), win::TempFolder());
        if (target.empty()) return false;
        std::string_view data(reinterpret_cast<const char*>(bytes.data()), bytes.size());
        if (!outfile::WriteWhole(target, data)) {
            win::DeleteFile(target);
            return false;
        }
        // Assigned only after the file is completely written, so on failure the caller keeps the
        // old path.
        path = target;
        return true;
    } catch (...) {
        if (!target.empty()) win::DeleteFile(target);
        return false;
    }
}

}  // namespace modDataBase

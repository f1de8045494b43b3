// The material and texture library files: SQLite files through the database
// layer, one table each (Material, Texture), opened for one command at a time
// in a workspace of their own and closed before the command returns.
#pragma once

#include <com/Ref.h>
#include <dao/Dao.h>

#include <array>
#include <cstdint>
#include <string>

namespace libraries {

inline constexpr const char* kMaterialLibraryFilter = "Zintra Material Library (*.ZLM)|*.ZLM";
inline constexpr const char* kTextureLibraryFilter = "Zintra Texture Library (*.ZLT)|*.ZLT";

struct LibraryField {
    const char* name;
    int16_t type;
};
// The Material table's 54 fields in the order a new file lists them.
extern const std::array<LibraryField, 54> kMaterialFields;

// A new material library: an empty Material table with its indexes. Raises
// (3204) when a file is there already.
void CreateMaterialLibraryFile(const std::string& path);
// Creates the Material table, or adds to an existing one the fields it
// lacks (Null in every row). Reports nothing: what cannot be added is absent.
void CreateMaterialTable(dao::Database& database);
// A new texture library: an empty Texture table with its indexes.
void CreateTextureLibraryFile(const std::string& path);

// A library file opened in a workspace of its own ("admin", no password),
// shared, read and write; closed when it goes out of scope.
class LibraryDatabase {
public:
    explicit LibraryDatabase(const std::string& path);
    ~LibraryDatabase();
    LibraryDatabase(const LibraryDatabase&) = delete;
    LibraryDatabase& operator=(const LibraryDatabase&) = delete;

    dao::Database& operator*() { return *database_; }
    dao::Database* operator->() { return database_.Get(); }
    void Close();

private:
    com::Ref<dao::Workspace> workspace_;
    com::Ref<dao::Database> database_;
};

// Clears a read-only mark of the user's own file; any failure is ignored.
void ClearReadOnly(const std::string& path);
// Whether a regular file exists at the path.
bool FileExists(const std::string& path);

}  // namespace libraries

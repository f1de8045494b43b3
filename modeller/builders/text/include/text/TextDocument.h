// The text object's source fields of a Mesh row: read from the builder
// document into the window's state, written into the scene's row when the
// object is saved.
#pragma once

#include "text/TextState.h"

#include <dao/Dao.h>

#include <string>

namespace text {

// Reads the first Mesh row into `state`, appending to its point lists. A
// Null parameter takes the default of a new object. Malformed control
// points: false, and `state` is untouched. The stored text goes to `text`
// for the caller to set last.
bool ReadTextRow(const dao::Recordset& row, TextState& state, std::string& text);
bool LoadTextDocument(const std::string& path, TextState& state, std::string& text);

// The name stored for the text: the text itself, "Text Object" when empty.
std::string StoredName(const TextState& state);

// Writes every source field of the state into a row in Edit.
void WriteTextFields(const TextState& state, dao::Recordset& row);

}  // namespace text

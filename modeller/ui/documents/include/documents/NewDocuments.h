// New documents from a kept copy: every new document of a kind is the same
// file, so the first one a program makes is kept in the user's cache folder
// and later ones are copies of it, instead of building the tables, fields,
// indexes and default rows again at each start.
//
// The kept copy is named for what made it (the code that builds documents
// and the database library, by their files' sizes and times) and for its own
// content's hash: a copy made by another build, or one that was changed or
// cut short on disk, is never used; it is deleted and made again.
#pragma once

#include <cstdint>
#include <string>

namespace documents {

enum class NewDocumentSource { Made, Copied };

// Replaces any file at `path` with a new closed document of the file type,
// as modDocumentCreation::CreateDocumentDatabase makes it, and says where
// it came from. `keptFolder` is where the copies are kept (made when
// missing); a folder that cannot be used only means the document is made.
// Fails as CreateDocumentDatabase does.
NewDocumentSource MakeNewDocument(const std::string& path, int32_t fileType,
                                  const std::string& keptFolder);

// The folder of the kept copies under the program's temporary folder (in
// the user's cache folder, reachable only by the user).
std::string KeptDocumentsFolder();

}  // namespace documents

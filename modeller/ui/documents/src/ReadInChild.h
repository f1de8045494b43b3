// The model library stops the whole process (an assertion's abort, in
// release builds too) on some damaged files and offers no way to catch
// that, and may never end on others: a file from elsewhere is read by the
// reader program in a process of its own, started fresh, with a limit in
// step with the file's size. The reader hands the scene back in the
// library's own binary form, which the program reads back as it is: the
// file is read once.
#pragma once

#include "documents/ReaderMemory.h"

#include <chrono>
#include <cstddef>
#include <optional>
#include <string>

namespace documents {

struct LibraryRead {
    std::string path;
    unsigned steps = 0;  // the library's post-processing
    double scale = 1.0;  // for its global scaling
    // The bytes to read in place of the file's, and the kind they are of.
    std::optional<std::string> bytes;
    std::string hint;
    // What bears on the reader's memory bound besides the size.
    reader::Contents contents;
};

// The size of what the reader reads: the bytes given, or the file's.
size_t ReadSize(const LibraryRead& read);

// The time the reader is given for a file of `size` bytes and `contents`.
std::chrono::milliseconds ReadLimit(size_t size, const reader::Contents& contents = {});

// The reader program beside the program or the converter; "" when missing.
std::string ReaderPath();

// Reads `read` with the program `reader`, killed when `limit` passes or with
// this process, its memory and its answer bounded in step with the read's
// size and contents within a share of the machine's memory. True with
// the scene in the library's binary form in `scene`; false with why: the
// library's reason for refusing the file, or how the reader stopped, ran
// out of memory or time, or why none could be started. Called on a thread
// that outlives the read: the reader ends with the thread that started it.
bool ReadInChild(const LibraryRead& read, const std::string& reader,
                 std::chrono::milliseconds limit, std::string* scene, std::string* why);

}  // namespace documents

// For tests: load notes kept in a file, as the program's settings keep them
// between starts.
#pragma once

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "com/CheckLibrary.h"

namespace com::testing {

class FileNotes final : public LoadNotes {
public:
    explicit FileNotes(std::filesystem::path file)
        : file_(std::move(file)), left_(NoteOfEndedLoad([this] { return ReadNoteFile(file_); })) {}
    std::string Left() override { return left_; }
    int Note(const std::string& note) override {
        if (!note.empty()) return WriteNoteFile(file_.string(), note);
        std::error_code ignored;
        std::filesystem::remove(file_, ignored);
        return -1;
    }
    std::string Stored() const {
        std::ifstream in(file_);
        return {std::istreambuf_iterator<char>(in), {}};
    }

private:
    std::filesystem::path file_;
    std::string left_;
};

}  // namespace com::testing

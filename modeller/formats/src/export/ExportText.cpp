#include "formats/ExportText.h"

#include <com/Error.h>
#include <program/WriteFailure.h>
#include <win/Files.h>

#include <outfile/Output.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <cstdio>
#include <cstring>
#include <memory>

namespace formats {

namespace {

constexpr int32_t kPathFileAccess = 75;
constexpr int32_t kDiskFull = 61;

[[noreturn]] void Fail(int32_t number, const std::string& source, const std::string& path,
                       const std::string& why) {
    com::Raise(number, source, program::CouldNotWrite(path, why));
}

void WriteAll(const std::string& path, const std::string& text, const std::string& source,
              const std::string& target) {
    std::FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) Fail(kPathFileAccess, source, target, std::strerror(errno));
    const bool written =
        std::fwrite(text.data(), 1, text.size(), f) == text.size() && std::fflush(f) == 0;
    const int error = errno;
    if (std::fclose(f) != 0 || !written)
        Fail(error == ENOSPC ? kDiskFull : kPathFileAccess, source, target,
             std::strerror(written ? errno : error));
}

}  // namespace

ExportText& ExportText::operator<<(int32_t value) {
    char digits[16];
    const auto end = std::to_chars(digits, digits + sizeof digits, value).ptr;
    text_.append(digits, end);
    return *this;
}

namespace {

// Puts the staged texts of `outs` in place together, as WriteExportFiles says.
void PutInPlace(const std::vector<std::unique_ptr<outfile::Output>>& outs,
                const std::string& source) {
    // A second link to each old file that is replaced, so that a rename
    // failing after the first has gone through can put the earlier ones back.
    // A file written in place (a pipe, a device, a second link) has no old
    // one to put back and is never removed.
    std::vector<std::string> kept(outs.size());
    for (size_t i = 0; i < outs.size(); ++i) {
        if (!outs[i]->Staged()) continue;
        const std::string old = outs[i]->StagedPath() + ".old";
        if (::link(outs[i]->Path().c_str(), old.c_str()) == 0) kept[i] = old;
    }
    auto dropKept = [&] {
        for (const auto& old : kept)
            if (!old.empty()) ::unlink(old.c_str());
    };
    for (size_t i = 0; i < outs.size(); ++i) {
        if (outs[i]->Commit()) continue;
        for (size_t j = 0; j < i; ++j) {
            if (!kept[j].empty() && ::rename(kept[j].c_str(), outs[j]->Path().c_str()) == 0)
                kept[j].clear();
            else if (kept[j].empty() && outs[j]->Staged())
                ::unlink(outs[j]->Path().c_str());
        }
        dropKept();
        Fail(kPathFileAccess, source, outs[i]->Name(), outs[i]->Reason());
    }
    dropKept();
}

std::unique_ptr<outfile::Output> Open(const std::string& path, const std::string& source) {
    auto out = std::make_unique<outfile::Output>(path, outfile::Options{.byName = true});
    if (!out->IsOpen()) Fail(kPathFileAccess, source, path, out->Reason());
    return out;
}

}  // namespace

void WriteExportFiles(const std::vector<std::pair<std::string, const ExportText*>>& files,
                      const std::string& source) {
    std::vector<std::unique_ptr<outfile::Output>> outs;
    for (const auto& [path, text] : files) {
        outs.push_back(Open(path, source));
        WriteAll(outs.back()->StagedPath(), text->Text(), source, path);
    }
    PutInPlace(outs, source);
}

bool WriteExportFiles(const std::string& path, const ExportText& text,
                      const std::function<SideFiles(const std::string& written)>& sides,
                      const std::string& source) {
    std::vector<std::unique_ptr<outfile::Output>> outs;
    outs.push_back(Open(path, source));
    const bool beside = outs.back()->Seekable();
    const SideFiles side = beside ? sides(outs.back()->Path()) : SideFiles{};
    WriteAll(outs.back()->StagedPath(), side.head + text.Text(), source, path);
    for (const auto& [name, sideText] : side.files) {
        outs.push_back(Open(name, source));
        WriteAll(outs.back()->StagedPath(), sideText->Text(), source, name);
    }
    PutInPlace(outs, source);
    return beside;
}

}  // namespace formats

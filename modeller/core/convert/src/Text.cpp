#include "Text.h"

#include "convert/Model.h"
#include "convert/Readers.h"
#include "convert/Writers.h"

#include <com/MessageText.h>
#include <com/WholeFile.h>

#include <zlib.h>

#include <algorithm>
#include <cstring>
#include <filesystem>

namespace convert {

namespace fs = std::filesystem;

namespace {

std::string Inflate(const std::string& packed) {
    z_stream z{};
    if (inflateInit2(&z, 16 + MAX_WBITS) != Z_OK) throw BadFile("the file cannot be inflated");
    std::string out;
    z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(packed.data()));
    z.avail_in = static_cast<uInt>(packed.size());
    int rc = Z_OK;
    char buffer[1 << 16];
    while (rc != Z_STREAM_END) {
        z.next_out = reinterpret_cast<Bytef*>(buffer);
        z.avail_out = sizeof buffer;
        rc = inflate(&z, Z_NO_FLUSH);
        if (rc != Z_OK && rc != Z_STREAM_END) {
            inflateEnd(&z);
            throw BadFile("the compressed file is damaged");
        }
        const size_t got = sizeof buffer - z.avail_out;
        if (out.size() + got > kMaxText) {
            inflateEnd(&z);
            throw Unimportable("the compressed file inflates past " +
                               std::to_string(kMaxText >> 20) + " MiB");
        }
        out.append(buffer, got);
        if (rc != Z_STREAM_END && got == 0 && z.avail_in == 0) {
            inflateEnd(&z);
            throw BadFile("the compressed file is cut short");
        }
    }
    inflateEnd(&z);
    return out;
}

}  // namespace

std::string ReadModelFile(const std::string& path, uint64_t most, uint64_t count) {
    com::WholeFile file = com::ReadFileStart(path, most, count);
    const std::string shown = com::DisplayPath(path);
    switch (file.ending) {
        case com::WholeFile::End::Read:
            return std::move(file.bytes);
        case com::WholeFile::End::NotRegular:
            throw Unreadable(shown + " is not a regular file");
        case com::WholeFile::End::TooLarge:
            throw Unreadable(shown + " is too large to read: more than " +
                             std::to_string(most >> 20) + " MiB");
        case com::WholeFile::End::CannotOpen:
        case com::WholeFile::End::ReadError:
            break;
    }
    throw Unreadable("Cannot read " + shown + ": " + std::strerror(file.error));
}

std::string ReadText(const std::string& path) {
    std::string text = ReadModelFile(path, kMaxText);
    if (text.size() >= 2 && static_cast<unsigned char>(text[0]) == 0x1f &&
        static_cast<unsigned char>(text[1]) == 0x8b)
        text = Inflate(text);
    if (text.rfind("\xEF\xBB\xBF", 0) == 0) text.erase(0, 3);
    return text;
}

std::string ResolveInside(const std::string& within, const std::string& from,
                          const std::string& name) {
    std::string n = name;
    std::replace(n.begin(), n.end(), '\\', '/');
    if (n.rfind("file:", 0) == 0 && n.find("//") != 5) n.erase(0, 5);
    if (n.empty() || n.find(':') != std::string::npos || n[0] == '/') return {};
    std::error_code ec;
    const fs::path root = fs::weakly_canonical(within.empty() ? "." : within, ec);
    if (ec) return {};
    const fs::path full = fs::weakly_canonical(fs::path(from.empty() ? "." : from) / n, ec);
    if (ec) return {};
    const auto [r, f] = std::mismatch(root.begin(), root.end(), full.begin(), full.end());
    if (r != root.end()) return {};
    return full.string();
}

std::string ObjTextureName(const Model& model, const std::string& texture) {
    if (ResolveInside(model.textureFolder, model.textureFolder, texture).empty())
        return TextureName(texture);
    std::string relative = texture;
    std::replace(relative.begin(), relative.end(), '\\', '/');
    return relative;
}

}  // namespace convert

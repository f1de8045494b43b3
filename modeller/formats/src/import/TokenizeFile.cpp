#include "formats/ImportTokens.h"

#include <com/Error.h>
#include <com/MessageText.h>
#include <com/WholeFile.h>
#include <convert/Messages.h>
#include <convert/Readers.h>
#include <util/FileNumbers.h>
#include <win/Prompt.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstring>

namespace formats::modImport {

namespace {

char LowerChar(char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

bool CaseBlindEqual(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    if (a == b) return true;
    for (size_t i = 0; i < a.size(); ++i)
        if (LowerChar(a[i]) != LowerChar(b[i])) return false;
    return true;
}

// Equal for words that are equal without regard to case: every byte is
// hashed with the bit that tells an ASCII letter's case set.
uint64_t CaseBlindHash(std::string_view s) {
    constexpr uint64_t kCase = 0x2020202020202020ull, kMix = 0x9e3779b97f4a7c15ull;
    uint64_t h = s.size() * kMix;
    size_t i = 0;
    for (; i + 8 <= s.size(); i += 8) {
        uint64_t w;
        std::memcpy(&w, s.data() + i, 8);
        h = (h ^ (w | kCase)) * kMix;
        h ^= h >> 29;
    }
    uint64_t w = 0;
    for (size_t k = 0; i < s.size(); ++i, ++k)
        w |= uint64_t(static_cast<unsigned char>(s[i]) | 0x20) << (8 * k);
    h = (h ^ w) * kMix;
    return h ^ (h >> 32);
}

// Distinct words are found through an open-addressing table of word
// numbers: a file of numbers has hundreds of thousands of them.
class Builder {
public:
    // Sized for a text of `bytes`: a token takes two bytes at least. The
    // table grows with the words: one larger than needed is slower to walk.
    Builder(TokenList& list, size_t bytes) : list_(list) {
        list_.tokens.reserve(bytes / 4);
        Resize(1024);
    }
    void Add(std::string_view token) {
        if (token.empty()) return;
        const uint64_t hash = CaseBlindHash(token);
        const uint32_t tag = static_cast<uint32_t>(hash >> 32);
        for (size_t at = hash & mask_;; at = (at + 1) & mask_) {
            Slot& slot = slots_[at];
            if (slot.word < 0) {
                slot = {tag, static_cast<int32_t>(list_.words.size())};
                list_.tokens.push_back(slot.word);
                list_.words.emplace_back(token);
                if (list_.words.size() * 2 > slots_.size()) Resize(slots_.size() * 2);
                return;
            }
            if (slot.tag == tag && CaseBlindEqual(list_.words[size_t(slot.word)], token)) {
                list_.tokens.push_back(slot.word);
                return;
            }
        }
    }
    void EndOfLine() { list_.tokens.push_back(TokenList::kEOL); }

private:
    struct Slot {
        uint32_t tag = 0;  // the hash's high half
        int32_t word = -1;
    };

    void Resize(size_t size) {
        slots_.assign(size, Slot{});
        mask_ = size - 1;
        for (size_t w = 0; w < list_.words.size(); ++w) {
            const uint64_t hash = CaseBlindHash(list_.words[w]);
            size_t at = hash & mask_;
            while (slots_[at].word >= 0) at = (at + 1) & mask_;
            slots_[at] = {static_cast<uint32_t>(hash >> 32), static_cast<int32_t>(w)};
        }
    }

    TokenList& list_;
    std::vector<Slot> slots_;
    size_t mask_ = 0;
};

bool IsSeparator(char c) {
    return c == ' ' || c == ';' || c == '\b' || c == '\t';
}

// One line without its end; true when a quote stayed open.
bool TokenizeLine(std::string_view line, std::string_view marker, Builder& out) {
    size_t start = 0;  // of the pending token's text in the line
    std::string joined;
    auto flush = [&](size_t end) { out.Add(line.substr(start, end - start)); };
    for (size_t i = 0; i < line.size(); ++i) {
        const char c = line[i];
        if (c == marker[0] && line.compare(i, marker.size(), marker) == 0) {
            flush(i);
            return false;
        }
        if (c == '"') {
            joined.assign(line.substr(start, i - start));
            const size_t close = line.find('"', i + 1);
            const size_t end = close == std::string_view::npos ? line.size() : close;
            joined.append(line.substr(i + 1, end - i - 1));
            out.Add(joined);
            if (close == std::string_view::npos) return true;
            i = close;
            start = close + 1;
        } else if (IsSeparator(c)) {
            flush(i);
            start = i + 1;
        }
    }
    flush(line.size());
    return false;
}

// The largest text file read, as for the DirectX reader: its tokens take as
// much again, and a sparse or endless file is refused before it is read.
constexpr uint64_t kMostText = uint64_t(1) << 30;

[[noreturn]] void RaiseErrno(const std::string& fileName, int error) {
    com::Raise(error == ENOENT ? 53 : 75, kSource,
               "Cannot read " + com::DisplayPath(fileName) + ": " + std::strerror(error));
}

}  // namespace

std::string ReadRegularFile(const std::string& fileName) {
    // A file that shrank while read gives what was there.
    com::WholeFile file = com::ReadWholeFile(fileName, kMostText);
    switch (file.ending) {
        case com::WholeFile::End::Read:
            break;
        case com::WholeFile::End::TooLarge:
            com::Raise(75, kSource,
                       com::DisplayPath(fileName) + " is too large to read: more than " +
                           std::to_string(kMostText >> 20) + " MiB");
        case com::WholeFile::End::NotRegular:
            RaiseInvalid(kSource, com::DisplayPath(fileName) + " is not a regular file");
        case com::WholeFile::End::CannotOpen:
        case com::WholeFile::End::ReadError:
            RaiseErrno(fileName, file.error);
    }
    return std::move(file.bytes);
}

const std::string& TokenList::Text(size_t i) const {
    static const std::string empty;
    return tokens[i] == kEOL ? empty : words[static_cast<size_t>(tokens[i])];
}

int32_t TokenList::LineOf(size_t i) const {
    const auto after = std::upper_bound(lineStarts.begin(), lineStarts.end(), i);
    return int32_t(std::max<std::ptrdiff_t>(after - lineStarts.begin(), 1));
}

TokenList TokenizeText(std::string_view text, bool addEOL, std::string_view commentMarker,
                       bool& unterminatedQuote) {
    TokenList list;
    Builder out(list, text.size());
    unterminatedQuote = false;
    size_t start = 0;
    while (start < text.size()) {
        list.lineStarts.push_back(list.tokens.size());
        size_t end = start;
        while (end < text.size() && text[end] != '\n' && text[end] != '\r') ++end;
        if (TokenizeLine(text.substr(start, end - start), commentMarker, out))
            unterminatedQuote = true;
        if (addEOL) out.EndOfLine();
        // CR, LF and CRLF each end one line.
        start = end;
        if (start < text.size() && text[start] == '\r') ++start;
        if (start < text.size() && text[start] == '\n' && (start == end || text[end] == '\r'))
            ++start;
    }
    return list;
}

TokenList TokenizeFile(const std::string& fileName, bool addEOL, std::string_view commentMarker) {
    bool unterminated = false;
    TokenList list = TokenizeText(ReadRegularFile(fileName), addEOL, commentMarker, unterminated);
    if (unterminated) win::MsgBox(kEndQuoteMessage, win::vbOKOnly);
    return list;
}

int32_t GetNumberType(std::string_view text) {
    return util::FileNumberType(text);
}

float ParseSingle(std::string_view text) {
    const std::optional<float> value = util::ParseFileSingle(text);
    if (!value) com::Raise(kTypeMismatch, kSource, Quoted(text) + " is no number");
    return *value;
}

bool IsWord(std::string_view token, std::string_view keyword) {
    return CaseBlindEqual(token, keyword);
}

std::string Quoted(std::string_view text) {
    constexpr size_t kShown = com::kQuotedLength;
    static const char* const hex = "0123456789ABCDEF";
    std::string out = "'";
    size_t shown = 0, i = 0;
    for (; i < text.size() && shown < kShown; ++shown) {
        const auto b = static_cast<unsigned char>(text[i]);
        if (b >= 0x20 && b < 0x7F) {
            if (b == '\\') out += '\\';
            out += char(b);
            ++i;
        } else if (const size_t n = b >= 0x80 ? com::Utf8Length(text, i) : 0) {
            out.append(text.substr(i, n));
            i += n;
        } else {
            out += "\\x";
            out += hex[b >> 4];
            out += hex[b & 15];
            ++i;
        }
    }
    if (i < text.size()) out += "...";
    return out + "'";
}

void RaiseInvalid(const std::string& source, const std::string& why) {
    com::Raise(kInvalidFileFormat, source, "Invalid File Format: " + why);
}

void RaiseNotImported(const std::string& source, const std::string& why) {
    com::Raise(kNotImported, source, "The file was not imported: " + why);
}

void CheckObjectCount(const std::string& source, size_t made) {
    static_assert(kMaxObjects == convert::kMaxObjects);
    if (made >= kMaxObjects) RaiseNotImported(source, convert::TooManyObjects());
}

}  // namespace formats::modImport

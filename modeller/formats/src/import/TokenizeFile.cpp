#include "formats/ImportTokens.h"

#include <com/Error.h>
#include <util/FileNumbers.h>
#include <win/Prompt.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <deque>
#include <unordered_map>

namespace formats::modImport {

namespace {

char LowerChar(char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

// The word table's keys compare and hash without regard to case.
struct CaseBlindHash {
    size_t operator()(std::string_view s) const noexcept {
        size_t h = 1469598103934665603ull;
        for (char c : s) h = (h ^ static_cast<unsigned char>(LowerChar(c))) * 1099511628211ull;
        return h;
    }
};
struct CaseBlindEqual {
    bool operator()(std::string_view a, std::string_view b) const noexcept {
        if (a.size() != b.size()) return false;
        for (size_t i = 0; i < a.size(); ++i)
            if (LowerChar(a[i]) != LowerChar(b[i])) return false;
        return true;
    }
};

// Tokens are views of the text while they can be; a quoted token, which
// may join text around it, is kept in `owned`.
class Builder {
public:
    // Sized for a text of `bytes`: a token takes two bytes at least, and
    // numbers make many distinct words.
    Builder(TokenList& list, size_t bytes) : list_(list) {
        list_.tokens.reserve(bytes / 4);
        table_.reserve(bytes / 16);
    }
    void Add(std::string_view token) {
        if (token.empty()) return;
        auto found = table_.find(token);
        if (found == table_.end()) {
            found = table_.emplace(token, static_cast<int32_t>(list_.words.size())).first;
            list_.words.emplace_back(token);
        }
        list_.tokens.push_back(found->second);
    }
    // A token built from pieces; its key must outlive the table.
    void AddOwned(std::string& pending) {
        if (pending.empty()) return;
        if (table_.find(pending) == table_.end()) {
            owned_.push_back(pending);
            Add(owned_.back());
        } else {
            Add(pending);
        }
        pending.clear();
    }
    void EndOfLine() { list_.tokens.push_back(TokenList::kEOL); }

private:
    TokenList& list_;
    std::deque<std::string> owned_;
    std::unordered_map<std::string_view, int32_t, CaseBlindHash, CaseBlindEqual> table_;
};

bool IsSeparator(char c) {
    return c == ' ' || c == ';' || c == '\b' || c == '\t';
}

// One line without its end; true when a quote stayed open. The line (and
// so every view of it) lives as long as the tokenizing.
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
            out.AddOwned(joined);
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

[[noreturn]] void RaiseErrno(const std::string& fileName) {
    const int error = errno;
    com::Raise(error == ENOENT ? 53 : 75, kSource,
               "Cannot read " + fileName + ": " + std::strerror(error));
}

std::string ReadRegularFile(const std::string& fileName) {
    // Non-blocking, so that a FIFO does not wait for a writer before it is
    // refused.
    const int fd = ::open(fileName.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) RaiseErrno(fileName);
    struct Close {
        int fd;
        ~Close() { ::close(fd); }
    } closer{fd};
    struct stat st {};
    if (::fstat(fd, &st) != 0) RaiseErrno(fileName);
    if (!S_ISREG(st.st_mode)) RaiseInvalid(kSource, fileName + " is not a regular file");
    std::string data(static_cast<size_t>(st.st_size), '\0');
    size_t got = 0;
    while (got < data.size()) {
        const ssize_t n = ::read(fd, data.data() + got, data.size() - got);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) RaiseErrno(fileName);
        if (n == 0) break;  // shrank while read: what was there
        got += static_cast<size_t>(n);
    }
    data.resize(got);
    return data;
}

}  // namespace

const std::string& TokenList::Text(size_t i) const {
    static const std::string empty;
    return tokens[i] == kEOL ? empty : words[static_cast<size_t>(tokens[i])];
}

TokenList TokenizeText(std::string_view text, bool addEOL, std::string_view commentMarker,
                       bool& unterminatedQuote) {
    TokenList list;
    Builder out(list, text.size());
    unterminatedQuote = false;
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find_first_of("\r\n", start);
        if (end == std::string_view::npos) end = text.size();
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
    if (!value) com::Raise(kTypeMismatch, kSource, "'" + std::string(text) + "' is no number");
    return *value;
}

bool IsWord(std::string_view token, std::string_view keyword) {
    return CaseBlindEqual()(token, keyword);
}

void RaiseInvalid(const std::string& source, const std::string& why) {
    com::Raise(kInvalidFileFormat, source, "Invalid File Format: " + why);
}

}  // namespace formats::modImport

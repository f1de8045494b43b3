#include "formats/ImportTokens.h"

#include <com/Error.h>
#include <util/FileNumbers.h>
#include <win/Prompt.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <unordered_map>

namespace formats::modImport {

namespace {

std::string Lower(std::string_view s) {
    std::string out(s);
    for (char& c : out)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return out;
}

class Builder {
public:
    explicit Builder(TokenList& list) : list_(list) {}
    void Flush(std::string& pending) {
        if (pending.empty()) return;
        auto [it, added] =
            table_.try_emplace(Lower(pending), static_cast<int32_t>(list_.words.size()));
        if (added) list_.words.push_back(pending);
        list_.tokens.push_back(it->second);
        pending.clear();
    }
    void EndOfLine() { list_.tokens.push_back(TokenList::kEOL); }

private:
    TokenList& list_;
    std::unordered_map<std::string, int32_t> table_;
};

bool IsSeparator(char c) {
    return c == ' ' || c == ';' || c == '\b' || c == '\t';
}

// One line without its end; true when a quote stayed open.
bool TokenizeLine(std::string_view line, std::string_view marker, Builder& out) {
    std::string pending;
    for (size_t i = 0; i < line.size(); ++i) {
        const char c = line[i];
        if (line.compare(i, marker.size(), marker) == 0) break;
        if (c == '"') {
            const size_t close = line.find('"', i + 1);
            pending.append(line.substr(
                i + 1, close == std::string_view::npos ? std::string_view::npos : close - i - 1));
            out.Flush(pending);
            if (close == std::string_view::npos) return true;
            i = close;
        } else if (IsSeparator(c)) {
            out.Flush(pending);
        } else {
            pending.push_back(c);
        }
    }
    out.Flush(pending);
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
    Builder out(list);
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
    return token.size() == keyword.size() && Lower(token) == Lower(keyword);
}

void RaiseInvalid(const std::string& source, const std::string& why) {
    com::Raise(kInvalidFileFormat, source, "Invalid File Format: " + why);
}

}  // namespace formats::modImport

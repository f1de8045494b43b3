// What the checker program's keeper tells the program about one trial, on
// its descriptor 3: "s <pid>\n" as soon as the trial's process is started
// (its number is also its process group's), then, once the trial and all it
// started have ended, "<kind> <number> <overflow> <size>\n" and the
// answer's bytes.
#pragma once

#include <charconv>
#include <cstddef>
#include <string>

namespace com::trial {

// More than a whole answer (the loader's text) never comes from a trial.
constexpr size_t kMostSaid = 4096;

struct Report {
    enum Kind : char {
        Ended = 'x',      // the trial's process ended; `number` is its wait status
        TimedOut = 't',   // the limit passed first
        NoProcess = 'n',  // no trial process could be started; `number` is the errno
        Unsent = 'u'      // the trial ended without sending its answer; `number` is the errno
    };
    Kind kind = NoProcess;
    long number = 0;
    bool overflow = false;  // the answer pipe carried more than kMostSaid
    std::string said;       // what reached the answer pipe, up to kMostSaid
};

inline std::string EncodeStarted(long trial) {
    return "s " + std::to_string(trial) + "\n";
}

// Takes a whole start line off the front of `text`, with the trial's number;
// false, `text` as it was, while none is there whole.
inline bool TakeStarted(std::string* text, long* trial) {
    const size_t end = text->find('\n');
    if (text->size() < 2 || text->compare(0, 2, "s ") != 0 || end == std::string::npos)
        return false;
    long number = 0;
    auto [last, ec] = std::from_chars(text->data() + 2, text->data() + end, number);
    if (ec != std::errc() || last != text->data() + end || number <= 0) return false;
    *trial = number;
    text->erase(0, end + 1);
    return true;
}

inline std::string Encode(const Report& r) {
    return std::string(1, char(r.kind)) + " " + std::to_string(r.number) + " " +
           (r.overflow ? "1" : "0") + " " + std::to_string(r.said.size()) + "\n" + r.said;
}

// Whether `text` is one whole report.
inline bool Decode(const std::string& text, Report* r) {
    const size_t end = text.find('\n');
    if (end == std::string::npos || end < 7) return false;
    const char kind = text[0];
    if (kind != Report::Ended && kind != Report::TimedOut && kind != Report::NoProcess &&
        kind != Report::Unsent)
        return false;
    if (text[1] != ' ') return false;
    const char* p = text.data() + 2;
    const char* last = text.data() + end;
    long number = 0;
    size_t size = 0;
    auto [afterNumber, e1] = std::from_chars(p, last, number);
    if (e1 != std::errc() || afterNumber + 3 >= last || afterNumber[0] != ' ' ||
        (afterNumber[1] != '0' && afterNumber[1] != '1') || afterNumber[2] != ' ')
        return false;
    auto [afterSize, e2] = std::from_chars(afterNumber + 3, last, size);
    if (e2 != std::errc() || afterSize != last || size > kMostSaid || text.size() != end + 1 + size)
        return false;
    r->kind = Report::Kind(kind);
    r->number = number;
    r->overflow = afterNumber[1] == '1';
    r->said = text.substr(end + 1);
    return true;
}

}  // namespace com::trial

#include "Dates.h"

#include <cctype>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "com/Names.h"
#include "win/Clock.h"

namespace script::detail {

namespace {

constexpr int64_t Epoch1970 = 25569;            // 1 January 1970 as a date
constexpr double FirstDate = -657434;           // 1 January 100
constexpr double LastDate = 2958465.999994213;  // 31 December 9999 23:59:59

[[noreturn]] void Invalid() {
    Fail(com::err::InvalidProcedureCall);
}

// Days since 1 January 1970 from a civil date (Howard Hinnant's algorithm).
int64_t DaysFromCivil(int64_t y, int64_t m, int64_t d) {
    y -= m <= 2;
    const int64_t era = (y >= 0 ? y : y - 399) / 400;
    const int64_t yoe = y - era * 400;
    const int64_t doy = (153 * (m > 2 ? m - 3 : m + 9) + 2) / 5 + d - 1;
    const int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + doe - 719468;
}

bool IsLeap(int64_t y) {
    return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0;
}

int DaysInMonth(int64_t y, int m) {
    static constexpr int days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    return m == 2 && IsLeap(y) ? 29 : days[m - 1];
}

// Seconds on one line from 30 December 1899 00:00, and back.
double Linear(double date) {
    double days = std::trunc(date);
    return (days + std::fabs(date - days)) * 86400.0;
}

double FromLinear(double seconds) {
    double days = std::floor(seconds / 86400.0);
    double fraction = seconds / 86400.0 - days;
    return days < 0 ? days - fraction : days + fraction;
}

// A date's parts, to the nearest second.
struct Parts {
    int64_t year;
    int month, day, hour, minute, second;
    int64_t dayNumber;  // days since 30 December 1899
    int weekday;        // 1 Sunday ... 7 Saturday
};

Parts Split(double date) {
    auto seconds = static_cast<int64_t>(std::llround(Linear(date)));
    Parts p{};
    p.dayNumber = seconds >= 0 ? seconds / 86400 : -((-seconds + 86399) / 86400);
    int64_t time = seconds - p.dayNumber * 86400;
    p.hour = static_cast<int>(time / 3600);
    p.minute = static_cast<int>(time / 60 % 60);
    p.second = static_cast<int>(time % 60);
    int year = 0;
    com::CivilFromDays(p.dayNumber - Epoch1970, year, p.month, p.day);
    p.year = year;
    // 30 December 1899 was a Saturday.
    p.weekday = static_cast<int>(((p.dayNumber + 6) % 7 + 7) % 7) + 1;
    return p;
}

int64_t DayNumber(int64_t y, int64_t m, int64_t d) {
    return DaysFromCivil(y, m, d) + Epoch1970;
}

// Two-digit years as VBScript reads them.
int64_t FullYear(int64_t y) {
    if (y >= 0 && y < 30) return y + 2000;
    if (y >= 30 && y < 100) return y + 1900;
    return y;
}

const char* const monthNames[] = {"January",   "February", "March",    "April",
                                  "May",       "June",     "July",     "August",
                                  "September", "October",  "November", "December"};
const char* const dayNames[] = {"Sunday",   "Monday", "Tuesday", "Wednesday",
                                "Thursday", "Friday", "Saturday"};

// ---- reading dates ----

struct Piece {
    bool number = false;
    int64_t value = 0;
    size_t digits = 0;
    std::string word;
    char after = 0;  // the separator that follows
};

int MonthOf(const std::string& word) {
    if (word.size() < 3) return 0;
    for (int i = 0; i < 12; ++i) {
        std::string name = com::LowerAscii(monthNames[i]);
        if (name.compare(0, word.size(), word) == 0 ||
            (word.size() == 3 && name.rfind(word, 0) == 0))
            return i + 1;
    }
    return 0;
}

bool IsDayName(const std::string& word) {
    if (word.size() < 3) return false;
    for (const char* d : dayNames)
        if (com::LowerAscii(d).rfind(word, 0) == 0) return true;
    return false;
}

}  // namespace

bool ParseDate(std::string_view text, double& out) {
    if (text.size() > 256) return false;
    std::vector<Piece> pieces;
    for (size_t i = 0; i < text.size();) {
        char c = text[i];
        if (std::isdigit(static_cast<unsigned char>(c))) {
            Piece p;
            p.number = true;
            while (i < text.size() && std::isdigit(static_cast<unsigned char>(text[i]))) {
                if (++p.digits > 9) return false;
                p.value = p.value * 10 + (text[i++] - '0');
            }
            pieces.push_back(p);
        } else if (std::isalpha(static_cast<unsigned char>(c))) {
            Piece p;
            while (i < text.size() && std::isalpha(static_cast<unsigned char>(text[i])))
                p.word += static_cast<char>(std::tolower(static_cast<unsigned char>(text[i++])));
            pieces.push_back(p);
        } else if (c == ' ' || c == '\t' || c == ',' || c == '/' || c == '-' || c == '.' ||
                   c == ':') {
            if (!pieces.empty() && c != ' ' && c != '\t') {
                if (pieces.back().after && pieces.back().after != ' ') return false;
                pieces.back().after = c;
            } else if (!pieces.empty() && !pieces.back().after) {
                pieces.back().after = ' ';
            }
            ++i;
        } else {
            return false;
        }
    }
    // The time: numbers joined by ':', then AM or PM.
    bool hasTime = false;
    int64_t hour = 0, minute = 0, second = 0;
    std::vector<Piece> date;
    for (size_t i = 0; i < pieces.size(); ++i) {
        const Piece& p = pieces[i];
        bool startsTime = p.number && p.after == ':';
        bool hourAlone = p.number && i + 1 < pieces.size() && !pieces[i + 1].number &&
                         (pieces[i + 1].word == "am" || pieces[i + 1].word == "pm" ||
                          pieces[i + 1].word == "a" || pieces[i + 1].word == "p");
        if ((startsTime || hourAlone) && !hasTime) {
            hasTime = true;
            int64_t parts[3] = {p.value, 0, 0};
            size_t n = 1;
            while (n < 3 && i + 1 < pieces.size() && pieces[i].after == ':' &&
                   pieces[i + 1].number) {
                parts[n++] = pieces[++i].value;
            }
            if (pieces[i].after == ':') return false;
            hour = parts[0];
            minute = parts[1];
            second = parts[2];
            if (i + 1 < pieces.size() && !pieces[i + 1].number) {
                const std::string& w = pieces[i + 1].word;
                if (w == "am" || w == "a" || w == "pm" || w == "p") {
                    if (hour < 1 || hour > 12) return false;
                    bool pm = w[0] == 'p';
                    hour = hour % 12 + (pm ? 12 : 0);
                    ++i;
                }
            }
            if (hour > 23 || minute > 59 || second > 59) return false;
            continue;
        }
        date.push_back(p);
    }
    // The date: up to three numbers and at most one month name.
    int month = 0;
    std::vector<const Piece*> numbers;
    for (const Piece& p : date) {
        if (p.number) {
            numbers.push_back(&p);
        } else if (int m = MonthOf(p.word); m && !month) {
            month = m;
        } else if (!IsDayName(p.word)) {
            return false;
        }
    }
    if (numbers.size() > 3 || (month && numbers.size() > 2)) return false;
    if (numbers.empty() && !month) {
        if (!hasTime) return false;
        out = (hour * 3600 + minute * 60 + second) / 86400.0;
        return true;
    }
    int64_t y = 0, m = month, d = 1;
    auto isYear = [](const Piece* p) { return p->digits >= 3 || p->value > 31; };
    if (month) {
        if (numbers.empty()) return false;
        if (numbers.size() == 1) {
            if (isYear(numbers[0])) {
                y = numbers[0]->value;
            } else {
                d = numbers[0]->value;
                y = Split(FromLinear(win::LocalTime() + Epoch1970 * 86400.0)).year;
            }
        } else if (isYear(numbers[0])) {
            y = numbers[0]->value;
            d = numbers[1]->value;
        } else {
            d = numbers[0]->value;
            y = numbers[1]->value;
        }
    } else if (numbers.size() == 3) {
        if (isYear(numbers[0])) {
            y = numbers[0]->value;
            m = numbers[1]->value;
            d = numbers[2]->value;
        } else {
            m = numbers[0]->value;
            d = numbers[1]->value;
            y = numbers[2]->value;
            if (m > 12 && d <= 12) std::swap(m, d);  // 28/12/2026
        }
    } else if (numbers.size() == 2) {
        if (isYear(numbers[1])) {
            m = numbers[0]->value;
            y = numbers[1]->value;
        } else if (isYear(numbers[0])) {
            y = numbers[0]->value;
            m = numbers[1]->value;
        } else {
            m = numbers[0]->value;
            d = numbers[1]->value;
            y = Split(FromLinear(win::LocalTime() + Epoch1970 * 86400.0)).year;
            if (m > 12 && d <= 12) std::swap(m, d);
        }
    } else {
        return false;
    }
    if (y < 100) y = FullYear(y);
    if (y < 100 || y > 9999 || m < 1 || m > 12 || d < 1 || d > DaysInMonth(y, static_cast<int>(m)))
        return false;
    double days = static_cast<double>(DayNumber(y, m, d));
    double time = (hour * 3600 + minute * 60 + second) / 86400.0;
    out = days < 0 ? days - time : days + time;
    return true;
}

double ToDate(const Variant& v) {
    if (auto* d = v.Get<com::Date>()) return d->value;
    if (v.IsNull()) Fail(com::err::InvalidUseOfNull);
    if (auto* s = v.Get<std::string>()) {
        double out;
        if (ParseDate(*s, out)) return out;
        double number;
        if (com::ParseNumber(*s, number)) return number;
        Fail(com::err::TypeMismatch);
    }
    if (v.IsObject() || v.IsArray()) Fail(com::err::TypeMismatch);
    return com::CDbl(v);
}

Variant MakeDate(double value) {
    if (!(value >= FirstDate && value <= LastDate + 1e-9)) Invalid();
    return com::Date{value};
}

bool DateArith(Op op, const Variant& a, const Variant& b, Variant& out) {
    bool da = a.Get<com::Date>() != nullptr, db = b.Get<com::Date>() != nullptr;
    if (!(da || db) || (op != Op::Add && op != Op::Sub)) return false;
    if (a.Get<std::string>() || b.Get<std::string>()) return false;
    double x = com::CDbl(a), y = com::CDbl(b);
    if (op == Op::Sub && da && db) {
        out = x - y;
        return true;
    }
    double r = op == Op::Add ? x + y : x - y;
    if (!(r >= FirstDate && r <= LastDate + 1e-9)) Fail(com::err::Overflow);
    out = com::Date{r};
    return true;
}

namespace {

// ---- the functions ----

double Today() {
    return FromLinear(win::LocalTime() + Epoch1970 * 86400.0);
}

Variant Now(Engine&, Args&) {
    return com::Date{FromLinear(std::floor(win::LocalTime()) + Epoch1970 * 86400.0)};
}

Variant DateOnly(Engine&, Args&) {
    return com::Date{std::trunc(Today())};
}

Variant TimeOnly(Engine&, Args&) {
    double seconds = std::floor(win::LocalTime());
    double day = std::floor(seconds / 86400.0);
    return com::Date{(seconds - day * 86400.0) / 86400.0};
}

Variant Timer(Engine&, Args&) {
    double seconds = win::LocalTime();
    double sinceMidnight = seconds - std::floor(seconds / 86400.0) * 86400.0;
    // Hundredths, as VBScript's.
    return static_cast<float>(std::floor(sinceMidnight * 100.0) / 100.0);
}

template <int Parts::*Field>
Variant PartOf(Engine&, Args& a) {
    if (a[0].IsNull()) return a[0];
    return static_cast<int16_t>(Split(ToDate(a[0])).*Field);
}

Variant YearOf(Engine&, Args& a) {
    if (a[0].IsNull()) return a[0];
    return static_cast<int16_t>(Split(ToDate(a[0])).year);
}

// vbUseSystemDayOfWeek (0) is Sunday here.
int FirstDay(const Args& a, size_t i) {
    if (i >= a.size() || a[i].IsEmpty()) return 1;
    int32_t first = com::CLng(a[i]);
    if (first < 0 || first > 7) Invalid();
    return first == 0 ? 1 : first;
}

int WeekdayFrom(int weekday, int first) {
    return (weekday - first + 7) % 7 + 1;
}

Variant Weekday(Engine&, Args& a) {
    if (a[0].IsNull()) return a[0];
    return static_cast<int16_t>(WeekdayFrom(Split(ToDate(a[0])).weekday, FirstDay(a, 1)));
}

Variant WeekdayName(Engine&, Args& a) {
    int32_t n = com::CLng(a[0]);
    bool abbreviate = a.size() > 1 && !a[1].IsEmpty() && com::CBool(a[1]);
    int first = FirstDay(a, 2);
    if (n < 1 || n > 7) Invalid();
    std::string name = dayNames[(n - 1 + first - 1) % 7];
    return abbreviate ? name.substr(0, 3) : name;
}

Variant MonthName(Engine&, Args& a) {
    int32_t n = com::CLng(a[0]);
    bool abbreviate = a.size() > 1 && !a[1].IsEmpty() && com::CBool(a[1]);
    if (n < 1 || n > 12) Invalid();
    std::string name = monthNames[n - 1];
    return abbreviate ? name.substr(0, 3) : name;
}

int64_t Whole(const Variant& v) {
    if (v.IsNull()) Fail(com::err::InvalidUseOfNull);
    double d = com::CDbl(v);
    if (!(std::fabs(d) < 1e12)) Invalid();
    return static_cast<int64_t>(std::nearbyint(d));
}

double Serial(int64_t y, int64_t m, int64_t d) {
    y = FullYear(y);
    int64_t months = y * 12 + (m - 1);
    if (months < 0 || months > 12 * 10000) Invalid();
    y = months / 12;
    m = months % 12 + 1;
    return static_cast<double>(DayNumber(y, m, 1) + (d - 1));
}

Variant DateSerial(Engine&, Args& a) {
    return MakeDate(Serial(Whole(a[0]), Whole(a[1]), Whole(a[2])));
}

Variant TimeSerial(Engine&, Args& a) {
    int64_t seconds = Whole(a[0]) * 3600 + Whole(a[1]) * 60 + Whole(a[2]);
    return MakeDate(FromLinear(static_cast<double>(seconds)));
}

Variant DateValue(Engine&, Args& a) {
    if (a[0].IsNull()) return a[0];
    double d = ToDate(a[0]);
    if (!a[0].Get<com::Date>() && a[0].Get<std::string>() == nullptr) Fail(com::err::TypeMismatch);
    return MakeDate(std::trunc(d));
}

Variant TimeValue(Engine&, Args& a) {
    if (a[0].IsNull()) return a[0];
    double d = ToDate(a[0]);
    return MakeDate(std::fabs(d - std::trunc(d)));
}

Variant IsDate(Engine&, Args& a) {
    if (a[0].Get<com::Date>()) return true;
    double out;
    if (auto* s = a[0].Get<std::string>()) return ParseDate(*s, out);
    return false;
}

Variant CDate(Engine&, Args& a) {
    if (a[0].IsEmpty()) return com::Date{0};
    if (auto* b = a[0].Get<bool>()) return com::Date{*b ? -1.0 : 0.0};
    return MakeDate(ToDate(a[0]));
}

// The interval argument of DateAdd, DateDiff and DatePart.
enum class Interval { Year, Quarter, Month, DayOfYear, Day, Weekday, Week, Hour, Minute, Second };

Interval IntervalOf(const Variant& v) {
    static const std::pair<const char*, Interval> names[] = {
        {"yyyy", Interval::Year},   {"q", Interval::Quarter}, {"m", Interval::Month},
        {"y", Interval::DayOfYear}, {"d", Interval::Day},     {"w", Interval::Weekday},
        {"ww", Interval::Week},     {"h", Interval::Hour},    {"n", Interval::Minute},
        {"s", Interval::Second}};
    std::string s = com::LowerAscii(com::CStr(v));
    for (auto& [name, interval] : names)
        if (s == name) return interval;
    Invalid();
}

double AddMonths(double date, int64_t months) {
    Parts p = Split(date);
    int64_t total = p.year * 12 + (p.month - 1) + months;
    if (total < 100 * 12 || total >= 10000 * 12) Invalid();
    int64_t y = total / 12;
    int m = static_cast<int>(total % 12 + 1);
    int d = std::min(p.day, DaysInMonth(y, m));
    double days = static_cast<double>(DayNumber(y, m, d));
    double time = std::fabs(date - std::trunc(date));
    return days < 0 ? days - time : days + time;
}

Variant DateAdd(Engine&, Args& a) {
    Interval interval = IntervalOf(a[0]);
    if (a[1].IsNull() || a[2].IsNull()) Fail(com::err::InvalidUseOfNull);
    int64_t n = Whole(a[1]);
    double date = ToDate(a[2]);
    switch (interval) {
        case Interval::Year:
            return MakeDate(AddMonths(date, n * 12));
        case Interval::Quarter:
            return MakeDate(AddMonths(date, n * 3));
        case Interval::Month:
            return MakeDate(AddMonths(date, n));
        default:
            break;
    }
    double seconds = interval == Interval::Hour     ? 3600.0
                     : interval == Interval::Minute ? 60.0
                     : interval == Interval::Second ? 1.0
                     : interval == Interval::Week   ? 7 * 86400.0
                                                    : 86400.0;
    return MakeDate(FromLinear(Linear(date) + static_cast<double>(n) * seconds));
}

// The day number of the first day of the week that holds a day.
int64_t WeekStart(const Parts& p, int first) {
    return p.dayNumber - (WeekdayFrom(p.weekday, first) - 1);
}

int64_t FloorDiv(int64_t a, int64_t b) {
    return a >= 0 ? a / b : -((-a + b - 1) / b);
}

Variant DateDiff(Engine&, Args& a) {
    Interval interval = IntervalOf(a[0]);
    if (a[1].IsNull() || a[2].IsNull()) return Variant::Null();
    double d1 = ToDate(a[1]), d2 = ToDate(a[2]);
    int first = FirstDay(a, 3);
    Parts p = Split(d1), q = Split(d2);
    auto s1 = static_cast<int64_t>(std::llround(Linear(d1)));
    auto s2 = static_cast<int64_t>(std::llround(Linear(d2)));
    int64_t r = 0;
    switch (interval) {
        case Interval::Year:
            r = q.year - p.year;
            break;
        case Interval::Quarter:
            r = (q.year * 4 + (q.month - 1) / 3) - (p.year * 4 + (p.month - 1) / 3);
            break;
        case Interval::Month:
            r = (q.year * 12 + q.month) - (p.year * 12 + p.month);
            break;
        case Interval::DayOfYear:
        case Interval::Day:
            r = q.dayNumber - p.dayNumber;
            break;
        case Interval::Weekday:
            r = (q.dayNumber - p.dayNumber) / 7;  // whole weeks, toward zero
            break;
        case Interval::Week:
            r = (WeekStart(q, first) - WeekStart(p, first)) / 7;
            break;
        case Interval::Hour:
            r = FloorDiv(s2, 3600) - FloorDiv(s1, 3600);
            break;
        case Interval::Minute:
            r = FloorDiv(s2, 60) - FloorDiv(s1, 60);
            break;
        case Interval::Second:
            r = s2 - s1;
            break;
    }
    if (r < INT32_MIN || r > INT32_MAX) Fail(com::err::Overflow);
    return static_cast<int32_t>(r);
}

// The first day of week 1 of a year: vbFirstJan1 (1), vbFirstFourDays (2),
// vbFirstFullWeek (3).
int64_t WeekOneStart(int64_t year, int first, int rule) {
    Parts jan1 = Split(static_cast<double>(DayNumber(year, 1, 1)));
    int64_t start = WeekStart(jan1, first);
    int inYear = 7 - WeekdayFrom(jan1.weekday, first) + 1;  // days of that week in the year
    if (rule == 2 && inYear < 4) start += 7;
    if (rule == 3 && inYear < 7) start += 7;
    return start;
}

Variant DatePart(Engine&, Args& a) {
    Interval interval = IntervalOf(a[0]);
    if (a[1].IsNull()) return Variant::Null();
    Parts p = Split(ToDate(a[1]));
    int first = FirstDay(a, 2);
    int rule = a.size() > 3 && !a[3].IsEmpty() ? com::CLng(a[3]) : 1;
    if (rule == 0) rule = 1;
    if (rule < 1 || rule > 3) Invalid();
    int64_t r = 0;
    switch (interval) {
        case Interval::Year:
            r = p.year;
            break;
        case Interval::Quarter:
            r = (p.month - 1) / 3 + 1;
            break;
        case Interval::Month:
            r = p.month;
            break;
        case Interval::DayOfYear:
            r = p.dayNumber - DayNumber(p.year, 1, 1) + 1;
            break;
        case Interval::Day:
            r = p.day;
            break;
        case Interval::Weekday:
            r = WeekdayFrom(p.weekday, first);
            break;
        case Interval::Week: {
            int64_t start = WeekOneStart(p.year, first, rule);
            if (p.dayNumber < start) start = WeekOneStart(p.year - 1, first, rule);
            r = (WeekStart(p, first) - start) / 7 + 1;
            break;
        }
        case Interval::Hour:
            r = p.hour;
            break;
        case Interval::Minute:
            r = p.minute;
            break;
        case Interval::Second:
            r = p.second;
            break;
    }
    return static_cast<int16_t>(r);
}

std::string LongDate(const Parts& p) {
    char buffer[96];
    std::snprintf(buffer, sizeof buffer, "%s, %s %d, %lld", dayNames[p.weekday - 1],
                  monthNames[p.month - 1], p.day, static_cast<long long>(p.year));
    return buffer;
}

std::string ShortDate(const Parts& p) {
    char buffer[48];
    std::snprintf(buffer, sizeof buffer, "%d/%d/%lld", p.month, p.day,
                  static_cast<long long>(p.year));
    return buffer;
}

std::string LongTime(const Parts& p) {
    char buffer[48];
    std::snprintf(buffer, sizeof buffer, "%d:%02d:%02d %s", p.hour % 12 == 0 ? 12 : p.hour % 12,
                  p.minute, p.second, p.hour < 12 ? "AM" : "PM");
    return buffer;
}

Variant FormatDateTime(Engine&, Args& a) {
    if (a[0].IsNull()) Fail(com::err::InvalidUseOfNull);
    double date = ToDate(a[0]);
    int32_t format = a.size() > 1 && !a[1].IsEmpty() ? com::CLng(a[1]) : 0;
    Parts p = Split(date);
    char buffer[16];
    switch (format) {
        case 0:
            return com::CStr(Variant(com::Date{date}));
        case 1:
            return LongDate(p);
        case 2:
            return ShortDate(p);
        case 3:
            return LongTime(p);
        case 4:
            std::snprintf(buffer, sizeof buffer, "%02d:%02d", p.hour, p.minute);
            return std::string(buffer);
        default:
            Invalid();
    }
}

constexpr Builtin builtins[] = {
    {"Now", 0, 0, Now},
    {"Date", 0, 0, DateOnly},
    {"Time", 0, 0, TimeOnly},
    {"Timer", 0, 0, Timer},
    {"Year", 1, 1, YearOf},
    {"Month", 1, 1, PartOf<&Parts::month>},
    {"Day", 1, 1, PartOf<&Parts::day>},
    {"Hour", 1, 1, PartOf<&Parts::hour>},
    {"Minute", 1, 1, PartOf<&Parts::minute>},
    {"Second", 1, 1, PartOf<&Parts::second>},
    {"Weekday", 1, 2, Weekday},
    {"WeekdayName", 1, 3, WeekdayName},
    {"MonthName", 1, 2, MonthName},
    {"DateSerial", 3, 3, DateSerial},
    {"TimeSerial", 3, 3, TimeSerial},
    {"DateValue", 1, 1, DateValue},
    {"TimeValue", 1, 1, TimeValue},
    {"DateAdd", 3, 3, DateAdd},
    {"DateDiff", 3, 5, DateDiff},
    {"DatePart", 2, 4, DatePart},
    {"IsDate", 1, 1, IsDate},
    {"CDate", 1, 1, CDate},
    {"FormatDateTime", 1, 2, FormatDateTime},
    {"vbSunday", 0, 0, IntegerConstant<1>},
    {"vbMonday", 0, 0, IntegerConstant<2>},
    {"vbTuesday", 0, 0, IntegerConstant<3>},
    {"vbWednesday", 0, 0, IntegerConstant<4>},
    {"vbThursday", 0, 0, IntegerConstant<5>},
    {"vbFriday", 0, 0, IntegerConstant<6>},
    {"vbSaturday", 0, 0, IntegerConstant<7>},
    {"vbUseSystemDayOfWeek", 0, 0, IntegerConstant<0>},
    {"vbFirstJan1", 0, 0, IntegerConstant<1>},
    {"vbFirstFourDays", 0, 0, IntegerConstant<2>},
    {"vbFirstFullWeek", 0, 0, IntegerConstant<3>},
    {"vbGeneralDate", 0, 0, IntegerConstant<0>},
    {"vbLongDate", 0, 0, IntegerConstant<1>},
    {"vbShortDate", 0, 0, IntegerConstant<2>},
    {"vbLongTime", 0, 0, IntegerConstant<3>},
    {"vbShortTime", 0, 0, IntegerConstant<4>},
    {"vbDate", 0, 0, IntegerConstant<7>},
};

}  // namespace

std::span<const Builtin> DateBuiltins() {
    return builtins;
}

}  // namespace script::detail

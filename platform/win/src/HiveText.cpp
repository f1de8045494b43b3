// The escapes are those QSettings' INI format uses, so that what it reads
// back is what was written: keys in %XX/%UXXXX with "\" for "/", values
// with C escapes, quoted where a ";", "," or "=" or an outer space would cut
// them, typed values as "@ByteArray(...)" and the like.
#include "HiveText.h"

#include <QDataStream>
#include <QIODevice>
#include <QStringList>

namespace win::detail {

namespace {

// QSettings skips comment lines; its own writes drop them again.
constexpr char kFirstLine[] =
    "; Settings store. Its last line is \"; end\"; without it, it was cut.\n";
constexpr char kLastLine[] = "; end\n";

const char kHex[] = "0123456789ABCDEF";

// Works on UTF-16 units: "a b" becomes "a%20b", U+00E9 becomes "%E9" and U+20AC becomes "%U20AC".
// A character beyond U+FFFF comes out as two %U groups, one for each surrogate.
void EscapeKey(const QString& key, QByteArray& out) {
    for (QChar qc : key) {
        const char16_t c = qc.unicode();
        if (c == '/') {
            out += '\\';
        } else if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                   c == '_' || c == '-' || c == '.') {
            out += char(c);
        } else if (c <= 0xFF) {
            out += '%';
            out += kHex[c >> 4];
            out += kHex[c & 15];
        } else {
            out += "%U";
            for (int shift = 12; shift >= 0; shift -= 4) out += kHex[(c >> shift) & 15];
        }
    }
}

bool IsHexDigit(char16_t c) {
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}

void EscapeString(const QString& text, QByteArray& out) {
    // Typed values hold their bytes as Latin-1: those past ASCII are escaped.
    const bool utf8 = !(text.startsWith(QLatin1String("@ByteArray(")) ||
                        text.startsWith(QLatin1String("@Variant(")) ||
                        text.startsWith(QLatin1String("@DateTime(")));
    // out already holds the key and "=", or earlier list items; the quoting at the end must look
    // at and wrap this value alone.
    const qsizetype start = out.size();
    bool quote = false, escapeHexDigit = false;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t c = text[i].unicode();
        if (c == ';' || c == ',' || c == '=') quote = true;
        // "\x1" then "a" would read back as "\x1a".
        if (escapeHexDigit && IsHexDigit(c)) {
            // The flag stays set, since a run of hex digits has to be escaped to its end: U+0001
            // then "ab" gives "\x1\x61\x62".
            out += "\\x" + QByteArray::number(c, 16);
            continue;
        }
        escapeHexDigit = false;
        switch (c) {
            case 0:
                out += "\\0";
                escapeHexDigit = true;
                break;
            case '\a':
                out += "\\a";
                break;
            case '\b':
                out += "\\b";
                break;
            case '\f':
                out += "\\f";
                break;
            case '\n':
                out += "\\n";
                break;
            case '\r':
                out += "\\r";
                break;
            case '\t':
                out += "\\t";
                break;
            case '\v':
                out += "\\v";
                break;
            case '"':
            case '\\':
                out += '\\';
                out += char(c);
                break;
            default:
                if (c <= 0x1F || (c >= 0x7F && !utf8)) {
                    out += "\\x" + QByteArray::number(c, 16);
                    escapeHexDigit = true;
                } else if (c >= 0x80) {
                    // A surrogate pair is one character and has to be converted whole; its halves
                    // have no UTF-8 form of their own.
                    const bool pair = QChar::isHighSurrogate(c) && i + 1 < text.size() &&
                                      text[i + 1].isLowSurrogate();
                    out += QStringView(text).mid(i, pair ? 2 : 1).toUtf8();
                    if (pair) ++i;
                } else {
                    out += char(c);
                }
        }
    }
    // The quotes go around text whose own quotes already carry a backslash. The size test is for
    // an empty value, where out[start] would lie past the end.
    if (quote || (start < out.size() && (out[start] == ' ' || out.back() == ' '))) {
        out.insert(start, '"');
        out += '"';
    }
}

QString TypedText(const QVariant& v) {
    switch (v.typeId()) {
        case QMetaType::UnknownType:
            return QStringLiteral("@Invalid()");
        // Latin-1 maps each byte to one character, zeros included, so no byte is lost;
        // EscapeString then writes the bytes 00 FF as "@ByteArray(\0\xff)".
        case QMetaType::QByteArray: {
            const QByteArray bytes = v.toByteArray();
            return QLatin1String("@ByteArray(") + QLatin1String(bytes.constData(), bytes.size()) +
                   ')';
        }
        case QMetaType::QString:
        case QMetaType::LongLong:
        case QMetaType::ULongLong:
        case QMetaType::Int:
        case QMetaType::UInt:
        case QMetaType::Bool:
        case QMetaType::Double: {
            QString text = v.toString();
            // A NUL would end the text where QSettings reads it as plain.
            if (v.typeId() == QMetaType::QString && text.contains(QChar::Null))
                return QLatin1String("@String(") + text + ')';
            // A doubled "@" marks plain text, so "@home" is written as "@@home". It also keeps a
            // text that starts with "@ByteArray(" from being taken for a typed value in
            // EscapeString.
            if (text.startsWith('@')) text.prepend('@');
            return text;
        }
        default: {
            // A hand-written value of another type keeps the form it came in.
            const bool dateTime = v.typeId() == QMetaType::QDateTime;
            QByteArray bytes;
            {
                QDataStream s(&bytes, QIODevice::WriteOnly);
                // QSettings decodes each form with a fixed stream version, so the bytes have to be
                // written with the same one.
                s.setVersion(dateTime ? QDataStream::Qt_5_6 : QDataStream::Qt_4_0);
                s << v;
            }
            return QLatin1String(dateTime ? "@DateTime(" : "@Variant(") +
                   QLatin1String(bytes.constData(), bytes.size()) + ')';
        }
    }
}

// A QVariantList of one item is written as a single "@Variant(" value, because the item's text
// alone would not show that it was a list. A QStringList of one is written as just its item.
void EscapeValue(const QVariant& v, QByteArray& out) {
    const bool list = v.typeId() == QMetaType::QStringList ||
                      (v.typeId() == QMetaType::QVariantList && v.toList().size() != 1);
    if (!list) {
        EscapeString(TypedText(v), out);
        return;
    }
    const QVariantList items = v.toList();
    if (items.isEmpty()) out += "@Invalid()";
    for (qsizetype i = 0; i < items.size(); ++i) {
        if (i != 0) out += ", ";
        // Items are quoted one by one, so that a comma within an item is told from the bare commas
        // between items.
        EscapeString(TypedText(items[i]), out);
    }
}

}  // namespace

QByteArray HiveText(const HiveValues& values) {
    // By the section (the key's first name), then the rest, as QSettings groups them.
    std::map<QString, std::map<QString, const QVariant*>> sections;
    // The key "a/b/c" lands in section "a" as "b/c"; a key without a slash goes to the empty
    // section, which sorts first and is written as [General].
    for (const auto& [key, value] : values) {
        const qsizetype slash = key.indexOf('/');
        if (slash < 0)
            sections[QString()][key] = &value;
        else
            sections[key.left(slash)][key.mid(slash + 1)] = &value;
    }
    QByteArray out = kFirstLine;
    bool first = true;
    for (const auto& [section, keys] : sections) {
        QByteArray name;
        EscapeKey(section, name);
        // [General] is taken by the keys without a section, so a section really of that name, in
        // whatever case, is written as [%General].
        if (name.isEmpty())
            name = "General";
        else if (name.compare("general", Qt::CaseInsensitive) == 0)
            name = "%General";
        if (!first) out += '\n';
        first = false;
        out += '[' + name + "]\n";
        for (const auto& [key, value] : keys) {
            EscapeKey(key, out);
            out += '=';
            EscapeValue(*value, out);
            out += '\n';
        }
    }
    out += kLastLine;
    return out;
}

// Only a text that opens with kFirstLine is held to the last line, so files made by hand or
// rewritten by QSettings pass without it. nothingRead is the caller's word that no settings came
// out of the text; it counts as damage only when some line is neither blank nor a comment. Empty
// text passes.
HiveTextCheck CheckHiveText(const QByteArray& text, bool nothingRead) {
    HiveTextCheck check;
    if (text.isEmpty()) return check;
    const QByteArray first = QByteArray(kFirstLine).chopped(1),
                     last = QByteArray(kLastLine).chopped(1);
    bool ours = false, hasLast = false, settingsLike = false;
    QByteArray lastLine;
    qsizetype start = 0;
    for (int n = 0; start < text.size(); ++n) {
        qsizetype end = start;
        while (end < text.size() && text[end] != '\n' && text[end] != '\r') ++end;
        const QByteArray line = text.mid(start, end - start).trimmed();
        if (n == 0) ours = line == first;
        // The line may stand anywhere, so lines added below it don't make the file look cut.
        if (line == last) hasLast = true;
        if (!line.isEmpty()) lastLine = line;
        if (!line.isEmpty() && line[0] != ';' && line[0] != '#') settingsLike = true;
        if (end < text.size() && text[end] == '\r' && end + 1 < text.size() &&
            text[end + 1] == '\n')
            ++end;
        start = end + 1;
    }
    // For a text that passes, an open last line is noted but is no damage; a closing "; end"
    // without its newline is taken as complete.
    const bool open = text.back() != '\n' && text.back() != '\r';
    if (ours && !hasLast)
        check.damage = open ? "it ends in the middle of a line" : "its last line is missing";
    else if (nothingRead && settingsLike)
        check.damage = "it holds no settings in their format";
    else
        check.lastLineOpen = open && lastLine != last;
    return check;
}

}  // namespace win::detail

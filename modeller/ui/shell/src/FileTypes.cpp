// The desktop's form of the document-type registration: a desktop entry that
// opens the five types with this program, one shared-mime-info package per
// type and an icon per type, all under the user's data folder.
#include "shell/modMain.h"

#include <util/ErrorTrap.h>
#include <win/Files.h>
#include <outfile/Output.h>

#include <QDir>
#include <QProcess>
#include <QStandardPaths>

namespace modMain {

namespace {

// Row order matters: the first row's icon becomes the program's own, and writing that row decides
// what RegisterFileTypes returns. An extension must begin with its dot, which IconSvg skips, and a
// MIME type must contain a slash, which IconName replaces.
constexpr DocumentType kTypes[kDocumentTypeCount] = {
    {".ztr", "application/x-zintra-scene", "Zintra Document", "#3a6ea5"},
    {".zto", "application/x-zintra-object", "Zintra Object Document", "#3a8f5a"},
    {".zlt", "application/x-zintra-texture-library", "Zintra Texture Library", "#a5713a"},
    {".zlo", "application/x-zintra-object-library", "Zintra Object Library", "#7a4aa5"},
    {".zlm", "application/x-zintra-material-library", "Zintra Material Library", "#a53a4a"},
};

constexpr const char* kDesktopFile = "zintra.desktop";

// "application/x-zintra-scene" becomes "application-x-zintra-scene", the form in which icon themes
// look up a MIME type's icon.
std::string IconName(const DocumentType& t) {
    std::string name = t.mimeType;
    name[name.find('/')] = '-';
    return name;
}

// The presence of this file is also how RegisterFileTypes knows that a type has been registered.
std::string MimePackagePath(const DocumentType& t) {
    return DataHome() + "/mime/packages/" + IconName(t) + ".xml";
}

std::string IconPath(const DocumentType& t) {
    return DataHome() + "/icons/hicolor/scalable/mimetypes/" + IconName(t) + ".svg";
}

// Exec's quoting: inside double quotes `"`, `` ` ``, `$` and `\` take a
// backslash; then the file's string escaping doubles every backslash; a
// literal "%" is "%%".
std::string QuotedExecPath(const std::string& path) {
    // The path /opt/a$b%c comes out as "/opt/a\\$b%%c", and a single backslash comes out as four.
    std::string out = "\"";
    for (char c : path) {
        if (c == '"' || c == '`' || c == '$') out += "\\\\";
        if (c == '\\') out += "\\\\\\";
        if (c == '%') out += '%';
        out += c;
    }
    return out + "\"";
}

// The %f stays outside the quoting, so it remains a field code that the desktop replaces with the
// file. EntryIsOurs compares this exact line, so a change to its form makes every entry written
// earlier count as another program's.
std::string ExecLine() {
    return QuotedExecPath(win::JoinPath(win::ProgramFolder(), "zintra")) + " %f";
}

std::string DesktopEntry() {
    std::string mime;
    for (const DocumentType& t : kTypes) mime += std::string(t.mimeType) + ";";
    return "[Desktop Entry]\n"
           "Type=Application\n"
           "Name=Zintra\n"
           "Comment=Model and animate 3D scenes\n"
           "Exec=" +
           ExecLine() +
           "\n"
           "Icon=" +
           IconName(kTypes[0]) +
           "\n"
           "Terminal=false\n"
           "Categories=Graphics;3DGraphics;\n"
           "MimeType=" +
           mime + "\n";
}

// The table's texts go into the XML unescaped, so they must hold no markup characters. The SQLite
// parent type gives a document a fallback where nothing handles its own type.
std::string MimePackage(const DocumentType& t) {
    return std::string(
               "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
               "<mime-info xmlns=\"http://www.freedesktop.org/standards/shared-mime-info\">\n"
               "  <mime-type type=\"") +
           t.mimeType +
           "\">\n"
           "    <comment>" +
           t.description +
           "</comment>\n"
           "    <sub-class-of type=\"application/vnd.sqlite3\"/>\n"
           "    <icon name=\"" +
           IconName(t) +
           "\"/>\n"
           "    <glob pattern=\"*" +
           t.extension +
           "\"/>\n"
           "  </mime-type>\n"
           "</mime-info>\n";
}

// A page with a folded corner in the type's colour, its extension on it.
std::string IconSvg(const DocumentType& t) {
    std::string ext = std::string(t.extension + 1);
    // The cast to unsigned char is needed because toupper is undefined for negative char values.
    // ".ztr" is shown as "ZTR".
    for (char& c : ext) c = static_cast<char>(toupper(static_cast<unsigned char>(c)));
    return std::string(
               "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"64\" height=\"64\" "
               "viewBox=\"0 0 64 64\">\n"
               "  <path d=\"M12 4h28l12 12v44H12z\" fill=\"#f4f4f4\" stroke=\"#555\" "
               "stroke-width=\"2\"/>\n"
               "  <path d=\"M40 4v12h12\" fill=\"#ddd\" stroke=\"#555\" stroke-width=\"2\"/>\n"
               "  <rect x=\"16\" y=\"30\" width=\"32\" height=\"18\" rx=\"3\" fill=\"") +
           t.icon +
           "\"/>\n"
           "  <text x=\"32\" y=\"44\" font-family=\"sans-serif\" font-size=\"12\" "
           "font-weight=\"bold\" fill=\"#fff\" text-anchor=\"middle\">" +
           ext +
           "</text>\n"
           "</svg>\n";
}

bool EntryIsOurs() {
    std::string text;
    if (!win::ReadFile(DataHome() + "/applications/" + kDesktopFile, text)) return false;
    // The line breaks on both sides make the whole line match, so a longer command that merely
    // contains this one does not count.
    return text.find("\nExec=" + ExecLine() + "\n") != std::string::npos;
}

void WriteQuietly(const std::string& path, const std::string& data) {
    // Registration never fails the start: a file that cannot be written is
    // tried again at the next start.
    win::MakeFolder(win::FolderOf(path));
    outfile::WriteWhole(path, data);
}

// The desktop's tools are optional, so a missing one is passed over. The call blocks, for up to 5
// seconds until the start and 30 until the end; after that the QProcess destructor kills the tool.
void RunIfPresent(const char* program, const std::string& folder) {
    QString exe = QStandardPaths::findExecutable(program);
    if (exe.isEmpty()) return;
    QProcess p;
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.start(exe, {QString::fromStdString(folder)});
    if (p.waitForStarted(5000)) p.waitForFinished(30000);
}

}  // namespace

const DocumentType* DocumentTypes() {
    return kTypes;
}

// An empty or relative XDG_DATA_HOME is ignored in favour of ~/.local/share, as the base directory
// rules ask.
std::string DataHome() {
    QByteArray env = qgetenv("XDG_DATA_HOME");
    if (!env.isEmpty() && QDir::isAbsolutePath(QString::fromLocal8Bit(env)))
        return env.toStdString();
    return (QDir::homePath() + "/.local/share").toStdString();
}

bool RegisterFileTypes() {
    bool first = false;
    util::Trapped(program::modMain::kSource, [&] {
        // A missing entry, or one that runs another program, takes all five.
        const bool mark = !EntryIsOurs();
        bool mimeChanged = false;
        for (int i = 0; i < kDocumentTypeCount; ++i) {
            const DocumentType& t = kTypes[i];
            // With our entry in place only types lacking their package are written. If just the
            // .zlo package is missing, that type alone is written, the MIME database is updated,
            // the desktop entry is left alone and the result stays false.
            if (!mark && win::FileExists(MimePackagePath(t))) continue;
            if (i == 0) first = true;
            WriteQuietly(MimePackagePath(t), MimePackage(t));
            WriteQuietly(IconPath(t), IconSvg(t));
            mimeChanged = true;
        }
        if (mark) {
            WriteQuietly(DataHome() + "/applications/" + kDesktopFile, DesktopEntry());
            RunIfPresent("update-desktop-database", DataHome() + "/applications");
        }
        // Run once, after the loop, so that the tool finds all the new packages together.
        if (mimeChanged) RunIfPresent("update-mime-database", DataHome() + "/mime");
    });
    return first;
}

}  // namespace modMain

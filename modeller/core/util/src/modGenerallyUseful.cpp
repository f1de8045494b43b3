/*
 * Opens help and web pages, draws random light colours and offers a few path and text helpers. The
 * page functions build an address and pass it to Open, which calls the opener installed with
 * SetUrlOpener. Help pages are looked up below HelpFolder, and a missing topic or page leads to
 * the index instead. The opener, the help folder override, the texture search path and the last
 * random seed are kept for the life of the process.
 */
#include "util/modGenerallyUseful.h"

#include "util/ErrorTrap.h"
#include "util/VbNumber.h"

#include <util/BuildSettings.h>

#include <win/Clock.h>
#include <win/Files.h>
#include <win/PageReport.h>
#include <win/Prompt.h>

#include <QDir>
#include <QFileInfo>
#include <QUrl>

#include <filesystem>
#include <optional>

namespace modGenerallyUseful {

namespace {

constexpr const char* kSource = "modGenerallyUseful";

UrlOpener& OpenerSlot() {
    static UrlOpener opener;
    return opener;
}

std::optional<std::string>& HelpFolderSlot() {
    static std::optional<std::string> folder;
    return folder;
}

// Hands an address to the desktop; one it cannot open is reported.
void Open(const std::string& url) {
    util::Trapped(kSource, [&] {
        auto& opener = OpenerSlot();
        // Without an opener nothing happens and nothing is reported; the report is for an opener
        // that returns false.
        if (!opener || opener(url)) return;
        ReportPageNotShown(url);
    });
}

std::string HelpPageUrl(const std::string& page, const std::string& anchor = {}) {
    QString path =
        QDir(QString::fromStdString(HelpFolder())).filePath(QString::fromStdString(page));
    QUrl url = QUrl::fromLocalFile(path);
    // The anchor is set separately because fromLocalFile would treat a "#" in the path as part of
    // the file name.
    if (!anchor.empty()) url.setFragment(QString::fromStdString(anchor));
    return url.toString().toStdString();
}

bool HelpPageExists(const std::string& page) {
    return QFileInfo::exists(
        QDir(QString::fromStdString(HelpFolder())).filePath(QString::fromStdString(page)));
}

}  // namespace

void ReportPageNotShown(const std::string& url) {
    util::Trapped(kSource, [&] { win::ReportPageNotShown(url); });
}

void SetUrlOpener(UrlOpener opener) {
    OpenerSlot() = std::move(opener);
}

void SetHelpFolder(const std::string& folder) {
    if (folder.empty())
        HelpFolderSlot().reset();
    else
        HelpFolderSlot() = folder;
}

std::string HelpFolder() {
    if (auto& folder = HelpFolderSlot()) return *folder;
    QString configured = QString::fromUtf8(util::build::HelpFolder);
    // A relative setting is taken from ApplicationFolder, so it follows an override made with
    // SetApplicationFolder.
    if (QDir::isAbsolutePath(configured)) return configured.toStdString();
    return QDir(QString::fromStdString(modFile::ApplicationFolder()))
        .filePath(configured)
        .toStdString();
}

void ShowHelpContents() {
    Open(HelpPageUrl("index.html"));
}

void ShowHelpContext(int32_t contextId) {
    // Context 12 is looked up as "topics/12.html".
    std::string topic = "topics/" + std::to_string(contextId) + ".html";
    Open(HelpPageUrl(HelpPageExists(topic) ? topic : "index.html"));
}

void ShowHelpPage(const std::string& page, const std::string& anchor) {
    // The anchor belongs to the missing page, so it is dropped when the index is shown.
    Open(HelpPageExists(page) ? HelpPageUrl(page, anchor) : HelpPageUrl("index.html"));
}

void ShowHelpSearch() {
    Open(HelpPageUrl("search.html"));
}

void CloseHelp() {}

std::string MakerPageUrl(const std::string& page) {
    return std::string("https://") + util::build::WebHost + "/" + page;
}

void OpenWebPage(const std::string& url) {
    Open(url);
}

void OpenMakerHomePage() {
    Open(MakerPageUrl(""));
}
void OpenMakerTutorialsPage() {
    Open(MakerPageUrl("tutorials.htm"));
}
void OpenMakerDownloadsPage() {
    Open(MakerPageUrl("mediadownloads.htm"));
}

// Returns the stored string itself, so an assignment through the reference changes it for all
// callers.
std::string& strTextureSearchPath() {
    static std::string path;
    return path;
}

RandomColor DrawRandomColor() {
    return util::Trapped(kSource, [] {
        // Reseeding with an unchanged tick would restart the sequence and
        // give colours drawn in one millisecond the same value.
        static std::optional<uint32_t> lastSeed;
        const uint32_t tick = win::TickCount();
        // An empty optional differs from every tick, so the first call seeds too.
        if (lastSeed != tick) win::Randomize(tick);
        lastSeed = tick;
        // For a random number from 0 up to but not including 1 this gives 192 to 254, which keeps
        // the colours light; 0.5 gives Int(223.5), or 223.
        auto draw = [] { return static_cast<int32_t>(vb::Int(63.0 * win::Rnd() + 192.0)); };
        RandomColor c{};
        c.red = draw();
        c.green = draw();
        c.blue = draw();
        return c;
    });
}

int32_t GetRandomColor() {
    RandomColor c = DrawRandomColor();
    // Red 200, green 210 and blue 220 give 0xFFC8D2DC. The parts are joined as unsigned because
    // 0xFF000000 does not fit an int32_t; the returned value is negative.
    return static_cast<int32_t>(0xFF000000u | static_cast<uint32_t>(c.red) << 16 |
                                static_cast<uint32_t>(c.green) << 8 |
                                static_cast<uint32_t>(c.blue));
}

RandomMaterial DrawRandomMaterial() {
    RandomColor c = DrawRandomColor();
    RandomMaterial m{};
    const int32_t components[3] = {c.red, c.green, c.blue};
    for (int i = 0; i < 3; ++i) {
        // A component of 204 gives a colour of 0.8, an ambient part of 0.48 and an emissive part
        // of 0.16.
        m.color[i] = static_cast<float>(components[i] / 255.0);
        m.ambient[i] = static_cast<float>(0.6 * m.color[i]);
        m.emissive[i] = static_cast<float>(0.2 * m.color[i]);
    }
    return m;
}

// Returns the length of the path found, or 0 when longPath is just the input, either because it
// has no "~" or because nothing was found.
int32_t GetLongPath(const std::string& shortPath, std::string& longPath) {
    longPath = shortPath;
    if (shortPath.find('~') == std::string::npos) return 0;
    std::string found = modFile::GetShortPath(shortPath);
    if (found.empty()) return 0;
    longPath = found;
    return static_cast<int32_t>(found.size());
}

int32_t GetWindowsVersion() {
    return 0;
}

// Cuts the caller's string at its first NUL and returns that same string; without a NUL it is
// unchanged.
std::string& TrimNull(std::string& text) {
    size_t nul = text.find('\0');
    if (nul != std::string::npos) text.resize(nul);
    return text;
}

}  // namespace modGenerallyUseful

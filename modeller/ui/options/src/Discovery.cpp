#include "options/Discovery.h"

#include <Zintra6/PluginHost.h>
#include <com/Names.h>
#include <scene/modScripting.h>
#include <util/AppSettings.h>
#include <win/Files.h>
#include <win/Settings.h>

#include <QString>

#include <algorithm>

namespace options {

namespace {

constexpr int32_t kTwipsPerPixel = 15;
constexpr int32_t kScrollBarTwips = 255;
constexpr int32_t kMaxRowsWithoutScrollBar = 12;

// The name without the last "." and what follows it.
std::string ItemName(const std::string& file) {
    const auto dot = file.rfind('.');
    return dot == std::string::npos ? file : file.substr(0, dot);
}

Item LeftOutItem(std::string file, std::string reason) {
    Item item;
    item.Name = LeftOutCaption(reason);
    item.File = std::move(file);
    item.Enabled = false;
    item.LeftOut = std::move(reason);
    return item;
}

}  // namespace

std::string LeftOutCaption(const std::string& reason) {
    return "Unable to load plugin: " + reason;
}

const char* SettingKey(ItemKind kind) {
    switch (kind) {
        case ItemKind::Operation:
            return scene::kOperationSetting;
        case ItemKind::PlugIn:
            return "PlugIn";
        case ItemKind::Script:
            return "Script";
    }
    return "";
}

bool ReadEnabled(ItemKind kind, const std::string& section) {
    return win::GetSetting(util::kSettingsApp, section, SettingKey(kind), scene::kEnabled) ==
           scene::kEnabled;
}

void StoreEnabled(ItemKind kind, const std::string& section, bool enabled) {
    win::SaveSetting(util::kSettingsApp, section, SettingKey(kind),
                     enabled ? scene::kEnabled : "Disabled");
}

const char* ClassWord(int32_t operationClass) {
    switch (operationClass) {
        case 3:
            return "Detail";
        case 4:
            return "Deform";
        case 5:
            return "Material";
        case 6:
            return "Misc.";
        default:
            return "";
    }
}

std::vector<Item> LoadAvailableOperations(const scene::OperationPluginLoader& host) {
    std::vector<scene::OperationEntry> found = host.ScanOptions();
    std::vector<Item> items;
    for (int32_t c = 3; c <= 6; ++c)
        for (const auto& entry : found) {
            if (!entry.CreatesOnObject || entry.Class != c) continue;
            Item item;
            item.Name = entry.Description;
            item.Author = entry.Author;
            item.Type = ClassWord(c);
            item.File = entry.Name + ".so";
            item.Section = entry.Name;
            item.Picture = entry.Picture;
            item.PictureKey = entry.PictureKey;
            item.Enabled = entry.Enabled;
            items.push_back(std::move(item));
        }
    for (const auto& skipped : host.LoadReport())
        if (skipped.Path != host.Folder())
            items.push_back(LeftOutItem(win::FileNameOf(skipped.Path), skipped.Reason));
    return items;
}

std::vector<Item> LoadAvailablePlugIns(const std::string& folder) {
    std::vector<Item> items;
    Zintra6::PluginDiscovery found = Zintra6::DiscoverPlugins(folder);
    for (auto& plugin : found.Plugins) {
        Item item;
        item.Name = std::move(plugin.Caption);
        item.Author = std::move(plugin.Author);
        item.File = std::move(plugin.File);
        item.Section = std::move(plugin.Name);
        item.Enabled = plugin.Enabled;
        items.push_back(std::move(item));
    }
    for (auto& skipped : found.LoadReport)
        items.push_back(LeftOutItem(std::move(skipped.File), std::move(skipped.Reason)));
    return items;
}

std::vector<Item> LoadAvailableScripts(const std::string& folder) {
    std::vector<Item> items;
    for (const auto& file : modScripting::ListScriptFiles(folder)) {
        Item item;
        item.Name = item.Section = ItemName(file);
        item.File = file;
        item.Enabled = ReadEnabled(ItemKind::Script, item.Section);
        items.push_back(std::move(item));
    }
    return items;
}

std::vector<Item> LoadAvailableScripts(const std::vector<std::string>& folders) {
    std::vector<Item> items;
    for (const std::string& folder : folders)
        for (auto& item : LoadAvailableScripts(folder))
            if (std::none_of(items.begin(), items.end(),
                             [&](const Item& i) { return i.Section == item.Section; }))
                items.push_back(std::move(item));
    std::stable_sort(items.begin(), items.end(), [](const Item& a, const Item& b) {
        return QString::compare(QString::fromStdString(a.Name), QString::fromStdString(b.Name),
                                Qt::CaseInsensitive) < 0;
    });
    return items;
}

int32_t FillColumnWidth(int32_t gridWidthTwips, int32_t rows,
                        const std::vector<int32_t>& otherWidthsPixels) {
    int32_t available = gridWidthTwips - 6 * kTwipsPerPixel;
    if (rows > kMaxRowsWithoutScrollBar) available -= kScrollBarTwips;
    for (int32_t pixels : otherWidthsPixels) available -= pixels * kTwipsPerPixel;
    return available;
}

}  // namespace options

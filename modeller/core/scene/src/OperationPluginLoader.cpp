/*
 * Finds operation libraries in a folder, loads those whose ABI matches, and creates operation
 * objects from them by name. The constructor probes the .so files together and then loads them one
 * after another; the later lookups and scans rely on the name list and the lower-case key map
 * filled there. Scans create a fresh object for each name and question it under a guard, so a
 * failing call yields a default value instead of ending the scan. The enabled setting affects only
 * what the scans report, not which libraries are loaded.
 */
#include "scene/OperationPluginLoader.h"

#include "scene/AbiProbe.h"

#include <com/ClassRegistry.h>
#include <com/Names.h>
#include <win/Files.h>
#include <win/Settings.h>

#include <util/AppSettings.h>

#include <algorithm>

namespace scene {

using ZintraOperation6::Operation;

namespace {

// Names that could stand for a path never become operations.
bool IsPlainName(const std::string& name) {
    return !name.empty() && name.find('/') == std::string::npos &&
           name.find('\\') == std::string::npos && name.find("..") == std::string::npos;
}

// An operation without a stored setting counts as enabled, because kEnabled is also the default
// passed in. The setting is read on each call, so a change shows at the next scan.
bool IsEnabled(const std::string& name) {
    return win::GetSetting(util::kSettingsApp, name, kOperationSetting, kEnabled) == kEnabled;
}

// Picture and the image list's key; the default picture when the call fails.
void TakePicture(Operation& op, OperationEntry& entry, com::KeptProcessState& kept) {
    if (auto picture = GuardedIn(kept, [&] { return op.GetButtonPicture(); })) {
        entry.Picture = std::move(*picture);
        // Uses the entry's name as key, so callers must set Name before they call TakePicture.
        entry.PictureKey = entry.Name;
    } else {
        entry.PictureKey = kDefaultOperationPicture;
    }
}

}  // namespace

// A missing folder is no error for the caller: the loader stays empty, with the folder noted among
// the skipped entries.
OperationPluginLoader::OperationPluginLoader(std::string folder) : folder_(std::move(folder)) {
    ProbeScan scan;
    if (!win::FolderExists(folder_)) {
        skipped_.push_back({folder_, "no such folder"});
        return;
    }
    std::vector<std::string> paths;
    for (const auto& file : win::ListFiles(folder_, "*.so"))
        paths.push_back(win::JoinPath(folder_, file));
    // Tried side by side first: libraries that hang cost one time limit.
    const std::vector<AbiProbe> probes = AbiProbe::All(paths, ZINTRA_OPERATION_ABI_SYMBOL);
    // probes[i] belongs to paths[i]. Loading follows the listing order, which decides the winner
    // when two files share a name.
    for (size_t i = 0; i < paths.size(); ++i) Load(paths[i], probes[i]);
    // The scans walk this sorted list, so their rows come out in name order.
    std::sort(names_.begin(), names_.end());
}

// Runs one library through its checks, cheapest first. The first failure is reported and stored
// with its reason, and the remaining libraries are still tried.
void OperationPluginLoader::Load(const std::string& path, const AbiProbe& probe) {
    const std::string name = win::BaseNameOf(win::FileNameOf(path));
    auto skip = [&](std::string reason) {
        TellLeftOut(path, reason);
        skipped_.push_back({path, std::move(reason)});
    };
    if (!IsPlainName(name)) return skip("not a plain operation name");
    // Keys are lower case, so "Bend" and "bend" are one operation; the first to load keeps the
    // name and the second is skipped.
    const std::string key = com::LowerAscii(name);
    if (byKey_.count(key)) return skip("the name of " + byKey_[key] + " again");

    // Checked before the registry is asked, so a library with a different ABI is never handed to
    // it for loading.
    if (auto mismatch = probe.Mismatch(ZINTRA_OPERATION_ABI); !mismatch.empty())
        return skip(std::move(mismatch));
    std::string reason;
    auto& registry = com::ClassRegistry::Instance();
    if (!registry.LoadLibrary(path, &reason, ZintraOperation6::ProgIdOf(name))) return skip(reason);
    // Entered only after a successful load, so a library that fails does not block a later one
    // with the same name.
    byKey_[key] = name;
    names_.push_back(name);
}

// The folder is scanned once, at the first call; libraries added afterwards are not seen until the
// program runs again.
const OperationPluginLoader& OperationPluginLoader::Program() {
    static const OperationPluginLoader host(win::JoinPath(win::ProgramFolder(), "Operations"));
    return host;
}

// Matches without regard to case and returns the spelling taken from the library's file name.
std::optional<std::string> OperationPluginLoader::Find(std::string_view name) const {
    auto it = byKey_.find(com::LowerAscii(name));
    if (it == byKey_.end()) return std::nullopt;
    return it->second;
}

// Gives Nothing for an unknown name as well as for a failed creation, so callers need only one
// test before using the object.
com::Ref<Operation> OperationPluginLoader::Create(std::string_view name) const {
    auto it = byKey_.find(com::LowerAscii(name));
    if (it == byKey_.end()) return com::Nothing;
    auto object = Guarded([&] {
        return com::ClassRegistry::Instance().Create(ZintraOperation6::ProgIdOf(it->second));
    });
    if (!object) return com::Nothing;
    return com::As<Operation>(*object);
}

// Collects images for the enabled operations that can be created, and buttons for those among them
// that can also create on an object selection and report a class in the palette's range.
PaletteScan OperationPluginLoader::ScanPalette() const {
    PaletteScan scan;
    for (const auto& name : names_) {
        if (!IsEnabled(name)) continue;
        auto op = Create(name);
        if (!op) continue;
        com::KeptProcessState kept(com::LibraryOf(*op));
        OperationEntry entry;
        entry.Name = name;
        TakePicture(*op, entry, kept);
        entry.Description = GuardedIn(kept, [&] { return op->GetDescription(); }).value_or("");
        // Copied, not moved, because the same entry is completed below for its button; the image
        // copy has neither class nor tool tip yet.
        scan.Images.push_back(entry);
        const bool creates =
            GuardedIn(kept, [&] {
                return op->SupportOperation(ZintraSG::ZGXModifyCreate, ZintraSG::ZGXSelectObject);
            }).value_or(false);
        if (!creates) continue;
        auto cls = GuardedIn(kept, [&] { return op->GetOperationClass(); });
        if (!cls || *cls < ZintraSG::ZGXOperationDetail || *cls > ZintraSG::ZGXOperationEffect)
            continue;
        entry.Class = *cls;
        entry.ToolTip = GuardedIn(kept, [&] { return op->GetToolTipText(); }).value_or("");
        scan.Buttons.push_back(std::move(entry));
    }
    // The sort must be stable: within one class the buttons then keep the name order of names_.
    std::stable_sort(scan.Buttons.begin(), scan.Buttons.end(),
                     [](const auto& a, const auto& b) { return a.Class < b.Class; });
    return scan;
}

// Unlike ScanPalette, this also lists disabled operations and those with failing queries. Failures
// show as empty text, class 0 or false, so only an operation that cannot be created is missing.
std::vector<OperationEntry> OperationPluginLoader::ScanOptions() const {
    std::vector<OperationEntry> rows;
    for (const auto& name : names_) {
        auto op = Create(name);
        if (!op) continue;
        com::KeptProcessState kept(com::LibraryOf(*op));
        OperationEntry entry;
        entry.Name = name;
        entry.Enabled = IsEnabled(name);
        entry.Description = GuardedIn(kept, [&] { return op->GetDescription(); }).value_or("");
        entry.Author = GuardedIn(kept, [&] { return op->GetAuthor(); }).value_or("");
        entry.Class = GuardedIn(kept, [&] { return op->GetOperationClass(); }).value_or(0);
        entry.Standard = GuardedIn(kept, [&] { return op->IsStandardFeature(); }).value_or(false);
        entry.CreatesOnObject =
            GuardedIn(kept, [&] {
                return op->SupportOperation(ZintraSG::ZGXModifyCreate, ZintraSG::ZGXSelectObject);
            }).value_or(false);
        TakePicture(*op, entry, kept);
        rows.push_back(std::move(entry));
    }
    return rows;
}

void OperationPluginLoader::ShowOptions(std::string_view name, int32_t mode) const {
    if (auto op = Create(name)) GuardedCallIn(*op, [&] { op->ShowOptions(mode); });
}

}  // namespace scene

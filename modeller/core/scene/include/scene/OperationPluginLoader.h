// Finds the tool plug-ins of one Operations folder and makes their instances.
//
// Only "<Name>.so" files of that folder count (the program's host uses the
// folder beside the executable, never the working folder or a document's).
// A library is passed over, with the reason in LoadReport and once per file
// on stderr, when it does not load (a damaged library is first tried in a
// child process, so that it cannot end the program), carries another ABI
// number than this host, has no entry point, or does not register
// "ZintraOperation6.<Name>". Libraries stay loaded; an instance is a factory
// call.
//
// Names read from documents are outside input: Create makes an instance only
// for a name discovered here (compared without regard to case), so a name
// never becomes a path.
//
// Every call into a plug-in is guarded: nothing a plug-in throws leaves the
// host's members.
#pragma once

#include <com/ProcessState.h>

#include <ZintraOperation6/Operation.h>

#include <com/Ref.h>

#include <QImage>

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace scene {

// One plug-in as the palette or the options list shows it.
struct OperationEntry {
    std::string Name;
    std::string ToolTip;
    std::string Description;
    std::string Author;
    int32_t Class = 0;  // ZGXLayerClass
    QImage Picture;
    // The operation image list's key of the picture: the name, or
    // "DefaultOperation" when GetButtonPicture failed.
    std::string PictureKey;
    bool Enabled = true;    // the "Operation" setting is "Enabled" (or missing)
    bool Standard = false;  // IsStandardFeature
    // SupportOperation(ZGXModifyCreate, ZGXSelectObject); filled by ScanOptions.
    bool CreatesOnObject = false;

    // A palette button's tag: the class digit followed by the name.
    std::string Tag() const { return std::to_string(Class) + Name; }
};

struct PaletteScan {
    // Buttons in class order 3, 4, 5, 6, by name within a class.
    std::vector<OperationEntry> Buttons;
    // Picture and description of every operation created, kept or not.
    std::vector<OperationEntry> Images;
};

class AbiProbe;

class OperationPluginLoader {
public:
    struct Skipped {
        std::string Path;
        std::string Reason;
    };

    // Loads the plug-ins of `folder`; a missing folder gives a host without
    // operations and one entry in LoadReport.
    explicit OperationPluginLoader(std::string folder);
    OperationPluginLoader(const OperationPluginLoader&) = delete;
    OperationPluginLoader& operator=(const OperationPluginLoader&) = delete;

    // The host of "Operations" beside the executable (win::ProgramFolder),
    // scanned on first use.
    static const OperationPluginLoader& Program();

    const std::string& Folder() const { return folder_; }
    // Discovered operations in name order.
    const std::vector<std::string>& Names() const { return names_; }
    const std::vector<Skipped>& LoadReport() const { return skipped_; }

    // The discovered spelling of a name, or nothing.
    std::optional<std::string> Find(std::string_view name) const;
    // A new instance, or Nothing for a name not discovered here or when the
    // factory fails.
    com::Ref<ZintraOperation6::Operation> Create(std::string_view name) const;

    // The palette's pass: operations whose setting is "Enabled" and that
    // support (ZGXModifyCreate, ZGXSelectObject); classes outside 3 to 6
    // get no button.
    PaletteScan ScanPalette() const;
    // The options list: every operation that can be created, with the state
    // of its setting and whether it creates layers on an object.
    std::vector<OperationEntry> ScanOptions() const;
    // The operation's own options dialog; its errors are ignored.
    void ShowOptions(std::string_view name, int32_t mode) const;

private:
    void Load(const std::string& path, const AbiProbe& probe);

    std::string folder_;
    std::vector<std::string> names_;
    std::unordered_map<std::string, std::string> byKey_;  // lower-case name -> name
    std::vector<Skipped> skipped_;
};

// Runs one call into a plug-in: its value, or nothing when it threw anything.
template <class F>
auto Guarded(F&& call) -> std::optional<decltype(call())> {
    try {
        return call();
    } catch (...) {
        return std::nullopt;
    }
}

// The same within `kept`, a keeper of the library of one operation's class
// (com::KeptProcessState) for several calls into it: the state is taken
// once, and what each call changes of it is put back after that call.
template <class F>
auto GuardedIn(com::KeptProcessState& kept, F&& call) -> std::optional<decltype(call())> {
    auto value = Guarded(std::forward<F>(call));
    kept.AfterCall();
    return value;
}

// The same for a call without a value: false when it threw.
template <class F>
bool GuardedCall(F&& call) {
    try {
        call();
        return true;
    } catch (...) {
        return false;
    }
}

// In the keeper of the library of `op`'s class, for one call.
template <class F>
bool GuardedCallIn(const com::Object& op, F&& call) {
    com::KeptProcessState kept(com::LibraryOf(op));
    return GuardedCall(std::forward<F>(call));
}

// The palette and options setting: app "Zintra", section the name.
inline constexpr const char* kOperationSetting = "Operation";
inline constexpr const char* kEnabled = "Enabled";
inline constexpr const char* kDefaultOperationPicture = "DefaultOperation";

}  // namespace scene

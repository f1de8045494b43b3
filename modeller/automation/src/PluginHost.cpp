#include "Zintra6/PluginHost.h"

#include <Zintra6/AutomationHost.h>
#include <com/CheckLibrary.h>
#include <com/ClassRegistry.h>
#include <com/Error.h>
#include <com/Names.h>
#include <com/ProcessState.h>
#include <document/modDataBase.h>
#include <scene/AbiProbe.h>
#include <util/AppSettings.h>
#include <win/Files.h>
#include <win/Settings.h>

#include <algorithm>
#include <exception>

namespace Zintra6 {

namespace {

// The checker's questions for outside plug-ins (trial/PluginQuestions.cpp).
constexpr const char* kPluginQuestions = "zintra_plugin_questions.so";

// A name that could stand for a path never reaches the class registry.
bool IsPlainName(const std::string& name) {
    return !name.empty() && name.find('/') == std::string::npos &&
           name.find('\\') == std::string::npos && name.find("..") == std::string::npos;
}

// What a plug-in call threw, as the user reads it.
std::string Reason(std::exception_ptr thrown) {
    try {
        std::rethrow_exception(thrown);
    } catch (const com::Error& e) {
        return e.Description().empty() ? com::DefaultDescription(e.Number()) : e.Description();
    } catch (const std::exception& e) {
        return e.what();
    } catch (...) {
        return "unknown error";
    }
}

// Runs one call into a plug-in; the reason when it threw anything.
template <class F>
std::optional<std::string> Guard(F&& call) {
    try {
        call();
        return std::nullopt;
    } catch (...) {
        return Reason(std::current_exception());
    }
}

// The same, keeping the program's state around the call as around the
// library's entry; `refused` says why the plug-in is refused, as its trial
// would refuse it, when the call lowered a hard limit.
template <class F>
std::optional<std::string> Kept(const std::string& file, std::string* refused, F&& call) {
    return Guard([&] {
        com::KeptProcessState kept(file);
        call();
        *refused = kept.Refusal();
    });
}

// The same within `kept`, one keeper for several calls into a library: the
// state is taken once, and what each call changes is put back after it.
template <class F>
std::optional<std::string> Kept(com::KeptProcessState& kept, std::string* refused, F&& call) {
    std::optional<std::string> failed = Guard([&] {
        call();
        *refused = kept.Refusal();
    });
    kept.AfterCall();
    return failed;
}

// Loads one probed library and makes its plug-in; the reason it cannot give
// one, or "".
std::string Load(const std::string& path, const std::string& name, const scene::AbiProbe& probe,
                 com::Ref<Plugin>* plugin) {
    if (!IsPlainName(name)) return "not a plain plug-in name";
    if (auto mismatch = probe.Mismatch(ZINTRA_PLUGIN_ABI); !mismatch.empty()) return mismatch;
    // Noted until its first object is made: a start that ends in the load or
    // there leaves the file out at the next.
    com::LoadingLibrary loading(path);
    std::string reason;
    if (!com::ClassRegistry::Instance().LoadLibrary(path, &reason, PluginProgIdOf(name)))
        return reason;
    *plugin = CreatePlugin(name);
    return *plugin ? "" : "makes no plug-in object";
}

}  // namespace

std::vector<PluginListing> PluginDiscovery::Enabled() const {
    std::vector<PluginListing> enabled;
    for (const auto& p : Plugins)
        if (p.Enabled) enabled.push_back(p);
    return enabled;
}

std::string PluginsFolder() {
    return win::JoinPath(win::ProgramFolder(), "Plugins");
}

PluginDiscovery DiscoverPlugins(const std::string& folder) {
    scene::ProbeScan scan;
    PluginDiscovery found;
    const std::vector<std::string> files = win::ListVisibleFiles(folder, "*.so");
    std::vector<std::string> paths;
    for (const auto& file : files) paths.push_back(win::JoinPath(folder, file));
    // Tried side by side first: libraries that hang cost one time limit.
    // Each is asked in its trial what the listing below asks it.
    const std::vector<scene::AbiProbe> probes =
        scene::AbiProbe::All(paths, ZINTRA_PLUGIN_ABI_SYMBOL, kPluginQuestions);
    for (size_t i = 0; i < files.size(); ++i) {
        const std::string& file = files[i];
        PluginListing p;
        p.File = file;
        p.Name = file.substr(0, file.size() - 3);
        auto skip = [&](std::string reason) {
            scene::TellLeftOut(win::JoinPath(folder, file), reason);
            found.LoadReport.push_back({file, std::move(reason)});
        };
        com::Ref<Plugin> plugin;
        if (auto reason = Load(paths[i], p.Name, probes[i], &plugin); !reason.empty()) {
            skip(std::move(reason));
            continue;
        }
        // One that lowers a hard limit here, where its trial did not, is
        // left out at the later starts before it runs.
        auto refuse = [&](std::string reason) {
            scene::KeepRefusal(paths[i], reason, ZINTRA_PLUGIN_ABI_SYMBOL, kPluginQuestions);
            skip(std::move(reason));
        };
        std::string refused;
        com::KeptProcessState kept(paths[i]);
        auto failed = Kept(kept, &refused, [&] { p.Caption = plugin->GetName(); });
        if (!refused.empty()) {
            refuse(std::move(refused));
            continue;
        }
        if (failed) {
            skip("GetName failed: " + *failed);
            continue;
        }
        Kept(kept, &refused, [&] { p.Author = plugin->GetAuthor(); });
        if (!refused.empty()) {
            refuse(std::move(refused));
            continue;
        }
        p.Enabled =
            win::GetSetting(util::kSettingsApp, p.Name, kPluginSetting, "Enabled") == "Enabled";
        found.Plugins.push_back(std::move(p));
    }
    return found;
}

com::Ref<Plugin> CreatePlugin(const std::string& name) {
    if (!IsPlainName(name)) return com::Nothing;
    com::Ref<Plugin> plugin;
    Guard([&] {
        plugin = com::As<Plugin>(com::ClassRegistry::Instance().Create(PluginProgIdOf(name)));
    });
    return plugin;
}

std::optional<std::string> RunPlugin(Plugin& plugin, com::Ref<ZintraApplication>& application,
                                     dao::Database* scene, const std::string& key) {
    std::string text;
    std::vector<float> singles;
    std::vector<int32_t> longs;
    if (scene) modDataBase::GetExtendedAttributes(*scene, key, text, singles, longs);
    std::optional<std::string> failed;
    {
        UserRun run;
        std::string refused;
        failed = Kept(win::JoinPath(PluginsFolder(), key + ".so"), &refused,
                      [&] { plugin.Main(application, text, singles, longs); });
        if (!failed && !refused.empty()) failed = std::move(refused);
    }
    if (!failed && scene) modDataBase::SetExtendedAttributes(*scene, key, text, singles, longs);
    return failed;
}

}  // namespace Zintra6

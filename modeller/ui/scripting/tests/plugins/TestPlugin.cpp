// One outside plug-in source built under several names: PLUGIN_NAME is its
// file and class name, PLUGIN_TITLE what GetName answers, PLUGIN_KIND what
// it does.
//   0 a plug-in whose Main records its runs in its user data
//   1 carries another ABI number
//   2 has its ABI number but no entry point
//   3 registers an object that only answers calls by name
//   4 GetName throws
//   5 Main changes its data, then throws
//   6 as 0, and renames the first group under the scene's root
//   7 as 0 in the checker; anywhere else making its object ends the process
#include <Zintra6/Plugin.h>
#include <Zintra6/ZintraGroup.h>
#include <Zintra6/ZintraScene.h>

#include <com/ClassRegistry.h>
#include <com/Dispatch.h>
#include <com/Error.h>

#include <csignal>
#include <filesystem>
#include <stdexcept>

namespace {

class TestPlugin : public Zintra6::Plugin {
public:
    // The first run (nothing stored) writes "first", {1} and {7}; every
    // later one appends "+again", counts in the floats and leaves the
    // longs empty.
    void Main(com::Ref<Zintra6::ZintraApplication>& zintra, std::string& text,
              std::vector<float>& singles, std::vector<int32_t>& longs) override {
        if (!zintra) com::Raise(91, PLUGIN_NAME, "No application object");
        if (PLUGIN_KIND == 5) {
            text = "half done";
            com::Raise(1001, PLUGIN_NAME, "Out of paint");
        }
        if (PLUGIN_KIND == 6) {
            auto scene = com::As<Zintra6::ZintraScene>(zintra->GetActiveScene().ToObject());
            auto root = com::As<Zintra6::ZintraGroup>(scene->GetRootGroup().ToObject());
            com::Variant index(int32_t{0});
            auto group = com::As<Zintra6::ZintraGroup>(root->GetChild(index).ToObject());
            com::Variant name("Renamed by plug-in");
            group->SetName(name);
        }
        const bool first = text.empty() && singles.empty() && longs.empty();
        text = first ? "first" : text + "+again";
        singles = {first ? 1.0f : singles.at(0) + 1};
        longs = first ? std::vector<int32_t>{7} : std::vector<int32_t>{};
    }
    std::string GetName() override {
        if (PLUGIN_KIND == 4) throw std::runtime_error("no name today");
        return PLUGIN_TITLE;
    }
    std::string GetAuthor() override { return PLUGIN_NAME " author"; }
};

class ByNameOnly : public com::IDispatchable {
public:
    const com::MemberTable* Members() const noexcept override {
        static const com::MemberTableOf<ByNameOnly> table =
            com::MemberTableOf<ByNameOnly>("ByNameOnly")
                .Method("GetName", 0, [](ByNameOnly&, std::vector<com::Variant>&) {});
        return &table;
    }
};

}  // namespace

#if PLUGIN_KIND == 1
extern "C" __attribute__((visibility("default"))) const int32_t zintra_plugin_abi =
    ZINTRA_PLUGIN_ABI + 1;
#else
ZINTRA_PLUGIN();
#endif

#if PLUGIN_KIND == 7
// Whether this process is the plug-in checker's.
bool InChecker() {
    const std::string self = std::filesystem::read_symlink("/proc/self/exe").filename().string();
    return self == "trylib";
}
#endif

#if PLUGIN_KIND != 2
extern "C" void zintra_register_classes(com::ClassRegistry& registry) {
    registry.Register(Zintra6::PluginProgIdOf(PLUGIN_NAME), [] {
#if PLUGIN_KIND == 7
        if (!InChecker()) std::raise(SIGSEGV);
#endif
        if (PLUGIN_KIND == 3) return com::Ref<com::Object>(new ByNameOnly);
        return com::Ref<com::Object>(new TestPlugin);
    });
}
#endif

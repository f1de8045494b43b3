// Copies of a built plug-in damaged where neither the header check nor the
// loader sees it: a call of its entry point goes through a slot the loader
// never filled, and ends the process that makes it.
#include <Zintra6/PluginHost.h>
#include <com/testing/LibraryBytes.h>
#include <com/testing/TempDir.h>
#include <win/Settings.h>

#include <gtest/gtest.h>

#include <elf.h>

#include <filesystem>
#include <functional>
#include <map>

namespace scripting {
namespace {

namespace fs = std::filesystem;

// Each such copy is refused for what its entry did in its trial, and this
// process, which never called it, goes on to load the whole file.
TEST(DamagedPlugins, AnEntryPointThatEndsItsProcessIsRefusedBeforeTheHostCallsIt) {
    using Bytes = com::testing::LibraryBytes;
    const fs::path whole = fs::path(ZSCRIPTING_TEST_PLUGINS) / "Renamer.so";
    const auto pltSize = [](uint64_t size) {
        return [size](Bytes& b) { b.SetValue(DT_PLTRELSZ, size); };
    };
    const std::map<std::string, std::function<void(Bytes&)>> damages = {
        {"CallsSize0", pltSize(0)},
        {"CallsSize1", pltSize(1)},
        {"CallsSize8", pltSize(8)},
        {"CallsSize17", pltSize(17)},
        {"CallsSize19", pltSize(19)},
        {"CallsSizeRetagged", [](Bytes& b) { b.SetTag(DT_PLTRELSZ, DT_SYMTAB_SHNDX); }},
        {"CodeCut",
         [](Bytes& b) {
             const auto segments = b.Segments();
             for (size_t i = 0; i < segments.size(); ++i)
                 if (segments[i].p_type == PT_LOAD && (segments[i].p_flags & PF_X)) {
                     Elf64_Phdr code = segments[i];
                     code.p_filesz -= 0xb0;
                     b.SetSegment(i, code);
                 }
         }},
    };
    com::testing::TempDir dir("scripting_damaged");
    win::SetSettingsRoot(dir.file("config"));
    const fs::path folder = dir.path() / "Plugins";
    fs::create_directory(folder);
    fs::copy_file(whole, folder / "Renamer.so");
    for (const auto& [name, damage] : damages) {
        Bytes bytes(whole);
        damage(bytes);
        bytes.Write(folder / (name + ".so"));
    }

    const Zintra6::PluginDiscovery found = Zintra6::DiscoverPlugins(folder.string());
    ASSERT_EQ(found.Plugins.size(), 1u);
    EXPECT_EQ(found.Plugins[0].Caption, "Renamer Tool");
    std::map<std::string, std::string> reasons;
    for (const auto& skipped : found.LoadReport) reasons[skipped.File] = skipped.Reason;
    EXPECT_EQ(reasons.size(), damages.size());
    for (const auto& [name, damage] : damages)
        EXPECT_EQ(reasons[name + ".so"], "the library ends the program when loaded (SIGSEGV)")
            << name;
    win::SetSettingsRoot({});
}

}  // namespace
}  // namespace scripting

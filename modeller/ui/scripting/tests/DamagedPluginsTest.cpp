// Copies of a built plug-in damaged where neither the header check nor the
// loader sees it: a call of its entry point goes through a slot the loader
// never filled, an object's class data was never relocated, a finaliser
// lies elsewhere; each ends the process that meets it.
#include <Zintra6/PluginHost.h>
#include <com/CheckLibrary.h>
#include <com/testing/FileNotes.h>
#include <com/testing/LibraryBytes.h>
#include <com/testing/TempDir.h>
#include <win/Settings.h>

#include <gtest/gtest.h>

#include <elf.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <utility>

namespace scripting {
namespace {

namespace fs = std::filesystem;

using Bytes = com::testing::LibraryBytes;
using Damage = std::function<void(Bytes&)>;

// Copies of the Renamer damaged each as its case says, beside the whole
// file, in a folder of their own; each is left out with its reason and this
// process, which runs what a start runs, goes on to load the whole file. A
// copy named as another built plug-in (Alpha) is made of that one, so that
// it registers the class its name asks for and the host goes on to make it.
void ExpectLeftOut(const std::map<std::string, std::pair<Damage, std::string>>& damages) {
    const fs::path built = ZSCRIPTING_TEST_PLUGINS;
    const fs::path whole = built / "Renamer.so";
    com::testing::TempDir dir("scripting_damaged");
    win::SetSettingsRoot(dir.file("config"));
    const fs::path folder = dir.path() / "Plugins";
    fs::create_directory(folder);
    fs::copy_file(whole, folder / "Renamer.so");
    for (const auto& [name, damage] : damages) {
        const fs::path own = built / (name + ".so");
        Bytes bytes(fs::exists(own) ? own : whole);
        damage.first(bytes);
        bytes.Write(folder / (name + ".so"));
    }

    const Zintra6::PluginDiscovery found = Zintra6::DiscoverPlugins(folder.string());
    ASSERT_EQ(found.Plugins.size(), 1u);
    EXPECT_EQ(found.Plugins[0].Caption, "Renamer Tool");
    std::map<std::string, std::string> reasons;
    for (const auto& skipped : found.LoadReport) reasons[skipped.File] = skipped.Reason;
    EXPECT_EQ(reasons.size(), damages.size());
    // A reason that ends in a space is how it begins: whether the process
    // ends as the library's constructors or its finalisers write data made
    // read-only depends on the build.
    for (const auto& [name, damage] : damages)
        if (damage.second.back() == ' ') {
            EXPECT_EQ(reasons[name + ".so"].rfind(damage.second, 0), 0u) << reasons[name + ".so"];
        } else {
            EXPECT_EQ(reasons[name + ".so"], damage.second) << name;
        }
    win::SetSettingsRoot({});
}

const std::string kEndsWhenLoaded = "the library ends the program when loaded (SIGSEGV)";

// Each such copy is refused for what its entry did in its trial, and this
// process, which never called it, goes on to load the whole file.
TEST(DamagedPlugins, AnEntryPointThatEndsItsProcessIsRefusedBeforeTheHostCallsIt) {
    const auto pltSize = [](uint64_t size) -> std::pair<Damage, std::string> {
        return {[size](Bytes& b) { b.SetValue(DT_PLTRELSZ, size); }, kEndsWhenLoaded};
    };
    ExpectLeftOut({
        {"CallsSize0", pltSize(0)},
        {"CallsSize1", pltSize(1)},
        {"CallsSize8", pltSize(8)},
        {"CallsSize17", pltSize(17)},
        {"CallsSize19", pltSize(19)},
        {"CallsSizeRetagged",
         {[](Bytes& b) { b.SetTag(DT_PLTRELSZ, DT_SYMTAB_SHNDX); }, kEndsWhenLoaded}},
        {"CodeCut",
         {[](Bytes& b) {
              const auto segments = b.Segments();
              for (size_t i = 0; i < segments.size(); ++i)
                  if (segments[i].p_type == PT_LOAD && (segments[i].p_flags & PF_X)) {
                      Elf64_Phdr code = segments[i];
                      code.p_filesz -= 0xb0;
                      b.SetSegment(i, code);
                  }
          },
          kEndsWhenLoaded}},
    });
}

// Copies whose entry runs but whose objects, or whose end, would end the
// program: the loader left all but the relative relocations undone (the
// header check names a count past the table; the trial meets the rest as
// the host asks an object for its interface), the finalisers the loader
// runs at exit lie elsewhere, or it made read-only the data the library's
// code writes. Each is refused at the first scan, and this process ends as
// it should.
TEST(DamagedPlugins, ObjectsOrFinalisersThatEndTheProgramAreRefusedBeforeTheHostLoadsThem) {
    const auto relativeCount = [](Bytes& b) { return b.Value(DT_RELACOUNT); };
    const std::string atExit = "the library ends the program as it exits (SIGSEGV)";
    ExpectLeftOut({
        {"RelocationsSize0",
         {[](Bytes& b) { b.SetValue(DT_RELASZ, 0); },
          "the library's headers are damaged: it names more relative relocations than its "
          "table holds"}},
        {"RelocationsOnlyRelative",
         {[&](Bytes& b) { b.SetValue(DT_RELASZ, relativeCount(b) * sizeof(Elf64_Rela)); },
          kEndsWhenLoaded}},
        {"Alpha",
         {[&](Bytes& b) { b.SetValue(DT_RELASZ, relativeCount(b) * sizeof(Elf64_Rela)); },
          kEndsWhenLoaded}},
        {"Gamma", {[](Bytes& b) { b.SetValue(DT_FINI, b.Value(DT_STRTAB)); }, atExit}},
        {"FinaliserMoved", {[](Bytes& b) { b.SetValue(DT_FINI, b.Value(DT_STRTAB)); }, atExit}},
        {"FinaliserArrayMoved",
         {[](Bytes& b) { b.SetValue(DT_FINI_ARRAY, b.Value(DT_STRTAB)); }, atExit}},
        {"ReadOnlyWidened",
         {[](Bytes& b) { b.WidenReadOnlyOverWritable(); }, "the library ends the program "}},
    });
}

// A plug-in whose object ends the program as the host makes it, though not
// in its trial, ends that start only: its load stays noted until the object
// is made, and the next start leaves it out and lists the rest.
TEST(DamagedPlugins, APlugInWhoseObjectEndedAStartIsLeftOutAtTheNext) {
    const fs::path built = ZSCRIPTING_TEST_PLUGINS;
    com::testing::TempDir dir("scripting_object_ends");
    win::SetSettingsRoot(dir.file("config"));
    const fs::path folder = dir.path() / "Plugins";
    fs::create_directory(folder);
    for (const char* file : {"Renamer.so", "Faults.so"}) fs::copy_file(built / file, folder / file);
    const fs::path note = dir.path() / "plugin-loading";
    const pid_t start = ::fork();
    ASSERT_GE(start, 0);
    if (start == 0) {
        com::testing::FileNotes notes(note);
        com::SetLoadNotes(&notes);
        com::MarkLoadsEndedByCrash();
        Zintra6::DiscoverPlugins(folder.string());
        ::_exit(0);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(start, &status, 0), start);
    EXPECT_NE(status, 0) << "the first start came through";

    com::testing::FileNotes notes(note);
    com::SetLoadNotes(&notes);
    const Zintra6::PluginDiscovery found = Zintra6::DiscoverPlugins(folder.string());
    com::SetLoadNotes(nullptr);
    ASSERT_EQ(found.Plugins.size(), 1u);
    EXPECT_EQ(found.Plugins[0].Caption, "Renamer Tool");
    ASSERT_EQ(found.LoadReport.size(), 1u);
    EXPECT_EQ(found.LoadReport[0].File, "Faults.so");
    EXPECT_EQ(found.LoadReport[0].Reason, "ended the program when loaded at the last start");
    win::SetSettingsRoot({});
}

}  // namespace
}  // namespace scripting

#include "ShellFixture.h"

#include <win/Registry.h>

#include <outfile/Output.h>
#include <util/modGenerallyUseful.h>
#include <filesystem>

namespace shelltest {
namespace {

TEST(ProgramFolders, RegisteredCommandsGiveTheProgramPath) {
    struct Case {
        const char* value;
        const char* quoted;  // FirstQuotedText
        const char* povray;  // PovRayPathFromCommand
    };
    const Case cases[] = {
        {R"("C:\POV\bin\pvengine.exe" /EXIT "%1")", R"(C:\POV\bin\pvengine.exe)",
         R"(C:\POV\bin\pvengine.exe)"},
        {R"(C:\POV\bin\pvengine.exe "%1")", "", R"(C:\POV\bin\pvengine.exe)"},
        {R"(C:\POV\BIN\PVENGINE.EXE "%1")", "", ""},
        {R"(C:\Train\train.exe -a)", "", R"(C:\Train\train.exe)"},
        {R"("ab" x)", "", ""},
        {R"("abc)", "", ""},
        {R"(".exe")", ".exe", ".exe"},
        {"", "", ""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(program::modMain::FirstQuotedText(c.value), c.quoted) << c.value;
        EXPECT_EQ(program::modMain::PovRayPathFromCommand(c.value), c.povray) << c.value;
    }
}

TEST_F(ShellTest, LookUpsReadTheHivesOnly) {
    EXPECT_EQ(program::modMain::GetTrainSimulatorPath(), "");
    win::RegKey k;
    ASSERT_EQ(win::RegKey::Create(
                  win::Hive::LocalMachine,
                  "SOFTWARE\\CLASSES\\TrainSim.Packaged.Activity\\shell\\open\\command", k),
              win::RegResult::Success);
    k.SetString("", R"(D:\Train\train.exe -activity %1)");
    EXPECT_EQ(program::modMain::GetTrainSimulatorPath(), "");  // no quotes: nothing
    k.SetString("", R"("D:\Train\train.exe" "%1")");
    EXPECT_EQ(program::modMain::GetTrainSimulatorPath(), R"(D:\Train\train.exe)");

    std::string text = "x";
    EXPECT_FALSE(program::modMain::QueryValue(win::Hive::ClassesRoot, "No.Such\\Key", "", text));
    EXPECT_EQ(text, "");
    ASSERT_EQ(win::RegKey::Create(win::Hive::ClassesRoot, "Probe", k), win::RegResult::Success);
    k.SetDWord("n", 7);
    EXPECT_TRUE(program::modMain::QueryValue(win::Hive::ClassesRoot, "Probe", "n", text));
    EXPECT_EQ(text, "7");
    k.SetString("", std::string(1023, 'a'));
    EXPECT_TRUE(program::modMain::QueryValue(win::Hive::ClassesRoot, "Probe", "", text));
    k.SetString("", std::string(1024, 'a'));
    EXPECT_FALSE(program::modMain::QueryValue(win::Hive::ClassesRoot, "Probe", "", text));
}

TEST_F(ShellTest, RaytracerFromItsCommandElseFromThePath) {
    const std::string bin = dir.file("bin");
    std::filesystem::create_directories(bin);
    outfile::WriteWhole(bin + "/povray", "#!/bin/sh\n");
    std::filesystem::permissions(bin + "/povray", std::filesystem::perms::owner_all);
    const char* oldPath = getenv("PATH");
    const std::string saved = oldPath ? oldPath : "";
    setenv("PATH", bin.c_str(), 1);
    EXPECT_EQ(program::modMain::GetPOVRayPath(), bin + "/povray");
    win::RegKey k;
    win::RegKey::Create(win::Hive::ClassesRoot, "POV-Ray.Scene\\Shell\\Open\\Command", k);
    k.SetString("", R"("C:\POV\pvengine.exe" /EXIT "%1")");
    EXPECT_EQ(program::modMain::GetPOVRayPath(), R"(C:\POV\pvengine.exe)");
    setenv("PATH", saved.c_str(), 1);
}

TEST_F(ShellTest, SearchPathBeginsWithTheProgramFolders) {
    modGenerallyUseful::strTextureSearchPath().clear();
    auto graph = com::New<ZintraSG::ZintraSceneGraph>();
    modMain::AddApplicationSearchPaths(*graph);
    const std::string p = win::ProgramFolder();
    EXPECT_EQ(modGenerallyUseful::strTextureSearchPath(),
              p + "/Media/Textures/;" + p + "/Textures/;" + p + "/Media/;" + p + "/System/");
}

}  // namespace
}  // namespace shelltest

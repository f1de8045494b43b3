// The program starts without the large outside libraries that only some
// commands use: they sit behind modules loaded at first use, which must be
// in the program folder with their entries.
#include <com/LazyLibrary.h>
#include <com/testing/RunProgram.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

namespace {

// What the loader maps for a program before it runs, one library a line.
std::string LoadedBy(const std::string& program) {
    return com::testing::RunProgram({"ldd", program}, {.errIntoOut = true}).out;
}

TEST(StartLibraries, TheProgramAndTheShellLoadNeitherFFmpegNorTheModelLibrary) {
    for (const char* program : {"zintra", "libzshell.so", "libzanimation.so", "libzdocuments.so"}) {
        const std::string libraries = LoadedBy(std::string(ZINTRA_BIN_DIR) + "/" + program);
        ASSERT_NE(libraries.find("libQt6Core"), std::string::npos) << program << ":\n" << libraries;
        for (const char* outside :
             {"libavformat", "libavcodec", "libavutil", "libswscale", "libswresample", "libassimp"})
            EXPECT_EQ(libraries.find(outside), std::string::npos)
                << program << " loads " << outside << " at start:\n"
                << libraries;
    }
}

TEST(StartLibraries, ModulesLoadOnDemandWithTheirEntries) {
    struct Case {
        const char* module;
        const char* entry;
        bool found;
        const char* errorMentions;  // when not found
    };
    const Case cases[] = {
        {"zmedia_avi.so", "zmedia_avi_backend", true, ""},
        {"zconverter.so", "zconverter_make", true, ""},
        {"zconverter.so", "zconverter_writes", true, ""},
        {"zconverter.so", "no_such_entry", false, "no_such_entry"},
        {"no-such-module.so", "zconverter_make", false, "no-such-module.so"},
    };
    for (const Case& c : cases) {
        std::string error;
        void* entry = com::LazyEntry(c.module, c.entry, &error);
        EXPECT_EQ(entry != nullptr, c.found) << c.module << " " << c.entry << ": " << error;
        if (!c.found) {
            EXPECT_NE(error.find(c.errorMentions), std::string::npos) << error;
        }
        // Asked again, the same module answers the same.
        EXPECT_EQ(com::LazyEntry(c.module, c.entry), entry) << c.module << " " << c.entry;
    }
}

}  // namespace

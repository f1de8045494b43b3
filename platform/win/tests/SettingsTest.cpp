#include "win/Settings.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <thread>

#include "TempFolder.h"
#include "com/Error.h"
#include "com/testing/ErrorOf.h"

namespace {

using com::testing::ErrorOf;

TEST(Settings, RoundTripTextAndDefaults) {
    TempFolder temp;
    EXPECT_EQ(win::GetSetting("Zintra", "Application", "Debug", "0"), "0");
    EXPECT_EQ(win::GetSetting("Zintra", "Application", "Debug"), "");

    // Texts the INI format treats specially survive as they are.
    const std::string values[] = {"1",          "",           "a, b; c",    "  padded  ",
                                  "@ByteArray", "x=y",        "\"quoted\"", "line\nbreak",
                                  "Grüße",      "C:\\folder", "#hash"};
    for (const auto& v : values) {
        win::SaveSetting("Zintra", "Application", "Key", v);
        EXPECT_EQ(win::GetSetting("Zintra", "Application", "Key", "default"), v);
    }
    // Names compare without regard to case, as the registry does.
    win::SaveSetting("Zintra", "ScaleSix", "X", "2.5");
    EXPECT_EQ(win::GetSetting("ZINTRA", "scalesix", "x"), "2.5");
    win::SaveSetting("zintra", "SCALESIX", "x", "3");
    EXPECT_EQ(win::GetSetting("Zintra", "ScaleSix", "X"), "3");
    EXPECT_EQ(win::GetAllSettings("Zintra", "ScaleSix").size(), 1u);
}

TEST(Settings, GetAllAndDelete) {
    TempFolder temp;
    EXPECT_TRUE(win::GetAllSettings("Zintra", "Bend").empty());
    win::SaveSetting("Zintra", "Bend", "Angle", "90");
    win::SaveSetting("Zintra", "Bend", "Axis", "1");
    win::SaveSetting("Zintra", "Bend", "Odd/Name@", "x");  // separators stay inside the name
    using Pairs = std::vector<std::pair<std::string, std::string>>;
    EXPECT_EQ(win::GetAllSettings("Zintra", "Bend"),
              (Pairs{{"Angle", "90"}, {"Axis", "1"}, {"Odd/Name@", "x"}}));

    win::DeleteSetting("Zintra", "Bend", "angle");
    EXPECT_EQ(win::GetSetting("Zintra", "Bend", "Angle", "none"), "none");
    EXPECT_EQ(ErrorOf([] { win::DeleteSetting("Zintra", "Bend", "Angle"); }),
              com::err::InvalidProcedureCall);

    win::DeleteSetting("Zintra", "Bend");
    EXPECT_TRUE(win::GetAllSettings("Zintra", "Bend").empty());
    EXPECT_EQ(ErrorOf([] { win::DeleteSetting("Zintra", "Bend"); }),
              com::err::InvalidProcedureCall);
}

TEST(Settings, RefusesEmptyNamesAndSeparators) {
    TempFolder temp;
    for (auto [app, section, key] :
         {std::tuple{"", "S", "K"}, {"A", "", "K"}, {"A", "S", ""}, {"A", "S/../T", "K"}})
        EXPECT_EQ(ErrorOf([&] { win::SaveSetting(app, section, key, "v"); }),
                  com::err::InvalidProcedureCall);
}

TEST(Settings, WritersInThreadsAndProcessesLoseNothing) {
    TempFolder temp;
    constexpr int kKeys = 25;
    auto writeKeys = [](const std::string& prefix) {
        for (int i = 0; i < kKeys; ++i)
            win::SaveSetting("Zintra", "Shared", prefix + std::to_string(i), std::to_string(i));
    };
    pid_t child = ::fork();
    if (child == 0) {
        writeKeys("process");
        std::_Exit(0);
    }
    std::vector<std::thread> threads;
    for (int t = 0; t < 3; ++t) threads.emplace_back(writeKeys, "thread" + std::to_string(t));
    for (auto& th : threads) th.join();
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);

    EXPECT_EQ(win::GetAllSettings("Zintra", "Shared").size(), 4u * kKeys);
    EXPECT_EQ(win::GetSetting("Zintra", "Shared", "process7"), "7");
}

TEST(Settings, TheRootComesFromTheEnvironmentUnlessSet) {
    win::SetSettingsRoot({});
    ::setenv("ZINTRA_CONFIG_DIR", "/some/where", 1);
    EXPECT_EQ(win::SettingsRoot(), "/some/where");
    win::SetSettingsRoot("/else/where");
    EXPECT_EQ(win::SettingsRoot(), "/else/where");
    win::SetSettingsRoot({});
    ::unsetenv("ZINTRA_CONFIG_DIR");
    EXPECT_NE(win::SettingsRoot(), "/some/where");
}

}  // namespace

// Under CI=true something missing from outside the suite fails the test;
// elsewhere the test (or the one check) goes without it. A CI run that
// skipped instead would pass having tested nothing of it.
#include <com/testing/RequireTool.h>

#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>

namespace {

// CI set to `value` (unset for none) while the object lives.
class CiSetting {
public:
    explicit CiSetting(const char* value) {
        if (const char* was = std::getenv("CI")) was_ = was;
        value ? ::setenv("CI", value, 1) : ::unsetenv("CI");
    }
    ~CiSetting() { was_ ? ::setenv("CI", was_->c_str(), 1) : ::unsetenv("CI"); }

private:
    std::optional<std::string> was_;
};

void RequireMissingThing() {
    REQUIRE_OUTSIDE(false, "a missing thing");
}

TEST(RequireTool, OnlyCiTrueCountsAsCi) {
    for (const char* value : {static_cast<const char*>(nullptr), "", "1", "yes", "TRUE"}) {
        CiSetting ci(value);
        EXPECT_FALSE(com::testing::UnderCI()) << (value ? value : "(unset)");
    }
    CiSetting ci("true");
    EXPECT_TRUE(com::testing::UnderCI());
}

TEST(RequireTool, AMissingCheckFailsOnlyUnderCi) {
    {
        CiSetting ci(nullptr);
        EXPECT_FALSE(com::testing::AvailableForCheck(false, "a missing thing"));
        EXPECT_FALSE(com::testing::HaveToolForCheck("no-such-program-here"));
    }
    CiSetting ci("true");
    EXPECT_TRUE(com::testing::AvailableForCheck(true, "a present thing"));
    EXPECT_NONFATAL_FAILURE(com::testing::AvailableForCheck(false, "a missing thing"),
                            "a missing thing is missing (CI=true)");
    EXPECT_NONFATAL_FAILURE(com::testing::HaveToolForCheck("no-such-program-here"),
                            "no-such-program-here is missing (CI=true)");
}

TEST(RequireTool, AMissingRequirementFailsTheTestUnderCi) {
    CiSetting ci("true");
    EXPECT_FATAL_FAILURE(RequireMissingThing(), "a missing thing is missing (CI=true)");
}

TEST(RequireTool, ProgramsAreFoundOnThePathOrByTheirPlace) {
    EXPECT_TRUE(com::testing::HaveTool("sh"));
    EXPECT_TRUE(com::testing::HaveTool("/bin/sh"));
    EXPECT_FALSE(com::testing::HaveTool("no-such-program-here"));
    EXPECT_FALSE(com::testing::HaveTool("/bin/no-such-program-here"));
}

}  // namespace

// A fixture that gives each test a fake clock, an empty list of groups and
// a fresh root object.
#pragma once

#include "ZintraSG/ZintraSG.h"

#include <com/Error.h>
#include <com/testing/ErrorOf.h>
#include <win/Clock.h>
#include <win/testing/FakeClock.h>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace sgtest {

using com::testing::ErrorOf;

class SceneGraphTest : public ::testing::Test {
protected:
    void SetUp() override {
        clock = std::make_shared<win::testing::FakeClock>(1000000);
        previousClock = win::SetClock(clock);
        EmptyAllGroups();
        sg = com::New<ZintraSG::ZintraSceneGraph>();
    }
    void TearDown() override {
        sg = com::Nothing;
        EmptyAllGroups();
        win::SetClock(previousClock);
    }

    // Frames left by earlier tests of this thread go: a detached root lets
    // its subtree go within the same run.
    static void EmptyAllGroups() {
        auto keeper = com::New<ZintraSG::ZintraSceneGraph>();
        for (int i = 0; i < 4; ++i) keeper->CollectGarbage();
        ASSERT_TRUE(ZintraSG::ZintraSceneGraph::AllGroups().empty());
    }

    static bool Listed(const ZintraSG::ZintraGroup2* g) {
        for (const auto& e : ZintraSG::ZintraSceneGraph::AllGroups())
            if (e.Get() == g) return true;
        return false;
    }

    // By the group's frame, which the test holds: a group that went may
    // leave its address to the next one made.
    static bool ListedFrame(const com::Ref<rm::Frame>& frame) {
        for (const auto& e : ZintraSG::ZintraSceneGraph::AllGroups())
            if (e->RMFrame() == frame) return true;
        return false;
    }

    std::shared_ptr<win::testing::FakeClock> clock;
    std::shared_ptr<win::Clock> previousClock;
    com::Ref<ZintraSG::ZintraSceneGraph> sg;
};

}  // namespace sgtest

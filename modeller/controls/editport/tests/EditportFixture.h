// The editing viewport tests' fixture: an application object, a host whose
// members each test switches on one by one and which records what it was
// asked, and a general handler that records what was reported.
#pragma once

#include "ZintraEditport/Editport.h"
#include "ZintraEditport/testing/EditportAccess.h"
#include "ZintraEditport/testing/EmptyEditportHost.h"

#include <com/testing/ErrorOf.h>
#include <util/ErrorTrap.h>

#include <QApplication>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace eptest {

using namespace ZintraEditport;

inline void EnsureApp() {
    static int argc = 1;
    static char name[] = "editport_tests";
    static char* argv[] = {name, nullptr};
    if (!QApplication::instance()) new QApplication(argc, argv);
}

// A host that offers what a test gives it and nothing else.
struct TestHost : ZintraEditport::testing::EmptyEditportHost {
    EditSelectionState* state = nullptr;
    std::optional<bool> fill, realUserMode;
    std::optional<int32_t> snapToMode;
    std::optional<std::string> applicationPath;
    std::optional<GroupRef> animationCamera;
    std::optional<float> cameraFieldOfView;
    std::optional<TextureRef> texture;  // what rmtLoadTexture answers
    std::vector<std::string> calls;

    EditSelectionState* SelectionState() override { return state; }
    std::optional<bool> Fill() override { return fill; }
    std::optional<bool> blnRealUserMode() override { return realUserMode; }
    std::optional<std::string> ApplicationPath() override { return applicationPath; }
    std::optional<int32_t> SnapToMode() override { return snapToMode; }
    bool SetSnapToMode(int32_t v) override {
        if (!snapToMode) return false;
        snapToMode = v;
        return true;
    }
    std::optional<TextureRef> rmtLoadTexture(const std::string& file) override {
        calls.push_back("rmtLoadTexture " + file);
        return texture;
    }
    std::optional<GroupRef> rmfAnimationCamera() override { return animationCamera; }
    std::optional<float> CameraFieldOfView() override { return cameraFieldOfView; }
};

class EditportTestBase : public ::testing::Test {
protected:
    void SetUp() override {
        EnsureApp();
        util::SetGeneralErrorHandler(
            [this](const com::Error& e, const std::string& location, bool) {
                reported.push_back(location + " " + std::to_string(e.Number()));
                return util::ClassifyError(e.Number());
            });
    }
    void TearDown() override { util::SetGeneralErrorHandler({}); }

    static ztrcommon::PropertyBag Bag(
        std::initializer_list<std::pair<const char*, QJsonValue>> kv) {
        ztrcommon::PropertyBag bag;
        for (auto& [k, v] : kv) bag.SetRaw(k, v);
        return bag;
    }
    // Loads the control at run time, enabled, on the host, in perspective.
    static void Start(Editport& e, TestHost& host,
                      ztrcommon::PropertyBag bag = Bag({{"Enabled", true}})) {
        e.SetHost(&host);
        e.SetClientSize(120, 80);
        e.ReadProperties(bag);
    }
    // The names of the change notices sent while f runs.
    static std::vector<std::string> Notices(Editport& e, const std::function<void()>& f) {
        std::vector<std::string> names;
        auto c = QObject::connect(&e, &Editport::PropertyChanged,
                                  [&](const QString& n) { names.push_back(n.toStdString()); });
        f();
        QObject::disconnect(c);
        return names;
    }

    std::vector<std::string> reported;
};

}  // namespace eptest

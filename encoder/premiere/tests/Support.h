// What the plug-in's tests share: a widget application, a private settings
// root, a scripted prompt service and the in-process entry.
#pragma once

#include <QApplication>
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include <win/testing/ScriptedPrompt.h>
#include "com/testing/TempDir.h"
#include "premiere/TestHost.h"
#include "vireo/premiere/Plugin.h"
#include "win/Modal.h"
#include "win/Prompt.h"
#include "win/Settings.h"

extern "C" intptr_t xCompileEntry(int32_t selector, zp_std_params* std, intptr_t param1,
                                  intptr_t param2);

namespace plugin_test {

inline QApplication& app() {
    static int argc = 1;
    static char name[] = "premiere-tests";
    static char* argv[] = {name, nullptr};
    // Never destroyed: at exit Qt's own globals (the input devices focus
    // changes create) may already be gone.
    static QApplication* a = new QApplication(argc, argv);
    return *a;
}

class PluginFixture : public ::testing::Test {
protected:
    com::testing::TempDir dir{"premiere"};
    std::shared_ptr<win::testing::ScriptedPromptService> prompts =
        std::make_shared<win::testing::ScriptedPromptService>();
    std::unique_ptr<win::ScopedPromptService> scope;
    std::unique_ptr<premiere::TestHost> host;

    void SetUp() override {
        app();
        win::SetSettingsRoot(dir.file("config"));
        prompts->OnUnexpected([](const std::string& s) { ADD_FAILURE() << s; });
        scope = std::make_unique<win::ScopedPromptService>(prompts);
        host = std::make_unique<premiere::TestHost>(&xCompileEntry);
        zp_compiler_info info{};
        host->call(zp_sel_startup, reinterpret_cast<intptr_t>(&info));
    }
    void TearDown() override {
        host->call(zp_sel_shutdown);
        host.reset();
        win::SetModalRunner({});
        vireo_premiere::state().free_space = nullptr;
        win::SetSettingsRoot({});
    }
    vireo_premiere::settings_record& record() {
        return *reinterpret_cast<vireo_premiere::settings_record*>(host->stored_block());
    }
    // A stored block of defaults changed by `edit`.
    template <typename Edit>
    void store(Edit edit) {
        auto s = std::make_unique<vireo_premiere::settings_record>();
        vireo_premiere::settings_defaults(*s);
        edit(*s);
        const auto* b = reinterpret_cast<const uint8_t*>(s.get());
        host->store(std::vector<uint8_t>(b, b + sizeof *s));
    }
    std::vector<std::string> shown() const {
        std::vector<std::string> out;
        for (const win::testing::Prompt& p : prompts->Shown()) out.push_back(p.text);
        return out;
    }
};

}  // namespace plugin_test

#include "animation/frmRecordOptions.h"
#include "animation/modFilters.h"

#include <com/testing/TempDir.h>
#include <dialogs/frmProgress.h>
#include <program/SettingValues.h>
#include <win/Prompt.h>
#include <win/Settings.h>
#include <win/testing/ScriptedPrompt.h>

#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>

#include <fstream>
#include <memory>

namespace {

constexpr const char* kFilters = R"(zfill :
  fill ${1=0}
zinvert :
  mul -1 add 255
zloop :
  do wait 50 while 1
zhuge :
  resize 4000,4000
zhalf :
  resize 50%,50%
)";

void StoreLayers(const std::vector<std::pair<std::string, std::string>>& layers) {
    program::SaveAppSetting("FilterLayerCount", std::to_string(layers.size()));
    for (size_t i = 0; i < layers.size(); ++i) {
        // An empty name or script leaves the entry missing.
        if (!layers[i].first.empty())
            program::SaveAppSetting("FilterLayer" + std::to_string(i), layers[i].first);
        if (!layers[i].second.empty())
            program::SaveAppSetting("FilterLayerScript" + std::to_string(i), layers[i].second);
    }
}

class FilterLayersTest : public ::testing::Test {
protected:
    void SetUp() override {
        static int argc = 1;
        static char arg0[] = "test";
        static char* argv[] = {arg0, nullptr};
        if (!QApplication::instance()) new QApplication(argc, argv);
        win::SetSettingsRoot(settings.path().string());
        std::ofstream(filters.file("test.gmic")) << kFilters;
        path = filters.path().string() + "/";
        program::SaveAppSetting("FilterPath", path);
        saved = modFilters::Runner();
        // Room for a loaded machine; the hanging case sets its own.
        modFilters::Runner().timeLimit = std::chrono::seconds(60);
        picture = QImage(320, 240, QImage::Format_RGB32);
        picture.fill(qRgb(10, 100, 200));
    }
    void TearDown() override {
        modFilters::Runner() = saved;
        win::SetSettingsRoot("");
    }
    QRgb Filtered() {
        QImage p = picture;
        modFilters::ApplyFilterLayers(p, path, false);
        EXPECT_EQ(p.size(), picture.size());
        return p.pixel(5, 5);
    }
    std::function<QImage()> Preview() {
        return [this] { return picture; };
    }

    com::testing::TempDir settings{"zintra-settings"}, filters{"zintra-filters"};
    std::string path;
    media::FilterRunner saved;
    QImage picture;
    animation::RecordOptions options;
};

TEST_F(FilterLayersTest, LayersRunInIndexOrderAndFailingOnesAreSkipped) {
    const QRgb unchanged = qRgb(10, 100, 200);
    struct Case {
        const char* what;
        std::vector<std::pair<std::string, std::string>> layers;
        QRgb expected;
    } cases[] = {
        {"none", {}, unchanged},
        {"in order",
         {{"zfill", "gmic zfill 100"}, {"zinvert", "gmic zinvert"}},
         qRgb(155, 155, 155)},
        {"short script not passed", {{"zfill", "zfill 77"}}, qRgb(0, 0, 0)},
        {"missing and unknown",
         {{"", "gmic zfill 9"}, {"Error", "Error"}, {"zgone", "gmic zgone"}},
         unchanged},
        {"hanging, huge, resized, then one that works",
         {{"zloop", "gmic zloop"},
          {"zhuge", "gmic zhuge"},
          {"zhalf", "gmic zhalf"},
          {"zinvert", "Error"}},
         qRgb(245, 155, 55)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        com::testing::TempDir fresh{"zintra-settings"};  // no entries of the case before
        win::SetSettingsRoot(fresh.path().string());
        StoreLayers(c.layers);
        // The hang ends at the limit; the filter that works after it still
        // has time on a loaded machine.
        const bool hangs = c.layers.size() > 0 && c.layers[0].first == "zloop";
        modFilters::Runner().timeLimit =
            hangs ? std::chrono::milliseconds(5000) : std::chrono::milliseconds(60000);
        EXPECT_EQ(Filtered(), c.expected);
    }
    modFilters::Runner().program = "/nonexistent/gmic";
    StoreLayers({{"zinvert", "gmic zinvert"}});
    EXPECT_EQ(Filtered(), unchanged);
}

TEST_F(FilterLayersTest, TheProgressWindowCountsTheLayers) {
    int maximum = 0, value = 0;
    modFilters::Runner().whileWaiting = [&] {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* p = qobject_cast<dialogs::frmProgress*>(w); p && p->isVisible()) {
                maximum = p->prgProgress->maximum();
                value = p->prgProgress->value();
                EXPECT_EQ(p->windowTitle(), "Applying Filters");
                EXPECT_FALSE(p->cmdCancel->isVisible());
            }
    };
    StoreLayers({{"zinvert", "gmic zinvert"}});
    modFilters::ApplyFilterLayers(picture, path, true);
    EXPECT_EQ(maximum, 2);
    EXPECT_EQ(value, 1);
    StoreLayers({{"zinvert", ""}, {"zinvert", ""}, {"zinvert", ""}});
    modFilters::ApplyFilterLayers(picture, path, true);
    EXPECT_EQ(maximum, 3);
    EXPECT_EQ(value, 3);
    for (QWidget* w : QApplication::topLevelWidgets())
        EXPECT_FALSE(qobject_cast<dialogs::frmProgress*>(w) && w->isVisible());
}

TEST_F(FilterLayersTest, AnAddedLayerChangesThePreviewAndIsStored) {
    auto prompts = std::make_shared<win::testing::ScriptedPromptService>();
    prompts->AnswerInput("200").AnswerInput("");
    win::ScopedPromptService scoped(prompts);
    animation::frmRecordOptions d(false, options, Preview(), true);
    QStringList entries;
    for (int i = 0; i < d.cboFilter->count(); ++i) entries << d.cboFilter->itemText(i);
    EXPECT_EQ(entries, QStringList({"Select Filter...", ">zfill", " zinvert", " zloop", " zhuge",
                                    " zhalf"}));

    d.cboFilter->setCurrentIndex(2);  // zinvert, silently
    d.cboFilter_Click();
    EXPECT_EQ(d.ShownPreview().pixel(5, 5), qRgb(245, 155, 55));
    EXPECT_EQ(d.cboFilter->currentText(), "Select Filter...");
    d.cboFilter->setCurrentIndex(1);  // zfill asks for its value
    d.cboFilter_Click();
    d.cboFilter->setCurrentIndex(1);  // and is cancelled
    d.cboFilter_Click();
    EXPECT_EQ(d.lstFilterLayers->count(), 2);
    EXPECT_EQ(d.ShownPreview().pixel(5, 5), qRgb(200, 200, 200));
    EXPECT_EQ(program::GetAppSetting("FilterLayerCount"), "2");
    EXPECT_EQ(program::GetAppSetting("FilterLayer0"), "zinvert");
    EXPECT_EQ(program::GetAppSetting("FilterLayer1"), "zfill");
    EXPECT_EQ(program::GetAppSetting("FilterLayerScript1"), "gmic zfill 200");
    EXPECT_EQ(prompts->Shown().size(), 2u);

    d.lstFilterLayers->setCurrentRow(1);
    d.cmdDelete->click();  // replays the rest over the unfiltered picture
    EXPECT_EQ(d.ShownPreview().pixel(5, 5), qRgb(245, 155, 55));
    d.cmdOK_Click();

    animation::frmRecordOptions again(true, options, Preview(), true);
    EXPECT_EQ(again.ShownPreview().pixel(5, 5), qRgb(245, 155, 55));
    EXPECT_TRUE(again.cmdDelete->isEnabled());
    again.cmdDeleteAll->click();
    EXPECT_EQ(again.ShownPreview().pixel(5, 5), qRgb(10, 100, 200));
    EXPECT_EQ(program::GetAppSetting("FilterLayerCount"), "0");
}

TEST_F(FilterLayersTest, AFailingFilterAddsNoLayer) {
    auto prompts = std::make_shared<win::testing::ScriptedPromptService>();
    prompts->AnswerMsgBox(win::vbOK);
    win::ScopedPromptService scoped(prompts);
    animation::frmRecordOptions d(false, options, Preview(), true);
    d.cboFilter->setCurrentIndex(5);  // zhalf
    d.cboFilter_Click();
    ASSERT_EQ(prompts->Shown().size(), 1u);
    EXPECT_EQ(prompts->Shown()[0].text,
              "A problem occured while applying the filter. Closing and re-running Zintra may "
              "resolve the problem.");
    EXPECT_EQ(d.lstFilterLayers->count(), 0);
    EXPECT_EQ(d.ShownPreview(), picture);
}

TEST_F(FilterLayersTest, MissingEntriesAreLeftOutAndTheRestRenumbered) {
    StoreLayers({{"zinvert", "gmic zinvert"}, {"", "gmic zfill 1"}, {"zfill", "gmic zfill 50"}});
    animation::frmRecordOptions d(false, options, Preview(), true);
    ASSERT_EQ(d.lstFilterLayers->count(), 2);
    EXPECT_EQ(d.lstFilterLayers->currentRow(), 1);
    EXPECT_EQ(d.ShownPreview().pixel(0, 0), qRgb(50, 50, 50));
    d.cmdOK_Click();
    EXPECT_EQ(program::GetAppSetting("FilterLayerCount"), "2");
    EXPECT_EQ(program::GetAppSetting("FilterLayer1"), "zfill");
    EXPECT_EQ(program::GetAppSetting("FilterLayerScript1"), "gmic zfill 50");
}

TEST_F(FilterLayersTest, FindFiltersListsAnotherFolderAndCancelKeepsIt) {
    com::testing::TempDir other{"zintra-filters2"};
    std::ofstream(other.file("mine.gmic")) << "zmirror :\n  mirror x\n";
    auto prompts = std::make_shared<win::testing::ScriptedPromptService>();
    prompts->AnswerOpen(other.file("mine.gmic"));
    win::ScopedPromptService scoped(prompts);
    {
        animation::frmRecordOptions d(false, options, Preview(), true);
        d.cmdFindFilters->click();
        ASSERT_EQ(prompts->Shown().size(), 1u);
        EXPECT_EQ(prompts->Shown()[0].file.filter, "Filter (*.gmic)|*.gmic");
        EXPECT_EQ(prompts->Shown()[0].file.initialFolder, path);
        ASSERT_EQ(d.cboFilter->count(), 2);
        EXPECT_EQ(d.cboFilter->itemText(1), " zmirror");
        d.cmdCancel_Click();
    }
    EXPECT_TRUE(options.cancel);
    EXPECT_EQ(program::GetAppSetting("FilterPath"), other.path().string() + "/");
    EXPECT_EQ(program::GetAppSetting("AnimationFPS", "none"), "none");
}

}  // namespace

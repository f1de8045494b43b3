// Operation Parameters over a plug-in with a number, a list and a check box,
// offscreen: 1,000 typed keys and 1,000 arrow clicks in the number box, each
// asking the plug-in for its parameters again. Prints one line per figure
// (median [min .. max] of five runs, CPU beside wall) with its limit; settings live in a private
// temp folder.
#include <com/testing/TempDir.h>
#include <scene/OperationPluginLoader.h>
#include <tooloptions/frmOptionsOperations.h>
#include <win/Settings.h>
#include "bench/BenchTiming.h"

#include <QApplication>
#include <QLineEdit>
#include <QTest>
#include <QToolButton>

#include <cstdio>
#include <cstdlib>

using benchtiming::Line;

int main(int argc, char** argv) {
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    QApplication app(argc, argv);
    com::testing::TempDir dir{"zintra-tooloptions-bench"};
    win::SetSettingsRoot(dir.file("config"));
    scene::OperationPluginLoader loader{TOOLOPTIONS_TEST_OPERATIONS};
    tooloptions::OperationParameterSource source{&loader, [] { return 0; }, [] { return true; }};
    tooloptions::frmOptionsOperations dialog(nullptr, source, "Knobs");
    QLineEdit* box = dialog.txtParameter.at(0);
    QToolButton* up = dialog.findChild<QToolButton*>("updParameter0Up");
    QToolButton* down = dialog.findChild<QToolButton*>("updParameter0Down");
    if (!box || !up || !down) return 1;

    const benchstats::Runs typed = benchtiming::Timed(5, [&] {
        box->clear();
        for (int i = 0; i < 1000; ++i) QTest::keyClick(box, i % 10 == 9 ? 'x' : char('0' + i % 10));
    });
    const benchstats::Runs arrows = benchtiming::Timed(5, [&] {
        box->setText("2.5");
        for (int i = 0; i < 1000; ++i) (i % 2 ? down : up)->click();
    });
    benchstats::PrintLoad();
    Line("Operation Parameters: 1,000 typed keys in a number box", typed, 200);
    Line("Operation Parameters: 1,000 arrow clicks in a number box", arrows, 200);
    win::SetSettingsRoot({});
    return 0;
}

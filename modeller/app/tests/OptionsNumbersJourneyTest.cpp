// Numbers a user puts into Tools > Options come back as the same numbers at
// the program's next start: under the locale they were put in and under
// another one, and the dialog opens with them again.
#include "JourneyHarness.h"

#include <util/VbNumber.h>

namespace journey {

// Grid Size, Undo Entries and the object snap-to interval filled as a paste
// or a drop leaves them (the key filters let no "," or "." into the
// whole-number boxes), OK, the program closed and started again.
TEST_F(JourneyTest, OptionsNumbersComeBackAtTheNextStart) {
    const QLocale english(QLocale::English, QLocale::UnitedStates),
        german(QLocale::German, QLocale::Germany), c = QLocale::c();
    const struct {
        const QLocale& locale;
        const char *gridSize, *undoEntries, *snap;
        float snapValue;
        const QLocale& next;  // the desktop's locale at the next start
    } cases[] = {
        {english, "1,500", "1,000", "0,5", 0.5f, english},
        {german, "1.500", "1.000", "0.05", 0.05f, german},
        {c, "1500", "1000", "0.25", 0.25f, c},
        {german, "1.500", "1.000", "0,125", 0.125f, english},
        {english, "1,500", "1,000", "0.75", 0.75f, german},
    };
    const QLocale was = vb::UserLocale();
    for (const auto& k : cases) {
        SCOPED_TRACE(k.locale.name().toStdString() + " then " + k.next.name().toStdString() + ": " +
                     k.gridSize + ", " + k.undoEntries + ", " + k.snap);
        vb::SetUserLocale(k.locale);
        frmMain& w = Start("");
        int shown = 0;
        win::SetModalRunner([&](QDialog& d) {
            auto* options = qobject_cast<frmOptions*>(&d);
            if (!options) return int(QDialog::Rejected);
            ++shown;
            options->txtGridSize->setText(k.gridSize);
            options->txtUndoEntries->setText(k.undoEntries);
            options->txtSnapToInterval->setText(k.snap);
            options->cmdOK_Click();
            return d.result();
        });
        Trigger(w.Action("Tools.Options"));
        ASSERT_EQ(shown, 1);
        EXPECT_FLOAT_EQ(program::ApplicationSettings().GridSize, 1500);
        Close();

        vb::SetUserLocale(k.next);
        frmMain& again = Start("");
        const program::ApplicationSettingsRecord& s = program::ApplicationSettings();
        EXPECT_FLOAT_EQ(s.GridSize, 1500);
        EXPECT_EQ(s.UndoEntries, 1000);
        EXPECT_FLOAT_EQ(s.SnapToInterval, k.snapValue);
        for (int v = 0; v < frmViewMulti::kViewCount; ++v)
            EXPECT_FLOAT_EQ(again.ViewMulti()->plexeView(v).GridSize(), 1500) << v;
        // The dialog opens with the numbers the program uses, in the
        // desktop's form; Cancel stores nothing.
        win::SetModalRunner([&](QDialog& d) {
            auto* options = qobject_cast<frmOptions*>(&d);
            if (!options) return int(QDialog::Rejected);
            ++shown;
            EXPECT_EQ(options->txtGridSize->text().toStdString(), "1500");
            EXPECT_EQ(options->txtUndoEntries->text().toStdString(), "1000");
            EXPECT_EQ(options->txtSnapToInterval->text().toStdString(),
                      vb::CStr(k.snapValue, k.next));
            options->reject();
            return d.result();
        });
        Trigger(again.Action("Tools.Options"));
        EXPECT_EQ(shown, 2);
        Close();
    }
    vb::SetUserLocale(was);
}

}  // namespace journey

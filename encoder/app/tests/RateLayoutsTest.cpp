// The "Bitrate" group of the Encode setting and the Template setting in each layout: which
// rate edits show, the labels that say what each is, and the group's caption.
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>

#include <set>

#include "vireosp/dialogs/EncodeSettingDialog.h"
#include "vireosp/dialogs/TemplateSettingDialog.h"
#include "vireosp/dialogs/testing/DialogFixture.h"

namespace vireosp {
namespace {

namespace mode = sources::mode;

// Checks the bitrate group of two dialogs against one table of layouts, so that the Encode setting
// and the Template setting stay alike. For each mode both dialogs are built from jobs of that
// mode, shown_in collects the visible controls and texts, and expect_labels_lead then checks their
// order on screen. The collecting step works on a dialog not yet shown, while the order check has
// to show it to get real positions.
struct RateLayouts : test::DialogFixture {
    // What the group shows: its edits' and labels' ids ("Passes" for the passes' label) and
    // the text of label 1025.
    struct shown {
        std::set<QString> controls;
        QString first_label, caption;
    };
    static shown shown_in(QDialog& d) {
        shown s;
        auto* group = control<QGroupBox>(d, 1022);
        for (QWidget* w : group->findChildren<QWidget*>()) {
            bool numbered = false;
            // Only the flag matters here, not the number: edits whose object name is not a number
            // are left out of the set.
            w->objectName().toInt(&numbered);
            if (!w->isVisibleTo(&d)) continue;
            if (numbered && qobject_cast<QLineEdit*>(w)) s.controls.insert(w->objectName());
            // Labels go in by object name, numbered or not, so an unexpected visible label makes
            // the comparison fail. The passes' label is known by its text instead.
            if (auto* l = qobject_cast<QLabel*>(w))
                s.controls.insert(l->text() == "&Passes" ? "Passes" : l->objectName());
        }
        s.first_label = control<QLabel>(d, 1025)->text();
        s.caption = group->title();
        return s;
    }
    // Each label shown stands left of the edits it names, and "Min" left of "Max".
    static void expect_labels_lead(QDialog& d) {
        // Positions mean something only after the layout has run, so the dialog is sized and shown
        // before x is read.
        d.adjustSize();
        d.show();
        // Maps to the dialog's coordinates, since a widget's own x counts from its parent and
        // parents may differ.
        const auto x = [&](int id) {
            QWidget* w = control<QWidget>(d, id);
            return w->mapTo(&d, QPoint(0, 0)).x();
        };
        // The first six pairs are a label and its edit; the last two put the Min edit before the
        // Max label.
        const std::pair<int, int> pairs[] = {{1025, 1026}, {1025, 1029}, {1030, 1027},
                                             {1030, 1031}, {1032, 1028}, {1032, 1033},
                                             {1027, 1032}, {1031, 1032}};
        // Pairs with a hidden half are skipped. In the kOpv layout 1029, 1031 and 1033 are hidden,
        // so four of the eight pairs are compared.
        for (auto [label, edit] : pairs)
            if (control<QWidget>(d, label)->isVisible() && control<QWidget>(d, edit)->isVisible())
                EXPECT_LT(x(label), x(edit)) << label << " before " << edit;
        d.hide();
    }
};

TEST_F(RateLayouts, EachLayoutShowsItsFieldsWithTheirLabels) {
    const std::set<QString> cbr{"1023", "1025", "1024"};
    const std::set<QString> vbr{"1029", "1031", "1033", "1025", "1030", "1032"};
    const struct {
        uint32_t mode;
        std::set<QString> controls;
        QString first_label, caption;
    } layouts[] = {
        {mode::kCbr, cbr, "Avg", "&Bitrate"},
        {mode::kMultipassCbr, {"1023", "1025", "1024", "1021", "Passes"}, "Avg", "&Bitrate"},
        {mode::kOpv,
         {"1026", "1027", "1028", "1025", "1030", "1032"},
         "Q:",
         "Quantization factor and &Bitrate"},
        {mode::kVbrFirstPass, vbr, "Avg", "&Bitrate"},
        {mode::kMultipassVbr,
         {"1029", "1031", "1033", "1021", "1025", "1030", "1032", "Passes"},
         "Avg",
         "&Bitrate (kbits/sec)"},
        {mode::kProgramStream, cbr, "Avg", "&Bitrate"},
        {mode::kMpeg1Es, cbr, "Avg", "&Bitrate"},
        {mode::kMpeg1System, cbr, "Avg", "&Bitrate"},
    };
    for (const auto& l : layouts) {
        SCOPED_TRACE("mode " + std::to_string(l.mode));
        job_ptr j = make(l.mode, 720, 480, 4, 2);
        EncodeSettingDialog encode(*j);
        job_ptr r = make_job();
        sources::job_set_frame_rate(r.get(), 4);
        r->settings.video_type = l.mode;
        TemplateSettingDialog templ(*r);
        // The casts give both elements one type, which a braced list in a range-for needs. The
        // traces name the mode and dialog in a failure.
        for (QDialog* d : {static_cast<QDialog*>(&encode), static_cast<QDialog*>(&templ)}) {
            SCOPED_TRACE(d->windowTitle().toStdString());
            const shown s = shown_in(*d);
            EXPECT_EQ(s.controls, l.controls);
            EXPECT_EQ(s.first_label, l.first_label);
            EXPECT_EQ(s.caption, l.caption);
            expect_labels_lead(*d);
        }
        encode.reject();
        templ.reject();
    }
}

}  // namespace
}  // namespace vireosp

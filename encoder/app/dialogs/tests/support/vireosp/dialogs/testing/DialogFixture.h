// The dialogs' tests: an application for the offscreen platform, a private
// key store, a scripted prompt service, and controls found by their ids.
#pragma once

#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QStringList>
#include <QWidget>

#include <win/testing/ScriptedPrompt.h>
#include "vireosp/model/JobList.h"
#include "vireosp/model/Settings.h"
#include "vireosp/testing/AppTest.h"
#include "win/Prompt.h"

namespace vireosp::test {

struct DialogFixture : ::testing::Test {
    static void SetUpTestSuite() {
        static int argc = 1;
        static char name[] = "vireosp_tests";
        static char* argv[] = {name, nullptr};
        if (!QApplication::instance()) new QApplication(argc, argv);
    }
    Sandbox box;
    std::shared_ptr<win::testing::ScriptedPromptService> prompts =
        std::make_shared<win::testing::ScriptedPromptService>();
    win::ScopedPromptService scope{prompts};
    DialogFixture() {
        read_program_settings();
        prompts->OnUnexpected(
            [](const std::string& p) { ADD_FAILURE() << "unexpected prompt: " << p; });
    }

    template <class W>
    static W* control(QWidget& d, int id) {
        return named<W>(d, QString::number(id));
    }
    // The labels of `d` whose text marks a letter with "&" but lead to no
    // box: they show the "&" itself instead of the underlined letter.
    static QStringList labels_showing_ampersands(QWidget& d) {
        QStringList out;
        for (QLabel* l : d.findChildren<QLabel*>()) {
            QString text = l->text();
            text.remove("&&");
            if (l->textFormat() != Qt::RichText && text.contains('&') && l->buddy() == nullptr)
                out << l->text();
        }
        return out;
    }
    template <class W>
    static W* named(QWidget& d, const QString& name) {
        W* w = d.findChild<W*>(name);
        EXPECT_NE(w, nullptr) << name.toStdString();
        return w;
    }
    // A job of one 100-frame clip "in.avi" in the sandbox with the given source.
    job_ptr make(uint32_t mode, int w, int h, int rate_code, int channels) {
        job_ptr j = make_job();
        sources::job_set_frame_rate(j.get(), rate_code);
        j->settings.video_type = mode;
        j->settings.source_width = w;
        j->settings.source_height = h;
        j->audio.output_format.channels = uint16_t(channels);
        auto* c = new sources::clip;
        c->video_path = box.file("in.avi");
        c->in_point = 0;
        c->out_point = c->end_frame = 100;
        sources::job_append_clip(j.get(), c);
        j->clip_count = 1;
        j->title = "in.avi";
        j->video_out = 1;
        set_output_names(*j, *j, c->video_path);
        return j;
    }
    // Types into an edit and leaves it.
    static void type(QWidget& d, int id, const QString& text) {
        QLineEdit* e = control<QLineEdit>(d, id);
        e->setText(text);
        emit e->editingFinished();
    }
};

}  // namespace vireosp::test

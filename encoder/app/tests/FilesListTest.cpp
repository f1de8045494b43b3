// The Files list dialog over real movie files.
#include <QComboBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QPushButton>
#include <QTreeWidget>

#include <cstring>

#include <com/testing/RequireTool.h>
#include "vireosp/dialogs/EncodeSettingDialog.h"
#include "vireosp/dialogs/FilesListDialog.h"
#include "vireosp/dialogs/testing/DialogFixture.h"
#include "vireosp/model/JobList.h"
#include "win/Files.h"

namespace vireosp {
namespace {

namespace cmd = files_command;

struct FilesList : test::DialogFixture {
    // Movies made once for the suite: 64 x 48 at 25 fps (10 and 5 frames),
    // one of another size and one of another rate.
    static inline test::TempDir* media = nullptr;
    static inline std::string ten, five, other_size, other_rate;
    static void SetUpTestSuite() {
        DialogFixture::SetUpTestSuite();
        if (media) return;
        media = new test::TempDir;
        ten = test::make_avi(*media, "ten.avi", 64, 48, "25", 0.4, 0);
        five = test::make_avi(*media, "five.avi", 64, 48, "25", 0.2, 0);
        other_size = test::make_avi(*media, "big.avi", 80, 48, "25", 0.2, 0);
        other_rate = test::make_avi(*media, "fast.avi", 64, 48, "30", 0.2, 0);
    }
    job_ptr j = make_job();
    FilesList() {
        sources::job_set_frame_rate(j.get(), 3);
        j->settings.source_width = 64;
        j->settings.source_height = 48;
        j->title = "job";
    }
    void SetUp() override { REQUIRE_OUTSIDE(!ten.empty() && !five.empty(), "ffmpeg's movies"); }
    // A job of the given files, as OK of the Files list builds it.
    void with_clips(std::initializer_list<std::string> paths) {
        ClipList list(*j);
        for (const std::string& p : paths) ASSERT_TRUE(list.add_file(p));
        list.commit(*j);
    }
    static QTreeWidget* tree(QWidget& d) { return control<QTreeWidget>(d, 1001); }
    static QStringList column(QWidget& d, int c) {
        QStringList out;
        for (int i = 0; i < tree(d)->topLevelItemCount(); ++i)
            out << tree(d)->topLevelItem(i)->text(c);
        return out;
    }
};

TEST_F(FilesList, RefusedFilesAddNothing) {
    with_clips({ten});
    FilesListDialog d(*j, 0);
    struct row {
        std::string path;
        std::string message;
    } rows[] = {
        {other_size,
         "The frame size is expected to be 64x48, while the size of this file is 80x48."},
        {other_rate,
         "The frame rate is expected to be 25.000 fps, while the frame rate of this file is "
         "30.000 fps."},
    };
    for (const row& r : rows) {
        prompts->AnswerOpen(r.path).AnswerMsgBox(win::vbOK);
        d.command(cmd::kAdd, -1);
        EXPECT_EQ(prompts->Shown().back().text, r.message);
        EXPECT_EQ(d.clips().size(), 1u);
        EXPECT_FALSE(d.clips().changed());
    }
    EXPECT_FALSE(control<QPushButton>(d, 1)->isEnabled());
    prompts->AnswerOpen(five);
    d.command(cmd::kAdd, -1);
    EXPECT_EQ(column(d, 0), (QStringList{"ten.avi", "five.avi"}));
    EXPECT_EQ(column(d, 2), (QStringList{"10", "5"}));
    EXPECT_TRUE(control<QPushButton>(d, 1)->isEnabled());
}

TEST_F(FilesList, CancelLeavesTheJobAsItWas) {
    with_clips({ten, five});
    j->first_clip->in_point = 3;
    const int32_t frames = j->total_frames;
    const sources::job_settings before = j->settings;
    const sources::clip* first = j->first_clip;
    {
        FilesListDialog d(*j, 1);
        d.command(cmd::kCopy, 0);
        d.command(cmd::kDown, 0);
        d.command(cmd::kDelete, 2);
        d.reject();
        EXPECT_EQ(d.result(), 0);
    }
    EXPECT_EQ(j->first_clip, first);
    EXPECT_EQ(j->clip_count, 2);
    EXPECT_EQ(j->total_frames, frames);
    EXPECT_EQ(j->first_clip->in_point, 3);
    EXPECT_EQ(j->first_clip->next->video_path, five);
    EXPECT_EQ(std::memcmp(&before, &j->settings, sizeof before), 0);
}

TEST_F(FilesList, OkRebuildsTheClipChain) {
    with_clips({ten, five});
    FilesListDialog d(*j, 0);
    EXPECT_FALSE(d.command_enabled(cmd::kUp, 0));
    EXPECT_FALSE(d.command_enabled(cmd::kDown, 1));
    d.command(cmd::kCopy, 0);  // ten, ten, five
    d.command(cmd::kUp, 2);    // ten, five, ten
    d.run_file_settings = [](sources::clip& c) {
        c.in_point = 2;
        c.audio_path = "x.wav";
        return 1;
    };
    d.command(cmd::kEdit, 1);
    EXPECT_EQ(column(d, 3), (QStringList{"0", "2", "0"}));
    EXPECT_EQ(column(d, 5), (QStringList{"", "x.wav", ""}));
    tree(d)->setCurrentItem(tree(d)->topLevelItem(2));
    d.accept();
    EXPECT_EQ(d.result(), 2 << 16 | 1);
    ASSERT_EQ(j->clip_count, 3);
    EXPECT_EQ(j->total_frames, 10 + 3 + 10);
    std::vector<int32_t> starts;
    for (sources::clip* c = j->first_clip; c; c = c->next) starts.push_back(c->start_frame);
    EXPECT_EQ(starts, (std::vector<int32_t>{0, 10, 13}));
    EXPECT_EQ(j->last_clip->previous->video_path, five);
}

TEST_F(FilesList, AnEmptiedListGivesNoClips) {
    with_clips({ten, five});
    FilesListDialog d(*j, 0);
    tree(d)->selectAll();
    d.command(cmd::kDelete, 0);
    EXPECT_EQ(tree(d)->topLevelItemCount(), 0);
    d.accept();
    EXPECT_EQ(d.result() & 0xffff, 1);
    EXPECT_EQ(int16_t(uint32_t(d.result()) >> 16), -1);
    EXPECT_EQ(j->first_clip, nullptr);
    EXPECT_EQ(j->clip_count, 0);
    EXPECT_EQ(j->total_frames, 0);
}

TEST_F(FilesList, SeparateAudioSetsTheOutputFormat) {
    const std::string wav = box.file("mono.wav");
    ASSERT_EQ(test::run(com::testing::Joined(
                  com::testing::Words("ffmpeg -nostdin -v error -y -f lavfi -i "
                                      "sine=f=440:sample_rate=16000:duration=0.2 -ac 1 -c:a "
                                      "pcm_s16le"),
                  {wav})),
              0);
    ClipList list(*j);
    ASSERT_TRUE(list.add_file(ten));
    list.at(0).audio_path = wav;
    list.commit(*j);
    EXPECT_EQ(+j->audio.output_format.channels, 1);
    EXPECT_EQ(+j->audio.output_format.block_align, 2);
    const uint32_t rate = j->audio.output_format.samples_per_sec;  // a packed field
    EXPECT_EQ(rate, 32000u);
}

TEST_F(FilesList, ADroppedFolderAddsItsFilesOnly) {
    test::TempDir folder;
    ASSERT_TRUE(win::MakeFolder(folder.file("sub")));
    ASSERT_EQ(test::run({"cp", ten, folder.file("a.avi")}), 0);
    ASSERT_EQ(test::run({"cp", five, folder.file("sub/b.avi")}), 0);
    ClipList list(*j);
    list.add_dropped({folder.path(), five});
    ASSERT_EQ(list.size(), 2u);
    EXPECT_EQ(list.at(0).video_path, folder.file("a.avi"));
    EXPECT_EQ(list.at(1).video_path, five);
}

TEST_F(FilesList, ColumnOrderAndWidthsAreKept) {
    with_clips({ten});
    {
        FilesListDialog d(*j, 0);
        tree(d)->header()->moveSection(5, 0);
        tree(d)->header()->resizeSection(1, 140);
        d.reject();
    }
    FilesListDialog d(*j, 0);
    EXPECT_EQ(tree(d)->header()->logicalIndex(0), 5);
    EXPECT_EQ(tree(d)->header()->sectionSize(1), 140);
}

TEST_F(FilesList, EncodeSettingRefillsTheInputsAndDerivesNames) {
    with_clips({ten});
    j->title.clear();
    j->output_file.clear();
    EncodeSettingDialog d(*j);
    d.run_files = [&](sources::job& w, int selected) {
        EXPECT_EQ(selected, 0);
        ClipList list(w);
        list.add_file(five);
        list.commit(w);
        return 1 << 16 | 1;
    };
    control<QPushButton>(d, 1004)->click();
    auto* inputs = control<QComboBox>(d, 1003);
    ASSERT_EQ(inputs->count(), 2);
    EXPECT_EQ(inputs->currentIndex(), 1);
    EXPECT_EQ(control<QLineEdit>(d, 1002)->text(), "ten.avi");
    // A long file name gives a title of 127 characters.
    const std::string long_name = std::string(150, 'n') + ".avi";
    ASSERT_EQ(test::run({"cp", five, media->file(long_name)}), 0);
    d.run_files = [&](sources::job& w, int) {
        ClipList list(w);
        list.remove({0, 1});
        list.add_file(media->file(long_name));
        list.commit(w);
        return 1;
    };
    control<QLineEdit>(d, 1002)->clear();
    control<QPushButton>(d, 1004)->click();
    EXPECT_EQ(d.working_copy().title, long_name.substr(0, 127));
    EXPECT_EQ(d.working_copy().first_clip->video_path, media->file(long_name));
    EXPECT_FALSE(j->output_file.empty());
    EXPECT_TRUE(d.changed());
}

}  // namespace
}  // namespace vireosp

// A process killed at any step of opening, upgrading, editing and saving a
// document: what it leaves behind opens, the user's file holds either the old
// or the saved document, and the working copy holds one of the states it was
// committed in, complete in the file alone whenever no journal is beside it.
#include "DocTest.h"

#include "zdocument/modDataBase.h"
#include "zdocument/modDocumentCreation.h"

#include <dao/testing/FaultVfs.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#include <iterator>

namespace {

using namespace doctest;
using dao::testing::Dump;
using dao::testing::FaultVfs;
using dao::testing::FileBytes;
using dao::testing::PutBytes;
namespace mdc = modDocumentCreation;
namespace mdb = modDataBase;

class Crash : public DocTest {
protected:
    void SetUp() override {
        DocTest::SetUp();
        user = Path("scene.ztr");
        work = Path("work.ztr");
        mdc::CreateDocumentDatabase(user, zdocument::filetype::Scene);
        auto db = dao::DBEngine::OpenDatabase(user);
        db->Execute("UPDATE Properties SET ZintraVersion = 500");
        db->Execute("INSERT INTO Mesh (FrameID, Name) VALUES (1, 'Box')");
        db->Execute("INSERT INTO State (MeshID, Source) VALUES (1, 'Bend')");
        db->Close();
        original = FileBytes(user);
    }
    // The working copy made, brought up to date, edited and saved, with the
    // content of the working copy after each step (when `states` is given).
    void Session(std::vector<std::string>* states) {
        dao::DBEngine::CopyDatabase(user, work);
        if (states) states->push_back(Dump(work));
        mdc::UpgradeDocumentDatabase(work, mdc::kUpgradeScene);
        if (states) states->push_back(Dump(work));
        {
            auto db = dao::DBEngine::OpenDatabase(work);
            db->BeginTrans();
            zdocument::MeshSnapshot mesh;
            mesh.Points = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}};
            mesh.FaceData = {3, 0, 1, 2, 0};
            mesh.Faces.resize(1);
            mdb::AddStateTemporal(*db, 1, 0, 2.5f, false, {1.5f}, {7}, mesh, true, {});
            db->Execute("UPDATE Mesh SET Name = 'Edited'");
            db->CommitTrans();
            db->Close();
        }
        if (states) states->push_back(Dump(work));
        dao::DBEngine::CompactDatabase(work, user);
    }
    void Restore() {
        std::error_code ec;
        for (const char* name :
             {"work.ztr", "work.ztr-journal", "work.ztr-wal", "copy.ztr", "plain.ztr"})
            fs::remove(Path(name), ec);
        PutBytes(user, original);
    }

    std::string user, work, original;
    FaultVfs vfs;
};

bool OneOf(const std::string& dump, const std::vector<std::string>& states) {
    return std::find(states.begin(), states.end(), dump) != states.end();
}

TEST_F(Crash, KilledAtEveryStepLeavesWholeDocuments) {
    const std::string before = Dump(user);
    auto answers = std::make_shared<win::ScriptedPromptService>();
    answers->AnswerMsgBox(win::vbOK);
    win::ScopedPromptService guard{answers};

    int steps = 0;
    vfs.OnChange([&](int step) { steps = step; });
    std::vector<std::string> states;
    Session(&states);
    vfs.OnChange({});
    const int total = steps;
    const std::string saved = Dump(user);
    ASSERT_EQ(states.size(), 3u);
    ASSERT_NE(states[1], states[0]);
    ASSERT_GT(total, 20);

    for (int k = 1; k <= total; ++k) {
        SCOPED_TRACE("killed before change " + std::to_string(k));
        Restore();
        answers->AnswerMsgBox(win::vbOK);
        pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            vfs.OnChange([k](int step) {
                if (step == k) ::kill(::getpid(), SIGKILL);
            });
            try {
                Session(nullptr);
            } catch (...) {
                ::_exit(1);
            }
            ::_exit(0);
        }
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << status;

        // The user's file: the old document or the saved one.
        std::string userNow = Dump(user);
        EXPECT_TRUE(userNow == before || userNow == saved);
        if (!fs::exists(work)) continue;
        // Without a journal beside it the working copy is whole on its own:
        // a plain copy of the file holds what the engine reads.
        if (!fs::exists(work + "-journal") && !fs::exists(work + "-wal") &&
            fs::file_size(work) > 0) {
            PutBytes(Path("plain.ztr"), FileBytes(work));
            EXPECT_TRUE(OneOf(Dump(Path("plain.ztr")), states));
        }
        // The recovery copy goes through the engine, which completes or
        // undoes what the killed process left half done. A working copy
        // killed while it was being made is no document yet.
        std::optional<com::Error> error =
            com::ResumeNext([&] { dao::DBEngine::CopyDatabase(work, Path("copy.ztr")); });
        if (error) {
            EXPECT_EQ(error->Number(), dao::err::UnrecognizedFormat);
            EXPECT_EQ(userNow, before);
            continue;
        }
        EXPECT_TRUE(OneOf(Dump(Path("copy.ztr")), states));
    }
}

}  // namespace

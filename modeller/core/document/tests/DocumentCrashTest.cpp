// A process killed at any step of opening, upgrading, editing and saving a
// document, and what it leaves behind.
#include "DocTest.h"

#include "document/modDataBase.h"
#include "document/modDocumentCreation.h"

#include <dao/testing/FaultVfs.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <map>
#include <optional>

namespace {

using namespace doctest;
using dao::testing::Dump;
using dao::testing::FaultVfs;
using dao::testing::FileBytes;
using dao::testing::FilesIn;
using dao::testing::PutBytes;
namespace mdc = modDocumentCreation;
namespace mdb = modDataBase;

// The steps of a session with a document: the working copy made from the
// user's file, brought up to date, edited, and saved over the user's file.
enum Phase { kOpen, kUpgrade, kEdit, kSave };

class Crash : public DocTest, public ::testing::WithParamInterface<Phase> {
protected:
    void SetUp() override {
        DocTest::SetUp();
        user = Path("scene.ztr");
        work = Path("work.ztr");
        mdc::CreateDocumentDatabase(user, document::filetype::Scene);
        auto db = dao::DBEngine::OpenDatabase(user);
        db->Execute("UPDATE Properties SET ZintraVersion = 500");
        db->Execute("INSERT INTO Mesh (FrameID, Name) VALUES (1, 'Box')");
        db->Execute("INSERT INTO State (MeshID, Source) VALUES (1, 'Bend')");
        db->Close();
        prompts->OnUnexpected({});
    }
    void Run(Phase phase) {
        switch (phase) {
            case kOpen:
                dao::DBEngine::CopyDatabase(user, work);
                break;
            case kUpgrade:
                prompts->AnswerMsgBox(win::vbOK);
                mdc::UpgradeDocumentDatabase(work, mdc::kUpgradeScene);
                break;
            case kEdit: {
                auto db = dao::DBEngine::OpenDatabase(work);
                db->BeginTrans();
                document::MeshSnapshot mesh;
                mesh.Points = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}};
                mesh.FaceData = {3, 0, 1, 2, 0};
                mesh.Faces.resize(1);
                mdb::AddStateTemporal(*db, 1, 0, 2.5f, false, {1.5f}, {7}, mesh, true, {});
                db->Execute("UPDATE Mesh SET Name = 'Edited'");
                db->CommitTrans();
                db->Close();
                break;
            }
            case kSave:
                dao::DBEngine::CompactDatabase(work, user);
                break;
        }
    }
    // The files as they are when `phase` starts.
    std::map<std::string, std::string> FilesAt(Phase phase) {
        for (int p = kOpen; p < phase; ++p) Run(static_cast<Phase>(p));
        std::map<std::string, std::string> files;
        for (const auto& name : FilesIn(dir)) files[name] = FileBytes(Path(name));
        return files;
    }
    void Restore(const std::map<std::string, std::string>& files) {
        for (const auto& name : FilesIn(dir)) fs::remove(Path(name));
        for (const auto& [name, bytes] : files) PutBytes(Path(name), bytes);
    }

    std::string user, work;
    FaultVfs vfs;
};

bool OneOf(const std::string& dump, const std::vector<std::string>& states) {
    return std::find(states.begin(), states.end(), dump) != states.end();
}

// A process killed before each change to a file in the phase: what it leaves
// opens, the user's file holds the old or the saved document, and the
// working copy holds its state from before or after the phase, complete in
// the file alone whenever no journal is beside it.
TEST_P(Crash, KilledAtEveryStepLeavesWholeDocuments) {
    const Phase phase = GetParam();
    const std::string before = Dump(user);
    const auto start = FilesAt(phase);
    std::vector<std::string> states;  // of the working copy
    if (phase != kOpen) states.push_back(Dump(work));
    int steps = 0;
    vfs.OnChange([&](int step) { steps = step; });
    Run(phase);
    vfs.OnChange({});
    const int total = steps;
    states.push_back(Dump(work));
    const std::string saved = Dump(user);
    ASSERT_GT(total, 5);

    for (int k = 1; k <= total; ++k) {
        SCOPED_TRACE("killed before change " + std::to_string(k));
        Restore(start);
        pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            vfs.OnChange([k](int step) {
                if (step == k) ::kill(::getpid(), SIGKILL);
            });
            try {
                Run(phase);
            } catch (...) {
                ::_exit(1);
            }
            ::_exit(0);
        }
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << status;

        std::string userNow = Dump(user);
        EXPECT_TRUE(userNow == before || userNow == saved);
        if (!fs::exists(work)) continue;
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
            EXPECT_EQ(phase, kOpen) << error->Number() << error->Description();
            EXPECT_EQ(error->Number(), dao::err::UnrecognizedFormat);
            continue;
        }
        EXPECT_TRUE(OneOf(Dump(Path("copy.ztr")), states));
    }
}

std::string PhaseName(const ::testing::TestParamInfo<Phase>& info) {
    static const char* const names[] = {"Open", "Upgrade", "Edit", "Save"};
    return names[info.param];
}

INSTANTIATE_TEST_SUITE_P(Phases, Crash, ::testing::Values(kOpen, kUpgrade, kEdit, kSave),
                         PhaseName);

}  // namespace

// The document's write paths under a failing disk: creation over an existing
// file, the upgrade with its backup, and layer snapshots. Whatever step
// fails, the user's file opens afterwards with its last good content and the
// failure reaches the caller.
#include "DocTest.h"

#include "document/modDataBase.h"
#include "document/modDocumentCreation.h"

#include <dao/testing/FaultVfs.h>

#include <win/testing/ScriptedPrompt.h>
#include <algorithm>
#include <fstream>
#include <iterator>

namespace {

using namespace doctest;
using dao::testing::Dump;
using dao::testing::FaultVfs;
using dao::testing::FileBytes;
using dao::testing::FilesIn;
using dao::testing::ForEachFault;
using dao::testing::IsDiskError;
using dao::testing::PutBytes;
namespace mdc = modDocumentCreation;
namespace mdb = modDataBase;

// Equal dumps, without printing whole documents when they differ.
::testing::AssertionResult Same(const std::string& now, const std::string& expected) {
    if (now == expected) return ::testing::AssertionSuccess();
    size_t at =
        std::mismatch(now.begin(), now.end(), expected.begin(), expected.end()).first - now.begin();
    size_t from = at > 80 ? at - 80 : 0;
    return ::testing::AssertionFailure()
           << "differs at " << at << ": \"" << now.substr(from, 160) << "\" instead of \""
           << expected.substr(from, 160) << "\"";
}

class DocumentFaults : public DocTest {
protected:
    void SetUp() override {
        DocTest::SetUp();
        // Disk errors are not retried here: each run sees its fault.
        util::SetGeneralErrorHandler(
            [](const com::Error&, const std::string&, bool) { return util::ZGXUnrecoverable; });
    }
    // A document of an older version with a mesh and a layer.
    std::string OldDocument(const std::string& name) {
        std::string path = Path(name);
        mdc::CreateDocumentDatabase(path, document::filetype::ObjectLibrary);
        auto db = dao::DBEngine::OpenDatabase(path);
        db->Execute("UPDATE Properties SET ZintraVersion = 500");
        db->Execute("INSERT INTO Mesh (FrameID, Name) VALUES (1, 'Box')");
        db->Execute("INSERT INTO State (MeshID, Source) VALUES (1, 'Material')");
        db->Close();
        return path;
    }

    FaultVfs vfs;
};

TEST_F(DocumentFaults, UpgradeAndItsBackup) {
    const std::string path = OldDocument("Parts.zlo");
    const std::string old = FileBytes(path), before = Dump(path);
    auto restore = [&] {
        PutBytes(path, old);
        for (const auto& name : FilesIn(dir))
            if (name != "Parts.zlo") fs::remove(dir / name);
    };
    auto upgrade = [&] {
        auto answers = std::make_shared<win::testing::ScriptedPromptService>();
        answers->AnswerMsgBox(win::vbOK);
        win::ScopedPromptService guard{answers};
        mdc::UpgradeDocumentDatabase(path, mdc::kUpgradeObjectLibrary);
    };
    restore();
    upgrade();
    const std::string after = Dump(path);
    ASSERT_NE(after, before);

    int runs = ForEachFault(
        vfs, restore, upgrade, [&](const std::string& label, const com::Error* error, bool) {
            SCOPED_TRACE(label);
            if (error) {
                EXPECT_TRUE(IsDiskError(error->Number())) << error->Description();
                EXPECT_EQ(error->Source(), "modDocumentCreation");
                EXPECT_TRUE(Same(Dump(path), before));
            } else {
                EXPECT_TRUE(Same(Dump(path), after));
            }
            // A backup that exists is whole; nothing else is left.
            for (const auto& name : FilesIn(dir)) {
                if (name == "Parts.zlo") continue;
                EXPECT_EQ(name, "Parts.zlo.bak");
                EXPECT_TRUE(Same(Dump(Path(name)), before));
            }
        });
    EXPECT_GT(runs, 100);
}

TEST_F(DocumentFaults, CreationOverAnExistingDocument) {
    const std::string path = OldDocument("scene.ztr");
    const std::string old = FileBytes(path);
    mdc::CreateDocumentDatabase(Path("fresh.ztr"), document::filetype::Scene);
    const std::string fresh = Dump(Path("fresh.ztr"));
    fs::remove(Path("fresh.ztr"));
    int runs = ForEachFault(
        vfs, [&] { PutBytes(path, old); },
        [&] { mdc::CreateDocumentDatabase(path, document::filetype::Scene); },
        [&](const std::string& label, const com::Error* error, bool) {
            SCOPED_TRACE(label);
            if (error) {
                // The schema pass goes on past failures by design, so a disk
                // error there may surface as the missing table it left.
                if (error->Number() != dao::err::InputTableNotFound) {
                    EXPECT_TRUE(IsDiskError(error->Number())) << error->Description();
                }
                EXPECT_EQ(FileBytes(path), old);
            } else {
                EXPECT_TRUE(Same(Dump(path), fresh));
            }
            EXPECT_EQ(FilesIn(dir), std::vector<std::string>{"scene.ztr"});
            EXPECT_TRUE(win::ListFiles(win::TempFolder()).empty());
        },
        // Most steps build the new document in the temp folder, far from the
        // user's file; the compaction that replaces it is tried at every
        // step in the layer's own tests.
        10);
    EXPECT_GT(runs, 20);
}

TEST_F(DocumentFaults, LayerSnapshot) {
    const std::string path = OldDocument("scene.ztr");
    const std::string old = FileBytes(path), before = Dump(path);
    document::MeshSnapshot mesh;
    mesh.Points = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}};
    mesh.FaceData = {3, 0, 1, 2, 0};
    mesh.Faces.resize(1);
    auto snapshot = [&] {
        auto db = dao::DBEngine::OpenDatabase(path);
        mdb::AddStateTemporal(*db, 1, 0, 2.5f, false, {1.5f}, {7}, mesh, true, {0.25f});
        db->Close();
    };
    auto restore = [&] { PutBytes(path, old); };
    snapshot();
    const std::string after = Dump(path);
    ASSERT_NE(after, before);
    int runs = ForEachFault(
        vfs, restore, snapshot, [&](const std::string& label, const com::Error* error, bool) {
            SCOPED_TRACE(label);
            if (error) {
                EXPECT_TRUE(IsDiskError(error->Number())) << error->Description();
                EXPECT_TRUE(Same(Dump(path), before));
            } else {
                EXPECT_TRUE(Same(Dump(path), after));
            }
        });
    EXPECT_GT(runs, 10);
}

}  // namespace

/*
 * Checks that MakeNewDocument builds the first document of a kind, keeps a copy in a folder, and
 * serves later requests for that kind from the copy. The returned NewDocumentSource tells which
 * path was taken, and the bytes are compared with a document built directly by
 * modDocumentCreation. Further tests damage the kept copy, offer folders that can't hold one, and
 * ask for a document where none can be written.
 */
#include "documents/NewDocuments.h"

#include <com/Error.h>
#include <com/testing/TempDir.h>
#include <dao/Dao.h>
#include <document/DocumentServices.h>
#include <document/modDocumentCreation.h>
#include <win/Files.h>

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <outfile/Output.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using documents::MakeNewDocument;
using documents::NewDocumentSource;

class NewDocumentsTest : public ::testing::Test {
protected:
    // Temporary files go into the test's own directory. TearDown clears the setting while that
    // directory still exists, since the fixture's members are destroyed after it.
    void SetUp() override { win::SetTempFolder(dir.file("")); }
    void TearDown() override { win::SetTempFolder({}); }

    std::string Bytes(const std::string& path) {
        std::string data;
        // EXPECT rather than ASSERT, because gtest's fatal assertions need a function returning
        // void.
        EXPECT_TRUE(win::ReadFile(path, data)) << path;
        return data;
    }
    std::vector<std::string> Kept() { return win::ListFiles(kept, "*"); }
    // The bytes a document of the kind has when built from nothing.
    std::string Built(int32_t fileType) {
        const std::string path = dir.file("built.db");
        // Bypasses MakeNewDocument, so the kept folder plays no part in the reference bytes.
        modDocumentCreation::CreateDocumentDatabase(path, fileType);
        return Bytes(path);
    }

    com::testing::TempDir dir{"zintra-newdocs"};
    // Declared after dir, whose path it needs. The folder isn't created here, so the first
    // MakeNewDocument has to create it.
    std::string kept = dir.file("kept");
};

TEST_F(NewDocumentsTest, LaterDocumentsAreCopiesOfTheFirstAndTheSameAsBuiltOnes) {
    for (int32_t type : {document::filetype::Scene, document::filetype::Clipboard}) {
        const std::string first = dir.file("first.ztr"), second = dir.file("second.ztr");
        // The copy must replace a file that already exists. In the second round first.ztr is also
        // left over, from the other kind.
        outfile::WriteWhole(second, "an older file in the way");
        EXPECT_EQ(MakeNewDocument(first, type, kept), NewDocumentSource::Made);
        EXPECT_EQ(MakeNewDocument(second, type, kept), NewDocumentSource::Copied);
        EXPECT_EQ(Bytes(second), Bytes(first));
        EXPECT_EQ(Bytes(first), Built(type)) << "type " << type;
        // A copy is a document the engine opens, of its kind.
        auto db = dao::DBEngine::OpenDatabase(second);
        auto rs = db->OpenRecordset("SELECT FileType FROM Properties");
        ASSERT_FALSE(rs->Eof());
        EXPECT_EQ(rs->Collect("FileType").AsLong(), type);
        rs->Close();
        db->Close();
    }
    EXPECT_EQ(Kept().size(), 2u);  // one per kind
}

TEST_F(NewDocumentsTest, AKeptCopyThatWasChangedOrIsAnotherBuildsIsMadeAgain) {
    const std::string doc = dir.file("doc.ztr");
    const std::string good = Built(document::filetype::Scene);
    struct Damage {
        const char* what;
        std::function<void(const std::string&)> apply;
    };
    const Damage damages[] = {
        {"cut short", [](const std::string& p) { fs::resize_file(p, fs::file_size(p) / 2); }},
        {"a byte changed",
         [this](const std::string& p) {
             std::string data = Bytes(p);
             // XOR with a nonzero value always changes the byte and leaves the size alone, so a
             // check of the size would miss this damage.
             data[data.size() / 3] ^= 0x5a;
             outfile::WriteWhole(p, data);
         }},
        {"emptied", [](const std::string& p) { fs::resize_file(p, 0); }},
        {"another build's",
         [](const std::string& p) {
             std::string name = fs::path(p).filename().string();
             // Changes the character after the first '-': '0' becomes '1', anything else becomes
             // '0'. The contents stay good, so only the name can give the file away.
             name[name.find('-') + 1] = name[name.find('-') + 1] == '0' ? '1' : '0';
             fs::rename(p, fs::path(p).parent_path() / name);
         }},
    };
    for (const Damage& d : damages) {
        // Without this, the copy left by the previous case would be the one damaged.
        fs::remove_all(kept);
        MakeNewDocument(doc, document::filetype::Scene, kept);
        ASSERT_EQ(Kept().size(), 1u);
        d.apply(win::JoinPath(kept, Kept()[0]));
        EXPECT_EQ(MakeNewDocument(doc, document::filetype::Scene, kept), NewDocumentSource::Made)
            << d.what;
        EXPECT_EQ(Bytes(doc), good) << d.what;
        // The bad copy is gone, a good one in its place.
        ASSERT_EQ(Kept().size(), 1u) << d.what;
        EXPECT_EQ(Bytes(win::JoinPath(kept, Kept()[0])), good) << d.what;
        EXPECT_EQ(MakeNewDocument(doc, document::filetype::Scene, kept), NewDocumentSource::Copied)
            << d.what;
    }
}

TEST_F(NewDocumentsTest, AFolderThatCannotKeepCopiesOnlyMeansTheDocumentIsMade) {
    const std::string doc = dir.file("doc.ztr");
    const std::string good = Built(document::filetype::Scene);
    const std::string other = dir.file("other");
    fs::create_directories(other);
    // Functions rather than paths, so each obstacle is set up just before its own case runs.
    const std::function<std::string()> folders[] = {
        [&] {  // a file where the folder would be
            outfile::WriteWhole(dir.file("file"), "x");
            return dir.file("file");
        },
        [&] {  // a link to a folder elsewhere
            fs::create_directory_symlink(other, dir.file("link"));
            return dir.file("link");
        },
        [&] { return dir.file("missing/parent"); },
        [&] { return std::string(); },
    };
    for (const auto& folder : folders) {
        const std::string f = folder();
        EXPECT_EQ(MakeNewDocument(doc, document::filetype::Scene, f), NewDocumentSource::Made) << f;
        // Had the first call kept a copy after all, this one would return Copied.
        EXPECT_EQ(MakeNewDocument(doc, document::filetype::Scene, f), NewDocumentSource::Made) << f;
        EXPECT_EQ(Bytes(doc), good) << f;
    }
    // Nothing was written through the link into the folder it points to.
    EXPECT_TRUE(fs::is_empty(other));
}

TEST_F(NewDocumentsTest, AFailedCopyLeavesNoFileAndFailsAsBuildingDoes) {
    // Fills the kept folder, so the failing call below has a copy to start from.
    MakeNewDocument(dir.file("first.ztr"), document::filetype::Scene, kept);
    const std::string nowhere = dir.file("no/such/folder/doc.ztr");
    EXPECT_THROW(MakeNewDocument(nowhere, document::filetype::Scene, kept), com::Error);
    EXPECT_FALSE(fs::exists(nowhere));
    // The failure is the target's, so the kept copy stays.
    EXPECT_EQ(Kept().size(), 1u);
}

}  // namespace

/*
 * Checks how a scene's Properties row is turned into SceneProperties, and how a stored texture
 * path is resolved to a file on disk. The first test edits the row of a fresh scene with SQL,
 * reads it back through ReadSceneProperties and checks the fields, including the defaults used for
 * Null or absent columns. The second lays out program, library and scene folders and checks which
 * file FindTextureFile picks, with and without the limit to the search path.
 */
#include "DocumentsFixture.h"

#include "documents/TextureLookup.h"

#include <util/modFile.h>

#include <filesystem>
#include <fstream>

namespace documents::testing {
namespace {

namespace fs = std::filesystem;

TEST_F(DocumentsTest, PropertiesRow) {
    struct Case {
        const char* name;
        const char* sql;  // run on the document's Properties
        std::function<void(const documents::SceneProperties&)> check;
    };
    const Case cases[] = {
        {"shadow target Null",
         "UPDATE Properties SET ShadowTargetPointX = NULL, "
         "ShadowTargetPointY = 7, ShadowTargetNormalX = 5",
         [](const documents::SceneProperties& p) {
             // One Null resets the whole group: the 7 and 5 stored beside it are ignored, giving
             // the point (0, 0.001, 0) and the normal (0, 1, 0).
             EXPECT_FLOAT_EQ(p.ShadowTargetPointX, 0);
             EXPECT_FLOAT_EQ(p.ShadowTargetPointY, 0.001f);
             EXPECT_FLOAT_EQ(p.ShadowTargetPointZ, 0);
             EXPECT_FLOAT_EQ(p.ShadowTargetNormalX, 0);
             EXPECT_FLOAT_EQ(p.ShadowTargetNormalY, 1);
             EXPECT_FLOAT_EQ(p.ShadowTargetNormalZ, 0);
         }},
        {"raytrace media Null",
         "UPDATE Properties SET RaytraceMediaScatterColor = NULL, "
         "RaytraceMediaScatterExtinction = 9, "
         "RaytraceRadiosityRecursionLimit = 4",
         [](const documents::SceneProperties& p) {
             // The Null colour likewise discards the stored 9 and 4 in favour of the defaults 0.11
             // and 0.
             EXPECT_FLOAT_EQ(p.RaytraceMediaScatterExtinction, 0.11f);
             EXPECT_EQ(p.RaytraceRadiosityRecursionLimit, 0);
         }},
        {"no background fields",
         "ALTER TABLE Properties DROP COLUMN BackgroundImage; "
         "ALTER TABLE Properties DROP COLUMN BackgroundColor",
         [](const documents::SceneProperties& p) {
             // Absent columns must still overwrite the fields; the loop below puts "stale" in
             // BackgroundImage before reading.
             EXPECT_EQ(p.BackgroundImage, "");
             EXPECT_EQ(p.BackgroundColor, 0);
         }},
        {"picture in the program folder",
         "UPDATE Properties SET BackgroundImage = '.\\sky.bmp', BackgroundColor = 255",
         [](const documents::SceneProperties& p) {
             EXPECT_EQ(p.BackgroundImage, win::JoinPath(win::ProgramFolder(), "sky.bmp"));
             EXPECT_EQ(p.BackgroundColor, 255);
         }},
        {"texture quality Null", "UPDATE Properties SET TextureQuality = NULL, FogMode = 2",
         [](const documents::SceneProperties& p) {
             // Here the Null affects its own field only: FogMode from the same row is still read.
             EXPECT_EQ(p.TextureQuality, 1);
             EXPECT_EQ(p.FogMode, 2);
         }},
        {"300 keys at 30 per second",
         "UPDATE Properties SET AnimationKeyFrames = 300, AnimationKeyFramesPerSecond = 30",
         [](const documents::SceneProperties& p) {
             // One tick per second: 300 keys at 30 per second give ticks 30 apart over a range of
             // 0 to 300, all of it selected.
             const documents::TimeSlider s = documents::SliderFor(p);
             EXPECT_EQ(s.Min, 0);
             EXPECT_EQ(s.Max, 300);
             EXPECT_EQ(s.TickFrequency, 30);
             EXPECT_EQ(s.SelStart, 0);
             EXPECT_EQ(s.SelLength, 300);
             EXPECT_EQ(s.Value, 0);
             EXPECT_EQ(s.Time, "0.00");
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = MakeScene(std::string(c.name) + ".ZTR", 0);
        auto db = dao::DBEngine::OpenDatabase(path);
        std::string sql = c.sql;
        // Runs the statements one at a time, cut at each ';'. For "A; B" the first pass executes
        // "A" and the second " B"; with no ';' left, end becomes the string's size and start moves
        // past it, ending the loop. A ';' inside a quoted value would be cut too.
        for (size_t start = 0; start < sql.size();) {
            size_t end = sql.find(';', start);
            if (end == std::string::npos) end = sql.size();
            db->Execute(sql.substr(start, end - start));
            start = end + 1;
        }
        documents::SceneProperties p;
        p.BackgroundImage = "stale";
        documents::ReadSceneProperties(*db, p);
        db->Close();
        c.check(p);
    }
    // An empty table fails the read.
    const std::string empty = MakeScene("Empty.ZTR", 0);
    auto db = dao::DBEngine::OpenDatabase(empty);
    db->Execute("DELETE FROM Properties");
    documents::SceneProperties p;
    EXPECT_THROW(documents::ReadSceneProperties(*db, p), com::Error);
    db->Close();
}

TEST(TextureLookup, CandidateOrderHiddenFilesAndTheCurrentFolder) {
    com::testing::TempDir dir{"texture-lookup"};
    const std::string program = dir.file("program"), library = dir.file("library"),
                      scene = dir.file("scene");
    for (const std::string& f :
         {program + "/Media/Textures", program + "/Textures", program + "/Media", library, scene})
        fs::create_directories(f);
    auto touch = [](const std::string& path) { std::ofstream(path) << "x"; };
    touch(library + "/Stone.bmp");
    // The same name as in the library, so the result shows which folder is searched first.
    touch(scene + "/Stone.bmp");
    touch(scene + "/Wood.bmp");
    touch(program + "/Textures/Sky.jpg");
    touch(program + "/Media/Grass");
    touch(scene + "/.Hidden.bmp");
    touch(program + "/Logo.png");
    // Library and scene are given as document paths, and neither document exists: only the folders
    // holding them matter.
    const documents::TextureFolders folders{library + "/Lib.ZLT", scene + "/Scene.ZTR", program};
    // A setting outside the fixture's reach, so it is cleared again at the end of the test.
    modFile::SetApplicationFolder(program);
    // The lookup must leave the process's current folder as it was; compared after the cases have
    // run.
    const fs::path before = fs::current_path();
    struct Case {
        std::string stored, found;
    };
    // When the stored path doesn't exist, its last part is looked for in the folders, with either
    // kind of slash and regardless of case: "C:\Old Machine\Stone.BMP" finds Stone.bmp.
    const Case cases[] = {
        {"", ""},
        {scene + "/Wood.bmp", scene + "/Wood.bmp"},              // as stored
        {"C:\\Old Machine\\Stone.BMP", library + "/Stone.bmp"},  // library before scene
        {"/gone/folder/wood.BMP", scene + "/Wood.bmp"},          // the scene's folder
        {"D:\\x\\Sky.jpg", program + "/Textures/Sky.jpg"},
        {"Grass", program + "/Media/Grass"},     // no extension: as it is
        {"/elsewhere/.Hidden.bmp", ""},          // hidden files don't count
        {".\\Logo.png", program + "/Logo.png"},  // the program folder
        {"Nowhere.bmp", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stored);
        const std::string found = documents::FindTextureFile(c.stored, folders);
        // canonical resolves links and "..", so two spellings of one file compare equal. It throws
        // for a path that doesn't exist, so empty answers are compared as they are.
        EXPECT_EQ(found.empty() ? found : fs::canonical(found).string(),
                  c.found.empty() ? c.found : fs::canonical(c.found).string());
    }
    EXPECT_EQ(fs::current_path(), before);

    // From the search path only, a stored path outside it answers nothing.
    touch(dir.file("outside.bmp"));
    documents::TextureFolders searchOnly = folders;
    searchOnly.searchPathOnly = true;
    // The second path begins with the program folder but leaves it through "..", so comparing the
    // leading text would wrongly accept it. A full path inside a searched folder is still
    // accepted.
    const Case searched[] = {
        {dir.file("outside.bmp"), ""},
        {program + "/../outside.bmp", ""},
        {scene + "/Wood.bmp", scene + "/Wood.bmp"},  // in the scene's folder
        {"/gone/folder/wood.BMP", scene + "/Wood.bmp"},
        {"C:\\Old Machine\\Stone.BMP", library + "/Stone.bmp"},
    };
    for (const Case& c : searched) {
        SCOPED_TRACE(c.stored);
        const std::string found = documents::FindTextureFile(c.stored, searchOnly);
        EXPECT_EQ(found.empty() ? found : fs::canonical(found).string(),
                  c.found.empty() ? c.found : fs::canonical(c.found).string());
    }
    modFile::SetApplicationFolder({});
}

}  // namespace
}  // namespace documents::testing

#include "components/ObjectLibraryFile.h"

#include <com/testing/RequireTool.h>
#include <dao/testing/IntegrityCheck.h>
#include <dao/testing/UnreadableFiles.h>
#include <document/modDataBase.h>
#include <scene/SceneObjects.h>
#include <scene/clsCamera.h>
#include <scene/testing/RecordReaders.h>
#include <scene/testing/SceneFixture.h>
#include <util/ErrorTrap.h>
#include <win/Files.h>

#include <filesystem>
#include <fstream>

namespace fs = std::filesystem;

namespace components::testing {
namespace {

struct CountingView : ObjectLibraryFile::View {
    int32_t resets = 0, loads = 0;
    void Reset() override { ++resets; }
    void LoadObjects() override { ++loads; }
};

using dao::testing::IntegrityCheck;

// The fixture's document becomes an object document: its seventh group is
// the object (a cube) with a child group (another cube) holding an empty
// group.
class ObjectLibraryFileTest : public scene::testing::SceneTest {
protected:
    void SetUp() override {
        win::SetProgramFolder(ZINTRA_BIN_DIR);
        win::SetTempFolder(dir.path().string());
        SceneTest::SetUp();
        library = std::make_unique<ObjectLibraryFile>(view);
        util::SetApplicationErrorHandler(
            [this](const com::Error& e, const std::string&, bool, bool) {
                errors.push_back(e.Description());
                return int32_t(util::ZGXExitSub);
            });
    }
    void TearDown() override {
        util::SetApplicationErrorHandler({});
        library.reset();
        SceneTest::TearDown();
        win::SetTempFolder({});
        win::SetProgramFolder({});
    }

    std::string Cube() const { return scene::testing::TemplateFolder() + "/ControlCube.x"; }

    com::Ref<ZintraSG::ZintraGroup2> AddObject(scene::clsSceneDataBase& scene,
                                               const com::Ref<ZintraSG::ZintraGroup2>& under) {
        const int32_t before = scene.colFrames().Count();
        scene::clsSceneDataBase::MeshSource source;
        EXPECT_TRUE(scene.AddComponent(nullptr, under, nullptr, 0, 0, 1, Cube(), {}, "Object",
                                       source, true, true));
        return scene.colFrames().Item(before + 1)->rmfFrame;
    }

    std::string ObjectDocument() {
        auto scene = NewScene();
        bool scripts = false;
        LoadAll(*scene, nullptr, scripts);
        auto top = AddObject(*scene, scene->rmfScene());
        auto child = AddObject(*scene, top);
        AddFrame(100, child->GetAppData() / 100);
        scene->SetDbsScene(nullptr);
        db->Close();
        db = nullptr;
        const std::string zto = dir.file("object.zto");
        fs::copy_file(path, zto);
        return zto;
    }

    // A library of the older format: only an Object table.
    std::string LegacyLibrary(const std::vector<std::string>& files) {
        const std::string file = dir.file("Legacy.zlo");
        auto ws = dao::DBEngine::CreateWorkspace("", "admin", "");
        auto legacy = ws->CreateDatabase(file);
        legacy->Execute("CREATE TABLE Object (FileName TEXT)");
        for (const auto& f : files)
            legacy->Execute("INSERT INTO Object (FileName) VALUES (?)", {dao::Value(f)});
        legacy->Close();
        ws->Close();
        return file;
    }

    int32_t Long(const std::string& sql) {
        return scene::testing::LongOf(*library->objScene().dbsScene(), sql);
    }
    // The library's items: the root's children that are not its standard groups.
    int32_t Items() {
        return Long(
            "SELECT COUNT(*) FROM Frame WHERE ParentFrameID = (SELECT ID FROM Frame "
            "WHERE ParentFrameID = 0) AND Name NOT IN ('Camera', 'Ambient Light', "
            "'Directional #1', 'Directional #2', 'Point Light')");
    }

    // What `step` said to the user, each message answered with OK. A library
    // command says its failure and the program goes on: the handler that
    // ends the program is not asked.
    std::vector<std::string> Said(const std::function<void()>& step) {
        const size_t before = prompts->Shown().size();
        prompts->AnswerMsgBox(win::vbOK);
        const size_t handled = errors.size();
        step();
        EXPECT_EQ(errors.size(), handled) << errors.back();
        std::vector<std::string> texts;
        const auto shown = prompts->Shown();
        for (size_t i = before; i < shown.size(); ++i) texts.push_back(shown[i].text);
        return texts;
    }

    CountingView view;
    std::unique_ptr<ObjectLibraryFile> library;
    std::vector<std::string> errors;
};

TEST_F(ObjectLibraryFileTest, ANewNameMakesAnEmptyLibraryListedWithItsNeighbours) {
    const std::string file = dir.file("Mine.zlo");
    ObjectLibraryFile::Create(file);
    std::ofstream(dir.file("Other.ZLO")) << "";
    std::ofstream(dir.file("notes.txt")) << "";
    ASSERT_TRUE(library->Load(file)) << errors.front();
    EXPECT_TRUE(errors.empty());
    EXPECT_EQ(Long("SELECT FileType FROM Properties"), 1);
    EXPECT_EQ(library->objScene().colFrames().Count(), 6);
    EXPECT_EQ(Items(), 0);
    EXPECT_EQ(view.loads, 1);
    EXPECT_EQ(library->Libraries(), (std::vector<std::string>{"Mine", "Other"}));
    library->Close();
    EXPECT_EQ(IntegrityCheck(file), "ok");
}

TEST_F(ObjectLibraryFileTest, CameraKeyListsOfDifferentLengthsLoadAsOneKey) {
    const std::string file = dir.file("Keys.zlo");
    ObjectLibraryFile::Create(file);
    {
        auto edit = dao::DBEngine::OpenDatabase(file);
        auto rs = edit->OpenRecordset("SELECT * FROM Camera", {}, dao::dbOpenDynaset);
        rs->Edit();
        modDataBase::PutSinglesChunk({0.3f}, *rs->Fields("RaytraceFocalApertureKeyFrames"));
        rs->Update();
        rs->Close();
        edit->Close();
    }
    ASSERT_TRUE(library->Load(file)) << errors.front();
    EXPECT_TRUE(errors.empty());
    ASSERT_EQ(library->objScene().colCameras().Count(), 1);
    auto camera = library->objScene().colCameras().Item(1);
    EXPECT_EQ(camera->KeyType(0), 1);
    EXPECT_EQ(camera->ApertureKeys().size(), camera->FieldOfViewKeys().size());
    EXPECT_EQ(camera->ApertureKeys()[0], camera->sngRaytraceFocalAperture);
    library->Close();
}

TEST_F(ObjectLibraryFileTest, AnOlderLibraryConvertsItsObjectRowsOnce) {
    const std::string missing = dir.file("missing.x");
    const std::string file =
        LegacyLibrary({Cube(), missing, scene::testing::TemplateFolder() + "/camera.x"});
    prompts->AnswerMsgBox(win::vbOK).AnswerMsgBox(win::vbOK);
    ASSERT_TRUE(library->Load(file));
    EXPECT_TRUE(errors.empty()) << errors.front();
    const auto shown = prompts->Shown();
    ASSERT_EQ(shown.size(), 2u);
    EXPECT_NE(shown[0].text.find(".bak"), std::string::npos);
    EXPECT_EQ(shown[1].text, ObjectNotFoundMessage(missing));
    EXPECT_TRUE(fs::exists(file + ".bak"));
    EXPECT_EQ(Items(), 2);
    EXPECT_EQ(Long("SELECT COUNT(*) FROM Mesh"), 2);
    EXPECT_EQ(Long("SELECT COUNT(*) FROM Object"), 0);

    // A second load converts nothing and asks nothing.
    ASSERT_TRUE(library->Load(file));
    EXPECT_EQ(prompts->Shown().size(), 2u);
    EXPECT_EQ(Items(), 2);
    library->Close();
    EXPECT_EQ(IntegrityCheck(file), "ok");
}

// The text models nobody here made, named in a legacy library's rows: the
// faces that `assimp info` counts for them. A file of several meshes under
// frames of their own gives its first one (the skinned figure's torso).
TEST_F(ObjectLibraryFileTest, ModelsOfTheTestModelPackageBecomeItems) {
    const std::string folder = "/usr/share/assimp/models/X/";
    REQUIRE_OUTSIDE(fs::exists(folder), "assimp-testmodels");
    const std::pair<std::string, int32_t> models[] = {{"test_cube_text.x", 12},
                                                      {"anim_test.x", 840},
                                                      {"test.x", 12},
                                                      {"Testwuson.X", 3732},
                                                      {"BCN_Epileptic.X", 1966},
                                                      {"kwxport_test_cubewithvcolors.x", 12}};
    std::vector<std::string> files;
    int32_t expected = 0;
    for (const auto& [name, faces] : models) {
        files.push_back(folder + name);
        expected += faces;
    }
    // The conversion's notice, and the last model's textures, which the
    // library's rows do not list.
    prompts->AnswerMsgBox(win::vbOK).AnswerMsgBox(win::vbOK);
    ASSERT_TRUE(library->Load(LegacyLibrary(files)));
    ASSERT_EQ(Items(), int32_t(std::size(models)));
    auto& meshes = library->objScene().colMeshBuilders();
    int32_t faces = 0;
    for (int32_t i = 1; i <= meshes.Count(); ++i)
        faces += meshes.Item(i)->rmmbMeshBuilder->GetFaceCount();
    EXPECT_EQ(faces, expected);
    library->Close();
    EXPECT_EQ(IntegrityCheck(dir.file("Legacy.zlo")), "ok");
}

TEST_F(ObjectLibraryFileTest, AnObjectAddedTwiceIsTwoItemsAndADeletedItemLeavesNoRows) {
    const std::string zto = ObjectDocument();
    const std::string file = dir.file("Items.zlo");
    ObjectLibraryFile::Create(file);
    ASSERT_TRUE(library->Load(file));
    const int32_t frames = Long("SELECT COUNT(*) FROM Frame");
    ASSERT_TRUE(library->AddObjectDocument(zto));
    ASSERT_TRUE(library->AddObjectDocument(zto));
    ASSERT_TRUE(errors.empty()) << errors.front();
    EXPECT_EQ(Items(), 2);
    EXPECT_EQ(Long("SELECT COUNT(*) FROM Frame"), frames + 6);
    EXPECT_EQ(Long("SELECT COUNT(*) FROM Mesh"), 4);
    EXPECT_EQ(view.loads, 3);

    const int32_t first = Long("SELECT MIN(ID) FROM Frame WHERE ID > 6 AND ParentFrameID = 1");
    library->DeleteItem(first * 100 + 10);
    EXPECT_EQ(Items(), 1);
    EXPECT_EQ(Long("SELECT COUNT(*) FROM Frame"), frames + 3);
    EXPECT_EQ(Long("SELECT COUNT(*) FROM Mesh"), 2);
    EXPECT_EQ(Long("SELECT COUNT(*) FROM State WHERE MeshID NOT IN (SELECT ID FROM Mesh)"), 0);
    EXPECT_EQ(Long("SELECT COUNT(*) FROM Frame WHERE ParentFrameID <> 0 AND ParentFrameID NOT IN "
                   "(SELECT ID FROM Frame)"),
              0);
    EXPECT_FALSE(library->objScene().colFrames().Contains(std::to_string(first * 100 + 10)));
    library->Close();
    EXPECT_EQ(IntegrityCheck(file), "ok");
}

TEST_F(ObjectLibraryFileTest, ADamagedFileIsReportedAndTheOpenLibraryStays) {
    const std::string zto = ObjectDocument();
    const std::string good = dir.file("Good.zlo");
    ObjectLibraryFile::Create(good);
    ASSERT_TRUE(library->Load(good));
    ASSERT_TRUE(library->AddObjectDocument(zto));
    const auto size = fs::file_size(good);

    struct Case {
        const char* name;
        std::function<void(const std::string&)> make;
    };
    const std::vector<Case> cases = {
        {"empty", [](const std::string& f) { std::ofstream(f, std::ios::binary); }},
        {"truncated",
         [&](const std::string& f) {
             fs::copy_file(good, f);
             fs::resize_file(f, size / 3);
         }},
        {"garbage",
         [](const std::string& f) {
             std::ofstream out(f, std::ios::binary);
             for (int i = 0; i < 5000; ++i) out.put(char(i * 37 % 251));
         }},
        {"scrambled",
         [&](const std::string& f) {
             fs::copy_file(good, f);
             std::fstream io(f, std::ios::in | std::ios::out | std::ios::binary);
             io.seekp(4096);
             for (int i = 0; i < 4096; ++i) io.put(char(0xA5));
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string zlo = dir.file(std::string(c.name) + ".zlo");
        const std::string bad = dir.file(std::string(c.name) + ".zto");
        c.make(zlo);
        c.make(bad);
        auto said = Said([&] { EXPECT_FALSE(library->Load(zlo)); });
        ASSERT_EQ(said.size(), 1u);
        EXPECT_NE(said[0].find(zlo), std::string::npos) << said[0];
        EXPECT_EQ(library->strObjectLibraryFile(), good);
        ASSERT_TRUE(library->IsOpen());
        EXPECT_EQ(Items(), 1);

        said = Said([&] { EXPECT_FALSE(library->AddObjectDocument(bad)); });
        ASSERT_EQ(said.size(), 1u);
        EXPECT_NE(said[0].find(bad), std::string::npos) << said[0];
        EXPECT_EQ(Items(), 1);
    }
    EXPECT_TRUE(prompts->Unexpected().empty());
    library->Close();
    EXPECT_EQ(IntegrityCheck(good), "ok");
}

// A library or object document that cannot be read is named with the
// reason (not taken for a read-only file of another user, nor for one that
// is missing) and left as it was.
TEST_F(ObjectLibraryFileTest, AnUnreadableFileIsNamedWithTheReasonAndLeftAlone) {
    const std::string good = dir.file("Good.zlo");
    ObjectLibraryFile::Create(good);
    ASSERT_TRUE(library->Load(good));
    for (const auto& c : dao::testing::UnreadableFiles(good)) {
        SCOPED_TRACE(c.name);
        for (const std::string what : {"object library", "object"}) {
            const std::string file = dir.file(c.name + (what == "object" ? ".zto" : ".zlo"));
            c.make(file);
            const std::string before = dao::testing::FileState(file);
            const auto said = Said([&] {
                EXPECT_FALSE(what == "object" ? library->AddObjectDocument(file)
                                              : library->Load(file));
            });
            ASSERT_EQ(said.size(), 1u);
            const std::string start = "The " + what + " '" + file + "' could not be read: ";
            EXPECT_EQ(said[0].rfind(start, 0), 0u) << said[0];
            if (!c.reason.empty()) {
                EXPECT_EQ(said[0], start + c.reason + ".");
            }
            EXPECT_EQ(dao::testing::FileState(file), before);
            EXPECT_EQ(library->strObjectLibraryFile(), good);
        }
    }
    EXPECT_TRUE(prompts->Unexpected().empty());
}

TEST_F(ObjectLibraryFileTest, AMissingFileLeavesNoLibraryOpenAndAReadOnlyOneOpens) {
    const std::string file = dir.file("Kept.zlo");
    ObjectLibraryFile::Create(file);
    fs::permissions(file, fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write,
                    fs::perm_options::remove);
    ASSERT_TRUE(library->Load(file));
    EXPECT_NE(fs::status(file).permissions() & fs::perms::owner_write, fs::perms::none);

    const std::string gone = dir.file("Gone.zlo");
    prompts->AnswerMsgBox(win::vbOK);
    EXPECT_FALSE(library->Load(gone));
    ASSERT_EQ(prompts->Shown().size(), 1u);
    EXPECT_EQ(prompts->Shown()[0].text, LibraryNotFoundMessage(gone));
    EXPECT_FALSE(library->IsOpen());
    EXPECT_EQ(library->strObjectLibraryFile(), file);
    EXPECT_EQ(view.resets, 2);
}

}  // namespace
}  // namespace components::testing

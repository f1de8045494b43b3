/*
 * Runs the export with a shell script in place of the converter and checks the messages, the
 * target file and the way the script was started. The target begins as "old", and the script logs
 * its folder and argument count, so an untouched target and an absent log show that nothing ran.
 * The last test makes only the scene text, without a converter, and compares the scene before and
 * after.
 */
#include "W3dFixture.h"

#include <ZintraSG/ZintraMaterialTwo.h>
#include <documents/ModelFormats.h>
#include <scene/clsCamera.h>

#include <geometry/modRMGeometry.h>

#include <bit>
#include <filesystem>

namespace formats::testing {
namespace {

class W3dExport : public ConverterTest {
protected:
    void SetUp() override {
        // The base comes first: it installs the scripted prompts and sets the timeline options.
        ConverterTest::SetUp();
        targetFile = dir.file("out.w3d");
        std::ofstream(targetFile) << "old";
        log = dir.file("ran.txt");
    }
    // Records its arguments and folder, then does `then`.
    void Converter(const std::string& then) {
        // The first ">" starts the log afresh and ">>" adds to it, so a run leaves exactly two
        // lines: the folder, then the argument count. The log lies outside the converter's own
        // folder and so outlives it.
        options.converter = StandIn("pwd > '" + log + "'\necho \"$#\" >> '" + log + "'\n" + then);
    }
    void Export() { modExportW3D::ExportScene(targetFile, *scene, &tree, nullptr, options); }
    std::vector<std::string> Ran() { return LinesOf(Read(log)); }

    std::string targetFile, log;
};

TEST_F(W3dExport, ChecksRefuseInOrderWithoutRunningTheConverter) {
    Converter("echo new > temp.w3d");
    // Two triangles over four points. Each face is its corner count followed by pairs of point and
    // normal index, so 3, 1 0, 3 0, 2 0 is the face over points 1, 3 and 2, all with normal 0.
    const auto mesh = Add("Mixed", {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {1, 1, 0}}, {{0, 0, 1}},
                          {3, 0, 0, 1, 0, 2, 0, 3, 1, 0, 3, 0, 2, 0});
    // Only the first of the two faces gets a material, which makes the mesh a mixed one.
    FaceOf(*mesh, 0)->SetMaterial(meshedit::SharedSceneGraph().CreateMaterial(5.0f));
    const auto textured = AddTriangle("Textured", {});
    FaceOf(*textured, 0)->SetTexture(Bricks());
    const auto skin = AddTriangle("Skin", {});
    // No bone moves this skin's group yet; the first mend adds one.
    MakeSkin(skin);
    // Each step mends the reason the one before gave.
    const std::vector<std::function<void()>> mend = {
        [&] { Bone(GroupOf(skin), skin); },
        [&] { FaceOf(*textured, 0)->SetTexture(com::Nothing); },
    };
    const char* expected[] = {modExportW3D::kSkinMismatch, modExportW3D::kNonTarga,
                              modExportW3D::kMultipleMaterials};
    // All three reasons hold from the start, so the messages show the order of the checks. There
    // are only two mends, as the third reason ends the test.
    for (size_t i = 0; i < 3; ++i) {
        prompts->AnswerMsgBox(win::vbOK);
        Export();
        EXPECT_EQ(Messages().back(), expected[i]);
        if (i < mend.size()) mend[i]();
    }
    EXPECT_EQ(Messages().size(), 3u);
    // The script itself would work, so a missing log means the export stopped before starting it.
    EXPECT_FALSE(win::FileExists(log));
    EXPECT_EQ(Read(targetFile), "old");
}

// The converter runs without arguments in a private folder that holds the
// scene text and goes afterwards. One that is missing, cannot run, or
// leaves nothing is said with why (a missing one by its path and the
// setting that names it); the old target stays and no notice follows the
// failure, though the scene's groups got default names.
TEST_F(W3dExport, ConverterResultReplacesTheTargetOrTheOldOneStays) {
    const std::string missing = dir.file("missing.sh");
    // The first script exits with 3 unless the scene text lies beside it as temp.sdf. The second
    // succeeds but leaves no temp.w3d.
    const struct {
        const char* name;
        std::string body;  // "" : no program of this name
        std::string said;  // "" : nothing but the default-names notice
        bool runs;
    } cases[] = {
        {"result", "echo new > temp.w3d\ntest -f temp.sdf || exit 3", "", true},
        {"nothing", "true",
         std::string(documents::kExportFailed) +
             " The result could not be placed: the converter left no result.",
         true},
        {"missing", "", modExportW3D::MissingConverterMessage(missing), false},
        {"not executable", "echo new > temp.w3d", "", false},
    };
    // Two groups of the same name force a default name in each case, so a failure that also showed
    // the notice would give two messages.
    Rename(GroupOf(AddTriangle("a", {})), "Same");
    Rename(GroupOf(AddTriangle("b", {})), "Same");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::ofstream(targetFile) << "old";
        // A log from an earlier case would look like a run of this one. Removing a file that is
        // not there is no error.
        std::filesystem::remove(log);
        Converter(c.body);
        if (c.body.empty()) options.converter = missing;
        // Has to follow Converter, which writes the script anew and makes it executable each time.
        if (std::string(c.name) == "not executable") ::chmod(options.converter.c_str(), 0644);
        prompts->AnswerMsgBox(win::vbOK);
        // Messages pile up over the cases, so only those after this count belong to the current
        // one.
        const size_t before = Messages().size();
        Export();
        const auto all = Messages();
        const std::vector<std::string> shown(all.begin() + long(before), all.end());
        const bool failed = std::string(c.name) != "result";
        // echo ends its text with a newline, while "old" was written without one.
        EXPECT_EQ(Read(targetFile), failed ? "old" : "new\n");
        ASSERT_EQ(shown.size(), 1u);
        if (!failed) {
            EXPECT_EQ(shown[0], modExportW3D::kDefaultNames);
        } else if (!c.said.empty()) {
            EXPECT_EQ(shown[0], c.said);
        } else {
            // The wording depends on the state of the file: one that exists but is not executable
            // "cannot be run", while the absent path below "was not found".
            EXPECT_EQ(shown[0], modExportW3D::MissingConverterMessage(options.converter));
            EXPECT_NE(shown[0].find("cannot be run"), std::string::npos) << shown[0];
        }
        EXPECT_TRUE(TempFolderEmpty());
        if (c.runs) {
            const auto ran = Ran();
            ASSERT_EQ(ran.size(), 2u);
            // Tests only the beginning of the path; the rest of the folder's name is left open.
            EXPECT_EQ(ran[0].rfind(dir.file("tmp") + "/~ZTRw3d", 0), 0u) << ran[0];
            EXPECT_EQ(ran[1], "0");
        } else {
            EXPECT_FALSE(win::FileExists(log));
        }
    }
    // The missing converter's message names what is missing and where.
    const std::string said = modExportW3D::MissingConverterMessage(missing);
    for (const std::string part : {"'" + missing + "'", std::string("\"SDFConverterLocation\""),
                                   std::string("was not found")})
        EXPECT_NE(said.find(part), std::string::npos) << part << " in " << said;
}

TEST_F(W3dExport, DefaultNamesNoticeUnlessQuiet) {
    Converter("echo new > temp.w3d");
    Rename(GroupOf(AddTriangle("a", {})), "Same");
    Rename(GroupOf(AddTriangle("b", {})), "Same");
    // One answer is enough, as the quiet export shows no box.
    prompts->AnswerMsgBox(win::vbOK);
    Export();
    EXPECT_EQ(Messages(), std::vector<std::string>{modExportW3D::kDefaultNames});
    options.quiet = true;
    Export();
    EXPECT_EQ(Messages().size(), 1u);
}

// Points of a bone group's mesh, light directions, groups, the clock, the
// poses and the faces' materials as before, after a whole export and after
// one the missing camera ends at its last block.
TEST_F(W3dExport, SceneIsLeftAsFound) {
    options.timeline.keySlots = 4;
    // The failing pass comes last because its camera is not put back. The scene is not emptied
    // between passes, so each takes its own snapshot first.
    for (const bool failing : {false, true}) {
        const auto arm = Mesh("Arm", {1, 2, 3});
        const auto armGroup = GroupOf(arm);
        armGroup->SetOrientation(scene->rmfScene(), 0.3f, 0.4f, 0.5f, 0, 1, 0);
        const auto hand = Mesh("Hand", {0, 1, 0}, armGroup);
        MakeSkin(arm);
        Bone(armGroup, arm, {0, 1, 2}, {1, 1, 1});
        Bone(GroupOf(hand), arm, {2}, {1});
        Light(GroupOf(hand), rm::LightType::Spot);
        Light(target.group, rm::LightType::Directional);
        Mesh("Keyed", {2, 0, 0}, GroupOf(hand));

        // Floats are kept as their bits, so even a last-digit change from moving a point away and
        // back shows, as does 0.0 turned into -0.0.
        const auto snapshot = [&] {
            std::vector<uint32_t> bits;
            std::vector<ZGXVector> points, normals;
            std::vector<float> uv;
            int32_t pc = 0, nc = 0, uc = 0, dc = 0;
            std::vector<int32_t> data;
            // The call hands back normals, texture coordinates and face data too, but only the
            // points are compared.
            modRMGeometry::GetMeshGeometry(*arm, points, pc, normals, nc, uv, uc, data, dc);
            for (const auto& p : points)
                for (float v : {p.x, p.Y, p.Z}) bits.push_back(std::bit_cast<uint32_t>(v));
            for (const auto& [key, frame] : scene->colFrames()) {
                ZGXVector d, u, at;
                frame->rmfFrame->GetOrientation(scene->rmfScene(), d, u);
                frame->rmfFrame->GetPosition(scene->rmfScene(), at);
                for (float v : {d.x, d.Y, d.Z, u.x, u.Y, u.Z, at.x, at.Y, at.Z})
                    bits.push_back(std::bit_cast<uint32_t>(v));
                // The child count shows a group that was left added, removed or moved.
                bits.push_back(uint32_t(frame->rmfFrame->GetChildren()->GetSize()));
            }
            // Records only whether each face has a material, not which one.
            for (const auto& [key, builder] : scene->colMeshBuilders())
                for (int32_t f = 0; f < builder->rmmbMeshBuilder->GetFaceCount(); ++f)
                    bits.push_back(FaceOf(*builder->rmmbMeshBuilder, f)->RMFace()->GetMaterial() !=
                                   nullptr);
            return bits;
        };
        const auto before = snapshot();
        clock = 3.0f;
        applied = 0;
        if (failing) {
            // The exception leaves through SceneText, so the scene must be restored on that way
            // out as well.
            scene->colCameras().Remove(1);
            EXPECT_THROW(Text(), com::Error);
        } else {
            Text();
        }
        EXPECT_EQ(snapshot(), before) << failing;
        EXPECT_EQ(clock, 3.0f);
        // One apply for each pass, including the one that throws.
        EXPECT_EQ(applied, 1);
    }
}

}  // namespace
}  // namespace formats::testing

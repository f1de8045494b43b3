// Every tool plug-in the host finds, on real models at its default, lowest
// and highest settings: the result keeps finite points, indices within the
// mesh and no more faces with a repeated corner than it had.
#include <plugframe/testing/PluginTestSupport.h>

#include <dialogs/testing/UiTestSupport.h>
#include <meshedit/modMaterial.h>
#include <win/Settings.h>

#include <QApplication>
#include <QDialog>
#include <QTemporaryDir>
#include <QTimer>

#include <cmath>
#include <filesystem>
#include <map>
#include <set>

namespace {

using namespace plugintest;

const auto* const kQt = ::testing::AddGlobalTestEnvironment(new uitest::QtEnvironment);

const std::string kModels = "/usr/share/assimp/models/X/";

// The plug-ins that work on a whole object whatever zeros its layer holds
// beyond the parameters: none of them may refuse a real model.
const std::set<std::string> kWholeObjectPlugins = {
    "Crease",   "CreaseSix", "Divide",       "DivideSix",       "Invert", "ScaleSix", "ScaleTwo",
    "ShiftSix", "ShiftTwo",  "SmoothDivide", "SmoothDivideSix", "Soften", "SoftenSix"};

// Faces with fewer than three corners or a corner twice.
int32_t Degenerate(meshedit::Mesh& mesh) {
    int32_t n = 0;
    for (int32_t f = 0; f < mesh.GetFaceCount(); ++f) {
        auto corners = Corners(mesh, f);
        std::set<int32_t> distinct(corners.begin(), corners.end());
        n += corners.size() < 3 || distinct.size() != corners.size();
    }
    return n;
}

// What is wrong with the mesh, or empty.
std::string Fault(meshedit::Mesh& mesh, int32_t degenerateBefore) {
    const int32_t points = mesh.GetPointCount();
    for (const ZGXVector& p : plugtest::AllPoints(mesh))
        if (!std::isfinite(p.x) || !std::isfinite(p.Y) || !std::isfinite(p.Z))
            return "a point that is not finite";
    for (int32_t f = 0; f < mesh.GetFaceCount(); ++f)
        for (int32_t c : Corners(mesh, f))
            if (c < 0 || c >= points)
                return "corner " + std::to_string(c) + " of face " + std::to_string(f) +
                       " outside the points";
    const int32_t degenerate = Degenerate(mesh);
    if (degenerate > degenerateBefore)
        return std::to_string(degenerate - degenerateBefore) + " new degenerate faces";
    return {};
}

class SweepTest : public PluginTest {
protected:
    void SetUp() override {
        PluginTest::SetUp();
        ASSERT_TRUE(temp.isValid());
        win::SetSettingsRoot(temp.filePath("settings").toStdString());
        scene = sg->CreateGroup(com::Nothing);
        frame = sg->CreateGroup(scene);
    }
    void TearDown() override {
        win::SetSettingsRoot({});
        frame = com::Nothing;
        scene = com::Nothing;
        PluginTest::TearDown();
    }
    QTemporaryDir temp;
    com::Ref<ZintraSG::ZintraGroup2> scene, frame;

    // The edit data of a frame in its scene's own orientation: the frame's
    // own directions at 0 to 5 and the edit axes at 15 to 20.
    static std::vector<float> EditData() {
        std::vector<float> d(34, 0);
        for (size_t at : {0, 15}) {
            d[at + 2] = 1;
            d[at + 4] = 1;
        }
        return d;
    }

    // Selections of the kind as the views hand them over: every other face;
    // every third point, one point, or two corners of one face that are no
    // neighbours (the tools that place or join points take only those); the first edge of every
    // third face.
    static std::vector<std::vector<int32_t>> Selections(meshedit::Mesh& mesh, int32_t type) {
        std::vector<int32_t> data;
        if (type == ZintraSG::ZGXSelectObject) return {{}};
        if (type == ZintraSG::ZGXSelectFace)
            for (int32_t f = 0; f < mesh.GetFaceCount(); f += 2) data.push_back(f);
        if (type == ZintraSG::ZGXSelectEdge)
            for (int32_t f = 0; f < mesh.GetFaceCount(); f += 3) {
                data.push_back(f);
                data.push_back(Corners(mesh, f).front());
            }
        if (type != ZintraSG::ZGXSelectPoint) return {data};
        for (int32_t p = 0; p < mesh.GetPointCount(); p += 3) data.push_back(p);
        const auto corners = Corners(mesh, 0);
        return {data, {corners[0]}, {corners[0], corners[corners.size() / 2]}};
    }

    // Runs every plug-in as the program does: a palette operation is created
    // on each selection kind it takes with its parameters at the setting,
    // then re-applied with the data the creation left; a drag operation is
    // re-applied with its stored layout. Returns the plug-ins that refused
    // every call, which must be none of the whole-object ones.
    std::map<std::string, std::string> Sweep(const std::vector<std::string>& models) {
        std::map<std::string, std::string> refused;
        for (const auto& m : models)
            if (!std::filesystem::exists(kModels + m)) {
                ADD_FAILURE() << "assimp-testmodels is not installed";
                return refused;
            }
        prompts->OnUnexpected([](const std::string&) {});
        // The windows a creation opens (the deformers' editors) are taken
        // as they come up, as a user pressing OK at once would.
        QTimer okPresser;
        QObject::connect(&okPresser, &QTimer::timeout, [] {
            auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
            // A progress window is left to run: accepting it cancels.
            if (dialog && !dialog->findChild<QObject*>("prgProgress")) dialog->accept();
        });
        okPresser.start(10);
        const auto& names = Host().Names();
        EXPECT_EQ(names.size(), 31u);
        for (const std::string& name : names) {
            bool ran = false;
            std::string lastRefusal;
            auto op = Create(name);
            if (!op) continue;
            for (int32_t type : {ZintraSG::ZGXSelectObject, ZintraSG::ZGXSelectFace,
                                 ZintraSG::ZGXSelectPoint, ZintraSG::ZGXSelectEdge}) {
                if (!op->SupportSelectionType(type)) continue;
                const bool creates = op->SupportOperation(ZintraSG::ZGXModifyCreate, type);
                std::vector<ZintraSG::ZGXParameter> parameters;
                op->GetParameters(type, parameters);
                // A drag tool's stored layout holds directions the sweep
                // cannot know: all zeros, then all ones.
                const std::vector<float> fills =
                    creates ? std::vector<float>{0} : std::vector<float>{0, 1};
                for (const std::string& model : models)
                    for (int setting = 0; setting < 3; ++setting)
                        for (size_t variant = 0;; ++variant) {
                            auto mesh = sg->CreateObject();
                            mesh->Load(kModels + model);
                            EXPECT_GT(mesh->GetFaceCount(), 0);
                            const auto selections = Selections(*mesh, type);
                            if (variant >= selections.size() * fills.size()) break;
                            SCOPED_TRACE(name + " on " + model + ", selection " +
                                         std::to_string(type) + ", setting " +
                                         std::to_string(setting) + ", variant " +
                                         std::to_string(variant));
                            const float fill = fills[variant % fills.size()];
                            const int32_t before = Degenerate(*mesh);
                            ModifyArgs a = Args(mesh, type, selections[variant / fills.size()],
                                                op->GetVersion());
                            a.ObjectFrame = frame;
                            a.EditCoordinateData = EditData();
                            const auto value = [&](const ZintraSG::ZGXParameter& p) {
                                return setting == 0   ? p.UserDefault
                                       : setting == 1 ? p.NumberMinimum
                                                      : p.NumberMaximum;
                            };
                            if (op->GetOperationClass() == ZintraSG::ZGXOperationMaterial) {
                                // What the material panel hands over.
                                modMaterial::MaterialSettings m;
                                m.Red = 0.8f;
                                m.Green = 0.4f;
                                m.DiffusePercent = 60;
                                m.AmbientPercent = 20;
                                a.DataSingles = {0, 0, 1, 0, 1, 0};
                                modMaterial::EncodeMaterialLayerData(m, a.DataSingles, a.DataLongs);
                            }
                            if (creates) {
                                a.Operation = ZintraSG::ZGXModifyCreate;
                                for (size_t i = 0; i < parameters.size(); ++i) {
                                    if (a.DataSingles.size() <= i) a.DataSingles.resize(i + 1);
                                    a.DataSingles[i] = value(parameters[i]);
                                }
                            } else {
                                a.Operation = ZintraSG::ZGXModifyReapply;
                                // Room for every layout's fixed entries.
                                a.DataSingles.resize(std::max<size_t>(a.DataSingles.size(), 16),
                                                     fill);
                                a.DataLongs.resize(std::max<size_t>(a.DataLongs.size(), 16), 0);
                                for (const auto& p : parameters) {
                                    if (a.DataSingles.size() <= size_t(p.DataSinglesEntry))
                                        a.DataSingles.resize(size_t(p.DataSinglesEntry) + 1, fill);
                                    a.DataSingles[size_t(p.DataSinglesEntry)] = value(p);
                                }
                            }
                            try {
                                op->Modify(a);
                                ran = true;
                                EXPECT_EQ(Fault(*mesh, before), "");
                                if (!creates) continue;
                                // The layer re-applied to the source, as a
                                // reopened document does.
                                auto again = sg->CreateObject();
                                again->Load(kModels + model);
                                a.Object = again;
                                a.Operation = ZintraSG::ZGXModifyReapply;
                                op->Modify(a);
                                EXPECT_EQ(Fault(*again, before), "");
                            } catch (const com::Error& e) {
                                lastRefusal = e.what();
                                EXPECT_EQ(Fault(*mesh, before), "");
                            }
                        }
            }
            if (!ran) {
                refused[name] = lastRefusal;
                EXPECT_FALSE(kWholeObjectPlugins.count(name)) << name << ": " << lastRefusal;
            }
        }
        return refused;
    }
};

// A face with a zero-length edge (two corners at one place) beside a plain
// one: subdivision merges the two corners and must not make faces that meet
// a point twice.
TEST_F(SweepTest, SubdivisionMakesNoFaceWithARepeatedCorner) {
    struct Case {
        const char* plugin;
        int32_t version;
        std::vector<float> singles;
        std::vector<int32_t> longs;
        bool divides;  // the object's own faces, not only what is shown
    };
    const Case cases[] = {{"SmoothDivideSix", 100, {1, 0, 1, 20}, {}, true},
                          {"SmoothDivideSix", 100, {4, 10, 1, 180}, {}, true},
                          {"SmoothDivide", 400, {4, 0}, {0, 180}, true},
                          {"DivideSix", 200, {1}, {}, true},
                          {"SoftenSix", 100, {20, 10, 0, 180}, {}, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.plugin) + " " + std::to_string(c.singles[0]));
        auto mesh =
            MakeMesh(*sg, {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {1, 1, 0}, {0, 1, 0}, {2, 0, 0}},
                     {{0, 1, 2, 3, 4}, {1, 5, 2}});
        const int32_t before = Degenerate(*mesh);
        ModifyArgs a = Args(mesh, ZintraSG::ZGXSelectObject, {}, c.version);
        a.Operation = ZintraSG::ZGXModifyReapply;
        a.DataSingles = c.singles;
        a.DataLongs = c.longs;
        const auto error = Run(c.plugin, a);
        EXPECT_FALSE(error) << error->what();
        if (c.divides) {
            EXPECT_GT(mesh->GetFaceCount(), 2);
        }
        EXPECT_EQ(Fault(*mesh, before), "");
    }
}

TEST_F(SweepTest, EveryPluginLeavesSmallModelsSound) {
    const auto refused = Sweep({"test.x", "kwxport_test_cubewithvcolors.x"});
    // Both models are all triangles, where no two corners of a face can be
    // joined by a new edge; every other plug-in does its work.
    for (const auto& [name, why] : refused) EXPECT_EQ(name, "Edge") << why;
}

TEST_F(SweepTest, DISABLED_EveryPluginLeavesLargerModelsSound) {
    Sweep({"anim_test.x", "BCN_Epileptic.X"});
}

}  // namespace

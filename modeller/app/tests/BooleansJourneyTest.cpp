// The object operations of the right-hand toolbar as a user runs them: the
// tool selected, the operation's button pressed, the target clicked in a
// view. The target takes the boolean library's result for the two, the
// tool becomes the layer's operand, and the saved scene gives the same
// result again when it is opened.
#include "JourneyHarness.h"

#include <booleans/modCSG.h>
#include <plugmesh/testing/PlugMeshSupport.h>

#include <map>
#include <utility>

namespace journey {

namespace {

// The volume a closed mesh encloses, from its faces fanned into triangles.
double Volume(meshedit::Mesh& mesh) {
    std::vector<ZintraSG::ZGXVector> points;
    int32_t count = mesh.GetPointCount();
    mesh.GetPoints(0, count, points);
    const auto g = meshedit::ReadMeshGeometry(mesh);
    const auto stride = size_t(g.Stride());
    double v = 0;
    size_t p = 0;
    for (int32_t f = 0; g.pointCount > 0 && f < mesh.GetFaceCount(); ++f) {
        const int32_t n = g.data[p++];
        std::vector<int32_t> c;
        for (int32_t k = 0; k < n; ++k, p += stride) c.push_back(g.data[p]);
        for (size_t k = 1; k + 1 < c.size(); ++k) {
            const auto &a = points[size_t(c[0])], &b = points[size_t(c[k])],
                       &d = points[size_t(c[k + 1])];
            v += (double(a.x) * (double(b.Y) * d.Z - double(b.Z) * d.Y) -
                  double(a.Y) * (double(b.x) * d.Z - double(b.Z) * d.x) +
                  double(a.Z) * (double(b.x) * d.Y - double(b.Y) * d.x)) /
                 6;
        }
    }
    return v;
}

// Whether every edge of the mesh's faces is used once each way.
bool Closed(meshedit::Mesh& mesh) {
    std::map<std::pair<int32_t, int32_t>, int> edges;
    for (int32_t f = 0; f < mesh.GetFaceCount(); ++f) {
        const auto c = plugtest::Corners(mesh, f);
        for (size_t k = 0; k < c.size(); ++k) ++edges[{c[k], c[(k + 1) % c.size()]}];
    }
    for (const auto& [edge, uses] : edges)
        if (uses != 1 || edges.count({edge.second, edge.first}) == 0 ||
            edges.at({edge.second, edge.first}) != 1)
            return false;
    return !edges.empty();
}

class BooleansJourney : public JourneyTest {
protected:
    // A primitive of the Components tab dropped at (x, y) twips of view v.
    void Drop(frmMain& w, int v, const char* tag, float x, float y) {
        QLabel* image = ComponentPicture(w, tag);
        ASSERT_NE(image, nullptr) << tag;
        w.ViewMulti()->DragDrop(v, image, x, y);
        Settle();
    }
    com::Ref<ZintraSG::ZintraGroup2> FrameOf(frmMain& w, int32_t item) {
        auto& meshes = w.Scene()->colMeshBuilders();
        return w.Scene()
            ->colFrames()
            .Item(scene::FrameKey(meshes.Item(item)->lngFrameID))
            ->rmfFrame;
    }
    // The press where view v shows `mesh`, found through the view's own
    // pick; (-1, -1) when it shows none of it.
    static QPoint WhereShown(frmMain& w, int v, ZintraSG::ZintraObject2& mesh) {
        QWidget& surface = w.ViewMulti()->ViewWidget(v).ViewportView();
        for (int y = surface.height() / 4; y < surface.height() * 3 / 4; y += 4)
            for (int x = surface.width() / 4; x < surface.width() * 3 / 4; x += 4) {
                ZintraEditport::GroupRef group;
                ZintraEditport::ObjectRef picked;
                int32_t face = 0;
                float px = 0, py = 0, pz = 0;
                w.plexeView[size_t(v)]->Pick(x * 15.0f, y * 15.0f, group, picked, face, px, py, pz);
                if (picked && picked->GetAppData() == mesh.GetAppData()) return {x, y};
            }
        return {-1, -1};
    }
    // The Components tab shown and its cube dropped into the view a drop
    // lands in, a little under its middle: that view, -1 when there is none.
    int DropCube(frmMain& w, float& midX, float& midY) {
        emit w.PanelTabs()->tabBarClicked(2);
        Settle();
        const int v = DropTarget(w, midX, midY);
        if (v >= 0) Drop(w, v, "100cube.x", midX, midY * 1.2f);
        return v;
    }
    // The tool's node clicked in the tree, the operation's button pressed
    // and the target clicked where view v shows it.
    void Operate(frmMain& w, int v, int32_t code, const auto& tool, const auto& target) {
        ClickNode(w, "N" + std::to_string(tool->GetAppData()));
        ASSERT_EQ(w.ActiveMeshBuilder().Get(), tool.Get());
        w.ObjectOperationButton(code)->trigger();
        Settle();
        const QPoint press = WhereShown(w, v, *target);
        ASSERT_GE(press.x(), 0) << "the view shows no part of the target";
        QWidget* surface = &w.ViewMulti()->ViewWidget(v).ViewportView();
        MoveTo(surface, press);
        Settle();
        QTest::mouseClick(surface, Qt::LeftButton, {}, press);
        Settle();
    }
};

// A cube and a sphere overlapping it; the sphere selected as the tool, the
// operation's button pressed and the cube clicked: the cube holds what the
// library makes of the two, the sphere is the layer's operand, and the file
// brings the same cube back.
TEST_F(BooleansJourney, SubtractionBlendAndBridgeFromTheToolbarGiveTheLibrarysResult) {
    for (const int32_t code : {modCSG::kSubtraction, modCSG::kBlend, modCSG::kBridge}) {
        SCOPED_TRACE(code);
        frmMain& w = Start("");
        float midX = 0, midY = 0;
        const int v = DropCube(w, midX, midY);
        ASSERT_GE(v, 0);
        Drop(w, v, "100sphere.x", midX * 1.4f, midY * 1.2f);
        auto& meshes = w.Scene()->colMeshBuilders();
        ASSERT_EQ(meshes.Count(), 2);
        auto cube = meshes.Item(1)->rmmbMeshBuilder, sphere = meshes.Item(2)->rmmbMeshBuilder;
        auto cubeFrame = FrameOf(w, 1), sphereFrame = FrameOf(w, 2);
        ZintraSG::ZGXVector at{};
        cubeFrame->GetPosition(nullptr, at);
        sphereFrame->SetPosition(nullptr, at.x + 0.5f, at.Y + 0.5f, at.Z);
        Settle();
        const double cubeVolume = Volume(*cube), sphereVolume = Volume(*sphere);
        // The library on the same operands; it leaves them as they are.
        const double expected = Volume(
            *modCSG::ApplyObjectOperation(cubeFrame, cube, sphereFrame, sphere, code,
                                          program::ApplicationSettings().BridgeToolRange, false));
        if (code == modCSG::kSubtraction) {
            // A quarter of the sphere at most lies inside the cube's corner.
            EXPECT_LT(expected, cubeVolume);
            EXPECT_GT(expected, cubeVolume - sphereVolume / 2);
        } else {
            EXPECT_GT(expected, cubeVolume);
            EXPECT_LT(expected, cubeVolume + sphereVolume);
        }

        ASSERT_NO_FATAL_FAILURE(Operate(w, v, code, sphere, cube));

        EXPECT_NEAR(Volume(*cube), expected, 1e-4 * cubeVolume);
        ASSERT_EQ(meshes.Count(), 1) << "the tool stays as the layer's operand";
        EXPECT_TRUE(meshes.Contains(std::to_string(cube->GetAppData())));
        const char* source = code == modCSG::kSubtraction ? "SysSubtraction"
                             : code == modCSG::kBlend     ? "SysBlend"
                                                          : "SysBridge";
        const auto layers = Look(w).layers;
        ASSERT_EQ(layers.count("Cube"), 1u);
        EXPECT_EQ(layers.at("Cube").back(), source);
        EXPECT_FALSE(w.ObjectOperationButton(int32_t(code))->isChecked());

        Picture before;
        frmMain& again = SaveCloseAndReopen(w, "booleans.ztr", before);
        EXPECT_EQ(Look(again).layers, before.layers);
        auto& reopened = again.Scene()->colMeshBuilders();
        ASSERT_EQ(reopened.Count(), 1);
        EXPECT_NEAR(Volume(*reopened.begin()->second->rmmbMeshBuilder), expected,
                    1e-4 * cubeVolume);
        EXPECT_TRUE(prompts->Unexpected().empty());
        Close();
    }
}

// A chess figure written by another program comes in through File > Import >
// Wavefront, and a cube from the Components tab is placed inside it: the
// subtraction from the toolbar leaves the figure closed, with the library's
// volume and no face thinner than a millionth of its diagonal, and the saved
// scene brings the same back.
TEST_F(BooleansJourney, SubtractionOfACubeInsideAnImportedFigureLeavesNoSliver) {
    const std::string king = "/usr/share/games/brutalchess/models/king.obj";
    REQUIRE_OUTSIDE(win::FileExists(king), king);
    frmMain& w = Start("");
    prompts->AnswerOpen(king).AnswerMsgBox(win::vbYes);  // optimise: one object
    Trigger(w.findChild<QAction*>("mnuFileImportWavefront"));
    auto& meshes = w.Scene()->colMeshBuilders();
    ASSERT_EQ(meshes.Count(), 1);
    float midX = 0, midY = 0;
    const int v = DropCube(w, midX, midY);
    ASSERT_GE(v, 0);
    ASSERT_EQ(meshes.Count(), 2);
    auto figure = meshes.Item(1)->rmmbMeshBuilder, cube = meshes.Item(2)->rmmbMeshBuilder;
    auto figureFrame = FrameOf(w, 1), cubeFrame = FrameOf(w, 2);
    // The cube's middle where the bench puts it: half way across the
    // figure's box and a little under half its height, in the figure's frame.
    const meshedit::ZGXBox box = modBounding::GetBoundingBox(plugtest::AllPoints(*figure));
    cubeFrame->SetPosition(figureFrame, (box.Min.x + box.Max.x) / 2,
                           box.Min.Y + 0.45f * (box.Max.Y - box.Min.Y),
                           (box.Min.Z + box.Max.Z) / 2);
    Settle();
    const double figureVolume = Volume(*figure);
    const double expected = Volume(
        *modCSG::ApplyObjectOperation(figureFrame, figure, cubeFrame, cube, modCSG::kSubtraction,
                                      program::ApplicationSettings().BridgeToolRange, false));
    EXPECT_LT(expected, figureVolume);

    ASSERT_NO_FATAL_FAILURE(Operate(w, v, modCSG::kSubtraction, cube, figure));

    ASSERT_EQ(meshes.Count(), 1) << "the cube stays as the layer's operand";
    EXPECT_NEAR(Volume(*figure), expected, 1e-6 * figureVolume);
    EXPECT_TRUE(Closed(*figure));
    EXPECT_EQ(plugtest::ThinFaces(*figure, 1e-6), 0);

    Picture before;
    frmMain& again = SaveCloseAndReopen(w, "figure.ztr", before);
    EXPECT_EQ(Look(again).layers, before.layers);
    auto& reopened = again.Scene()->colMeshBuilders();
    ASSERT_EQ(reopened.Count(), 1);
    meshedit::Mesh& back = *reopened.begin()->second->rmmbMeshBuilder;
    EXPECT_NEAR(Volume(back), expected, 1e-6 * figureVolume);
    EXPECT_TRUE(Closed(back));
    EXPECT_EQ(plugtest::ThinFaces(back, 1e-6), 0);
    EXPECT_TRUE(prompts->Unexpected().empty());
    Close();
}

}  // namespace

}  // namespace journey

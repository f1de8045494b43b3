// The object operations of the right-hand toolbar as a user runs them: the
// tool selected, the operation's button pressed, the target clicked in a
// view. The target takes the boolean library's result for the two, the
// tool becomes the layer's operand, and the saved scene gives the same
// result again when it is opened.
#include "JourneyHarness.h"

#include <booleans/modCSG.h>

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
};

// A cube and a sphere overlapping it; the sphere selected as the tool, the
// operation's button pressed and the cube clicked: the cube holds what the
// library makes of the two, the sphere is the layer's operand, and the file
// brings the same cube back.
TEST_F(BooleansJourney, SubtractionBlendAndBridgeFromTheToolbarGiveTheLibrarysResult) {
    for (const int32_t code : {modCSG::kSubtraction, modCSG::kBlend, modCSG::kBridge}) {
        SCOPED_TRACE(code);
        frmMain& w = Start("");
        emit w.PanelTabs()->tabBarClicked(2);
        Settle();
        float midX = 0, midY = 0;
        const int v = DropTarget(w, midX, midY);
        ASSERT_GE(v, 0);
        Drop(w, v, "100cube.x", midX, midY * 1.2f);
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

        ClickNode(w, "N" + std::to_string(sphere->GetAppData()));
        ASSERT_EQ(w.ActiveMeshBuilder().Get(), sphere.Get());
        w.ObjectOperationButton(int32_t(code))->trigger();
        Settle();
        const QPoint press = WhereShown(w, v, *cube);
        ASSERT_GE(press.x(), 0) << "the view shows no part of the cube";
        QWidget* surface = &w.ViewMulti()->ViewWidget(v).ViewportView();
        MoveTo(surface, press);
        Settle();
        QTest::mouseClick(surface, Qt::LeftButton, {}, press);
        Settle();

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

}  // namespace

}  // namespace journey

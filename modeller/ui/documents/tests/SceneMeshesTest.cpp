/*
 * Checks the work done across a scene's meshes: averaging normals at shared points, listing
 * textures, switching visual modes and rebuilding the drawn meshes. The normals test needs only a
 * mesh, while the fixture tests open a document and register cubes in the scene's mesh builder
 * collection, through which the document calls reach them. The last test steers a rebuild from a
 * timer, so it relies on the rebuild letting events run while its progress window is up.
 */
#include "DocumentsFixture.h"

#include "documents/SceneMeshes.h"
#include "documents/VisualRebuild.h"

#include <dialogs/frmProgress.h>
#include <util/modProgress.h>

#include <meshedit/GeometryTrap.h>
#include <meshedit/modPrimitiveCreation.h>
#include <scene/SceneObjects.h>
#include <scene/clsMeshBuilder.h>

#include <QApplication>
#include <QImage>
#include <QKeyEvent>
#include <QTimer>

#include <cmath>

namespace documents::testing {
namespace {

using Vec = ZintraSG::ZGXVector;

TEST(AveragePointNormals, CornersSwapAndUnusedPoints) {
    auto cube = modPrimitiveCreation::CreateCube(meshedit::SharedSceneGraph(), 1);
    // No face uses this point. It is appended after the cube's own points, so its index also
    // serves as the upper bound of the loops over the cube.
    const int32_t lone = cube->AddPoint(5, 5, 5);
    std::vector<Vec> normals;
    documents::modMain::GetAveragePointNormals(*cube, normals, 0);
    ASSERT_EQ(int32_t(normals.size()), cube->GetPointCount());
    // Each corner meets three faces of axis normals: the mean, not unit length.
    int corners = 0;
    for (int32_t i = 0; i < lone; ++i) {
        const Vec& n = normals[i];
        // Three face normals such as (1,0,0), (0,1,0) and (0,0,-1) sum to (1,1,-1), and a third of
        // that is 1/3 in size on each axis. Dropping the signs lets one test fit all eight
        // corners.
        if (std::fabs(std::fabs(n.x) - 1.0f / 3) < 1e-5f &&
            std::fabs(std::fabs(n.Y) - 1.0f / 3) < 1e-5f &&
            std::fabs(std::fabs(n.Z) - 1.0f / 3) < 1e-5f)
            ++corners;
    }
    EXPECT_EQ(corners, 8);
    // With no face to average, the point gets the fixed normal (0, 1, 0) rather than a zero vector
    // or the result of a division by zero.
    EXPECT_FLOAT_EQ(normals[lone].x, 0.0f);
    EXPECT_FLOAT_EQ(normals[lone].Y, 1.0f);
    EXPECT_FLOAT_EQ(normals[lone].Z, 0.0f);

    // Swapped: y and z of every averaged normal trade places.
    std::vector<Vec> swapped;
    documents::modMain::GetAveragePointNormals(*cube, swapped, 1);
    for (int32_t i = 0; i < lone; ++i) {
        EXPECT_FLOAT_EQ(swapped[i].x, normals[i].x);
        EXPECT_FLOAT_EQ(swapped[i].Y, normals[i].Z);
        EXPECT_FLOAT_EQ(swapped[i].Z, normals[i].Y);
    }
}

class SceneMeshesTest : public DocumentsTest {
protected:
    // The code id * 100 + 11, 4011 for id 40, is both the mesh's app data and its collection key,
    // and the two must agree. The returned reference is the mesh the record holds, so tests see
    // what the scene does to it.
    com::Ref<ZintraSG::ZintraObject2> AddObject(int32_t id) {
        auto mesh = modPrimitiveCreation::CreateCube(meshedit::SharedSceneGraph(), 1);
        mesh->SetAppData(id * 100 + 11);
        auto record = com::New<scene::clsMeshBuilder>();
        record->rmmbMeshBuilder = mesh;
        W().Scene()->colMeshBuilders().Add(std::to_string(id * 100 + 11), record);
        return mesh;
    }
};

TEST_F(SceneMeshesTest, TexturesAndVisualModes) {
    Open();
    // No textures: the caller's array is left as given.
    std::vector<com::Ref<ZintraSG::ZintraTexture2>> textures;
    W().Documents().GetSceneTextures(textures);
    EXPECT_TRUE(textures.empty());

    QImage image(4, 4, QImage::Format_RGB32);
    image.fill(Qt::red);
    auto texture = meshedit::SharedSceneGraph().CreateTextureFromSurface(image);
    texture->SetAppData(713);
    W().Scene()->colTextures().Add(texture, "stone.bmp", "", 0, "", "", "713");
    W().Documents().GetSceneTextures(textures);
    ASSERT_EQ(textures.size(), 1u);
    EXPECT_EQ(textures[0], texture);  // the scene's own texture, not a copy
    // The name is the texture's code as text, not the file name it was added under.
    std::string name;
    texture->GetName(name);
    EXPECT_EQ(name, "713");

    const auto a = AddObject(40), b = AddObject(41);
    W().Documents().SetAllMeshesVisualMode(1);
    // Asking for the same mode twice must leave it set, not toggle it back.
    W().Documents().SetAllMeshesVisualMode(1);
    EXPECT_EQ(a->VisualMode(), ZintraSG::ZGXRender);
    EXPECT_EQ(b->VisualMode(), ZintraSG::ZGXRender);
    W().Documents().SetAllMeshesVisualMode(0);
    EXPECT_EQ(b->VisualMode(), ZintraSG::ZGXStandard);
    EXPECT_NO_THROW(W().Documents().RebuildAllMeshVisuals(false));
}

// Hidden windows are still listed among the top-level widgets, so null after a rebuild means the
// window is gone and not merely out of sight.
dialogs::frmProgress* ProgressWindow() {
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* window = qobject_cast<dialogs::frmProgress*>(w)) return window;
    return nullptr;
}

// Two smoothed objects whose display levels make more faces than a quiet
// rebuild may: Escape at the first step stops the rebuild, the objects keep
// their meshes and show them unsmoothed, and the next rebuild shows the
// smoothing again.
TEST_F(SceneMeshesTest, EscapeStopsALongRebuild) {
    Open();
    std::vector<com::Ref<ZintraSG::ZintraObject2>> objects;
    for (int32_t id : {50, 51}) {
        auto mesh = modPrimitiveCreation::CreateCube(meshedit::SharedSceneGraph(), 16);
        mesh->SetAppData(id * 100 + 11);
        // The checks below expect 64 drawn faces for each face of the mesh, so a cube of 1536
        // faces is drawn with 98304.
        mesh->SetSmoothingLevel(3);
        auto record = com::New<scene::clsMeshBuilder>();
        record->rmmbMeshBuilder = mesh;
        W().Scene()->colMeshBuilders().Add(std::to_string(id * 100 + 11), record);
        objects.push_back(mesh);
    }
    const int32_t faces = objects[0]->GetFaceCount();
    ASSERT_EQ(faces, 6 * 16 * 16);
    // The two objects together must reach the threshold while one alone stays below it, which
    // proves that the work is summed over the scene.
    int64_t work = 0;
    for (const auto& o : objects) work += documents::modMain::VisualRebuild::Work(*o);
    ASSERT_GE(work, documents::modMain::VisualRebuild::kWatchedFaces);
    ASSERT_LT(documents::modMain::VisualRebuild::Work(*objects[0]),
              documents::modMain::VisualRebuild::kWatchedFaces);
    auto shownFaces = [&](size_t i) { return objects[i]->RenderMeshBuilder()->GetFaceCount(); };

    // The order matters: the second round starts from the unsmoothed objects the first one left.
    // With stopAt 0 the step counter, which is 1 at its first comparison, never matches, so no key
    // is sent.
    for (int stopAt : {1, 0}) {
        SCOPED_TRACE(stopAt ? "stopped" : "left alone");
        int steps = 0;
        QTimer host;
        // A zero interval fires whenever events are processed, here from inside the rebuild. Ticks
        // without a window are not counted, because the test for it comes before the increment.
        QObject::connect(&host, &QTimer::timeout, [&] {
            dialogs::frmProgress* window = ProgressWindow();
            if (!window || ++steps != stopAt) return;
            QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
            // sendEvent delivers at once, so the event may live on the stack.
            QCoreApplication::sendEvent(window, &escape);
        });
        host.start(0);
        W().Documents().RebuildAllMeshVisuals(true);
        host.stop();
        EXPECT_GE(steps, 1);
        EXPECT_FALSE(ProgressWindow());
        EXPECT_FALSE(modProgress::blnProgressActive);
        for (size_t i = 0; i < objects.size(); ++i) {
            EXPECT_EQ(objects[i]->GetFaceCount(), faces);
            EXPECT_EQ(objects[i]->SmoothingLevel(), 3);
            // Unsmoothed, the object's own mesh is what is drawn.
            EXPECT_EQ(shownFaces(i), stopAt ? 0 : faces * 64) << i;
        }
    }
}

}  // namespace
}  // namespace documents::testing

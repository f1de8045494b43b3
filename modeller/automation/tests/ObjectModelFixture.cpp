/*
 * Sets up a loaded scene for object model tests and runs script snippets against it. SetUp adds a
 * group, loads the scene and hierarchy tree, and publishes both through the program host before it
 * creates the script engine; TearDown lets go of the engine first and then withdraws the host.
 * AddObject builds meshes with predictable points and normals, Run passes them to a script's Main,
 * and ErrorOf turns a failing statement into text a test can compare.
 */
#include "ObjectModelFixture.h"

#include "Zintra6/ZintraGroup.h"
#include "Zintra6/ZintraLight.h"

#include <meshedit/GeometryTrap.h>
#include <scene/RecordKeys.h>
#include <scene/SceneObjects.h>

namespace Zintra6::testing {

com::Ref<com::Object> ModelSceneHost::ObjectWrapper(const com::Ref<ZintraSG::ZintraObject2>& mesh) {
    return WrapObject(mesh);
}

com::Ref<com::Object> ModelSceneHost::GroupWrapper(const com::Ref<ZintraSG::ZintraGroup2>& frame) {
    return WrapGroup(frame);
}

com::Ref<com::Object> ModelSceneHost::LightWrapper(const com::Ref<ZintraSG::ZintraLight2>& light) {
    return WrapLight(light);
}

com::Ref<com::Object> ModelSceneHost::CameraWrapper() {
    return com::New<ZintraCamera>();
}

void ObjectModelTest::SetUp() {
    SceneTest::SetUp();
    // Must come before LoadAll, which makes group 7 one of the frames that Group(kGroup) can look
    // up.
    AddFrame(kGroup, 1, 5, 0, 0);
    scene = NewScene();
    scene->SetHost(&host);
    host.CountChanges(*scene);
    bool scripts = true;
    LoadAll(*scene, &tree, scripts);
    // A raw pointer: the fixture's own scene reference keeps the scene alive while the host is
    // registered.
    program.scene = scene.Get();
    program.tree = &tree;
    SetAutomationHost(&program);
    engine = com::New<script::ScriptControl>();
}

void ObjectModelTest::TearDown() {
    engine = nullptr;
    // The registered host is a member of this fixture, so it is withdrawn before the fixture is
    // destroyed.
    SetAutomationHost(nullptr);
    SceneTest::TearDown();
}

com::Ref<ZintraSG::ZintraGroup2> ObjectModelTest::Group(int32_t id) {
    return scene->colFrames().Item(scene::FrameKey(id))->rmfFrame;
}

com::Ref<ZintraSG::ZintraObject2> ObjectModelTest::AddObject(
    const std::vector<std::vector<int32_t>>& faces, int32_t points, bool inScene,
    int32_t normalOffset) {
    auto mesh = meshedit::SharedSceneGraph().CreateObject();
    for (int32_t i = 0; i < points; ++i) {
        mesh->AddPoint(float(i), float(2 * i), float(3 * i));
        mesh->AddNormal(0, 1, 0);
    }
    // Padding that keeps p + normalOffset in range: 10 points and offset 3 give 13 normals, and
    // point 9 uses normal 12.
    for (int32_t i = 0; i < normalOffset; ++i) mesh->AddNormal(1, 0, 0);
    for (const auto& corners : faces) {
        com::Ref<ZintraSG::ZintraFace2> face;
        mesh->CreateFace(face);
        for (int32_t p : corners) face->AddPointAndNormalIndexed(p, p + normalOffset);
    }
    if (inScene) {
        scene->AddMesh(&tree, mesh, Group(kGroup), "Thing", {});
    }
    return mesh;
}

com::Ref<ZintraObject> ObjectModelTest::Wrap(const com::Ref<ZintraSG::ZintraObject2>& mesh) {
    return WrapObject(mesh);
}

com::Variant ObjectModelTest::Run(const std::string& code, std::vector<com::Variant>& args) {
    engine->Reset();
    engine->AddCode(code);
    return engine->Run("Main", args);
}

com::Variant ObjectModelTest::Run(const std::string& code, com::Variant a) {
    // This vector is local, so values the script writes back are lost; tests that read results use
    // the other overload.
    std::vector<com::Variant> args{std::move(a)};
    return Run(code, args);
}

std::string ObjectModelTest::ErrorOf(const std::string& statement, com::Variant o) {
    // Resume Next lets Main reach its last line after a failure, so the error comes back as text
    // such as "13|ZintraObject".
    const std::string code = "Function Main(o)\n On Error Resume Next\n " + statement +
                             "\n Main = Err.Number & \"|\" & Err.Source\nEnd Function\n";
    return com::CStr(Run(code, std::move(o)));
}

int32_t ObjectModelTest::Rows(const std::string& sql) {
    auto rs = db->OpenRecordset(sql);
    int32_t n = 0;
    for (; !rs->Eof(); rs->MoveNext()) ++n;
    rs->Close();
    return n;
}

}  // namespace Zintra6::testing

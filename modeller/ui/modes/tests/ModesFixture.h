// The modes tests' fixture: the real main window, offscreen, on a scene
// document with a few objects, and the records of its objects by Mesh ID.
#pragma once

#include "../../documents/tests/DocumentFixture.h"

#include <ZintraEditport/Editport.h>
#include <zscene/clsMeshBuilder.h>
#include <zscene/clsSceneDataBase.h>

#include <string>

namespace modestest {

using ObjectRef = com::Ref<ZintraSG::ZintraObject2>;

class ModesTest : public doctest::DocumentTest {
protected:
    // Starts the program on a scene of `objects` groups with one object each
    // (Mesh IDs 1 to objects).
    void StartOn(int objects) { ASSERT_TRUE(Start(MakeScene("modes.ztr", objects))); }
    zscene::clsSceneDataBase& S() { return *W().Scene(); }
    com::Ref<zscene::clsMeshBuilder> Record(int32_t meshID) {
        return S().colMeshBuilders().Item(std::to_string(meshID * 100 + 11));
    }
    ObjectRef Mesh(int32_t meshID) { return Record(meshID)->rmmbMeshBuilder; }
    // A bare mesh carrying the application data.
    static ObjectRef Tagged(int32_t appData) {
        ObjectRef mesh = modMain::csSceneGraph()->CreateObject();
        mesh->SetAppData(appData);
        return mesh;
    }
};

}  // namespace modestest

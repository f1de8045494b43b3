// The object library while no component panel is there.
#pragma once

#include "editviews/ObjectLibrary.h"

namespace editviews {

// A library without a document: adding does nothing.
class HeadlessObjectLibrary : public ObjectLibrary {
public:
    scene::clsSceneDataBase* ObjectLibraryToChange() override { return nullptr; }
    void ObjectLibraryChangeFailed(const com::Error&) override {}
    void ObjectLibraryLoadObjects() override {}
    void RenderObjectLibrary() override {}
};

ObjectLibrary& NoObjectLibrary();

}  // namespace editviews

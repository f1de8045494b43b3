// The object library that the component panel keeps open, as the edit
// views add to it: its document, and the panel's library view brought up to
// date.
#pragma once

namespace com {
class Error;
}
namespace scene {
class clsSceneDataBase;
}

namespace editviews {

class ObjectLibrary {
public:
    virtual ~ObjectLibrary() = default;

    // The open library document, ready for a change: a shipped library is
    // only read, so the user's copy stands in for it (made and opened
    // first). None: no library is open, or the copy cannot be made (said).
    virtual scene::clsSceneDataBase* ObjectLibraryToChange() = 0;
    // A change of the library that failed, said with the library's name; the
    // program goes on with the scene.
    virtual void ObjectLibraryChangeFailed(const com::Error& error) = 0;
    // The library view shows the document's top-level groups again.
    virtual void ObjectLibraryLoadObjects() = 0;
    // The library view rendered again, translucency corrected.
    virtual void RenderObjectLibrary() = 0;
};

}  // namespace editviews

// The active item added to the object library, and components dropped on a
// view: the drop finds the group, object and scene point under the drop
// point and hands them with the dragged control to the main window.
#include "DropPick.h"
#include "ViewEventsInternal.h"
#include "editviews/ObjectLibrary.h"
#include "editviews/ViewsShell.h"

#include <ZintraEditport/Editport.h>
#include <ZintraEditport/EditportWidget.h>
#include <ZintraEditport/clsScale.h>
#include <ZintraSG/ZintraSceneGraph.h>
#include <ZintraViewport/ViewportWidget.h>
#include <dao/Dao.h>
#include <meshedit/GeometryTrap.h>
#include <program/ApplicationSettings.h>
#include <util/modProgress.h>
#include <win/Prompt.h>
#include <ztrcommon/Twips.h>

#include <QDropEvent>
#include <QLabel>

using namespace editviews::internal;

namespace {

inline constexpr const char* kNoDropPosition =
    "Unable to determine object position. Setting to default position.";

constexpr int32_t kLibrarySteps = 3;
constexpr int32_t kAmbientLight = 60, kDirectionalLight = 63, kGridPlane = 90;
constexpr int32_t kSolidFill = 0x80;
// Library bones without a skin object.
constexpr float kBoneRed = 0.65f, kBoneGreen = 0.53f, kBoneBlue = 0.45f;

// A statement of a change of the object library: an error is said with the
// library's name and ends the command; the scene and the program go on.
class LibraryStep {
public:
    explicit LibraryStep(editviews::ObjectLibrary& library) : library_(library) {}
    template <class F>
    bool operator()(F&& statement) {
        if (!ok_) return false;
        try {
            statement();
        } catch (const com::Error& e) {
            ok_ = false;
            library_.ObjectLibraryChangeFailed(e);
        }
        return ok_;
    }

private:
    editviews::ObjectLibrary& library_;
    bool ok_ = true;
};

// Hands a view's drops to the window, in twips of the view.
class DropFilter : public QObject {
public:
    DropFilter(frmViewMulti& window, int view) : QObject(&window), window_(window), view_(view) {}

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        switch (event->type()) {
            case QEvent::DragEnter:
            case QEvent::DragMove: {
                auto* e = static_cast<QDropEvent*>(event);
                e->setAccepted(e->source() != nullptr);
                return true;
            }
            case QEvent::Drop: {
                auto* e = static_cast<QDropEvent*>(event);
                const QPointF at = e->position();
                const float tpp = float(ztrcommon::kTwips.twipsPerPixel);
                window_.DragDrop(view_, e->source(), float(at.x()) * tpp, float(at.y()) * tpp);
                e->acceptProposedAction();
                return true;
            }
            default:
                return QObject::eventFilter(watched, event);
        }
    }

private:
    frmViewMulti& window_;
    int view_;
};

// The controls whose drops are placed where they land.
bool PlacedSource(QObject* source) {
    return qobject_cast<QLabel*>(source) || qobject_cast<ZintraEditport::EditportWidget*>(source) ||
           qobject_cast<ZintraViewport::ViewportWidget*>(source);
}

struct Hit {
    ZintraEditport::GroupRef group;
    ZintraEditport::ObjectRef mesh;
    int32_t face = 0;
    ZintraSG::ZGXVector at{};
};

void PickAt(ZintraEditport::Editport& view, float x, float y, Hit& hit) {
    view.Pick(x, y, hit.group, hit.mesh, hit.face, hit.at.x, hit.at.Y, hit.at.Z);
}

}  // namespace

void frmViewMulti::AcceptDrops(int view) {
    ZintraEditport::EditportWidget& widget = ViewWidget(view);
    widget.setAcceptDrops(true);
    widget.installEventFilter(new DropFilter(*this, view));
}

void frmViewMulti::evtreqActiveMeshAddToObjectLibrary(int) {
    editviews::ObjectLibrary& panel = EventsHost().frmComponent();
    scene::clsSceneDataBase* scene = nullptr;
    Steps step;
    if (!step([&] { scene = &EventScene(); })) return;
    const int32_t mode = EventsHost().lngAlternateSelectionMode;
    const com::Ref<Group> active = Views().ActiveFrame();
    if (!step([&] { RequireActiveItem(*this, mode == 0); })) return;
    // The shipped library is only read: the user's copy takes the item.
    scene::clsSceneDataBase* library = panel.ObjectLibraryToChange();
    if (!library) return;
    const modProgress::Scope progress("", kLibrarySteps, false);

    LibraryStep change(panel);
    if (mode != 0) {
        if (!change([&] {
                bool scripts = false;
                scene->CopyHierarchyTo(*library, library->rmfScene(), active, false, 0, nullptr,
                                       scripts, mode);
            }))
            return;
    } else {
        if (!change([&] {
                const com::Ref<Mesh> item = Views().ActiveMeshBuilder();
                CopyItemIntoNewGroup(*scene, *library, item, active);
            }))
            return;
        if (!change([&] {
                bool scripts = false;
                library->LoadDBTextures();
                library->LoadDBFrames(nullptr, scripts);
                library->LoadDBMeshes(nullptr, scripts, 0, true);
                library->LoadDBSkeletal(nullptr);
            }))
            return;
    }
    if (!step([&] { modProgress::StepProgress(false); })) return;
    if (!change([&] {
            auto& bones = library->colSkeletal();
            for (int32_t i = 1; i <= bones.Count(); ++i) {
                auto bone = bones.Item(i);
                if (bone && bone->lngMeshID == 0 && bone->rmmbMeshBuilder)
                    bone->rmmbMeshBuilder->SetColorRGB(kBoneRed, kBoneGreen, kBoneBlue);
            }
        }))
        return;
    if (!change([&] { panel.ObjectLibraryLoadObjects(); })) return;
    if (!step([&] { modProgress::StepProgress(false); })) return;
    if (!change([&] { scene::modDataBase::CompressAllMeshes(*library, false, true, false); }))
        return;
    if (!change([&] { panel.RenderObjectLibrary(); })) return;
    step([&] { modProgress::StepProgress(false); });
}

void frmViewMulti::DragDrop(int view, QObject* Source, float X, float Y) {
    scene::clsSceneDataBase* scene = nullptr;
    Hit hit;
    Steps step;
    if (!step([&] { scene = &EventScene(); })) return;
    if (PlacedSource(Source)) {
        ZintraEditport::Editport& target = plexeView(view);
        if (!step([&] { PickAt(target, X, Y, hit); })) return;
        // A solid object right behind the one hit takes the drop.
        if (hit.mesh && !step([&] {
                Hit behind;
                PickBehind(*hit.mesh, [&] { PickAt(target, X, Y, behind); });
                if (behind.mesh && behind.mesh->GetAppData() % 100 != kGridPlane &&
                    (behind.mesh->GetQuality() & kSolidFill) != 0)
                    hit = behind;
            }))
            return;
        if (!hit.group) {
            if (!step([&] {
                    win::MsgBox(kNoDropPosition, win::vbOKOnly);
                    const auto& s = program::ApplicationSettings();
                    hit.at = {s.GridOriginX + s.GridSize / 2, s.GridOriginY,
                              s.GridOriginZ + s.GridSize / 2};
                }))
                return;
        } else if (hit.mesh) {
            const int32_t kind = hit.mesh->GetAppData() % 100;
            if (kind == kAmbientLight || kind == kDirectionalLight) {
                hit.group = nullptr;
                hit.mesh = nullptr;
            } else if (kind == kGridPlane && target.Grid()) {
                // On the grid where every view shows it, not where an
                // orthographic view draws it behind the scene.
                if (!step([&] { hit.at = target.Grid()->PlanePoint(hit.at); })) return;
            }
        }
        if (!hit.group || hit.group->GetAppData() == 0) hit.group = scene->rmfScene();
    }
    step([&] { Shell().AddDroppedComponent(Source, hit.group, hit.mesh, hit.at); });
}

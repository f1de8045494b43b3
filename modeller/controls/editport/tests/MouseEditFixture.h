// The mouse-editing tests' fixture: a running control on a recording host,
// with fake keys, cursor, clock and message boxes, and small scenes (a cube
// in a frame, items of each kind).
#pragma once

#include "EditportFixture.h"

#include <ZintraEditport/testing/FakeKeyState.h>

#include <meshedit/modBounding.h>
#include <win/Clock.h>
#include <win/Prompt.h>
#include <win/testing/FakeClock.h>
#include <win/testing/ScriptedPrompt.h>
#include <ztrcommon/CursorService.h>

#include <cmath>
#include <map>

namespace eptest {

// A cursor on a 1000 x 800 screen that counts hides and shows.
class FakeCursor : public ztrcommon::CursorService {
public:
    QPoint pos{300, 200};
    int shows = 0, hides = 0;
    QPoint Pos() override { return pos; }
    bool Warp(const QPoint& p) override {
        pos = p;
        return true;
    }
    void Show(bool show) override { (show ? shows : hides)++; }
    QSize ScreenSize() override { return {1000, 800}; }
    bool Visible() const { return shows >= hides; }
};

// A host that also keeps joints, sub types and the mode, and records every
// event of the control by name.
struct RecordingHost : TestHost {
    std::map<const void*, int32_t> jointStatus;
    std::map<const void*, std::array<float, 6>> jointLimits;
    std::map<const void*, int32_t> subType;
    int32_t mode = 0;
    std::optional<bool> paintingTexture;

    std::optional<int32_t> lngGetIKJointStatus(GroupRef& f) override {
        auto it = jointStatus.find(f.Get());
        return it == jointStatus.end() ? 0 : it->second;
    }
    bool GetIKJointProperties(GroupRef& f, float& a, float& b, float& c, float& d, float& e,
                              float& g) override {
        auto it = jointLimits.find(f.Get());
        if (it == jointLimits.end()) return false;
        std::tie(a, b, c, d, e, g) = std::tuple_cat(it->second);
        return true;
    }
    std::optional<int32_t> udtGetMeshSubType(ObjectRef& m) override {
        auto it = subType.find(m.Get());
        return it == subType.end() ? 0 : it->second;
    }
    std::optional<int32_t> udtGetMode() override { return mode; }
    std::optional<GroupRef> animationCamera;
    std::optional<GroupRef> rmfAnimationCamera() override { return animationCamera; }
    std::optional<bool> blnPaintingTexture() override { return paintingTexture; }
};

inline bool Near(const ZGXVector& a, const ZGXVector& b, float tol = 1e-3f) {
    return std::fabs(a.x - b.x) < tol && std::fabs(a.Y - b.Y) < tol && std::fabs(a.Z - b.Z) < tol;
}

class MouseEditTestBase : public EditportTestBase {
protected:
    void SetUp() override {
        EditportTestBase::SetUp();
        clock = std::make_shared<win::testing::FakeClock>(5000);
        previousClock = win::SetClock(clock);
        prompts = std::make_shared<win::testing::ScriptedPromptService>();
        prompts->OnUnexpected([](const std::string& p) { ADD_FAILURE() << "unexpected " << p; });
        scopedPrompts.emplace(prompts);
        host.fill = true;
        Start(e, host);
        Internals(e).SetKeyStateService(keys);
        e.HostedViewport().SetCursorService(cursor);
        e.SetEditMouseButton(1);
        Record();
    }
    void TearDown() override {
        scopedPrompts.reset();
        win::SetClock(previousClock);
        EditportTestBase::TearDown();
    }

    // An item of the given kind: a unit cube from (0, 0, 0) in its own frame
    // under Scene, at position at.
    struct Item {
        GroupRef frame;
        ObjectRef mesh;
    };
    Item MakeItem(int32_t kind, ZGXVector at = {0, 0, 0}, const GroupRef& parent = {}) {
        Item it;
        it.frame = e.csZGX()->CreateGroup(parent ? parent : e.Scene());
        it.frame->SetPosition(parent ? parent : e.Scene(), at.x, at.Y, at.Z);
        it.frame->SetAppData(++nextID * 100 + 11);
        it.mesh = modBounding::CreateBoxMesh(*e.csZGX(), {{0, 0, 0}, {1, 1, 1}});
        it.mesh->SetAppData(nextID * 100 + (kind == 17 || kind == 18 ? 11 : kind));
        if (kind == 17) host.subType[it.mesh.Get()] = 1;
        if (kind == 18) host.subType[it.mesh.Get()] = 3;
        it.frame->AddObject(it.mesh);
        return it;
    }
    // The item under the cursor, with its face 0 hovered, as a move to `at`
    // (where Press presses by default) picked it.
    void Hover(const Item& it, QPointF at = {10, 10}) {
        Internals(e).hoverPickAt = at;
        Internals(e).hoverPickRenders = Internals(e).renders;
        e.SetDynamicHighlightFrame(it.frame);
        e.SetDynamicHighlightMeshBuilder(it.mesh);
        ZGXSelection& d = Internals(e).udtDynamicSelection();
        d = {};
        d.SelectionType = ZintraSG::ZGXSelectFace;
        d.ActiveMeshID = it.mesh->GetAppData();
        d.ActiveFaces = {0};
        d.ActiveFacesCount = 1;
    }
    void HoverNothing(QPointF at = {10, 10}) {
        Internals(e).hoverPickAt = at;
        Internals(e).hoverPickRenders = Internals(e).renders;
        e.SetDynamicHighlightFrame(com::Nothing);
        e.SetDynamicHighlightMeshBuilder(com::Nothing);
        Internals(e).udtDynamicSelection() = {};
    }
    void MakeActive(const Item& it) {
        e.SetActiveFrame(it.frame);
        e.SetActiveMeshBuilder(it.mesh);
    }
    // A press away from every handle, then the release's part that the
    // next press needs.
    void Press(int16_t button, int16_t shift, float x = 10, float y = 10) {
        Internals(e).HandleMouseDown(button, shift, x, y);
    }
    void EndPress() {
        Internals(e).RestoreDragCursor();
        Internals(e).intMouseDownButton = 0;
        Internals(e).lngDragState = 0;
    }
    // The pose a drag starts from: the active frame's, as it is now.
    void StartDrag() {
        e.ActiveFrame()->GetPosition(e.Scene(), DragState(e).udtDragStartPosition);
        e.ActiveFrame()->GetOrientation(e.Scene(), DragState(e).udtDragStartDirection,
                                        DragState(e).udtDragStartUp);
    }
    ZGXVector PositionOf(const GroupRef& f) {
        ZGXVector p;
        f->GetPosition(e.Scene(), p);
        return p;
    }
    // Every event of the control, by name, in order.
    void Record() {
        auto log = [this](const char* name) {
            return [this, name](auto&&...) { events.push_back(name); };
        };
        QObject::connect(&e, &Editport::MouseDown, log("MouseDown"));
        QObject::connect(&e, &Editport::evtAlternateMouseDown, log("evtAlternateMouseDown"));
        QObject::connect(&e, &Editport::evtreqChangeConstrainMode,
                         log("evtreqChangeConstrainMode"));
        QObject::connect(&e, &Editport::evtBooleanOperationComplete,
                         [this](bool canceled, int32_t) {
                             events.push_back(canceled ? "complete canceled" : "complete done");
                         });
        QObject::connect(&e, &Editport::evtActiveSelectionChange, log("evtActiveSelectionChange"));
        QObject::connect(&e, &Editport::evtNudgeReady, log("evtNudgeReady"));
        QObject::connect(&e, &Editport::evtStandardSelect, log("evtStandardSelect"));
        QObject::connect(&e, &Editport::evtAlternateSelect, [this](bool h) {
            events.push_back(h ? "evtAlternateSelect hierarchy" : "evtAlternateSelect");
        });
        QObject::connect(&e, &Editport::evtreqBooleanOperation, log("evtreqBooleanOperation"));
        QObject::connect(&e, &Editport::evtreqActiveMeshApplyMaterial,
                         log("evtreqActiveMeshApplyMaterial"));
        QObject::connect(&e, &Editport::evtActiveMaterialSampled, log("evtActiveMaterialSampled"));
        QObject::connect(&e, &Editport::evtActiveFrameMoving, log("evtActiveFrameMoving"));
        QObject::connect(&e, &Editport::evtActiveFrameRotating, log("evtActiveFrameRotating"));
    }
    int Count(const std::string& name) const {
        return int(std::count(events.begin(), events.end(), name));
    }

    RecordingHost host;
    Editport e;
    std::shared_ptr<ZintraEditport::testing::FakeKeyState> keys =
        std::make_shared<ZintraEditport::testing::FakeKeyState>();
    std::shared_ptr<FakeCursor> cursor = std::make_shared<FakeCursor>();
    std::shared_ptr<win::testing::FakeClock> clock;
    std::shared_ptr<win::Clock> previousClock;
    std::shared_ptr<win::testing::ScriptedPromptService> prompts;
    std::optional<win::ScopedPromptService> scopedPrompts;
    std::vector<std::string> events;
    int32_t nextID = 0;
};

}  // namespace eptest

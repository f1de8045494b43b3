#include "surface/SurfaceModel.h"

namespace surface {

SurfaceSnapshot SurfaceModel::TakeSnapshot() {
    SurfaceSnapshot s;
    for (const auto& p : colControlPoints) {
        s.Points.push_back({p->sngPositionX, p->sngPositionY, p->sngPositionZ});
        s.Weights.push_back(p->sngWeight);
        ++s.PointCount;
    }
    for (size_t k = 0; k < lngSurfaceRows.size(); ++k) {
        if (lngSurfaceRows[k] == 0) continue;
        s.Rows.push_back(lngSurfaceRows[k]);
        s.Columns.push_back(lngSurfaceColumns[k]);
        s.Colors.push_back(lngSurfaceColors[k]);
    }
    rmfSurfaceFrame->GetPosition(rmfBuilderScene, s.FramePosition);
    rmfSurfaceFrame->GetOrientation(rmfBuilderScene, s.FrameDirection, s.FrameUp);
    return s;
}

void SurfaceModel::RestoreSnapshot(const SurfaceSnapshot& snapshot) {
    DeleteAllSurfaces();
    size_t next = 0;
    for (size_t k = 0; k < snapshot.Rows.size(); ++k) {
        const int32_t s = lngSurfaceCount;
        if (!CreateSurface(snapshot.Rows[k], snapshot.Columns[k], snapshot.Colors[k], 0, 0, 0))
            break;
        for (int32_t i = 0; i < snapshot.Rows[k] * snapshot.Columns[k]; ++i, ++next) {
            SetControlPointPlacer(s, i, snapshot.Points[next]);
            SetControlPointWeight(s, i, snapshot.Weights[next]);
        }
        RebuildSurface(s, true);
    }
    const auto& p = snapshot.FramePosition;
    const auto& d = snapshot.FrameDirection;
    const auto& u = snapshot.FrameUp;
    rmfSurfaceFrame->SetPosition(rmfBuilderScene, p.x, p.Y, p.Z);
    rmfSurfaceFrame->SetOrientation(rmfBuilderScene, d.x, d.Y, d.Z, u.x, u.Y, u.Z);
    window_.RenderViews(true);
    window_.SetObjectChanged(true);
}

void SurfaceModel::UndoStackPushItem() {
    UndoStackPush(TakeSnapshot());
}

void SurfaceModel::UndoStackPush(const SurfaceSnapshot& before) {
    undo_.Push(before);
    window_.SetUndoCommands(true, false);
}

void SurfaceModel::StackClearAll() {
    undo_.Clear();
    window_.SetUndoCommands(false, false);
}

void SurfaceModel::UndoLastChange() {
    if (!undo_.CanUndo()) return;
    const SurfaceSnapshot previous = undo_.Undo(TakeSnapshot());
    RestoreSnapshot(previous);
    window_.SetUndoCommands(undo_.CanUndo(), undo_.CanRedo());
}

void SurfaceModel::RedoLastChange() {
    if (!undo_.CanRedo()) return;
    RestoreSnapshot(undo_.Redo());
    window_.SetUndoCommands(undo_.CanUndo(), undo_.CanRedo());
}

}  // namespace surface

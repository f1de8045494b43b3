// Running a layer again: Update, Reset, Remember and a changed parameter, and
// a primitive source rebuilt with a new value.
#include "ObjectLayersInternal.h"

#include "operations/LayerGridRules.h"
#include "operations/ParameterEntry.h"

#include <ZintraSG/ZintraSceneGraph.h>
#include <meshedit/GeometryTrap.h>
#include <modes/ModeHooks.h>
#include <scene/LayerHost.h>
#include <scene/modOperationApply.h>
#include <util/VbNumber.h>
#include <util/modGenerallyUseful.h>
#include <win/Settings.h>

#include <QApplication>
#include <QCursor>

#include <cmath>

namespace operations {

namespace {

constexpr int32_t kMaterialClass = 5;

// The Mesh row of the object, open on its table and found by ID; null when
// the object has no row.
com::Ref<dao::Recordset> MeshRow(scene::clsSceneDataBase& scene, int32_t meshID) {
    auto rs = scene.dbsScene()->OpenRecordset("Mesh", dao::dbOpenTable);
    rs->SetIndex("ID");
    rs->Seek("=", {dao::Value(meshID)});
    if (rs->NoMatch()) {
        rs->Close();
        return nullptr;
    }
    return rs;
}

PrimitiveValues StoredPrimitive(const dao::Recordset& row, const PrimitiveValues& fallback) {
    return {LongOr(row.Collect("SourcePrimitiveLatitude"), fallback.latitude),
            LongOr(row.Collect("SourcePrimitiveLongitude"), fallback.longitude),
            LongOr(row.Collect("SourcePrimitiveR"), fallback.r)};
}

void SetEntry(std::vector<float>& singles, int32_t entry, float value) {
    if (entry < 0) return;
    if (entry >= static_cast<int32_t>(singles.size())) singles.resize(entry + 1, 0.0f);
    singles[entry] = value;
}

}  // namespace

bool ObjectLayers::ReapplyLayer(Context& c, int32_t p, int32_t base, scene::LayerValues& values,
                                bool selectAgain) {
    const scene::LayerList l = c.Ascending();
    if (p < 0 || p >= static_cast<int32_t>(l.ids.size())) return false;
    auto textureIdOf = [](const scene::LayerValues& v) {
        return v.Texture ? v.Texture->GetAppData() / 100 : 0;
    };
    int32_t textureID = textureIdOf(values);
    scene::modDataBase::ReapplyLayers(*c.scene, c.run, c.mode, c.time, *c.mesh, base, true, true,
                                      true);
    values.Texture = nullptr;
    if (l.classes[p] == kMaterialClass && panel_.TakeMaterialSettings(values))
        textureID = textureIdOf(values);
    auto working = meshedit::SharedSceneGraph().CreateObject();
    working->AddObject(c.mesh);
    ZintraOperation6::ModifyArgs args = scene::modDataBase::LayerModifyArgs(
        *working, c.run, values, ZintraSG::ZGXModifyUpdate, l.versions[p], c.mode, c.time);
    args.Texture = values.Texture;
    const bool created = modOperationApply::ApplyOperation(*c.scene, l.sources[p], args);
    bool done = created && args.Object;
    if (!done) {
        // The layer stays as it was: the object shows its old result again.
        scene::modDataBase::ReapplyLayers(*c.scene, c.run, c.mode, c.time, *c.mesh, p, true, true,
                                          true);
    } else {
        c.PushUndo();
        scene::modDataBase::UpdateLayersAfterEdit(*c.scene, c.mode, c.time, c.run, c.Active(),
                                                  *c.mesh);
        c.mesh->Clear();
        c.mesh->AddObject(args.Object);
        if (selectAgain) SelectAgain(c);
        values.DataSingles = args.DataSingles;
        values.DataLongs = args.DataLongs;
        auto state = c.scene->colStates().Find(std::to_string(l.ids[p]));
        const bool keyFrame = state && state->KeyFrameAt(c.time);
        scene::modDataBase::LayerKey key = scene::modDataBase::LayerKeyOf(
            values, l.versions[p], p, l.active[p], l.animationStyles[p], keyFrame);
        key.TextureID = textureID;
        scene::modDataBase::UpdateLayer(*c.scene, c.mode, c.time, l.ids[p], l.sources[p], *c.mesh,
                                        key, true, true, false);
        if (selectAgain) SelectAgain(c);
        program_.MarkSceneChanged();
    }
    panel_.BuildVisual(*c.mesh);
    return done;
}

void ObjectLayers::cmdUpdate_Click() {
    Command([&] {
        Context c;
        if (!Current(c)) return;
        const int32_t p = c.Active();
        if (p == 0) {
            scene::modDataBase::OpenObjectSource(*c.scene, c.run);
        } else if (scene::modDataBase::ConfirmReapplyFromActive(*c.scene, c.mode, c.meshID)) {
            const scene::LayerList l = c.Ascending();
            scene::LayerValues values;
            if (p > 0 && p < static_cast<int32_t>(l.ids.size()) &&
                scene::modDataBase::ConfirmDestructiveChange(*c.scene, l.sources[p], c.meshID, p) &&
                c.Values(l.ids[p], values)) {
                ReapplyLayer(c, p, BaseBelow(l.active, p), values, true);
                program_.RenderViews(true);
            }
        }
        program_.RebuildAllMeshVisuals(false);
        program_.ApplyDisplayMode(true);
    });
}

void ObjectLayers::ResetLayerParameters(bool remembered) {
    Command([&] {
        Context c;
        if (!Current(c)) return;
        const DescendingLayers d(*c.scene, c.mode, c.meshID);
        const int32_t p = c.Active();
        const int32_t r = RowOfPosition(d.Rows(), p);
        if (r < 0 || r >= d.Rows()) return;
        const std::vector<ZintraSG::ZGXParameter> parameters =
            Parameters(d.sources[r], d.selectionTypes[r]);
        const scene::LayerList l = c.Ascending();
        scene::LayerValues values;
        if (scene::modDataBase::ConfirmReapplyFromActive(*c.scene, c.mode, c.meshID) &&
            scene::modDataBase::ConfirmDestructiveChange(*c.scene, l.sources[p], c.meshID, p) &&
            c.Values(l.ids[p], values)) {
            PrimitiveValues primitive;
            if (r == d.Rows() - 1) {
                scene::modDataBase::GetPrimitiveSource(*c.scene, c.mesh.Get(), primitive.latitude,
                                                       primitive.longitude, primitive.r);
                values.DataSingles = {static_cast<float>(primitive.latitude),
                                      static_cast<float>(primitive.longitude),
                                      static_cast<float>(primitive.r)};
            }
            auto value = [&](const ZintraSG::ZGXParameter& q) {
                return remembered ? q.UserDefault : q.Default;
            };
            if (PrimitiveTagKind(l.sources[p])) {
                if (auto row = MeshRow(*c.scene, c.meshID)) {
                    const int32_t kind = LongOr(row->Collect("Source"), 14);
                    primitive = StoredPrimitive(*row, primitive);
                    for (const auto& q : parameters) {
                        const float v = value(q);
                        SetEntry(values.DataSingles, q.DataSinglesEntry, v);
                        if (std::isfinite(v) && std::abs(v) < 2147483647.0f)
                            primitive.At(q.DataSinglesEntry) = vb::CLng(v);
                    }
                    scene::modDataBase::RebuildPrimitiveSource(*c.scene, c.run, *c.mesh, *row, kind,
                                                               primitive.latitude,
                                                               primitive.longitude, primitive.r);
                    row->Close();
                }
                SelectAgain(c);
                program_.MarkSceneChanged();
                program_.ApplyDisplayMode(true);
                program_.RenderViews(true);
            } else {
                for (const auto& q : parameters)
                    SetEntry(values.DataSingles, q.DataSinglesEntry, value(q));
                ReapplyLayer(c, p, BaseBelow(l.active, p), values, true);
                program_.RenderViews(true);
            }
        }
        if (c.mesh) program_.Hooks().ClearNewFaceMarkers(*c.mesh);
        program_.ApplyDisplayMode(true);
    });
}

void ObjectLayers::cmdRemember_Click() {
    Command([&] {
        Context c;
        if (!Current(c)) return;
        const DescendingLayers d(*c.scene, c.mode, c.meshID);
        const int32_t p = c.Active();
        const int32_t r = RowOfPosition(d.Rows(), p);
        if (r < 0 || r >= d.Rows()) return;
        const std::vector<ZintraSG::ZGXParameter> parameters =
            Parameters(d.sources[r], d.selectionTypes[r]);
        if (!scene::modDataBase::ConfirmReapplyFromActive(*c.scene, c.mode, c.meshID)) return;
        const scene::LayerList l = c.Ascending();
        scene::LayerValues values;
        c.Values(l.ids[p], values);
        if (r == d.Rows() - 1) {
            PrimitiveValues primitive;
            scene::modDataBase::GetPrimitiveSource(*c.scene, c.mesh.Get(), primitive.latitude,
                                                   primitive.longitude, primitive.r);
            values.DataSingles = {static_cast<float>(primitive.latitude),
                                  static_cast<float>(primitive.longitude),
                                  static_cast<float>(primitive.r)};
        }
        for (const auto& q : parameters) {
            if (q.DataSinglesEntry < 0 ||
                q.DataSinglesEntry >= static_cast<int32_t>(values.DataSingles.size()))
                continue;
            win::SaveSetting("Zintra", l.sources[p], q.Title,
                             vb::CStr(values.DataSingles[q.DataSinglesEntry]));
        }
    });
}

void ObjectLayers::ReapplyLayerParameter(float value, int32_t index) {
    Context c;
    if (!Current(c)) return;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    Command([&] {
        const int32_t l = c.Active();
        if (scene::modDataBase::ConfirmReapplyFromActive(*c.scene, c.mode, c.meshID)) {
            const scene::LayerList layers = c.Ascending();
            scene::LayerValues values;
            if (l >= 0 && l < static_cast<int32_t>(layers.ids.size()) &&
                scene::modDataBase::ConfirmDestructiveChange(*c.scene, layers.sources[l], c.meshID,
                                                             l) &&
                c.Values(layers.ids[l], values)) {
                const auto parameters = Parameters(layers.sources[l], values.SelectionType);
                if (index >= 0 && index < static_cast<int32_t>(parameters.size()))
                    SetEntry(values.DataSingles, parameters[index].DataSinglesEntry, value);
                if (ReapplyLayer(c, l, l - 1, values, false) && c.mesh)
                    program_.Hooks().ClearNewFaceMarkers(*c.mesh);
                program_.RefreshBoundingBox(false);
                if (c.mode == 1) program_.Hooks().ReloadTimelineKeyFrames();
                program_.RenderViews(true);
            }
        }
        program_.ApplyDisplayMode(true);
    });
    QApplication::restoreOverrideCursor();
}

bool ObjectLayers::RegeneratePrimitiveSource(float value, int32_t position, float& restored) {
    bool rebuilt = false;
    Context c;
    if (!Current(c)) return false;
    Command([&] {
        if (auto row = MeshRow(*c.scene, c.meshID)) {
            const int32_t kind = LongOr(row->Collect("Source"), 14);
            PrimitiveValues stored = StoredPrimitive(*row, {});
            // Both questions are asked, the second also after a No.
            const bool reapply = scene::modDataBase::ConfirmReapply(*c.scene, c.meshID, 0);
            const bool destructive =
                scene::modDataBase::ConfirmDestructiveChange(*c.scene, "Source", c.meshID, 0);
            if (reapply && destructive && std::isfinite(value) && std::abs(value) < 2147483647.0f) {
                PrimitiveValues next = stored;
                next.At(position) = vb::CLng(value);
                rebuilt = true;
                scene::modDataBase::RebuildPrimitiveSource(*c.scene, c.run, *c.mesh, *row, kind,
                                                           next.latitude, next.longitude, next.r);
            } else {
                restored = static_cast<float>(stored.At(position));
            }
            row->Close();
        }
        ZintraSG::ZGXSelection& selection = program_.ActiveSelection();
        modGenerallyUseful::ClearSelection(selection);
        program_.SetViewsSelection(selection, c.mesh, c.group);
        program_.ApplyDisplayMode(true);
    });
    return rebuilt;
}

}  // namespace operations

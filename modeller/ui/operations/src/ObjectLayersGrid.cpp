// The grid of layers, its colouring and a pick in it.
#include "ObjectLayersInternal.h"

#include "operations/LayerGridRules.h"

#include <platformui/FlexGrid.h>
#include <scene/LayerHost.h>
#include <scene/OperationQueries.h>
#include <util/modGenerallyUseful.h>
#include <util/modUndoID.h>
#include <win/Prompt.h>

#include <QAbstractButton>
#include <QPalette>
#include <QToolButton>

#include <algorithm>
#include <cmath>
#include <optional>

namespace operations {

namespace {

constexpr int32_t kMaterialClass = 5;
constexpr int32_t kCheckColumn = 4;

const char* kDeleteInactive =
    "The layer selected uses a selection of faces or points that are no longer available due to "
    "a destructive change. Delete Inactive Layer?";

// SetActiveLayer's view of the scene.
class SceneLayers : public scene::modDataBase::LayerScene {
public:
    explicit SceneLayers(scene::clsSceneDataBase& scene) : scene_(scene) {}
    dao::Database& dbsScene() override { return *scene_.dbsScene(); }
    void LoadLayerList(const std::string& meshKey, int32_t mode) override {
        scene_.colMeshBuilders().Item(meshKey)->LoadLayerList(scene_, mode);
    }

private:
    scene::clsSceneDataBase& scene_;
};

std::string SelectionPicture(int32_t selectionType) {
    switch (selectionType) {
        case 0:
            return "Mesh";
        case 1:
            return "Face";
        case 3:
            return "Edges";
        default:
            return "Point";
    }
}

}  // namespace

int32_t LongOr(const dao::Value& v, int32_t fallback) {
    if (v.IsNull()) return fallback;
    try {
        return v.AsLong();
    } catch (...) {
        return fallback;
    }
}

void ObjectLayers::Context::SetActive(int32_t position) const {
    SceneLayers layers(*scene);
    scene::modDataBase::SetActiveLayer(layers, mode, *mesh, position);
}

bool ObjectLayers::Context::Values(int32_t layerID, scene::LayerValues& values) const {
    auto state = scene->colStates().Find(std::to_string(layerID));
    if (!state) return false;
    state->GetDataAtTime(time, values);
    return true;
}

void ObjectLayers::Context::PushUndo() const {
    program->PushUndoEntry(4, mesh, group, util::NextUndoID(), 1, true);
}

DescendingLayers::DescendingLayers(scene::clsSceneDataBase& scene, int32_t mode, int32_t meshID) {
    scene::modDataBase::ListLayers(*scene.dbsScene(), mode, meshID, ids, operandMeshIDs, sources,
                                   classes, orderIDs, actives, versions, animationStyles,
                                   selectionTypes, true);
}

ObjectLayers::ObjectLayers(OperationsPanelHost& program, LayersPanelHost& panel,
                           platformui::FlexGrid* grid, const LayerCommandButtons& buttons,
                           QWidget* fraParameters)
    : msgLayers(grid), program_(program), panel_(panel), buttons_(buttons) {
    parameters_ = std::make_unique<LayerParameterControls>(fraParameters, *this);
    connect(msgLayers, &platformui::FlexGrid::Click, this, &ObjectLayers::msgLayers_Click);
    connect(msgLayers, &platformui::FlexGrid::KeyPress, this, &ObjectLayers::msgLayers_KeyPress);
    connect(msgLayers, &platformui::FlexGrid::MouseDown, this,
            [this](int, int, int, int) { msgLayers_MouseDown(); });
    connect(parameters_->cmdRemember, &QToolButton::clicked, this,
            &ObjectLayers::cmdRemember_Click);
    connect(parameters_->cmdResetUser, &QToolButton::clicked, this,
            &ObjectLayers::cmdResetUser_Click);
    connect(parameters_->cmdReset, &QToolButton::clicked, this, &ObjectLayers::cmdReset_Click);
}

ObjectLayers::~ObjectLayers() = default;

bool ObjectLayers::Current(Context& c) {
    c.scene = program_.Scene();
    if (!c.scene) return false;
    c.program = &program_;
    c.mesh = program_.ActiveMeshBuilder();
    c.group = program_.ActiveFrame();
    if (!c.mesh || !c.group) return false;
    c.tree = program_.Tree();
    c.mode = program_.CurrentMode();
    c.time = program_.CurrentTime();
    c.meshID = c.mesh->GetAppData() / 100;
    c.run = scene::modDataBase::SceneRunContext(*c.scene, c.tree, c.group);
    c.run.snapMode = program_.SnapToMode();
    c.run.snapToObject = program_.SnapToInterval();
    c.run.snapToVertex = program_.SnapToIntervalVertex();
    return true;
}

bool ObjectLayers::HasActiveObject() {
    return program_.ActiveMeshBuilder() != nullptr;
}

std::vector<ZintraSG::ZGXParameter> ObjectLayers::Parameters(const std::string& source,
                                                             int32_t selectionType) {
    std::vector<ZintraSG::ZGXParameter> parameters;
    int32_t version = 0;
    scene::modDataBase::GetOperationParameters(source, selectionType, parameters, version,
                                               program_.Operations());
    return parameters;
}

void ObjectLayers::LoadObjectLayers(int32_t& row, bool list) {
    Command([&] {
        parameters_->Reset();
        msgLayers->SetRedraw(false);
        msgLayers->SetRows(1);
        msgLayers->Clear();
        Context c;
        const bool listed = list && Current(c);
        std::optional<DescendingLayers> layers;
        if (listed) layers.emplace(*c.scene, c.mode, c.meshID);
        const bool any = layers && layers->Rows() > 0;
        if (any) {
            const DescendingLayers& l = *layers;
            const auto& operations = program_.Operations();
            const ImageList& images = program_.ilsOperations();
            auto image = [&](const std::string& key) -> const ImageList::Entry* {
                return images.Exists(key) ? &images.Item(key) : nullptr;
            };
            for (int32_t i = 1; i < l.Rows(); ++i) msgLayers->AddItem("");
            for (int32_t i = 0; i < l.Rows(); ++i) {
                const bool source = l.classes[i] == 0;
                const ImageList::Entry* entry =
                    image(source ? "Source" + l.sources[i] : l.sources[i]);
                msgLayers->SetRow(i);
                msgLayers->SetCol(0);
                if (entry) msgLayers->SetCellPicture(entry->Picture);
                msgLayers->SetCol(1);
                msgLayers->SetRowData(i, l.ids[i]);
                msgLayers->SetText(entry ? entry->Tag : std::string("Unknown"));
                if (source) continue;
                const std::string marks[] = {
                    SelectionPicture(l.selectionTypes[i]),
                    scene::modDataBase::IsOperationDestructive(l.sources[i], operations)
                        ? "SysDestructive"
                        : "SysNonDestructive",
                    l.actives[i] ? "SysCheck" : "SysUnCheck"};
                for (int32_t col = 2; col <= 4; ++col) {
                    msgLayers->SetCol(col);
                    if (const ImageList::Entry* mark = image(marks[col - 2]))
                        msgLayers->SetCellPicture(mark->Picture);
                }
            }
        }
        panel_.SizeLayerColumns();
        const int32_t rows = msgLayers->Rows();
        if (!any) {
            row = 0;
        } else {
            if (row == -1) row = RowOfPosition(rows, c.Active());
            // An active position the list does not hold (none stored yet) shows
            // the nearest row instead of failing.
            row = std::clamp(row, 0, rows - 1);
            HighlightLayerRow(row);
        }
        for (QAbstractButton* b :
             {buttons_.compact, buttons_.remove, buttons_.down, buttons_.up, buttons_.update})
            if (b) b->setEnabled(false);
        if (!any) {
            msgLayers->SetRedraw(true);
            panel_.ArrangePanels(parameters_->FrameHeight());
            return;
        }
        const DescendingLayers& l = *layers;
        const bool baseRow = row == rows - 1 && c.mode == 1;
        bool supports = false;
        if (!baseRow) {
            supports = scene::modDataBase::OperationSupportsUpdate(l.sources[row], 0, true,
                                                                   program_.Operations());
            BuildParameters(c, row, l.ids, l.sources, l.selectionTypes);
        }
        const LayerCommands allowed =
            LayerCommandsFor(rows, row, c.mode, program_.AlternateSelectionMode(), supports);
        const std::pair<QAbstractButton*, bool> states[] = {{buttons_.update, allowed.update},
                                                            {buttons_.compact, allowed.compact},
                                                            {buttons_.up, allowed.up},
                                                            {buttons_.down, allowed.down},
                                                            {buttons_.remove, allowed.remove}};
        for (const auto& [b, on] : states)
            if (b) b->setEnabled(on);
        msgLayers->SetRedraw(true);
        msgLayers->SetTopRow(row);
        panel_.ArrangePanels(parameters_->FrameHeight());
    });
}

void ObjectLayers::BuildParameters(const Context& c, int32_t row, const std::vector<int32_t>& ids,
                                   const std::vector<std::string>& sources,
                                   const std::vector<int32_t>& selectionTypes) {
    const std::vector<ZintraSG::ZGXParameter> parameters =
        Parameters(sources[row], selectionTypes[row]);
    const int32_t rows = static_cast<int32_t>(ids.size());
    std::vector<float> values;
    const int32_t activeRow = RowOfPosition(rows, c.Active());
    scene::LayerValues state;
    if (activeRow >= 0 && activeRow < rows && c.Values(ids[activeRow], state))
        values = state.DataSingles;
    if (row == rows - 1) {
        int32_t latitude = 0, longitude = 0, r = 0;
        scene::modDataBase::GetPrimitiveSource(*c.scene, c.mesh.Get(), latitude, longitude, r);
        values = {static_cast<float>(latitude), static_cast<float>(longitude),
                  static_cast<float>(r)};
    }
    parameters_->Build(parameters, values, sources[row], selectionTypes[row]);
}

void ObjectLayers::HighlightLayerRow(int32_t row) {
    Command([&] {
        const int32_t rows = msgLayers->Rows();
        std::vector<std::string> names;
        for (int32_t i = 0; i < rows; ++i) names.push_back(msgLayers->TextMatrix(i, 1));
        const std::vector<bool> lit = HighlightedRows(names, row, program_.LayerRunHighlight());
        const QPalette& palette = msgLayers->palette();
        for (int32_t i = 0; i < rows; ++i) {
            msgLayers->SetRow(i);
            for (int32_t j = 0; j < msgLayers->Cols(); ++j) {
                msgLayers->SetCol(j);
                msgLayers->SetCellBackColor(
                    palette.color(lit[i] ? QPalette::Highlight : QPalette::Base));
                msgLayers->SetCellForeColor(
                    palette.color(lit[i] ? QPalette::HighlightedText : QPalette::Text));
            }
        }
        if (row >= 0 && row < rows) msgLayers->SetTopRow(row);
    });
}

void ObjectLayers::msgLayers_Click() {
    Command([&] {
        Context c;
        if (Current(c)) c.PushUndo();
        int32_t row = msgLayers->Row();
        SelectLayer(row, msgLayers->Col());
        if (c.scene) {
            program_.RebuildAllMeshVisuals(false);
            program_.ApplyDisplayMode(true);
        }
    });
}

void ObjectLayers::msgLayers_KeyPress(int16_t&) {
    Command([&] {
        program_.SetLayerRunHighlight(false);
        Context c;
        if (Current(c)) c.PushUndo();
        int32_t row = msgLayers->Row();
        const int32_t col = msgLayers->Col();
        HighlightLayerRow(row);
        msgLayers->SetRow(row);
        msgLayers->SetCol(col);
        SelectLayer(row, col);
    });
}

void ObjectLayers::msgLayers_MouseDown() {
    Command([&] {
        program_.SetLayerRunHighlight(false);
        const int32_t row = msgLayers->Row(), col = msgLayers->Col();
        msgLayers->SetRedraw(false);
        HighlightLayerRow(row);
        msgLayers->SetRedraw(true);
        msgLayers->SetRow(row);
        msgLayers->SetCol(col);
    });
}

void ObjectLayers::SelectLayer(int32_t& row, int32_t column) {
    Command([&] {
        msgLayers->SetRedraw(false);
        modGenerallyUseful::ClearSelection(program_.ActiveSelection());
        Context c;
        bool asked = false, operandMoved = false;
        if (Current(c) && row >= 0 && row < msgLayers->Rows()) {
            int32_t current = c.Active();
            msgLayers->SetRow(row);
            msgLayers->SetCol(1);
            const DescendingLayers l(*c.scene, c.mode, c.meshID);
            const int32_t rows = msgLayers->Rows();
            const int32_t p = PositionOfRow(rows, row);
            bool removed = false, restored = false, del = false;
            auto reapply = [&](int32_t position) {
                scene::modDataBase::ReapplyLayers(*c.scene, c.run, c.mode, c.time, *c.mesh,
                                                  position, true, true, true);
            };
            auto switchLayer = [&] {
                scene::modDataBase::SwitchLayerActive(*c.scene, c.mode, c.tree, p, *c.mesh, removed,
                                                      restored);
                operandMoved = operandMoved || removed || restored;
            };
            if (row < l.Rows()) {
                if (column != kCheckColumn) {
                    if (!l.actives[row]) switchLayer();
                    c.SetActive(p);
                    reapply(p);
                    current = c.Active();
                    if (current != p) {
                        asked = true;
                        del = win::MsgBox(kDeleteInactive, win::vbYesNo) == win::vbYes;
                    } else if (l.classes[row] == kMaterialClass) {
                        scene::LayerValues values;
                        if (c.Values(l.ids[row], values)) panel_.ShowMaterialLayer(values);
                    }
                } else if (row == rows - 1) {
                    // The source is never switched off; a click there makes it current.
                    c.SetActive(p);
                    reapply(p);
                } else {
                    switchLayer();
                    if (current == p) {
                        const int32_t k = NextActiveRowBelow(l.actives, row);
                        if (k >= 0) {
                            current = PositionOfRow(rows, k);
                            c.SetActive(current);
                            row = k;
                        }
                    } else {
                        row = RowOfPosition(rows, current);
                    }
                    reapply(current);
                    current = c.Active();
                }
            }
            if (asked) {
                if (del) {
                    bool back = false;
                    c.scene->DeleteLayer(c.tree, c.mode, c.time, p, c.mesh, c.group, c.run.camera,
                                         c.run.snapMode, c.run.snapToObject, c.run.snapToVertex,
                                         true, back);
                    operandMoved = operandMoved || back;
                    current = c.Active();
                    if (p <= current) {
                        c.SetActive(current - 1);
                        scene::modDataBase::ReapplyAndActivate(*c.scene, c.run, c.mode, *c.mesh,
                                                               current - 1);
                    }
                }
                program_.ReleaseSelection(true, true);
                program_.RenderViews(true);
                program_.MarkSceneChanged();
            } else {
                msgLayers->SetRedraw(false);
                HighlightLayerRow(row);
                SelectAgain(c, true);
                program_.RenderViews(true);
                program_.MarkSceneChanged();
                msgLayers->SetRedraw(false);
                LoadObjectLayers(row, true);
                msgLayers->SetRedraw(false);
            }
        }
        if (!asked && row >= 0 && row < msgLayers->Rows()) {
            msgLayers->SetRedraw(false);
            HighlightLayerRow(row);
            msgLayers->SetRow(row);
            msgLayers->SetCol(1);
        }
        if (operandMoved) program_.ClearUndoStacks();
        msgLayers->SetRedraw(true);
    });
}

void ObjectLayers::SelectAgain(Context& c, bool selectTool) {
    const std::string groupKey = std::to_string(c.group->GetAppData());
    const std::string meshKey = std::to_string(c.mesh->GetAppData());
    program_.ReleaseSelection(true, false);
    if (selectTool) program_.ChooseSelectTool();
    auto frame = c.scene->colFrames().Find(groupKey);
    auto record = c.scene->colMeshBuilders().Find(meshKey);
    if (frame && record) program_.SelectObject(frame->rmfFrame, record->rmmbMeshBuilder);
}

}  // namespace operations

// The Object Layers section of the operations panel: the grid of the active
// object's layers (newest first, the source at the bottom), the command strip
// under it (Update, Compact, Move Up, Move Down, Delete), the Parameters frame
// of the chosen layer, and what picks, commands and parameter changes do to
// the object's layer history.
//
// Every command reads the active object, its active layer and its layers
// afresh from the scene; nothing is kept between refreshes. The scene's host
// gives the mode, time, selection, undo and views; the layer host the
// display; the panel host the rest of the program.
#pragma once

#include "zoperations/LayerParameterControls.h"

#include <ZintraGroup2.h>
#include <com/Ref.h>
#include <meshobject/ZintraObject2.h>
#include <zscene/clsState.h>

#include <QObject>
#include <QPixmap>
#include <QString>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class QFrame;
class QPushButton;
namespace platformui {
class FlexGrid;
}
namespace zscene {
class clsSceneDataBase;
class HierarchyTree;
}  // namespace zscene
namespace modDataBase {
struct RunContext;
}

namespace zoperations {

// An entry of the main window's operation image list.
struct OperationImage {
    QPixmap picture;
    QString tag;
};

// What the section asks of the program besides the scene's and the layer
// store's hosts. The defaults answer as a program without those parts.
class LayersPanelHost {
public:
    virtual ~LayersPanelHost() = default;
    virtual zscene::clsSceneDataBase* Scene() = 0;
    virtual zscene::HierarchyTree* Tree() { return nullptr; }
    // 0 none, 1 the alternate item, 2 its hierarchy.
    virtual int32_t AlternateSelectionMode() { return 0; }
    // True while the operation adjust tool makes its selections.
    virtual bool OperationAdjust() { return false; }
    virtual void SetOperationAdjust(bool) {}
    // The image list's entry under the key, or nullptr.
    virtual const OperationImage* Image(const std::string&) { return nullptr; }
    virtual void ClearUndoStacks() {}
    // Faces still marked as just made by an operation go back to white.
    virtual void ClearNewFaceMarkers(ZintraSG::ZintraObject2&) {}
    virtual void EnableComponentCommands(bool) {}
    // The Select tool chosen and applied.
    virtual void SelectFirstEditTool() {}
    // The panel laid out again (the Parameters frame placed and shown), and
    // the grid's columns fitted to its width.
    virtual void ArrangePanels() {}
    virtual void SizeLayerColumns() {}
    // The edit views' active selection emptied and handed to every view.
    virtual void ClearActiveSelection() {}
    // The object's visual built again with the scene's textures.
    virtual void BuildVisual(ZintraSG::ZintraObject2&) {}
    virtual void ReloadTimelineKeyFrames() {}
    virtual void RefreshBoundingBox() {}
    // The material editor: a material layer's stored settings shown in it;
    // its present settings written into a layer's values (false: none).
    virtual void ShowMaterialLayer(const zscene::LayerValues&) {}
    virtual bool TakeMaterialSettings(zscene::LayerValues&) { return false; }
};

class ObjectLayers : public QObject, public ParameterTarget {
    Q_OBJECT
public:
    // The grid, the strip and the Parameters frame are made in `fraObjectLayers`.
    ObjectLayers(QFrame* fraObjectLayers, LayersPanelHost& host);
    ~ObjectLayers() override;

    platformui::FlexGrid* msgLayers = nullptr;
    QFrame* fraCommands = nullptr;
    QFrame* fraParameters = nullptr;
    QPushButton *cmdUpdate = nullptr, *cmdCompact = nullptr, *cmdUp = nullptr, *cmdDown = nullptr,
                *cmdDelete = nullptr;
    LayerParameterControls& Parameters() { return *parameters_; }

    // Refills the grid: row -1 chooses the active layer's row; `list` false
    // leaves one empty row. On return `row` holds the chosen row.
    void LoadObjectLayers(int32_t& row, bool list);
    void HighlightLayerRow(int32_t row);
    // A pick of (row, column); the row follows a check-column click that
    // moves the current layer.
    void SelectLayer(int32_t& row, int32_t column);

    // Grid events.
    void msgLayers_Click();
    void msgLayers_KeyPress(int16_t& keyAscii);
    void msgLayers_MouseDown();

    // Layer commands.
    void cmdUp_Click() { MoveLayer(+1); }
    void cmdDown_Click() { MoveLayer(-1); }
    void cmdDelete_Click();
    void cmdCompact_Click();
    void cmdUpdate_Click();
    void cmdRemember_Click();
    void cmdResetUser_Click() { ResetLayerParameters(true); }
    void cmdReset_Click() { ResetLayerParameters(false); }
    void ResetLayerParameters(bool remembered);

    // History shortening, for the panel's Compact and the file commands.
    void CompactMeshBuilder(const com::Ref<ZintraSG::ZintraObject2>& mesh,
                            const com::Ref<ZintraSG::ZintraGroup2>& group, bool showProgress);
    void OptimizeMeshBuilder(const com::Ref<ZintraSG::ZintraObject2>& mesh,
                             const com::Ref<ZintraSG::ZintraGroup2>& group, bool showProgress);

    // ---- ParameterTarget ----
    std::vector<ZintraSG::ZGXParameter> Parameters(const std::string& source,
                                                   int32_t selectionType) override;
    bool HasActiveObject() override;
    void ReapplyLayerParameter(float value, int32_t index) override;
    bool RegeneratePrimitiveSource(float value, int32_t position, float& restored) override;

private:
    struct Context;
    bool Current(Context& c);
    void BuildParameters(const Context& c, int32_t row, const std::vector<int32_t>& ids,
                         const std::vector<std::string>& sources,
                         const std::vector<int32_t>& selectionTypes);
    void MoveLayer(int32_t direction);
    void CommonEnding(Context& c);
    // Runs the layer at `position` again in update mode on the state below it
    // and records the result; false when the operation gave none back.
    // `base` is the position the object is brought to first; `selectAgain`
    // selects the object before and after the layer is rewritten.
    bool ReapplyLayer(Context& c, int32_t position, int32_t base, zscene::LayerValues& values,
                      bool selectAgain);
    // The object selected again in the edit views (after the Select tool).
    void SelectAgain(Context& c, bool selectTool = false);
    void RebuildVisuals(Context& c);

    LayersPanelHost& host_;
    std::unique_ptr<LayerParameterControls> parameters_;
};

}  // namespace zoperations

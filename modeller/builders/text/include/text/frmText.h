// The text building tool window: a line of text in an installed font swept
// along a path drawn in the path view, previewed in the main scene, with
// the font, size, style and sweep parameters under the views and an undo
// history of the path's points. Shown modally on one builder document; on
// closing the object may be written back.
#pragma once

#include "text/TextSolid.h"
#include "text/TextState.h"

#include <buildercommon/SnapshotStack.h>
#include <sweep/CurveWindow.h>
#include <sweep/SweepEditing.h>

#include <array>
#include <string>

class QCheckBox;

namespace text {

using sweep::PointList;
using sweep::Position;

// The style boxes of the text's row, in their order there.
enum class TextStyle { Bold, Italic, Hollow };

class frmText : public sweep::CurveWindowOver<TextState, TextSnapshot> {
    Q_OBJECT
public:
    explicit frmText(const buildercommon::BuilderContext& context, QWidget* parent = nullptr);
    ~frmText() override {
        DisconnectEntryBoxes();
        Release();
    }

    // Resets, then loads the builder document ("Invalid File" and the reset
    // state when it is not one).
    void LoadTextObject(const std::string& path);
    // Into the main window's active object; false when nothing was written.
    bool SaveTextObject();
    void BuildTextSolid();

    // ---- parameters (each empties the caches it must and rebuilds) ----
    void TextChanged(const std::string& text);
    void FontChanged(const std::string& name);
    void BoldChanged(int32_t value);
    void ItalicChanged(int32_t value);
    void SetQuality(int32_t value) override;
    void PointSizeFocusLost();
    void PointSizeArrow(bool up);

    // ---- path editing, as the path view reports it ----
    void AppendAt(Position world);
    void ItemSelect(int32_t appData, int16_t button, int16_t shift, Position handle);
    void DragStep(int32_t appData, Position handle);
    void DragEnd(int32_t appData, Position handle);

    // ---- what tests and the layout read ----
    const TextCaches& Caches() const { return caches_; }
    ZintraEditport::Editport& Path() { return plexePath->Core(); }
    ZintraEditport::Editport& Source() { return plexeSource->Core(); }
    const com::Ref<ZintraSG::ZintraObject2>& TextMesh() const { return rmmbTextMesh; }
    QLineEdit* TextBox() const { return txtText; }
    QComboBox* FontBox() const { return cboFont; }
    QLineEdit* PointSizeBox() const { return txtPointSize; }
    QCheckBox* StyleBox(TextStyle style) const { return chkStyle[size_t(style)]; }
    void ArrangeWindow() override;
    void SaveSplitterPositions() override;

protected:
    // ---- commands ----
    void SaveCommand() override;
    void ResetCommand() override;
    void WireframeCommand();

    void SaveObject() override { SaveTextObject(); }
    void Closing() override;
    void CurveParameterChanged() override;
    // The point size box takes the scale box's keys.
    bool TakesScaleKeys(const QObject* box) const override {
        return box == txtPointSize || CurveWindow::TakesScaleKeys(box);
    }

private:
    void BuildControls() override;
    void ConfigureViews() override;
    void PrepareViewScenes() override;
    void ApplySettings() override;
    const com::Ref<ZintraSG::ZintraGroup2>& HandleFrame(int32_t) const override {
        return rmfPathFrame;
    }
    const PointList& PointsOf(int32_t) const override { return state_.path; }
    void PointPressed() override { caches_.ClearSolids(); }
    void AppendAt(int32_t, Position world) override { AppendAt(world); }
    void ItemSelect(int32_t, int32_t appData, int16_t button, int16_t shift,
                    Position handle) override {
        ItemSelect(appData, button, shift, handle);
    }
    void DragStep(int32_t, int32_t appData, Position handle) override { DragStep(appData, handle); }
    void DragEnd(int32_t, int32_t appData, Position handle) override { DragEnd(appData, handle); }
    void PointSelectionChanged(int32_t) override;
    void RenderPointViews(int32_t) override { Path().RenderScene(); }
    void DrawPathCurve();
    void RebuildPathHandles();
    void RenderViews() override;
    void Refresh(bool status = true);
    void ShowPathStatus();
    void ClearCurves();
    void ResetToDefaults();
    void RedrawFromState();
    void RestoreSnapshot(const TextSnapshot& s) override;
    void ShowParameters();
    // Empties the caches (all of them or only the letters) and rebuilds.
    void Apply(bool outlinesToo);
    void Release();

    TextCaches caches_;

    ZintraEditport::EditportWidget* plexePath = nullptr;
    ZintraEditport::EditportWidget* plexeSource = nullptr;
    // The text's own row.
    QLineEdit* txtText = nullptr;
    QComboBox* cboFont = nullptr;
    QLineEdit* txtPointSize = nullptr;
    std::array<QCheckBox*, 3> chkStyle{};

    com::Ref<ZintraSG::ZintraObject2> rmmbHandle, rmmbTextMesh;
    com::Ref<ZintraSG::ZintraGroup2> rmfPathFrame;
    com::Ref<ZintraSG::ZintraObject2> rmmbPathControl, rmmbPathCurve;

    bool blnPointMoving = false;
};

// Opens the window modally for the program's builder registry.
void RunTextBuilder(const buildercommon::BuilderContext& context, const std::string& path,
                    QWidget* parent);

}  // namespace text

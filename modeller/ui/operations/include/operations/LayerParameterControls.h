// The Parameters frame of the operations panel: one row of controls per
// parameter of the chosen layer's operation (a slider, a number box with
// up-down buttons, a drop-down list, a check box or a bare title), filled
// with the layer's values, and the remember/reset buttons under the rows.
//
// Element 0 of each control array always exists; further elements are made
// for the rows that need them and destroyed by the next Reset. A control is
// disabled while its value is put in, and its handler does nothing while it
// is disabled, so a refill never changes a layer.
//
// A changed value goes to the target: a Tag that is a whole number names a
// primitive's source, which is rebuilt; any other Tag names the operation of
// a layer, which is applied again.
#pragma once

#include <ZintraSG/ZGXTypes.h>

#include <QObject>

#include <cstdint>
#include <string>
#include <vector>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QSlider;
class QToolButton;
class QWidget;

namespace operations {

// What the controls' handlers ask of the panel.
class ParameterTarget {
public:
    virtual ~ParameterTarget() = default;
    // The parameter descriptions of the source for the selection type.
    virtual std::vector<ZintraSG::ZGXParameter> Parameters(const std::string& source,
                                                           int32_t selectionType) = 0;
    virtual bool HasActiveObject() = 0;
    virtual void ReapplyLayerParameter(float value, int32_t index) = 0;
    // False when nothing was rebuilt; `restored` then holds the stored value.
    virtual bool RegeneratePrimitiveSource(float value, int32_t position, float& restored) = 0;
};

// A pair of step buttons beside a number box.
class UpDown : public QObject {
    Q_OBJECT
public:
    explicit UpDown(QWidget* parent);
    ~UpDown() override;
    void SetGeometry(int leftTwips, int topTwips, int widthTwips, int heightTwips);
    void SetVisible(bool visible);
    bool IsVisible() const;
    void ClickUp();
    void ClickDown();
signals:
    void UpClick();
    void DownClick();

private:
    QToolButton *up_, *down_;
};

class LayerParameterControls : public QObject {
    Q_OBJECT
public:
    // Makes element 0 of every array and the three buttons in the frame;
    // the caller owns the object, the frame its widgets.
    LayerParameterControls(QWidget* fraParameters, ParameterTarget& target);
    ~LayerParameterControls() override;

    // Hides the frame at 90 twips and element 0 of every array, and removes
    // every further element.
    void Reset();
    // One row per parameter; `values` are the layer's DataSingles (or the
    // primitive's three values) and `source` becomes every value control's
    // Tag. The frame keeps its height of 90 without parameters.
    void Build(const std::vector<ZintraSG::ZGXParameter>& parameters,
               const std::vector<float>& values, const std::string& source, int32_t selectionType);

    int32_t lngParameterCount() const { return count_; }
    int32_t lngLayerSelectionType() const { return selectionType_; }
    // The frame's height in twips (90: no parameters).
    int32_t FrameHeight() const { return frameHeight_; }

    // Element i of an array, or nullptr when it is not loaded.
    QLabel* lblParameter(int32_t i) const;
    QSlider* sldParameter(int32_t i) const;
    QLineEdit* txtParameter(int32_t i) const;
    UpDown* updParameter(int32_t i) const;
    QComboBox* cboParameter(int32_t i) const;
    QCheckBox* chkParameter(int32_t i) const;
    QToolButton *cmdRemember = nullptr, *cmdResetUser = nullptr, *cmdReset = nullptr;

    // The handlers, public so that the panel and tests can raise them.
    void sldParameter_Change(int32_t i);
    void cboParameter_Click(int32_t i);
    void chkParameter_Click(int32_t i);
    void updParameter_UpClick(int32_t i);
    void updParameter_DownClick(int32_t i);
    void txtParameter_KeyPress(int32_t i, int16_t& keyAscii);
    void txtParameter_LostFocus(int32_t i);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    struct Row;
    void Load(int32_t i, ZintraSG::ZGXParameterType type);
    void Unload(int32_t i);
    void ChoiceChanged(int32_t i, float value, QWidget* control);
    void StepNumber(int32_t i, bool up);
    void CommitNumber(int32_t i, const std::string& text);
    bool Description(int32_t i, const std::string& tag, ZintraSG::ZGXParameter& p);

    QWidget* frame_;
    ParameterTarget& target_;
    std::vector<Row> rows_;
    int32_t count_ = 0;
    int32_t selectionType_ = 0;
    int32_t frameHeight_ = 90;
};

}  // namespace operations

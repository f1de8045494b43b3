// The "Animation Properties" dialog: the number of animation keys (1 to 1000)
// and the keys per second (1 to 30) of the open scene. OK applies the values:
// the undo history is emptied, the main window's animation slider re-scaled,
// the scene's properties written and the scene marked changed. Closing the
// window any other way (close box, Escape) changes nothing.
#pragma once

#include <QDialog>

#include <platformui/UpDown.h>

#include <cstdint>

class QLabel;
class QLineEdit;
class QPushButton;

namespace dialogs {

// What the dialog needs of the main window and the open scene.
class AnimationPropertiesHost {
public:
    virtual ~AnimationPropertiesHost() = default;
    virtual int32_t AnimationKeyFrames() const = 0;
    virtual int32_t AnimationKeyFramesPerSecond() const = 0;
    virtual void SetAnimationKeys(int32_t keyFrames, int32_t keysPerSecond) = 0;
    virtual void ClearUndoStacks() = 0;
    // The animation slider sldFrame: Max, TickFrequency, SelStart, SelLength.
    virtual void SetFrameSlider(int32_t max, int32_t tickFrequency, int32_t selStart,
                                int32_t selLength) = 0;
    virtual void SaveSceneProperties() = 0;
    virtual void SetSceneChanged(bool changed) = 0;
    // For the first placement, in twips: the material panel's left edge and
    // height, and the tab panel's top.
    virtual int32_t MaterialPanelLeft() const = 0;
    virtual int32_t MaterialPanelHeight() const = 0;
    virtual int32_t TabPanelTop() const = 0;
};

// Up-down arrows attached to a text box: each steps the whole number the box
// shows then within the limits.
class UpDown : public platformui::UpDown {
public:
    UpDown(QLineEdit* buddy, int32_t minimum, int32_t maximum, int32_t step, QWidget* parent);
    void Up() { stepBy(1); }
    void Down() { stepBy(-1); }
};

class frmAnimationProperties : public QDialog {
    Q_OBJECT
public:
    explicit frmAnimationProperties(AnimationPropertiesHost& host, QWidget* owner = nullptr);

    QLabel* lblKeyFrames;
    QLineEdit* txtKeyFrames;
    UpDown* updKeyFrames;
    QLabel* lblKeyFPS;
    QLineEdit* txtKeyFPS;
    UpDown* updKeyFPS;
    QPushButton* cmdOK;
    QPushButton* cmdDefault;

    // What leaving each box does: its text brought within the box's rules.
    void txtKeyFrames_Validate();
    void txtKeyFPS_Validate();
    void cmdDefault_Click();

    void done(int result) override;

    // The rules of the boxes, on any text.
    static int32_t KeyFramesFromText(const QString& text);
    static int32_t KeyFPSFromText(const QString& text);

private:
    void Apply();
    void StorePosition();

    AnimationPropertiesHost& host_;
};

// Shows the dialog modally over `owner`.
void ShowAnimationProperties(AnimationPropertiesHost& host, QWidget* owner);

}  // namespace dialogs

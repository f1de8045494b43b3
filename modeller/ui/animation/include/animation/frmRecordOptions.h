// The recording options and snapshot options dialogs (one class, two
// captions): picture size, anti-aliasing, raytracing, and for recordings
// the frame rate, motion blur and numbered images; a preview of the
// animation camera's view with the stored filter layers listed beneath.
#pragma once

#include <QDialog>
#include <QImage>

#include <functional>
#include <string>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QRadioButton;

namespace animation {

// What the dialog reads from and writes to the main window.
struct RecordOptions {
    int32_t width = 320, height = 240, antiAlias = 0, fps = 15;
    bool cancel = false, raytrace = false, saveAsImages = false, motionBlur = false;
};

class frmRecordOptions : public QDialog {
    Q_OBJECT
public:
    // `preview` renders the 320 x 240 preview; `raytracerFound` says whether
    // any raytracer is configured.
    frmRecordOptions(bool snapshot, RecordOptions& options, std::function<QImage()> preview,
                     bool raytracerFound, QWidget* owner = nullptr);

    QComboBox *cboSize = nullptr, *cboAntiAliasing = nullptr;
    QRadioButton *optSize0 = nullptr, *optSize1 = nullptr;
    QLineEdit *txtRecordWidth = nullptr, *txtRecordHeight = nullptr, *txtFPS = nullptr;
    QCheckBox *chkRaytrace = nullptr, *chkMotionBlur = nullptr, *chkSaveasImages = nullptr;
    QLabel* imgPreview = nullptr;
    QListWidget* lstFilterLayers = nullptr;
    QPushButton *cmdOK = nullptr, *cmdCancel = nullptr, *cmdDelete = nullptr,
                *cmdDeleteAll = nullptr, *cmdFindFilters = nullptr, *cmdRefresh = nullptr;
    QComboBox* cboFilter = nullptr;
    // The filter folder, ending in a separator; stored as "FilterPath" on
    // every close.
    std::string strFilterPath;

    void cmdOK_Click();
    void cmdCancel_Click();
    void LeaveWidth();
    void LeaveHeight();
    void LeaveRate();
    // Adds a layer with the filter the chooser shows.
    void cboFilter_Click();
    void cmdFindFilters_Click();
    void cmdRefresh_Click();
    // The preview as shown: the unfiltered picture with the layers run over it.
    const QImage& ShownPreview() const { return shown_; }

protected:
    void closeEvent(QCloseEvent* event) override;
    void done(int result) override;

private:
    std::string Key(const char* recording, const char* snapshot) const;
    void LoadOptionSettings();
    void LoadFilterLayers();
    void SaveFilterLayers();
    void SizeChoice();
    void LoadFilterList();
    void ShowPreview();
    void RebuildPreview();

    bool snapshot_;
    RecordOptions& options_;
    QImage preview_;  // unfiltered, kept in memory
    QImage shown_;
    std::vector<std::string> scripts_;
    bool closing_ = false;
};

}  // namespace animation

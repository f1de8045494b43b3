// The terrain building tool window: the open scene in one view with the
// terrain being built in place of the object, the parameters in the bar
// below it, rebuilt at every change and written back into the scene object
// on a save. Shown modally on one builder document.
#pragma once

#include "terrain/TerrainBuild.h"

#include <ZintraEditport/EditportWidget.h>
#include <buildercommon/BuilderViewHost.h>
#include <buildercommon/BuilderWindow.h>

#include <QStyle>

#include <array>
#include <functional>
#include <string>

class QComboBox;
class QLineEdit;
class QToolButton;

namespace terrain {

class frmHeightMap : public buildercommon::BuilderWindow {
    Q_OBJECT
public:
    explicit frmHeightMap(const buildercommon::BuilderContext& context, QWidget* parent = nullptr);
    ~frmHeightMap() override {
        DisconnectEntryBoxes();
        RemoveTerrain();
        DetachViews();
    }

    // The window's load on the builder document at `path`: defaults, the
    // document's parameters, then the first build.
    void Load(const std::string& path);

    const std::string& strObjectFilename() const { return objectFilename_; }
    bool Fill() const { return true; }

    void BuildTerrain();
    void ResetToDefaults();
    void LoadTerrainObject();
    // Into the main window's active object; false when nothing was written.
    bool SaveTerrainObject();
    void ArrangeWindow() override;
    void RenderView(bool render);

    void SetType(int32_t index);
    // Leaving a size box (0 width, 1 depth, 2 height).
    void SizeLeft(int32_t box);
    void Spin(int32_t box, bool up);

    // ---- what tests read ----
    TerrainParameters Parameters() const;
    void ShowParameters(const TerrainParameters& p);
    const HeightGrid& Grid() const { return grid_; }
    uint32_t lngRandomSeed() const { return seed_; }
    int32_t lngTextureID() const { return textureID_; }
    const com::Ref<ZintraSG::ZintraObject2>& Terrain() const { return rmmbTerrain; }
    ZintraEditport::Editport& View() { return plexeHeightMap->Core(); }
    // The parts of the options bar go by their names ("fraHeightMap",
    // "sldBumpiness" ...).
    QLineEdit* SizeBox(int32_t box) const { return txtSize[size_t(box)]; }
    QComboBox* TypeBox() const { return cboType; }
    ZintraEditport::EditportWidget* ViewWidget() const { return plexeHeightMap; }

protected:
    // ---- commands ----
    void SaveCommand() override;
    void ResetCommand();
    void WireframeCommand();
    void RandomizeCommand();
    void OpenHeightMapCommand();

    void SaveObject() override { SaveTerrainObject(); }
    void Closing() override;
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void BuildControls();
    QWidget* BuildOptions();
    // The options bar's button for the command `id`.
    QToolButton* NewCommandButton(Id id, const char* name, QWidget* parent,
                                  QStyle::StandardPixmap icon, const char* tip,
                                  std::function<void()> run);
    void ConfigureView();
    void ApplySettings();
    void PlaceCamera();
    void ShowTypeFrames(int32_t index);
    void RemoveTerrain();
    std::string Caption() const { return windowTitle().toStdString(); }

    buildercommon::BuilderViewHost host_;
    com::Ref<ZintraSG::ZintraObject2> rmmbTerrain;
    com::Ref<ZintraSG::ZintraGroup2> terrainFrame_;
    HeightGrid grid_;
    std::string heightMapFile_;
    std::string objectFilename_;
    uint32_t seed_ = 0;
    int32_t textureID_ = 0;
    bool loaded_ = false;

    QComboBox* cboType = nullptr;
    std::array<QLineEdit*, 3> txtSize{};  // width, depth, height
    QSlider* sldBumpiness = nullptr;
    QSlider* sldRougness = nullptr;
    QToolButton* chkFill = nullptr;
    // Each shown for some types only: the picture's buttons, the random
    // ones, and the fractal's bumpiness and roughness with their captions.
    QWidget* fraHeightMap = nullptr;
    QWidget* fraFractalRandom = nullptr;
    std::array<QWidget*, 4> fractalOnly_{};
    ZintraEditport::EditportWidget* plexeHeightMap = nullptr;
};

// Opens the window modally for the program's builder registry.
void RunTerrainBuilder(const buildercommon::BuilderContext& context, const std::string& path,
                       QWidget* parent);

// Makes the terrain builder (kind 16) known to the main window.
void RegisterTerrainBuilder();

}  // namespace terrain

// The component palette panel: five sections of things to drag into the
// edit views (primitives, bones, lights, object building tools and the
// object library's previews), the primitive defaults, and the open object
// library with its view.
#pragma once

#include "components/ComponentsHost.h"
#include "components/ObjectLibraryFile.h"
#include "components/PrimitiveSettings.h"
#include "components/SectionLayout.h"

#include <ZintraEditport/EditportHost.h>
#include <editviews/ObjectLibrary.h>
#include <platformui/TwipLayout.h>

#include <QWidget>

#include <array>
#include <map>
#include <memory>

class QComboBox;
class QGroupBox;
class QLabel;
class QPushButton;
class QScrollBar;
class QToolButton;

namespace ZintraEditport {
class Editport;
class EditportWidget;
}  // namespace ZintraEditport

namespace components {

using platformui::TwipRect;

class frmComponent final : public QWidget,
                           public editviews::ObjectLibrary,
                           public ZintraEditport::PreviewHost,
                           public ObjectLibraryFile::View {
    Q_OBJECT
public:
    explicit frmComponent(ComponentsHost& host, QWidget* parent = nullptr);
    ~frmComponent() override;

    // ---- lifecycle ----
    void Form_Load();
    void Form_QueryUnload();
    void Form_Unload();

    // ---- the main window's panel calls ----
    void LoadSavedStatus();
    void SetMaxStatus();
    void SaveStatus();
    float OuterHeight() const { return Twips(this).Height; }

    // ---- sections ----
    int32_t Section(int32_t section) const { return states_.at(section); }
    void SetSection(int32_t section, int32_t value);

    // ---- the object library ----
    scene::clsSceneDataBase* objScene() { return &library_->objScene(); }
    scene::clsSceneDataBase* ObjectLibraryToChange() override;
    void ObjectLibraryChangeFailed(const com::Error& error) override;
    void ObjectLibraryLoadObjects() override;
    void RenderObjectLibrary() override;
    bool LoadObjectLibrary(const std::string& path);
    ObjectLibraryFile& Library() { return *library_; }
    void cmdObjectLibraryFunctions_Click();
    void cboObjectLibrary_Click();
    void cmdObjectLibraryAdd_Click();
    void cmdObjectLibraryDelete_Click();
    void cmdObjectLibraryMore_Click();
    void cmdObjectLibraryLess_Click();
    void vsbObjectLibrary_Change();
    void plexeObjectLibrary_MouseDown(int32_t button, int32_t shift, float x, float y);
    // True when the move started a drag (which has ended when this returns).
    bool plexeObjectLibrary_MouseMove(int32_t button, int32_t shift, float x, float y);
    void plexeObjectLibrary_AlternateMouseUp();

    PrimitiveSettings primitives;
    int32_t lngObjectLibraryRows = 0;
    int32_t lngObjectLibraryCount = 0;
    bool blnObjectLibraryScrollBar = false;
    bool blnLoading = false;

    // ---- controls ----
    QWidget* picComponent = nullptr;
    std::array<QGroupBox*, kSectionCount> frames{};
    std::vector<QLabel*> images;
    ZintraEditport::EditportWidget* plexeObjectLibrary = nullptr;
    QScrollBar* vsbObjectLibrary = nullptr;
    QToolButton *cmdObjectLibraryFunctions = nullptr, *cmdObjectLibraryAdd = nullptr,
                *cmdObjectLibraryDelete = nullptr;
    QComboBox* cboObjectLibrary = nullptr;
    QPushButton *cmdObjectLibraryMore = nullptr, *cmdObjectLibraryLess = nullptr;

    const TwipRect& Twips(const QWidget* widget) const;
    ZintraEditport::Editport& LibraryView();

    // The host contract of the library view.
    std::optional<bool> Fill() override { return true; }

private:
    void BuildControls();
    void Place(QWidget* widget, const TwipRect& rect);
    void ArrangeSections();
    void ObjectLibraryPositionCamera();
    // ObjectLibraryFile::View
    void Reset() override;
    void LoadObjects() override;

    ComponentsHost& host_;
    std::unique_ptr<ObjectLibraryFile> library_;
    std::array<int32_t, kSectionCount> states_{};
    std::map<const QWidget*, TwipRect> twips_;
    bool dragArmed_ = false;
    float downX_ = 0, downY_ = 0;
};

// The settings key of the open library for this program version.
std::string ObjectLibraryKey();
// The library a first start opens: Media/Objects/Zintra.zlo of the program.
std::string DefaultObjectLibrary();

}  // namespace components

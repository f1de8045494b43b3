#include "libraries/frmTextureDialog.h"

#include "libraries/TextureLibrary.h"

#include <ZintraEditport/Editport.h>
#include <ZintraEditport/EditportWidget.h>
#include <ZintraSG/ZintraSceneGraph.h>
#include <material_editor/frmMaterial.h>
#include <meshedit/GeometryTrap.h>
#include <meshedit/modLight.h>
#include <program/PanelColumnHost.h>
#include <util/AppSettings.h>
#include <util/ErrorTrap.h>
#include <util/VbNumber.h>
#include <win/Settings.h>
#include <win/WindowPlace.h>
#include <ztrcommon/PropertyBag.h>
#include <ztrcommon/Twips.h>

#include <QTabBar>

#include <cmath>
#include <string>

namespace libraries {

namespace {

constexpr const char* kDialogCaption = "Textures";
constexpr float kCell = 924;  // twips per column and per row of the view
constexpr int32_t kGroupKind = 10;

int Px(float twips) {
    return ztrcommon::RoundPixels(ztrcommon::kTwips.ToPixels(twips));
}

}  // namespace

TextureGrid TextureGridFor(int32_t tiles) {
    TextureGrid grid;
    // nearbyint rounds a half to the even neighbour.
    grid.rows = int32_t(std::nearbyint(0.75 * std::sqrt(double(tiles))));
    if (grid.rows == 0) grid.rows = 1;
    grid.columns = tiles / grid.rows + (tiles % grid.rows > 0 ? 1 : 0);
    return grid;
}

frmTextureDialog::frmTextureDialog(material_editor::frmMaterial& panel, TextureLibrary& library,
                                   program::PanelColumnHost& column, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint |
                          Qt::MSWindowsFixedSizeDialogHint),
      panel_(panel),
      library_(library),
      column_(column) {
    setObjectName("frmTextureDialog");
    setWindowTitle(kDialogCaption);
    setFixedSize(Px(4470), Px(3840));
    plexeTextureLibrary = new ZintraEditport::EditportWidget(this);
    plexeTextureLibrary->setObjectName("plexeTextureLibrary");
    plexeTextureLibrary->setGeometry(Px(30), 0, Px(4455), Px(3825));
    auto& view = View();
    view.SetHost(this);
    ztrcommon::PropertyBag bag;
    bag.SetRaw("Enabled", false);
    bag.SetRaw("BackColor", 16777215);
    bag.SetRaw("CenterNavigation", false);
    bag.SetRaw("NavMouseButton", 4);
    bag.SetRaw("ProjectionType", 1);
    bag.SetRaw("LightMode", 0);
    bag.SetRaw("Shadows", false);
    bag.SetRaw("EditMode", int32_t(ZintraEditport::ztrMeshSelecting));
    bag.SetRaw("EditMouseButton", 1);
    bag.SetRaw("PopUpMenus", false);
    view.ReadProperties(bag);
    connect(&view, &ZintraEditport::Editport::MouseDown, this,
            [this](int16_t, int16_t, float, float) {
                util::TrappedEvent(kDialogCaption, [&] { plexeTextureLibrary_MouseDown(); });
            });
    connect(&view, &ZintraEditport::Editport::evtreqRenderViews, this,
            [this](bool, bool) { View().RenderScene(); });
    Form_Load();
}

frmTextureDialog::~frmTextureDialog() {
    if (plexeTextureLibrary) View().SetHost(nullptr);
}

ZintraEditport::Editport& frmTextureDialog::View() {
    return plexeTextureLibrary->Core();
}

// ---- opening ----

void frmTextureDialog::Form_Load() {
    util::EventSteps step(kDialogCaption);
    PlaceForm();
    step([&] { AddPreviewLights(); });
    step([&] { SetChannelTexture(panel_, panel_.tabChannels->currentIndex() + 1, ""); });
    step([&] { BuildTextureTiles(); });
    step([&] { SizeTextureView(); });
    step([&] { View().SetFieldOfView(float(lngTextureColumns) * 0.5f + 0.1f); });
    step([&] {
        View().SetCameraPosition(float(lngTextureColumns) / 2, -float(lngTextureRows) / 2, -100);
    });
    // The form fits the view: the client area is the view's size.
    step([&] { setFixedSize(Px(sngViewWidth), Px(sngViewHeight)); });
    step([&] {
        View().SetEnabled(true);
        View().RenderScene();
    });
}

void frmTextureDialog::PlaceForm() {
    // The stored place, else the main window's left edge and the tab
    // window's top; a stored text that is no number leaves that edge where
    // it is.
    try {
        QPoint at = pos();
        QWidget* main = panel_.window();
        float left = float(ztrcommon::kTwips.ToTwips(main->frameGeometry().left()));
        float top = float(at.y() * ztrcommon::kTwips.twipsPerPixel);
        if (const std::optional<int32_t> tabs = column_.TabsScreenTop()) top = float(*tabs);
        auto edge = [](const char* key, float fallback, int current) {
            const std::string stored =
                win::GetSetting(util::kSettingsApp, util::kSectionApplication, key, "");
            const std::optional<double> v =
                stored.empty() ? std::optional<double>(fallback) : vb::ParseDouble(stored);
            return v ? Px(float(std::nearbyint(*v))) : current;
        };
        at.setX(edge("TextureDialogLeft", left, at.x()));
        at.setY(edge("TextureDialogTop", top, at.y()));
        win::PlaceWindow(*this, at);
    } catch (const com::Error&) {
        // The dialog opens where the system put it.
    }
}

void frmTextureDialog::AddPreviewLights() {
    modLight::AddStandardLights(View().Scene(), meshedit::SharedSceneGraph(), 1.0f, false);
}

void frmTextureDialog::BuildTextureTiles() {
    auto& view = View();
    view.ReleaseActive();
    view.ReleaseDynamicHighlight();
    lngTextureLibraryItemCount = 0;
    if (rmfTextureLibraryFrame_) {
        view.Scene()->DeleteChild(rmfTextureLibraryFrame_);
        rmfTextureLibraryFrame_ = nullptr;
    }
    rmfTextureLibraryFrame_ = meshedit::SharedSceneGraph().CreateGroup(view.Scene());
    const TextureTiles& tiles = library_.colTextures();
    const TextureGrid grid = TextureGridFor(tiles.Count());
    lngTextureRows = grid.rows;
    lngTextureColumns = grid.columns;
    for (int32_t i = 1; i <= tiles.Count(); ++i)
        AddTextureTile(rmfTextureLibraryFrame_, tiles.Item(i));
}

void frmTextureDialog::AddTextureTile(const com::Ref<ZintraSG::ZintraGroup2>& root,
                                      const com::Ref<ZintraSG::ZintraObject2>& mesh) {
    auto& sg = meshedit::SharedSceneGraph();
    auto tile = sg.CreateGroup(root);
    auto inner = sg.CreateGroup(tile);
    inner->SetAppData(kGroupKind);
    const int32_t k = ++lngTextureLibraryItemCount;
    tile->SetPosition(root, float((k - 1) % lngTextureColumns) + 0.5f,
                      float((1 - k) / lngTextureColumns) - 0.5f, 0);
    // The panel's own mesh: it stays in the panel's view as well.
    inner->AddObject(mesh);
}

void frmTextureDialog::SizeTextureView() {
    sngViewWidth = float(lngTextureColumns) * kCell;
    sngViewHeight = float(lngTextureRows) * kCell;
    plexeTextureLibrary->setGeometry(Px(30), 0, Px(sngViewWidth), Px(sngViewHeight));
}

// ---- the press ----

void frmTextureDialog::plexeTextureLibrary_MouseDown() {
    if (const auto mesh = View().ActiveMeshBuilder()) {
        std::optional<std::string> file;
        try {
            file = LookUpTextureFile(panel_.strTextureLibraryFileName(), mesh->GetAppData() / 100);
        } catch (const com::Error& e) {
            ShowTextureLibraryProblem(panel_.strTextureLibraryFileName(), e);
        }
        SetChannelTexture(panel_, panel_.tabChannels->currentIndex() + 1, file.value_or(""));
    }
    accept();
}

// ---- closing ----

void frmTextureDialog::done(int result) {
    Form_Unload();
    QDialog::done(result);
}

void frmTextureDialog::Form_Unload() {
    if (unloaded_) return;
    unloaded_ = true;
    util::TrappedEvent(kDialogCaption, [&] {
        win::SaveSetting(util::kSettingsApp, util::kSectionApplication, "TextureDialogLeft",
                         std::to_string(ztrcommon::kTwips.ToTwips(win::WindowPlace(*this).x())));
        win::SaveSetting(util::kSettingsApp, util::kSectionApplication, "TextureDialogTop",
                         std::to_string(ztrcommon::kTwips.ToTwips(win::WindowPlace(*this).y())));
    });
    rmfTextureLibraryFrame_ = nullptr;
}

}  // namespace libraries

// The control's life cycle, its helpers and its stored properties.
#include "ViewportInternal.h"

#include <ztrcommon/Twips.h>

#include <QBuffer>
#include <QDebug>

#include <functional>
#include <map>
#include <set>
#include <vector>

namespace ZintraViewport {

// A number outside the four cases is not an error: it selects the default device.
std::string Direct3DDeviceToGUID(int32_t device) {
    switch (device) {
        case ztrDirect3DRampDevice:
            return "IID_IDirect3DRampDevice";
        case ztrDirect3DRGBDevice:
            return "IID_IDirect3DRGBDevice";
        case ztrDirect3DHALDevice:
            return "IID_IDirect3DHALDevice";
        case ztrDirect3DRefDevice:
            return "IID_IDirect3DRefDevice";
        default:
            return "IID_IDirect3DDefaultDevice";
    }
}

// Codes other than 1 and 2 give an empty text, so a caller cannot take the result for granted as a
// message.
std::string GetErrorText(int32_t code) {
    if (code == 1) return "Internal Error";
    if (code == 2) return "Unable to create Direct3D Device";
    return "";
}

namespace {

// The views alive, all on the user-interface thread.
std::set<Viewport*>& LiveViews() {
    // The set is created on first use, so it exists by the time the first view is constructed. It
    // holds plain pointers and owns nothing: the constructor adds a view and the destructor
    // removes it.
    static std::set<Viewport*> views;
    return views;
}

// An empty string means that no device was chosen for the program, and each view then uses its
// own.
std::string& ChosenDevice() {
    static std::string guid;
    return guid;
}

}  // namespace

void SetProgramDevice(const std::string& guid) {
    // The choice is stored before the views are told, so a StartDevice call made during the loop
    // already sees it. An empty choice only ends the preference: living views keep the device they
    // have.
    ChosenDevice() = guid;
    if (guid.empty()) return;
    // Views already on this device are skipped, which spares them a needless re-creation. No view
    // may be destroyed inside the loop, because its removal from the set would invalidate the
    // iteration.
    for (Viewport* view : LiveViews())
        if (view->Direct3DDeviceGUID() != guid) view->SetDirect3DDeviceGUID(guid);
}

const std::string& ProgramDevice() {
    return ChosenDevice();
}

// The constructor, SetDirect3DDevice and ReadProperties all decide through this function. With no
// choice made, ztrDirect3DHALDevice gives "IID_IDirect3DHALDevice"; once the reference device is
// chosen for the program, the same argument gives "IID_IDirect3DRefDevice".
std::string StartDevice(int32_t own) {
    return ChosenDevice().empty() ? Direct3DDeviceToGUID(own) : ChosenDevice();
}

Viewport::Viewport(QObject* parent) : QObject(parent), w_(std::make_unique<Workings>()) {
    w_->ViewportState_ = ztrRunning;
    InitializeDefaults();
    w_->udtActiveDevice.GUID = StartDevice(w_->Direct3DDevice_);
    // The view is entered last, when its workings and its GUID are set, because SetProgramDevice
    // may call into any view in the set.
    LiveViews().insert(this);
}

Viewport::~Viewport() {
    // The view leaves the set before it is torn down, so SetProgramDevice cannot reach one that is
    // half released.
    LiveViews().erase(this);
    Terminate();
}

void Viewport::InitializeDefaults() {
    // These values are written straight to the fields, with no device work and no change report.
    // The three numbers repeat the defaults in StoredProperties, so a new default belongs in both
    // places. The camera starts out looking along +Z with +Y up.
    w_->BackClippingPlane_ = 1000.0f;
    w_->FrontClippingPlane_ = 1.0f;
    w_->FieldOfView_ = 0.5f;
    w_->cameraDirection_ = {0, 0, 1};
    w_->cameraUp_ = {0, 1, 0};
}

// Without a host, or with one that gives no answer, the view counts as filled. Only a host that
// answers false stops RenderScene from drawing.
bool Viewport::HostFills() const {
    if (!w_->host_) return true;
    return w_->host_->Fill().value_or(true);
}

// This is the gate for most live writes. A halted view answers false before the host is asked, so
// a write after ReleaseScene does not try to act on released objects. A host's answer outranks
// ambientUserMode_, which serves when there is none.
bool Viewport::RealUserMode() const {
    if (w_->ViewportState_ == ztrHalted) return false;
    if (w_->host_)
        if (auto mode = w_->host_->blnRealUserMode()) return *mode;
    return w_->ambientUserMode_;
}

void Viewport::ApplyHostGraphic() {
    if (!w_->host_) return;
    // A host without a graphic, or with an empty one, leaves the present picture as it is.
    if (auto graphic = w_->host_->Graphic(); graphic && !graphic->isNull()) {
        w_->picture_ = *graphic;
        WindowChanged();
    }
}

void Viewport::SetClientSize(int width, int height) {
    // A negative size counts as 0. Only the size is stored here; it is Resize that asks for a new
    // device.
    w_->Wpx_ = std::max(width, 0);
    w_->Hpx_ = std::max(height, 0);
}

// The rectangle starts at 0, 0 in the view's own coordinates. The border is not part of it:
// ShowOnPrimary adds that on its own.
void Viewport::RectanglePixels(int& left, int& top, int& width, int& height) const {
    left = 0;
    top = 0;
    width = ztrcommon::RoundPixels(w_->Wpx_);
    height = ztrcommon::RoundPixels(w_->Hpx_);
}

void Viewport::Resize() {
    // The device is not made here, so several size changes between two frames cost a single
    // re-creation, done at the last size.
    w_->blnRecreateDevice = true;
}

void Viewport::Paint() {
    ContainerStep([&] { RenderSceneCorrectTranslucency(); });
}

void Viewport::Terminate() {
    // ReleaseScene ignores both arguments, so the zero and the empty text carry no meaning.
    ContainerStep([&] { ReleaseScene(0, ""); });
}

void Viewport::StartUp() {
    ContainerStep([&] {
        // The old graph is let go before the new one is created, so the two do not exist side by
        // side when StartUp runs again.
        w_->SceneGraph = com::Nothing;
        w_->SceneGraph = com::New<ZintraSG::ZintraSceneGraph>();
        w_->SceneGraph->SwitchToAlternateMode();
        // The camera has no parent yet; SetScene attaches it once there is a scene. It has to
        // exist by then, because SetScene passes over an empty camera.
        w_->Camera_ = w_->SceneGraph->CreateGroup(com::Nothing);
        int left, top, width, height;
        RectanglePixels(left, top, width, height);
        // The GUID and the size must be known by now, which is why ReadProperties sets the device
        // fields before it calls StartUp.
        CreateDevice(w_->udtActiveDevice.GUID, left, top, width, height);
    });
    ContainerStep([&] {
        // The picture taken from the host is dropped at run time, where rendered frames take its
        // place.
        w_->picture_ = QImage();
        WindowChanged();
    });
}

// ---- stored properties ----

namespace {

// The kind decides which PropertyBag call is used and which pair of functions in Stored is filled
// in.
enum class Kind { Long, Bool, Single, Text, Picture };

struct Stored {
    // This is both the key in the property bag and the name that InitOrder and ReadOrder search
    // for. Changing it makes values saved under the old key unreadable.
    const char* name;
    Kind kind;
    // A double holds each 32-bit integer and each float exactly, so one field serves the three
    // numeric kinds without loss. Text and pictures ignore it; their default is empty.
    double def;
    // This pair is empty for text and pictures, and the text pair is empty for the numeric kinds.
    // Calling an empty std::function throws, so the kind has to be checked first.
    std::function<double(Viewport&)> get;
    std::function<void(Viewport&, double)> set;
    // Text and picture properties.
    std::function<std::string(Viewport&)> getText;
    std::function<void(Viewport&, const std::string&)> setText;
};

// The one name yields the key, the getter and the setter: CoolMode becomes "CoolMode", CoolMode()
// and SetCoolMode(). A property can stand in the table only if the class has both accessors under
// that pattern.
#define ZTR_LONG(Name, Def)                                                                       \
    Stored {                                                                                      \
#Name, Kind::Long, Def,                                                                   \
            [](Viewport &                                                                         \
               v) { return double(v.Name()); }, [](Viewport & v,                                  \
                                                   double x) { v.Set##Name(int32_t(x)); }, {}, {} \
    }
// True travels as 1.0 and false as 0.0; on the way back, any number other than 0 counts as true.
#define ZTR_BOOL(Name, Def)                                                                       \
    Stored {                                                                                      \
#Name, Kind::Bool, Def,                                                                   \
            [](Viewport &                                                                         \
               v) { return v.Name() ? 1.0 : 0.0; }, [](Viewport & v,                              \
                                                       double x) { v.Set##Name(x != 0); }, {}, {} \
    }
// The value widens from float to double and narrows again to the same float, so 0.3f comes back
// bit for bit.
#define ZTR_SINGLE(Name, Def)                                                                   \
    Stored {                                                                                    \
#Name, Kind::Single, Def,                                                               \
            [](Viewport &                                                                       \
               v) { return double(v.Name()); }, [](Viewport & v,                                \
                                                   double x) { v.Set##Name(float(x)); }, {}, {} \
    }

QByteArray PngOf(const QImage& image) {
    // No image gives no bytes. The MouseIcon setter turns empty bytes back into a null image, so
    // having no icon survives saving and loading.
    if (image.isNull()) return {};
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

// In the order WriteProperties writes them.
const std::vector<Stored>& StoredProperties() {
    // The table is built once and not changed afterwards. InitOrder and ReadOrder hand out
    // pointers to its elements, which would dangle if the vector ever grew.
    static const std::vector<Stored> table = [] {
        std::vector<Stored> t{
            ZTR_LONG(MouseNavigationMode, 0),
            ZTR_LONG(MouseNavigationMethod, 0),
            ZTR_LONG(KeyNavigationMethod, 0),
            ZTR_BOOL(NavControlPrimary, 0),
            ZTR_BOOL(NavControlGlide, 0),
            ZTR_BOOL(NavControlAdvance, 0),
            ZTR_LONG(NavControlPrimaryMode, 0),
            ZTR_LONG(NavControlGlideMode, 0),
            ZTR_LONG(NavControlAdvanceMode, 0),
            ZTR_LONG(NavMouseSensitivity, 0),
            ZTR_LONG(AntiAlias, 1),
            ZTR_LONG(NavMouseX, 0),
            ZTR_LONG(NavMouseY, 0),
            ZTR_LONG(NavMouseShiftX, 0),
            ZTR_LONG(NavMouseShiftY, 0),
            ZTR_LONG(NavMouseCtrlX, 0),
            ZTR_LONG(NavMouseCtrlY, 0),
            ZTR_LONG(NavMouseShiftCtrlX, 0),
            ZTR_LONG(NavMouseShiftCtrlY, 0),
            ZTR_LONG(ProjectionType, 0),
            ZTR_LONG(ShadeMode, 1),
            ZTR_LONG(FillMode, 128),
            ZTR_LONG(LightMode, 8),
            ZTR_LONG(RenderMode, 3),
            ZTR_BOOL(ExposeDDSurface, 0),
            ZTR_BOOL(Accumulate, 0),
            ZTR_LONG(CoolMode, 0),
            ZTR_BOOL(RenderOverlay, 1),
            ZTR_BOOL(CenterNavigation, 1),
            ZTR_LONG(TextureQuality, 1),
            ZTR_BOOL(WaitForVSYNC, 1),
            ZTR_BOOL(ConstrainX, 0),
            ZTR_BOOL(ConstrainY, 0),
            ZTR_BOOL(ConstrainZ, 0),
            Stored{"BackgroundTexture",
                   Kind::Text,
                   0,
                   {},
                   {},
                   [](Viewport& v) { return v.BackgroundTexture(); },
                   [](Viewport& v, const std::string& s) { v.SetBackgroundTexture(s); }},
            ZTR_BOOL(BackgroundTextureStretch, 1),
            ZTR_SINGLE(BackClippingPlane, 1000),
            ZTR_SINGLE(FrontClippingPlane, 1),
            ZTR_SINGLE(FieldOfView, 0.5f),
            ZTR_LONG(BackColor, 0),
            ZTR_LONG(BorderStyle, 0),
            Stored{"MouseIcon",
                   Kind::Picture,
                   0,
                   {},
                   {},
                   [](Viewport& v) { return PngOf(v.MouseIcon()).toStdString(); },
                   [](Viewport& v, const std::string& png) {
                       // Bytes that are empty or are not a PNG give a null image, so the control
                       // ends up without an icon instead of failing.
                       v.SetMouseIcon(QImage::fromData(reinterpret_cast<const uchar*>(png.data()),
                                                       int(png.size()), "PNG"));
                   }},
            ZTR_LONG(MousePointer, 0),
            ZTR_BOOL(Enabled, 0),
            ZTR_LONG(Direct3DDevice, 2),
            ZTR_LONG(CullMethod, 1),
            ZTR_SINGLE(SceneOriginX, 0),
            ZTR_SINGLE(SceneOriginY, 0),
            ZTR_SINGLE(SceneOriginZ, 0),
            ZTR_BOOL(CollisionDetection, 0),
            ZTR_LONG(CollisionSamples, 0),
            ZTR_SINGLE(CollisionDistance, 0),
            ZTR_LONG(PositionConstraints, 0),
            ZTR_SINGLE(KeyVelocityMove, 3),
            ZTR_SINGLE(KeyVelocityRotate, 1.571f),
            ZTR_SINGLE(KeyVelocityZoom, 0.3f),
            ZTR_SINGLE(CameraMinX, 0),
            ZTR_SINGLE(CameraMinY, 0),
            ZTR_SINGLE(CameraMinZ, 0),
            ZTR_SINGLE(CameraMaxX, 0),
            ZTR_SINGLE(CameraMaxY, 0),
            ZTR_SINGLE(CameraMaxZ, 0),
            ZTR_SINGLE(CameraMaxDistance, 0),
            ZTR_LONG(KeyMoveForward, 0),
            ZTR_LONG(KeyMoveBack, 0),
            ZTR_LONG(KeyMoveLeft, 0),
            ZTR_LONG(KeyMoveRight, 0),
            ZTR_LONG(KeyMoveUp, 0),
            ZTR_LONG(KeyMoveDown, 0),
            ZTR_LONG(KeyRotateXCCW, 0),
            ZTR_LONG(KeyRotateXCW, 0),
            ZTR_LONG(KeyRotateYCCW, 0),
            ZTR_LONG(KeyRotateYCW, 0),
            ZTR_LONG(KeyRotateZCCW, 0),
            ZTR_LONG(KeyRotateZCW, 0),
            ZTR_LONG(KeyEncircleXCCW, 0),
            ZTR_LONG(KeyEncircleXCW, 0),
            ZTR_LONG(KeyEncircleYCCW, 0),
            ZTR_LONG(KeyEncircleYCW, 0),
            ZTR_LONG(KeyEncircleZCCW, 0),
            ZTR_LONG(KeyEncircleZCW, 0),
            ZTR_LONG(KeyZoomIn, 0),
            ZTR_LONG(KeyZoomOut, 0)};
        return t;
    }();
    return table;
}

#undef ZTR_LONG
#undef ZTR_BOOL
#undef ZTR_SINGLE

// The names are compared by content, because two equal literals need not have the same address.
bool Is(const Stored& p, std::initializer_list<const char*> names) {
    for (const char* n : names)
        if (std::string(p.name) == n) return true;
    return false;
}

// InitProperties sets AntiAlias after the eight mouse actions.
std::vector<const Stored*> InitOrder() {
    std::vector<const Stored*> order;
    const Stored* antiAlias = nullptr;
    for (const Stored& p : StoredProperties()) {
        if (Is(p, {"AntiAlias"})) {
            antiAlias = &p;
            continue;
        }
        order.push_back(&p);
        // AntiAlias stands before NavMouseShiftCtrlY in the table, so the pointer is already set
        // here. If the two changed places, a null pointer would enter the list and InitProperties
        // would dereference it; without this name in the table, AntiAlias would get no default.
        if (Is(p, {"NavMouseShiftCtrlY"})) order.push_back(antiAlias);
    }
    return order;
}

// ReadProperties takes the device settings first and these four next.
std::vector<const Stored*> ReadOrder() {
    std::vector<const Stored*> order;
    // The outer loop runs over the names, so these four come out in the order listed here,
    // whatever their places in the table.
    for (const char* first : {"Accumulate", "CoolMode", "RenderOverlay", "CenterNavigation"})
        for (const Stored& p : StoredProperties())
            if (Is(p, {first})) order.push_back(&p);
    // The rest follow in table order. The four above are left out so that they are not set twice,
    // and the three device settings because ReadProperties has already stored them itself.
    for (const Stored& p : StoredProperties())
        if (!Is(p, {"AntiAlias", "ExposeDDSurface", "Direct3DDevice", "Accumulate", "CoolMode",
                    "RenderOverlay", "CenterNavigation"}))
            order.push_back(&p);
    return order;
}

// Defaults go through the same setters as ordinary writes, so they have the same side effects and
// limits. An empty text clears the background texture or the icon.
void SetDefault(Viewport& v, const Stored& p) {
    if (p.kind == Kind::Text || p.kind == Kind::Picture)
        p.setText(v, "");
    else
        p.set(v, p.def);
}

}  // namespace

int StoredPropertyCount() {
    return int(StoredProperties().size());
}

void Viewport::InitProperties() {
    // Each property is set in a step of its own, with AntiAlias moved behind the mouse actions.
    for (const Stored* p : InitOrder()) ContainerStep([&] { SetDefault(*this, *p); });
    ApplyHostGraphic();
}

void Viewport::ReadProperties(const ztrcommon::PropertyBag& bag) {
    // A value that does not convert takes its default; the control goes on.
    auto note = [](const char* name, bool converted) {
        if (!converted) qWarning("Viewport: stored %s does not convert; its default is used", name);
    };
    // The graphic is applied before StartUp, which clears the picture again at run time. At design
    // time StartUp does not run and the graphic stays visible.
    ApplyHostGraphic();
    bool ok = true;
    // These three go straight into their fields and not through the setters, because they describe
    // the device that StartUp is about to make; a setter would ask for a second one. Their
    // defaults are written out here and not taken from the table, so a change of default has to be
    // made in both places.
    w_->Direct3DDevice_ = bag.ReadLong("Direct3DDevice", ztrDirect3DHALDevice, &ok);
    note("Direct3DDevice", ok);
    w_->udtActiveDevice.GUID = StartDevice(w_->Direct3DDevice_);
    w_->AntiAlias_ = bag.ReadLong("AntiAlias", ztrNone, &ok);
    note("AntiAlias", ok);
    w_->ExposeDDSurface_ = bag.ReadBool("ExposeDDSurface", false, &ok);
    note("ExposeDDSurface", ok);
    // StartUp stands between the two groups: the device settings have to be known before it, while
    // the setters in the loop below need the device and the viewport it creates to act on.
    if (RealUserMode()) StartUp();
    for (const Stored* p : ReadOrder()) {
        ContainerStep([&] {
            switch (p->kind) {
                case Kind::Long:
                    // The default is stored as a double and cast back, so 128.0 for FillMode is
                    // passed as 128.
                    p->set(*this, bag.ReadLong(p->name, int32_t(p->def), &ok));
                    break;
                case Kind::Bool:
                    p->set(*this, bag.ReadBool(p->name, p->def != 0, &ok));
                    break;
                case Kind::Single:
                    p->set(*this, bag.ReadSingle(p->name, float(p->def), &ok));
                    break;
                case Kind::Text:
                    p->setText(*this, bag.ReadText(p->name, "", &ok));
                    break;
                case Kind::Picture:
                    // An entry with no bytes ends as a null image, which for MouseIcon means no
                    // icon.
                    p->setText(*this, bag.ReadBytes(p->name, &ok).toStdString());
                    break;
            }
            note(p->name, ok);
        });
    }
}

void Viewport::WriteProperties(ztrcommon::PropertyBag& bag) {
    // Properties are written in table order. The order in which they are read back does not matter
    // to the bag, since each one is found by its name.
    for (const Stored& p : StoredProperties()) {
        ContainerStep([&] {
            switch (p.kind) {
                case Kind::Long:
                    // The default goes along with the value and comes from the same table entry
                    // that the reading loop uses, so the two agree for the properties read there.
                    bag.WriteLong(p.name, int32_t(p.get(*this)), int32_t(p.def));
                    break;
                case Kind::Bool:
                    bag.WriteBool(p.name, p.get(*this) != 0, p.def != 0);
                    break;
                case Kind::Single:
                    bag.WriteSingle(p.name, float(p.get(*this)), float(p.def));
                    break;
                case Kind::Text:
                    bag.WriteText(p.name, p.getText(*this), "");
                    break;
                case Kind::Picture:
                    // Pictures are passed as PNG bytes and, unlike the other kinds, without a
                    // default. A view with no icon passes an empty array.
                    bag.WriteBytes(p.name, QByteArray::fromStdString(p.getText(*this)));
                    break;
            }
        });
    }
}

}  // namespace ZintraViewport

/*
 * Draws a frame hierarchy, seen from a camera frame, into a rectangle of the device's target.
 * Render walks the hierarchy for visuals and lights, converts them to raster meshes, draw items
 * and lights, and passes the scene to the device's GL renderer if there is one, or else to the
 * renderer kept for that frame. It does not clear the target; Clear is a separate call that comes
 * before it. Render and the two point transforms build their view through ViewOf, so they agree on
 * the same camera and settings.
 */
#include "rm/Viewport.h"

#include "SceneBuild.h"
#include "rm/Errors.h"
#include "rm/Shadow.h"

#include <cmath>
#include <unordered_map>

namespace rm {

using namespace detail;

namespace {

// The negated test turns away NaN as well as zero and negative values; isfinite adds infinity.
void CheckDistance(float v, const char* what) {
    if (!(v > 0) || !std::isfinite(v))
        Fail(err::BadValue, std::string("The ") + what + " must be a finite value above 0.");
}

// The fog comes from the frame given to Render, whereas Clear takes the background from the
// camera's scene. An unknown mode counts as linear.
rr::Fog FogOf(const Frame& root) {
    rr::Fog fog;
    fog.enabled = root.GetSceneFogEnable();
    switch (root.GetSceneFogMode()) {
        case FogMode::Exponential:
            fog.mode = rr::FogMode::Exponential;
            break;
        case FogMode::ExponentialSquared:
            fog.mode = rr::FogMode::ExponentialSquared;
            break;
        case FogMode::Linear:
        default:
            fog.mode = rr::FogMode::Linear;
            break;
    }
    Color c = root.GetSceneFogColor();
    fog.color = {ColorGetRed(c), ColorGetGreen(c), ColorGetBlue(c)};
    root.GetSceneFogParams(fog.start, fog.end, fog.density);
    return fog;
}

rr::Cull CullOf(CullMode mode) {
    switch (mode) {
        case CullMode::None:
            return rr::Cull::None;
        case CullMode::Clockwise:
            return rr::Cull::Clockwise;
        default:
            return rr::Cull::CounterClockwise;
    }
}

// A visual draws with the lower shade and fill of its quality and the
// device's, and lit only when both are lit.
rr::DrawState StateOf(int32_t visualQuality, int32_t deviceQuality, CullMode cull, bool zbuffer) {
    rr::DrawState s;
    // Taking the minimum works only while the quality constants rise with quality. The fill tests
    // below likewise need points, wireframe and solid in rising order.
    int32_t shade =
        std::min(visualQuality & quality::ShadeMask, deviceQuality & quality::ShadeMask);
    // Every shade other than flat is drawn as Gouraud.
    s.shade = shade == quality::ShadeFlat ? rr::Shade::Flat : rr::Shade::Gouraud;
    s.lighting = (visualQuality & quality::LightMask) == quality::LightOn &&
                 (deviceQuality & quality::LightMask) == quality::LightOn;
    int32_t fill = std::min(visualQuality & quality::FillMask, deviceQuality & quality::FillMask);
    s.fill = fill >= quality::FillSolid       ? rr::Fill::Solid
             : fill >= quality::FillWireframe ? rr::Fill::Wireframe
                                              : rr::Fill::Points;
    s.cull = CullOf(cull);
    s.zTest = s.zWrite = zbuffer;
    return s;
}

// Tells Render whether converted meshes need mip levels; only the two plain qualities do without.
bool UsesMips(TextureQuality q) {
    return q != TextureQuality::Nearest && q != TextureQuality::Linear;
}

rr::RenderSettings SettingsOf(const Device& device) {
    rr::RenderSettings s;
    const int32_t mode = device.GetRenderMode();
    s.blended = (mode & rendermode::BlendedTransparency) != 0;
    s.sorted = (mode & rendermode::SortedTransparency) != 0;
    s.localViewer = (mode & rendermode::ViewDependentSpecular) != 0;
    // The last word of a quality picks the filter within a level, and a leading Linear before Mip
    // blends between levels: LinearMipNearest is nearest within a level and linear across two. A
    // value not listed keeps the defaults of RenderSettings.
    switch (device.GetTextureQuality()) {
        case TextureQuality::Nearest:
            s.filter = rr::TextureFilter::Nearest, s.mip = rr::MipFilter::None;
            break;
        case TextureQuality::Linear:
            s.filter = rr::TextureFilter::Bilinear, s.mip = rr::MipFilter::None;
            break;
        case TextureQuality::MipNearest:
            s.filter = rr::TextureFilter::Nearest, s.mip = rr::MipFilter::Nearest;
            break;
        case TextureQuality::MipLinear:
            s.filter = rr::TextureFilter::Bilinear, s.mip = rr::MipFilter::Nearest;
            break;
        case TextureQuality::LinearMipNearest:
            s.filter = rr::TextureFilter::Nearest, s.mip = rr::MipFilter::Linear;
            break;
        case TextureQuality::LinearMipLinear:
            s.filter = rr::TextureFilter::Bilinear, s.mip = rr::MipFilter::Linear;
            break;
    }
    s.threads = device.GetRenderThreads();
    return s;
}

// The faces of a shadow's mesh that face its light. A closed mesh's shadow
// is covered once by them (and once more by the faces turned away), so a
// translucent shadow keeps one even shade.
std::vector<char> LitFaces(const MeshBuilder& mesh, const Matrix4& meshWorld, const Light& light,
                           const Matrix4& lightWorld) {
    const bool directional = light.GetType() == LightType::Directional;
    // Points are row vectors here, so row 3 holds the light's position and row 2 its z axis, the
    // way it shines. The axis is not normalized, since only the sign of the dot product counts
    // below.
    const Vector lightPos{lightWorld.m[3][0], lightWorld.m[3][1], lightWorld.m[3][2]};
    const Vector lightDir{lightWorld.m[2][0], lightWorld.m[2][1], lightWorld.m[2][2]};
    std::vector<Vector> world(mesh.Vertices().size());
    for (size_t i = 0; i < world.size(); ++i)
        world[i] = TransformPoint(mesh.Vertices()[i], meshWorld);
    // One flag per face, in the mesh's own order. Render passes the flags along with the flattened
    // mesh, so that mesh must keep the same face order.
    std::vector<char> keep(mesh.GetFaceCount(), 0);
    for (int32_t f = 0; f < mesh.GetFaceCount(); ++f) {
        const auto& corners = mesh.GetFace(f)->GetCorners();
        // Faces with fewer than three corners, or with a corner outside the vertex list, keep flag
        // 0 and cast nothing.
        if (corners.size() < 3) continue;
        bool inRange = true;
        for (const Corner& c : corners)
            inRange = inRange && c.vertex >= 0 && size_t(c.vertex) < world.size();
        if (!inRange) continue;
        const Vector a = world[corners[0].vertex];
        // Summing the cross products of a fan around the first corner gives a normal whose
        // direction also holds for concave faces. Its length is twice the area and does not matter
        // here.
        Vector n{};
        for (size_t i = 1; i + 1 < corners.size(); ++i)
            n = VectorAdd(n, VectorCrossProduct(VectorSubtract(world[corners[i].vertex], a),
                                                VectorSubtract(world[corners[i + 1].vertex], a)));
        // Positive when the face looks towards the light. For a light shining along (0, -1, 0) and
        // n of (0, 2, 0) this gives 2, so the face is kept; a face seen edge-on gives 0 and is
        // not.
        const float facing = directional ? -VectorDotProduct(n, lightDir)
                                         : VectorDotProduct(n, VectorSubtract(lightPos, a));
        keep[f] = facing > 0;
    }
    return keep;
}

}  // namespace

Viewport::Viewport(Device* device, Frame* camera, int32_t x, int32_t y, int32_t width,
                   int32_t height)
    : device_(device), camera_(camera), x_(x), y_(y), width_(width), height_(height) {
    if (!device) Fail(err::BadValue, "A viewport needs a device.");
    if (!camera) Fail(err::BadValue, "A viewport needs a camera frame.");
    // A size of zero is allowed; Render then draws nothing.
    if (width < 0 || height < 0) Fail(err::BadValue, "A viewport's size cannot be negative.");
}

void Viewport::SetCamera(Frame* camera) {
    if (!camera) Fail(err::BadValue, "A viewport needs a camera frame.");
    camera_ = camera;
}

void Viewport::SetProjection(ProjectionType type) {
    // The check needs RightHandOrthographic to stay the last enumerator; a type added after it
    // would be refused.
    if (int32_t(type) < 0 || int32_t(type) > int32_t(ProjectionType::RightHandOrthographic))
        Fail(err::BadValue, "Unknown projection type " + std::to_string(int32_t(type)) + ".");
    projection_ = type;
}

// Front and back are checked one at a time and not against each other, so a caller may set them in
// either order. Render returns without drawing when the resulting view is not valid.
void Viewport::SetFront(float front) {
    CheckDistance(front, "front clipping plane");
    front_ = front;
}

void Viewport::SetBack(float back) {
    CheckDistance(back, "back clipping plane");
    back_ = back;
}

void Viewport::SetField(float field) {
    CheckDistance(field, "field");
    field_ = field;
}

rr::View detail::ViewOf(const Viewport& vp) {
    rr::View v;
    v.viewport = {vp.GetX(), vp.GetY(), vp.GetWidth(), vp.GetHeight()};
    // Converted by number, so both projection enums must list their values in the same order.
    v.projection = rr::Projection(int32_t(vp.GetProjection()));
    v.front = vp.GetFront();
    v.back = vp.GetBack();
    v.field = vp.GetField();
    v.camera = ToRaster(vp.GetCamera()->GetWorldTransform());
    return v;
}

void Viewport::Clear(int32_t flags) {
    unsigned what = 0;
    if (flags & clear::Target) what |= rr::ClearTarget;
    if (flags & clear::ZBuffer) what |= rr::ClearZBuffer;
    if (!what) return;
    Color bg = camera_->GetScene()->GetSceneBackground();
    // Components are rounded to the nearest step: 0.5 * 255 is 127.5 and becomes 128.
    uint32_t pixel = rr::PackRGB(uint8_t(std::lround(ColorGetRed(bg) * 255)),
                                 uint8_t(std::lround(ColorGetGreen(bg) * 255)),
                                 uint8_t(std::lround(ColorGetBlue(bg) * 255)));
    device_->State().target.Clear({x_, y_, width_, height_}, what, pixel);
}

void Viewport::Render(Frame* frame) {
    if (!frame) Fail(err::BadValue, "No frame was given to render.");
    const rr::View view = ViewOf(*this);
    if (!view.IsValid() || width_ <= 0 || height_ <= 0) return;
    DeviceState& ds = device_->State();
    Device& dev = *device_;
    SharedCopies& copies = Copies();
    // Held until Render returns, because the draw items point at meshes in the shared copies right
    // through the draw call.
    const std::lock_guard hold(copies.lock);
    // Both sweeps and the reset run before the first item is made, while nothing in this render
    // points into these stores.
    copies.converted.Sweep();
    copies.textures.Sweep();
    ds.meshes.Reset();
    const bool mips = UsesMips(dev.GetTextureQuality());

    SceneWalk walk;
    walk.Walk(frame, enable::Render, true);
    std::vector<rr::Light> lights;
    lights.reserve(walk.lights.size());
    for (const auto& l : walk.lights) lights.push_back(LightToRaster(*l.light, l.world));

    const Vector eye = camera_->GetPosition(nullptr);
    // A mesh that appears several times in the hierarchy is fetched once per render; its items
    // share the raster mesh and differ in world matrix and state.
    std::unordered_map<const MeshBuilder*, const rr::Mesh*> converted;
    std::vector<rr::DrawItem> items;
    items.reserve(walk.visuals.size());
    std::vector<com::Ref<MeshBuilder>> projected;  // shadow meshes, alive for the render
    for (const auto& inst : walk.visuals) {
        rr::DrawItem item;
        if (auto* mesh = dynamic_cast<MeshBuilder*>(inst.visual)) {
            auto [it, added] = converted.try_emplace(mesh, nullptr);
            if (added) it->second = &copies.converted.Get(*mesh, copies.textures, mips);
            item.mesh = it->second;
            item.world = ToRaster(inst.world);
            item.state =
                StateOf(mesh->GetQuality(), dev.GetQuality(), dev.GetCullMode(), inst.zbuffer);
        } else if (auto* shadow = dynamic_cast<Shadow*>(inst.visual)) {
            // The shadow falls from the light's place in this hierarchy; a
            // light that is not in it casts none.
            const Light* light = shadow->GetLight().Get();
            const LightInstance* li = nullptr;
            for (const auto& l : walk.lights)
                if (l.light == light) {
                    li = &l;
                    break;
                }
            if (!li) continue;
            // Project returns world coordinates, so item.world is left unset for a shadow.
            auto flat = shadow->Project(inst.world, li->world);
            if (flat->GetVertexCount() == 0) continue;
            // Lift it off the plane towards the eye, so that it wins the
            // depth test against the surface it lies on.
            Vector n = flat->GetNormalCount() > 0 ? flat->GetNormal(0) : Vector{};
            Vector p0 = flat->GetVertex(0);
            // The plane's normal may point away from the eye. Without the flip the lift would push
            // the shadow behind its surface.
            if (VectorDotProduct(VectorSubtract(eye, p0), n) < 0) n = VectorScale(n, -1);
            for (int32_t i = 0; i < flat->GetVertexCount(); ++i) {
                Vector p = flat->GetVertex(i);
                // The lift grows with distance, as depth values get coarser further away: 0.05 at
                // 50 units from the eye, and never less than 0.001.
                float lift = 1e-3f * std::max(1.0f, VectorModulus(VectorSubtract(eye, p)));
                p = VectorAdd(p, VectorScale(n, lift));
                flat->SetVertex(i, p.x, p.y, p.z);
            }
            auto keep = LitFaces(*shadow->GetMesh(), inst.world, *light, li->world);
            rr::Mesh& m = ds.meshes.Next();
            // The flags drop the faces turned away from the light; with them, a translucent shadow
            // would be blended twice.
            ConvertMesh(*flat, m, nullptr, false, &keep);
            projected.push_back(flat);
            item.mesh = &m;
            // No culling, since a flattened face can wind either way as seen from the eye.
            item.state =
                StateOf(flat->GetQuality(), dev.GetQuality(), CullMode::None, inst.zbuffer);
        }
        items.push_back(item);
    }
    rr::Scene scene;
    // The scene only borrows these arrays, so items and lights must not grow or go away before the
    // draw returns.
    scene.items = items.data();
    scene.itemCount = items.size();
    scene.lights = lights.data();
    scene.lightCount = lights.size();
    scene.fog = FogOf(*frame);
    if (ds.gl) {
        try {
            ds.gl->Render(ds.target, view, scene, SettingsOf(dev));
        } catch (const std::runtime_error& e) {
            // Passes the renderer's own message on under the error code that callers of this
            // library expect for a failed device.
            Fail(err::DeviceFailed, e.what());
        }
        return;
    }
    ds.renderers.For(frame).Render(ds.target, view, scene, SettingsOf(dev));
}

// The view is built anew on each call, so the result follows camera and setting changes made since
// the last Render.
Vector4 Viewport::Transform(const Vector& world) const {
    rr::Vec4 s = ViewOf(*this).Transform(ToRaster(world));
    return {s.x, s.y, s.z, s.w};
}

Vector Viewport::InverseTransform(const Vector4& screen) const {
    return FromRaster(ViewOf(*this).InverseTransform({screen.x, screen.y, screen.z, screen.w}));
}

}  // namespace rm

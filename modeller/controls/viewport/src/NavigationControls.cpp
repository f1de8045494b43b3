// The on-screen navigation controls: their meshes, numbered for picking and
// sized for the control's pixel size and projection.
#include "ViewportInternal.h"

#include <meshedit/modPrimitiveCreation.h>
#include <ztrcommon/Twips.h>

namespace ZintraViewport {

namespace {

// One vertex of a flat plate, in units that flat later scales by k.
struct Corner {
    float x, y, z;
};

// Packs the channels into one colour and hands it on as the signed 32-bit integer that SetColor is
// given here.
int32_t Rgba(float r, float g, float b, float a) {
    return int32_t(rm::CreateColorRGBA(r, g, b, a));
}

}  // namespace

// Discards the old controls and builds them anew from the current size, projection, view
// orientation and the three NavControl switches. A change to one of these shows in the meshes only
// after another call. The pieces are built around the frame's origin; PlaceNavigationControls puts
// the frame into its corner.
void Viewport::BuildNavigationControls() {
    InViewport([&] {
        ZintraSG::ZintraSceneGraph& sg = Need(w_->SceneGraph);
        const int32_t grey = Rgba(0.75f, 0.75f, 0.75f, 0.99f);
        const int32_t plate = Rgba(0.75f, 0.725f, 0.675f, 0.85f);
        auto greyMaterial = sg.CreateMaterial(0);
        greyMaterial->SetEmissive(0.1875f, 0.1875f, 0.1875f);
        auto plateMaterial = sg.CreateMaterial(0);
        plateMaterial->SetEmissive(0.18f, 0.17f, 0.15f);

        // The old groups are replaced before the size is checked, so a control without size ends
        // with two empty groups rather than with stale pieces.
        w_->NavControlFrame = com::Nothing;
        w_->NavControlScene = com::Nothing;
        w_->NavControlScene = sg.CreateGroup(com::Nothing);
        w_->NavControlFrame = sg.CreateGroup(w_->NavControlScene);

        const int w = ztrcommon::RoundPixels(w_->Wpx_), h = ztrcommon::RoundPixels(w_->Hpx_);
        // The longer side sets the scale. PlaceNavigationControls picks the same side for its own
        // factor in perspective.
        const int L = w < h ? h : w;
        // A control without size has nothing to size the pieces for.
        if (L <= 0) {
            w_->navScale_ = 0;
            return;
        }
        float k;
        if (w_->ProjectionType_ == 0) {
            // With a longer side of 800 pixels k is 0.75, so a plate edge of 0.1 becomes 0.075.
            k = 600.0f / float(L);
        } else {
            // Outside perspective the scale also follows the field of view: a field of 2 and a
            // longer side of 600 give 5 * 0.5 = 2.5. The pieces therefore have to be rebuilt when
            // the field changes.
            k = 2.5f * w_->FieldOfView_;
            k = (300.0f / float(L)) * k;
        }
        w_->navScale_ = k;
        const bool perspective = w_->ProjectionType_ == 0;
        // Splits the standard views into two groups. Outside perspective the plates lie beyond the
        // arrows as seen from the view's camera, so front, top and right need the opposite sides
        // and corner order from rear, bottom and left.
        const bool frontGroup = w_->ViewOrientation == ztrFrontView ||
                                w_->ViewOrientation == ztrTopView ||
                                w_->ViewOrientation == ztrRightView;

        // Makes one plate from a single face, tags it with its pick number and adds it to the
        // frame. The order of the corners decides which way the face points, so the mirrored
        // plates below list theirs in reverse.
        auto flat = [&](std::initializer_list<Corner> corners, int32_t number) {
            auto mesh = sg.CreateObject();
            com::Ref<ZintraSG::ZintraFace2> face;
            mesh->CreateFace(face);
            for (const Corner& c : corners) face->AddPoint(c.x, c.y, c.z);
            mesh->SetColor(plate);
            mesh->SetMaterial(plateMaterial);
            mesh->SetAppData(number);
            mesh->Resize(k, k, k);
            w_->NavControlFrame->AddObject(mesh);
        };

        if (w_->NavControlPrimary_) {
            // The primitives are made on first use and kept in w_ for later rebuilds; only the
            // objects wrapped round them are resized with k.
            if (!w_->NavControlShaft) {
                w_->NavControlShaft = modPrimitiveCreation::CreateCylinder(sg, 2, 8, 100);
                w_->NavControlHead = modPrimitiveCreation::CreateCylinder(sg, 2, 8, 20);
                w_->NavControlBall = modPrimitiveCreation::CreateSphere(sg, 8, 16);
            }
            // A missing primitive leaves an empty piece.
            ObjectRef head = sg.CreateObject();
            // The add has a block of its own, so that a failure here does not skip the colouring
            // and sizing that follow.
            com::ResumeNext([&] { head->AddObject(w_->NavControlHead); });
            com::ResumeNext([&] {
                head->SetColor(grey);
                head->SetMaterial(greyMaterial);
                head->Resize(0.018f, 0.015f, 0.018f);
                // The shift comes after the head's own sizing and before the scaling by k, so the
                // offset grows and shrinks with the piece: at k = 0.75 it ends as 0.04275.
                head->Translate(0, 0.057f, 0);
                head->Resize(k, k, k);
            });
            ObjectRef shaft = sg.CreateObject();
            com::ResumeNext([&] {
                shaft->AddObject(w_->NavControlShaft);
                shaft->Resize(0.0125f, 0.1f, 0.0125f);
                shaft->Resize(k, k, k);
            });
            // The arrow runs along its local y axis, which SetOrientation turns onto up; up
            // therefore names the axis drawn, in the order x, y, z. The position is multiplied by
            // k here because it belongs to the group, which the resizing of the meshes does not
            // reach.
            struct Axis {
                ZintraSG::ZGXVector dir, up, pos;
                int32_t number;
                float r, g, b;
            } axes[3] = {
                {{0, 0, 1}, {1, 0, 0}, {0.05f * k, 0, 0}, 1, 0.75f, 0.25f, 0.25f},
                {{0, 0, 1}, {0, 1, 0}, {0, 0.05f * k, 0}, 2, 0.25f, 0.75f, 0.25f},
                {{0, 1, 0}, {0, 0, 1}, {0, 0, 0.05f * k}, 3, 0.25f, 0.25f, 0.75f},
            };
            for (const Axis& a : axes) {
                GroupRef g = sg.CreateGroup(w_->NavControlFrame);
                g->SetOrientation(w_->NavControlFrame, a.dir.x, a.dir.Y, a.dir.Z, a.up.x, a.up.Y,
                                  a.up.Z);
                g->SetPosition(w_->NavControlFrame, a.pos.x, a.pos.Y, a.pos.Z);
                // The same shaft and head serve all three axes. Outside perspective the number is
                // 0, and the plates carry the pick number 5 instead.
                AddNavigationAxis(g, shaft, head, perspective ? a.number : 0, a.r, a.g, a.b);
            }
            com::ResumeNext([&] {
                ObjectRef ball = sg.CreateObject();
                ball->AddObject(w_->NavControlBall);
                ball->SetColor(grey);
                ball->SetMaterial(greyMaterial);
                ball->Resize(0.022f, 0.022f, 0.022f);
                ball->Resize(k, k, k);
                if (perspective) ball->SetAppData(9);
                w_->NavControlFrame->AddObject(ball);
            });
            // The plate in the xz plane sits 0.004 off the origin, on the side away from the
            // viewer in top and bottom views.
            if (perspective || frontGroup)
                flat({{0, -0.004f, 0},
                      {0, -0.004f, 0.1f},
                      {0.1f, -0.004f, 0.1f},
                      {0.1f, -0.004f, 0}},
                     perspective ? 4 : 5);
            else
                flat({{0.1f, 0.004f, 0}, {0.1f, 0.004f, 0.1f}, {0, 0.004f, 0.1f}, {0, 0.004f, 0}},
                     5);
            if (perspective)
                flat({{0, 0, 0}, {0, 0.1f, 0}, {0, 0, 0.1f}}, 6);
            else if (frontGroup)
                flat({{-0.1f, 0, 0}, {-0.1f, 0.1f, 0}, {-0.1f, 0.1f, 0.1f}, {-0.1f, 0, 0.1f}}, 5);
            else
                flat({{0.1f, 0, 0.1f}, {0.1f, 0.1f, 0.1f}, {0.1f, 0.1f, 0}, {0.1f, 0, 0}}, 5);
            // The third plate, across the z axis, completes the set outside perspective. All three
            // have number 5 there, so the same number is found whichever plate faces the view.
            if (w_->ProjectionType_ == 1) {
                if (frontGroup)
                    flat({{0, 0, 0.1f}, {0, 0.1f, 0.1f}, {0.1f, 0.1f, 0.1f}, {0.1f, 0, 0.1f}}, 5);
                else
                    flat({{0.1f, 0, -0.1f}, {0.1f, 0.1f, -0.1f}, {0, 0.1f, -0.1f}, {0, 0, -0.1f}},
                         5);
            }
        }
        if (w_->NavControlGlide_ && perspective) {
            // The strip starts 0.01 past the primary plate's edge at 0.1, or at the origin when
            // there is no primary control.
            const float o = w_->NavControlPrimary_ ? 0.11f : 0;
            flat({{o, -0.004f, 0},
                  {o, -0.004f, 0.1f},
                  {o + 0.04f, -0.004f, 0.1f},
                  {o + 0.04f, -0.004f, 0}},
                 7);
        }
        if (w_->NavControlAdvance_) {
            float o = w_->NavControlPrimary_ ? 0.11f : 0;
            // Leaves room for the 0.04 wide glide strip and a gap of 0.01. With both other
            // controls on, this strip runs from 0.16 to 0.2.
            if (w_->NavControlGlide_ && perspective) o = o + 0.05f;
            const int32_t number = perspective ? 8 : 10;
            // Each branch lays the strip in the plane that its view looks at squarely; the last
            // one serves the rear view and any value not named above.
            if (perspective || w_->ViewOrientation == ztrTopView)
                flat({{o, -0.004f, 0},
                      {o, -0.004f, 0.1f},
                      {o + 0.04f, -0.004f, 0.1f},
                      {o + 0.04f, -0.004f, 0}},
                     number);
            else if (w_->ViewOrientation == ztrBottomView)
                flat({{o + 0.04f, 0.004f, 0},
                      {o + 0.04f, 0.004f, 0.1f},
                      {o, 0.004f, 0.1f},
                      {o, 0.004f, 0}},
                     number);
            else if (w_->ViewOrientation == ztrRightView)
                flat({{-0.004f, 0.1f, o},
                      {-0.004f, 0.1f, o + 0.04f},
                      {-0.004f, 0, o + 0.04f},
                      {-0.004f, 0, o}},
                     number);
            else if (w_->ViewOrientation == ztrLeftView)
                flat({{0.004f, 0, o},
                      {0.004f, 0, o + 0.04f},
                      {0.004f, 0.1f, o + 0.04f},
                      {0.004f, 0.1f, o}},
                     number);
            else if (w_->ViewOrientation == ztrFrontView)
                flat({{o, 0, -0.004f},
                      {o, 0.1f, -0.004f},
                      {o + 0.04f, 0.1f, -0.004f},
                      {o + 0.04f, 0, -0.004f}},
                     number);
            else
                flat({{o + 0.04f, 0, 0.004f},
                      {o + 0.04f, 0.1f, 0.004f},
                      {o, 0.1f, 0.004f},
                      {o, 0, 0.004f}},
                     number);
        }
    });
}

// Colours the shaft, wraps it in a numbered piece and adds that piece and the head to the axis
// group. The number goes on the wrapper because the shaft is shared between the axes; the head
// gets no number here. The caller's shaft keeps the colour and material of the latest call.
void Viewport::AddNavigationAxis(const GroupRef& group, const ObjectRef& shaft,
                                 const ObjectRef& head, int32_t number, float red, float green,
                                 float blue) {
    InViewport([&] {
        auto material = Need(w_->SceneGraph).CreateMaterial(0);
        // A quarter of the colour is emissive: 0.75 gives 0.1875, the value the grey pieces use,
        // and 0.25 gives 0.0625.
        material->SetEmissive(red / 4, green / 4, blue / 4);
        const int32_t color = Rgba(red, green, blue, 0.99f);
        shaft->SetColor(color);
        shaft->SetMaterial(material);
        ObjectRef piece = w_->SceneGraph->CreateObject();
        piece->AddObject(shaft);
        piece->SetAppData(number);
        group->AddObject(piece);
        group->AddObject(head);
    });
}

}  // namespace ZintraViewport

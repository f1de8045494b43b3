// Grid and edit-aid settings. The grid object only marks its rebuilds; the
// render applies them once. In a perspective view the navigation centre
// follows the centre of the bottom plane.
#include "EditportInternal.h"

namespace ZintraEditport {

template <class T>
void Editport::SetGridPlain(T& field, T v, void (clsScale::*let)(T), const char* name) {
    InEditport([&] {
        if (clsScale_) (clsScale_.get()->*let)(v);
    });
    field = v;
    InEditport([&] { Changed(name); });
}

void Editport::SetGridBottomInterval(float v) {
    SetGridPlain(GridBottomInterval_, v, &clsScale::SetGridBottomInterval, "GridBottomInterval");
}
void Editport::SetGridBackInterval(float v) {
    SetGridPlain(GridBackInterval_, v, &clsScale::SetGridBackInterval, "GridBackInterval");
}
void Editport::SetGridLeftInterval(float v) {
    SetGridPlain(GridLeftInterval_, v, &clsScale::SetGridLeftInterval, "GridLeftInterval");
}
void Editport::SetGridStyle(int32_t v) {
    SetGridPlain(GridStyle_, v, &clsScale::SetGridStyle, "GridStyle");
}
void Editport::SetGridBottomEnable(bool v) {
    SetGridPlain(GridBottomEnable_, v, &clsScale::SetGridBottomEnable, "GridBottomEnable");
}
void Editport::SetGridLeftEnable(bool v) {
    SetGridPlain(GridLeftEnable_, v, &clsScale::SetGridLeftEnable, "GridLeftEnable");
}
void Editport::SetGridBackEnable(bool v) {
    SetGridPlain(GridBackEnable_, v, &clsScale::SetGridBackEnable, "GridBackEnable");
}

void Editport::SetDeformToolRange(float v) {
    DeformToolRange_ = v;
    InEditport([&] { Changed("DeformToolRange"); });
}
void Editport::SetBoundingBox(bool v) {
    BoundingBox_ = v;
    InEditport([&] { Changed("BoundingBox"); });
}
void Editport::SetShadows(bool v) {
    Shadows_ = v;
    InEditport([&] { Changed("Shadows"); });
}

void Editport::SetGridSize(float v) {
    InEditport([&] {
        if (IsPerspective(ProjectionType())) {
            V().SetSceneOriginX(GridOriginX_ + v / 2.0f);
            V().SetSceneOriginY(GridOriginY_);
            V().SetSceneOriginZ(GridOriginZ_ + v / 2.0f);
        }
    });
    InEditport([&] {
        if (clsScale_) clsScale_->SetGridSize(v);
    });
    GridSize_ = v;
    InEditport([&] { Changed("GridSize"); });
}

void Editport::SetGridOrigin(float& field, float v, int axis, const char* name) {
    InEditport([&] {
        if (!IsPerspective(ProjectionType())) return;
        if (axis == 0) V().SetSceneOriginX(v + GridSize_ / 2.0f);
        if (axis == 1) V().SetSceneOriginY(v);
        if (axis == 2) V().SetSceneOriginZ(v + GridSize_ / 2.0f);
    });
    InEditport([&] {
        if (!clsScale_) return;
        if (axis == 0) clsScale_->SetGridOriginX(v);
        if (axis == 1) clsScale_->SetGridOriginY(v);
        if (axis == 2) clsScale_->SetGridOriginZ(v);
    });
    field = v;
    InEditport([&] { Changed(name); });
}

void Editport::SetGridOriginX(float v) {
    SetGridOrigin(GridOriginX_, v, 0, "GridOriginX");
}
void Editport::SetGridOriginY(float v) {
    SetGridOrigin(GridOriginY_, v, 1, "GridOriginY");
}
void Editport::SetGridOriginZ(float v) {
    SetGridOrigin(GridOriginZ_, v, 2, "GridOriginZ");
}

void Editport::SetGridTextureFile(std::string& field, const std::string& v, int plane,
                                  const char* name) {
    // A file that does not load is no error: the plane goes plain and the
    // name is kept.
    InEditport([&] {
        if (!clsScale_) return;
        TextureRef texture = LoadHostTexture(v);
        if (plane == 0) clsScale_->SetGridBottomTexture(texture);
        if (plane == 1) clsScale_->SetGridLeftTexture(texture);
        if (plane == 2) clsScale_->SetGridBackTexture(texture);
    });
    field = v;
    InEditport([&] { Changed(name); });
}

void Editport::SetGridBottomTextureFile(const std::string& v) {
    SetGridTextureFile(GridBottomTextureFile_, v, 0, "GridBottomTextureFile");
}
void Editport::SetGridLeftTextureFile(const std::string& v) {
    SetGridTextureFile(GridLeftTextureFile_, v, 1, "GridLeftTextureFile");
}
void Editport::SetGridBackTextureFile(const std::string& v) {
    SetGridTextureFile(GridBackTextureFile_, v, 2, "GridBackTextureFile");
}

void Editport::SetGridEnable(bool v) {
    GridEnable_ = v;
    InEditport([&] {
        if (!clsScale_) return;
        bool bottom = false, left = false, back = false;
        if (v && IsPerspective(ProjectionType())) {
            bottom = GridBottomEnable_;
            left = GridLeftEnable_;
            back = GridBackEnable_;
        } else if (v) {
            switch (Orientation_) {
                case ztrFrontView:
                case ztrRearView:
                    back = true;
                    break;
                case ztrRightView:
                case ztrLeftView:
                    left = true;
                    break;
                default:
                    bottom = true;
                    break;
            }
        }
        // Only a switch that changes marks a rebuild.
        if (clsScale_->GridBackEnable() != back) clsScale_->SetGridBackEnable(back);
        if (clsScale_->GridLeftEnable() != left) clsScale_->SetGridLeftEnable(left);
        if (clsScale_->GridBottomEnable() != bottom) clsScale_->SetGridBottomEnable(bottom);
    });
    InEditport([&] { Changed("GridEnable"); });
}

void Editport::SetAxisEnable(bool v) {
    AxisEnable_ = v;
    InEditport([&] {
        if (!blnRealUserMode() || !AxisFrame || !OverlayFrame) return;
        GroupRef parent = AxisFrame->GetParent();
        if (!parent && v)
            Need(OverlayFrame).AddChild(AxisFrame);
        else if (parent && !v)
            Need(OverlayFrame).DeleteChild(AxisFrame);
    });
    InEditport([&] { Changed("AxisEnable"); });
}

}  // namespace ZintraEditport

// The rectangle of an area selection, shown while the button is held.
#include "EditportInternal.h"

#include <ztrcontrols/Twips.h>

namespace ZintraEditport {

// A wire quad just behind the front clipping plane, rendered once through
// this view only and taken out of the scene again at once.
void Editport::DrawAreaRectangle(float X, float Y) {
    const float left = std::min(sngMouseDownX, X), right = std::max(sngMouseDownX, X);
    const float top = std::min(sngMouseDownY, Y), bottom = std::max(sngMouseDownY, Y);
    const float tpp = float(ztrcontrols::kTwips.twipsPerPixel);
    std::vector<ZGXVector> corners(4);
    const float at[4][2] = {{left, top}, {right, top}, {right, bottom}, {left, bottom}};
    InEditport([&] {
        for (int i = 0; i < 4; ++i)
            V().ViewportInverseTransform(1.0f, at[i][0] / tpp, at[i][1] / tpp, 0.0001f,
                                         corners[i].x, corners[i].Y, corners[i].Z);
    });
    InEditport([&] {
        ObjectRef mesh = Need(csZGX_).CreateObject();
        com::Ref<ZintraSG::ZintraFaceArray> faces;
        mesh->AddFaces(4, corners, 0, {}, {4, 0, 1, 2, 3, 0}, faces);
        mesh->SetQuality(64);
        GroupRef scene = Scene();
        Need(scene).AddObject(mesh);
        V().RenderSceneCorrectTranslucency();
        scene->DeleteObject(mesh);
    });
}

}  // namespace ZintraEditport

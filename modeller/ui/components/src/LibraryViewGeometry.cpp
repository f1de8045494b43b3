#include "components/LibraryViewGeometry.h"

#include "components/SectionLayout.h"

#include <meshedit/GeometryTrap.h>
#include <meshedit/modBounding.h>

#include <cmath>
#include <numbers>
#include <vector>

namespace components {

namespace {

constexpr float kPreviewRadius = 0.45f;
constexpr float kTilt = float(-0.05 * 2 * std::numbers::pi);
constexpr int32_t kPreviewKind = 15;
// Direct3D colour: white with alpha 0.
constexpr int32_t kInvisibleWhite = 0x00FFFFFF;
constexpr float kDragDistance = 100;

}  // namespace

ZintraSG::ZGXVector LibraryCell(int32_t k) {
    return {float(k % kItemsPerRow - 1), -float(k / kItemsPerRow), 0};
}

double LibraryCameraY(int32_t scroll, int32_t rows) {
    return -double(scroll) - (double(rows) - 1) / 2;
}

float LibraryFieldOfView(bool scrollBar, float width, float height) {
    float f = scrollBar ? 1.5f : 1.6f;
    if (width < height) f = height / width * 1.01f * f;
    return f;
}

std::string LibraryDragTag(int32_t button, int32_t id) {
    return std::to_string(button) + "1" + "1" + std::to_string(id);
}

bool ArmsLibraryDrag(int32_t button, int32_t shift, bool selected) {
    return button == 1 && shift == 0 && selected;
}

bool StartsLibraryDrag(float downX, float downY, float x, float y) {
    return std::fabs(x - downX) > kDragDistance || std::fabs(y - downY) > kDragDistance;
}

void BuildLibraryPreview(const com::Ref<ZintraSG::ZintraObject2>& mesh,
                         const com::Ref<ZintraSG::ZintraGroup2>& group, int32_t appData) {
    auto& sg = meshedit::SharedSceneGraph();
    group->AddRotation(ZintraSG::ZGXCombineBefore, 1, 0, 0, kTilt);
    group->AddRotation(ZintraSG::ZGXCombineBefore, 0, 1, 0, kTilt);
    ZintraSG::ZGXBox box{};
    mesh->GetBox(box);
    mesh->Translate(-(box.Min.x + box.Max.x) / 2, -(box.Min.Y + box.Max.Y) / 2,
                    -(box.Min.Z + box.Max.Z) / 2);
    int32_t count = mesh->GetPointCount();
    std::vector<ZintraSG::ZGXVector> points;
    if (count > 0) mesh->GetPoints(0, count, points);
    float farthest = 0;
    for (const auto& p : points) farthest = std::max(farthest, sg.VectorModulus(p));
    if (farthest > 0) {
        const float scale = kPreviewRadius / farthest;
        mesh->Resize(scale, scale, scale);
    }
    mesh->GetBox(box);
    auto outline = modBounding::CreateBoxMesh(sg, box);
    outline->SetColor(kInvisibleWhite);
    mesh->AddObject(outline);
    mesh->SetAppData(appData * 100 + kPreviewKind);
    group->AddObject(mesh);
}

}  // namespace components

/*
 * Lays out the small previews of a library's items in a grid and works out the camera, field of
 * view and drag rules that go with it. SyncLibraryPreviews matches the view's groups to the
 * library's by application data, builds what is new and then arranges everything. Children whose
 * application data is 0 are not previews, and the functions here pass over them.
 */
#include "components/LibraryViewGeometry.h"

#include "components/SectionLayout.h"

#include <ZintraSG/ResultArrays.h>
#include <ZintraSG/ZintraSceneGraph.h>
#include <meshedit/GeometryTrap.h>
#include <meshedit/modBounding.h>

#include <cmath>
#include <numbers>
#include <unordered_set>
#include <vector>

namespace components {

namespace {

// Less than half a cell, so neighbouring previews one unit apart do not touch.
constexpr float kPreviewRadius = 0.45f;
constexpr float kTilt = float(-0.05 * 2 * std::numbers::pi);
constexpr int32_t kPreviewKind = 15;
// Direct3D colour: white with alpha 0.
constexpr int32_t kInvisibleWhite = 0x00FFFFFF;
constexpr float kDragDistance = 100;

using GroupRef = com::Ref<ZintraSG::ZintraGroup2>;

// The application data of the children, for lookups by key.
std::unordered_set<int32_t> KeysOf(const com::Ref<ZintraSG::ZintraGroupArray>& children) {
    std::unordered_set<int32_t> keys;
    for (int32_t i = 0; i < children->GetSize(); ++i)
        keys.insert(children->GetElement(i)->GetAppData());
    return keys;
}

}  // namespace

// Cells are one unit apart, the first column at x = -1 and rows going down: k = 0 gives (-1, 0)
// and k = kItemsPerRow gives (-1, -1).
ZintraSG::ZGXVector LibraryCell(int32_t k) {
    return {float(k % kItemsPerRow - 1), -float(k / kItemsPerRow), 0};
}

// Looks at the middle of the visible rows: scroll 2 with 3 rows shows rows 2 to 4 and gives -2 - 1
// = -3.
double LibraryCameraY(int32_t scroll, int32_t rows) {
    return -double(scroll) - (double(rows) - 1) / 2;
}

// A view taller than wide is widened by its proportion and one percent more: 1000 by 2000 without
// a scroll bar gives 2 * 1.01 * 1.6 = 3.232.
float LibraryFieldOfView(bool scrollBar, float width, float height) {
    float f = scrollBar ? 1.5f : 1.6f;
    if (width < height) f = height / width * 1.01f * f;
    return f;
}

// Button 1 and id 42 give "11142".
std::string LibraryDragTag(int32_t button, int32_t id) {
    return std::to_string(button) + "1" + "1" + std::to_string(id);
}

bool ArmsLibraryDrag(int32_t button, int32_t shift, bool selected) {
    return button == 1 && shift == 0 && selected;
}

// Either direction is enough, and a move of exactly kDragDistance does not count yet.
bool StartsLibraryDrag(float downX, float downY, float x, float y) {
    return std::fabs(x - downX) > kDragDistance || std::fabs(y - downY) > kDragDistance;
}

// Changes the mesh it is given: centres it on the origin, scales it to kPreviewRadius and hangs it
// into the tilted group.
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
    // A mesh without points, or with all of them at the centre, keeps its size, which avoids a
    // division by zero.
    if (farthest > 0) {
        const float scale = kPreviewRadius / farthest;
        mesh->Resize(scale, scale, scale);
    }
    // Measured again, because the centring and scaling have changed the box.
    mesh->GetBox(box);
    auto outline = modBounding::CreateBoxMesh(sg, box);
    outline->SetColor(kInvisibleWhite);
    mesh->AddObject(outline);
    // Key 1210 gives 121015, so dividing by 100 leads back to the item's key.
    mesh->SetAppData(appData * 100 + kPreviewKind);
    group->AddObject(mesh);
}

// Returns only the number of previews built; removals are not subtracted, so the caller keeps
// count of those itself.
int32_t SyncLibraryPreviews(const GroupRef& viewRoot, const GroupRef& libraryRoot,
                            const CollectItemMeshes& collect) {
    auto shown = viewRoot->GetChildren();
    auto items = libraryRoot->GetChildren();
    const auto itemKeys = KeysOf(items);
    // Every key shown after the removals is an item's.
    const auto shownKeys = KeysOf(shown);
    for (int32_t i = 0; i < shown->GetSize();) {
        const GroupRef child = shown->GetElement(i);
        const int32_t key = child->GetAppData();
        if (key != 0 && !itemKeys.count(key))
            viewRoot->DeleteChild(child);  // the later ones move up
        else
            ++i;
    }
    int32_t built = 0;
    for (int32_t i = 0; i < items->GetSize(); ++i) {
        const GroupRef item = items->GetElement(i);
        const int32_t key = item->GetAppData();
        if (shownKeys.count(key)) continue;
        auto mesh = collect(item);
        // An item without faces gets no preview and is tried again on the next call.
        if (!mesh || mesh->GetFaceCount() <= 0) continue;
        auto group = meshedit::SharedSceneGraph().CreateGroup(viewRoot);
        group->SetAppData(key);
        BuildLibraryPreview(mesh, group, key);
        ++built;
    }
    ArrangeLibraryPreviews(viewRoot);
    return built;
}

void ArrangeLibraryPreviews(const GroupRef& viewRoot) {
    auto children = viewRoot->GetChildren();
    int32_t k = 0;
    for (int32_t i = 0; i < children->GetSize(); ++i) {
        const GroupRef child = children->GetElement(i);
        if (child->GetAppData() == 0) continue;
        // k moves on only for previews, so the children passed over leave no gap in the grid.
        const auto cell = LibraryCell(k++);
        child->SetPosition(viewRoot, cell.x, cell.Y, cell.Z);
    }
}

void ShowLibraryRows(const GroupRef& viewRoot, int32_t topRow, int32_t rows) {
    constexpr int32_t kShown = 3, kHidden = 0;  // render and pick, or neither
    auto children = viewRoot->GetChildren();
    int32_t k = 0;
    for (int32_t i = 0; i < children->GetSize(); ++i) {
        const GroupRef child = children->GetElement(i);
        if (child->GetAppData() == 0) continue;
        const int32_t row = k++ / kItemsPerRow;
        // One row more on either side stays enabled: top row 2 with 3 rows enables rows 1 to 5.
        const bool shown = row >= topRow - 1 && row <= topRow + rows;
        auto objects = child->GetObjects();
        for (int32_t o = 0; o < objects->GetSize(); ++o)
            objects->GetElement(o)->Enable(shown ? kShown : kHidden);
    }
}

}  // namespace components

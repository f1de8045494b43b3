#include "formats/ExportMeshes.h"

#include <ZintraSG/ZintraGroup2.h>
#include <com/Error.h>
#include <dao/Dao.h>
#include <meshedit/GeometryTrap.h>
#include <meshedit/modTransform.h>
#include <plugmesh/modRMFace.h>
#include <scene/HierarchyTree.h>
#include <scene/RecordKeys.h>
#include <scene/SceneObjects.h>
#include <scene/clsMeshBuilder.h>
#include <scene/clsSceneDataBase.h>
#include <win/Prompt.h>

#include <algorithm>
#include <array>

namespace formats::ExportMeshes {

namespace {

constexpr int32_t kPlainMesh = 11;

// A name that would not stand as one word on its line.
bool SplitsLine(const std::string& name) {
    return std::any_of(name.begin(), name.end(),
                       [](unsigned char c) { return c <= ' ' || c == 0x7F; });
}

}  // namespace

bool DistinctCorners(const std::vector<ZintraSG::ZGXVector>& points, int32_t a, int32_t b,
                     int32_t c) {
    const auto at = [&](int32_t i) -> const ZintraSG::ZGXVector* {
        return i >= 0 && size_t(i) < points.size() ? &points[size_t(i)] : nullptr;
    };
    const auto *p = at(a), *q = at(b), *r = at(c);
    if (!p || !q || !r) return false;
    const auto same = [](const ZintraSG::ZGXVector& u, const ZintraSG::ZGXVector& v) {
        return u.x == v.x && u.Y == v.Y && u.Z == v.Z;
    };
    return !same(*p, *q) && !same(*q, *r) && !same(*p, *r);
}

com::Ref<ZintraSG::ZintraObject2> WithoutDegenerateFaces(ZintraSG::ZintraObject2& mesh) {
    com::Ref<ZintraSG::ZintraObject2> copy = meshedit::SharedSceneGraph().CreateObject();
    copy->AddObject(com::Ref<ZintraSG::ZintraObject2>(&mesh));
    copy->SetAppData(mesh.GetAppData());
    if (DropDegenerateFaces(*copy, true) == 0) return nullptr;
    return copy;
}

int32_t DropDegenerateFaces(ZintraSG::ZintraObject2& copy, bool keepPoints) {
    const meshedit::MeshGeometry g = meshedit::ReadMeshGeometry(copy);
    const size_t stride = size_t(g.Stride());
    std::vector<int32_t> degenerate;
    size_t at = 0;
    for (int32_t f = 0; g.pointCount > 0 && f < copy.GetFaceCount() && at < g.data.size(); ++f) {
        const int32_t corners = g.data[at++];
        // Three places are enough to know: the scan stops there, so that a
        // face costs its corners once however many it has.
        std::array<ZintraSG::ZGXVector, 3> distinct;
        size_t found = 0;
        for (int32_t k = 0; k < corners; ++k, at += stride) {
            const auto& p = g.points.at(size_t(g.data.at(at)));
            if (found == distinct.size()) continue;
            const bool seen =
                std::any_of(distinct.begin(), distinct.begin() + long(found),
                            [&](const auto& q) { return q.x == p.x && q.Y == p.Y && q.Z == p.Z; });
            if (!seen) distinct[found++] = p;
        }
        if (found < 3) degenerate.push_back(f);
    }
    if (!degenerate.empty())
        modRMFace::DeleteFaces(meshedit::SharedSceneGraph(), copy, degenerate, !keepPoints);
    return int32_t(degenerate.size());
}

std::vector<std::string> MeshNameTable(scene::clsSceneDataBase& scene,
                                       const scene::HierarchyTree* tree) {
    std::vector<std::string> table;
    for (const auto& [key, builder] : scene.colMeshBuilders()) {
        const int32_t id = builder->rmmbMeshBuilder->GetAppData() / 100;
        if (id < 0) continue;
        if (table.size() <= size_t(id)) table.resize(size_t(id) + 1);
        const std::string fallback = "mesh" + std::to_string(id);
        const scene::HierarchyTree::Node* node =
            tree ? tree->Find(scene::NodeKey(id * 100 + kPlainMesh)) : nullptr;
        std::string name = node ? node->text : fallback;
        if (name.empty() || name == "Mesh" || SplitsLine(name)) name = fallback;
        if (std::find(table.begin(), table.end(), name) != table.end()) name = fallback;
        table[size_t(id)] = name;
    }
    return table;
}

int32_t ForEachMeshOf(
    scene::clsSceneDataBase& scene, int32_t groupID, ZintraSG::ZintraGroup2& frame,
    const std::function<void(int32_t meshID, ZintraSG::ZintraObject2& copy)>& write) {
    auto rows = scene.dbsScene()->OpenRecordset("SELECT * FROM Mesh WHERE FrameID = ?",
                                                {dao::Value(groupID)}, dao::dbOpenDynaset);
    int32_t leftOut = 0;
    for (; !rows->Eof(); rows->MoveNext()) {
        const int32_t id = rows->Collect("ID").AsLong();
        const auto mesh = scene.colMeshBuilders().Item(scene::MeshKey(id))->rmmbMeshBuilder;
        if (mesh->GetAppData() % 100 != kPlainMesh) continue;
        com::Ref<ZintraSG::ZintraObject2> copy = meshedit::SharedSceneGraph().CreateObject();
        copy->AddObject(mesh);
        copy->SetAppData(kPlainMesh);
        modTransform::TransformObject(*copy, frame);
        const int32_t faces = copy->GetFaceCount();
        const int32_t dropped = DropDegenerateFaces(*copy);
        leftOut += dropped;
        // A mesh of faces only without area would be an empty object.
        if (faces == 0 || dropped < faces) write(id, *copy);
    }
    rows->Close();
    return leftOut;
}

int32_t ForEachMesh(
    scene::clsSceneDataBase& scene,
    const std::function<void(int32_t meshID, ZintraSG::ZintraObject2& copy)>& write) {
    int32_t leftOut = 0;
    for (const auto& [key, frame] : scene.colFrames())
        leftOut +=
            ForEachMeshOf(scene, frame->rmfFrame->GetAppData() / 100, *frame->rmfFrame, write);
    return leftOut;
}

std::string FacesLeftOutText(int32_t faces) {
    if (faces <= 0) return {};
    // Single precision holds about 7 digits: a face far smaller than its
    // distance from the origin has its corners on one place there.
    return (faces == 1 ? std::string("1 face was") : std::to_string(faces) + " faces were") +
           " left out of the export: " + (faces == 1 ? "its" : "their") +
           " corners lie on fewer than three places in the scene's coordinates, which hold "
           "about 7 digits (a face much smaller than its distance from the origin, or one "
           "without area).";
}

void SayFacesLeftOut(int32_t faces) {
    if (faces > 0) win::MsgBox(FacesLeftOutText(faces), win::vbInformation);
}

RenderGeometry::RenderGeometry(scene::clsSceneDataBase* scene) : scene_(scene) {
    Set(ZintraSG::ZGXRender);
}

RenderGeometry::~RenderGeometry() {
    Set(ZintraSG::ZGXStandard);
}

void RenderGeometry::Set(int mode) noexcept {
    if (!scene_) return;
    for (const auto& [key, builder] : scene_->colMeshBuilders())
        if (builder->rmmbMeshBuilder) try {
                builder->rmmbMeshBuilder->SetVisualMode(static_cast<ZintraSG::ZGXObjectMode>(mode));
            } catch (const com::Error&) {
            }
}

}  // namespace formats::ExportMeshes

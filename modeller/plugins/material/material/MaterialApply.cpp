#include "plugmaterial/MaterialApply.h"

#include <ZintraSG/ZintraMaterialTwo.h>
#include <meshedit/modAffectedVertices.h>
#include <meshedit/modOptimize.h>
#include <meshedit/modTransform.h>
#include <plugframe/SelectionRecord.h>
#include <plugmesh/modRMFace.h>
#include <transform/modOperationOrient.h>

#include <algorithm>
#include <numeric>

namespace plugmaterial {

using meshedit::ZGXVector;

const plugframe::PixelArt kPaintPotPicture{{
                                               "................",
                                               "......##........",
                                               ".....#..#.......",
                                               "....#....#......",
                                               "...#.....##.....",
                                               "..#.....#..#....",
                                               ".#.....#...#....",
                                               "#.....#....#....",
                                               ".#...#....#.....",
                                               "..#.#....#......",
                                               "...#....#...:...",
                                               "....#..#....::..",
                                               ".....##.....::..",
                                               "............:::.",
                                               "............:::.",
                                               "................",
                                           },
                                           {{'.', 0xc0c0c0}, {'#', 0x000000}, {':', 0x808080}}};

void ApplyMaterialToSelection(meshedit::SceneGraph& sg, meshedit::Mesh& mesh,
                              com::Ref<ZintraSG::ZintraWrap2>& wrapOut,
                              ZintraSG::ZintraGroup2& group,
                              const com::Ref<ZintraSG::ZintraGroup2>& camera, int32_t type,
                              std::vector<int32_t>& list,
                              const com::Ref<ZintraSG::ZintraTexture2>& texture,
                              const modMaterial::WrapSettings& wrap, ZGXVector dir, ZGXVector up,
                              const modMaterial::MaterialLook& look, bool setTexture,
                              bool orientToFaces, bool optimizePoints) {
    if (type == ZintraSG::ZGXSelectObject) {
        modMaterial::ApplyMaterialToMesh(sg, mesh, wrapOut, group, camera, texture, wrap, dir, up,
                                         look, setTexture);
        return;
    }
    if (!texture) {
        auto material = modMaterial::CreateLookMaterial(sg, look);
        const int32_t colour = modMaterial::ColourWithAlpha(look);
        for (int32_t f : list) {
            com::Ref<meshedit::Face> face;
            mesh.GetFace(f, face);
            face->SetColor(colour);
            face->SetMaterial(com::Nothing);
            face->SetMaterial(material);
            face->SetTexture(com::Nothing);
        }
        mesh.SetPerspective(1);
        return;
    }
    std::sort(list.begin(), list.end(), std::greater<>());
    auto made = sg.CreateObject();
    for (int32_t f : list) {
        com::Ref<meshedit::Face> face;
        mesh.GetFace(f, face);
        const int32_t n = face->GetPointCount();
        std::vector<ZGXVector> corners(static_cast<size_t>(n));
        std::vector<int32_t> data{n};
        for (int32_t k = 0; k < n; ++k) {
            mesh.GetPoint(face->GetPointIndex(k), corners[size_t(k)]);
            data.push_back(k);
            data.push_back(0);
        }
        data.push_back(0);
        com::Ref<ZintraSG::ZintraFaceArray> added;
        made->AddFaces(n, corners, 1, {{0, 0, 1}}, data, added);
    }
    modOptimize::OptimizeObject(sg, *made, false, false);
    if (orientToFaces) {
        modMaterial::FitWrapToFaces(sg, *made, dir, up);
        // From the group's coordinates into its scene's.
        com::Ref<ZintraSG::ZintraGroup2> owner(&group);
        auto child = sg.CreateGroup(owner);
        child->SetOrientation(owner, dir.x, dir.Y, dir.Z, up.x, up.Y, up.Z);
        child->GetOrientation(group.GetScene(), dir, up);
        group.DeleteChild(child);
    }
    modMaterial::ApplyMaterialToMesh(sg, *made, wrapOut, group, camera, texture, wrap, dir, up,
                                     look, true);
    if (optimizePoints) {
        modRMFace::ReplaceWithFacesFirst(sg, mesh, *made, list);
    } else {
        modRMFace::AddUnselectedFaces(sg, *made, mesh, list, false);
        mesh.Clear();
        mesh.AddObject(made);
        mesh.SetCreasingFactor(70);
    }
    mesh.SetPerspective(1);
}

void AdjustMaterialLayer(plugframe::ModifyArgs& a, meshedit::SceneGraph& sg) {
    auto& ds = a.DataSingles;
    const auto& od = a.OperationData;
    auto need = [](bool ok) {
        if (!ok) com::Raise(com::err::SubscriptOutOfRange, "");
    };
    if (a.Operation == ZintraSG::ZGXModifyMove) {
        need(ds.size() >= 11 && od.size() >= 5);
        ds[9] = ds[9] + -od[3] * 0.0001f;
        ds[10] = ds[10] + -od[4] * 0.0001f;
    } else if (a.Operation == ZintraSG::ZGXModifyScale) {
        need(ds.size() >= 13 && od.size() >= 5);
        float fu = 1 + -od[3] * 0.0001f, fv = 1 + od[4] * 0.0001f;
        if (!(fu >= 0.01f)) fu = 0.01f;
        if (!(fv >= 0.01f)) fv = 0.01f;
        ds[11] = fu * ds[11];
        ds[12] = fv * ds[12];
    }
}

void MaterialOperation::DoModify(plugframe::ModifyArgs& a) {
    auto& ds = a.DataSingles;
    const bool adjusting =
        a.Operation >= ZintraSG::ZGXModifyMove && a.Operation <= ZintraSG::ZGXModifyRotate;
    auto sg = FileScene();
    Step([&] {
        AdjustMaterialLayer(a, *sg);
        if (a.Operation != ZintraSG::ZGXModifyRotate) return;
        if (ds.size() < 6 || a.OperationData.size() < 3)
            com::Raise(com::err::SubscriptOutOfRange, "");
        const auto& od = a.OperationData;
        auto root = sg->CreateGroup(com::Nothing);
        auto child = sg->CreateGroup(root);
        child->SetOrientation(root, ds[0], ds[1], ds[2], ds[3], ds[4], ds[5]);
        // X turns the other way round than Y and Z, as the layer was recorded.
        if (od[0] != 0) child->AddRotation(ZintraSG::ZGXCombineAfter, 1, 0, 0, -od[0]);
        if (od[1] != 0) child->AddRotation(ZintraSG::ZGXCombineAfter, 0, 1, 0, od[1]);
        if (od[2] != 0) child->AddRotation(ZintraSG::ZGXCombineAfter, 0, 0, 1, od[2]);
        ZGXVector dir, up;
        child->GetOrientation(root, dir, up);
        ds[0] = dir.x, ds[1] = dir.Y, ds[2] = dir.Z, ds[3] = up.x, ds[4] = up.Y, ds[5] = up.Z;
    });
    modMaterial::MaterialSettings settings;
    Step([&] {
        if (ds.size() < 22 || a.DataLongs.size() < 7) com::Raise(com::err::SubscriptOutOfRange, "");
        modMaterial::DecodeMaterialLayerData(ds, a.DataLongs, settings, false);
    });
    meshedit::Mesh& object = plugframe::RequireObject(a);
    if (!a.ObjectFrame) com::Raise(com::err::ObjectVariableNotSet, ClassName());
    bool setTexture = !adjusting;
    std::vector<int32_t> renumbered;
    std::vector<int32_t>* list = &a.SelectionDataLongs;
    if (a.SelectionType == ZintraSG::ZGXSelectFace && a.Texture && adjusting) {
        // Applying a textured face layer put its faces first: they are now
        // the faces 0 to n - 1.
        renumbered.resize(a.SelectionDataLongs.size());
        std::iota(renumbered.begin(), renumbered.end(), 0);
        list = &renumbered;
        setTexture = true;
    }
    const bool optimize = !keepAllPoints_ && a.Mode == 0;
    modOperationOrient::OrientedFrame oriented(*a.ObjectFrame, a.Operation, ds, 0);
    Change([&] {
        com::Ref<ZintraSG::ZintraWrap2> wrap;
        ApplyMaterialToSelection(
            *sg, object, wrap, *a.ObjectFrame, a.SceneCamera, a.SelectionType, *list, a.Texture,
            modMaterial::WrapOf(settings), settings.WrapDirection, settings.WrapUp,
            modMaterial::LookOf(settings), setTexture, settings.OrientToFaces, optimize);
    });
    oriented.Restore();
    Change([&] {
        object.SetPerspective(1);
        object.CreaseApproximate();
    });
}

}  // namespace plugmaterial

namespace plugmaterial {

void ApplyTextureWrapToSelection(
    meshedit::SceneGraph& sg, meshedit::Mesh& mesh, com::Ref<ZintraSG::ZintraWrap2>& wrapOut,
    ZintraSG::ZintraGroup2& frame, const com::Ref<ZintraSG::ZintraGroup2>& camera, int32_t type,
    const std::vector<int32_t>& faceList, int32_t coordinateMode, const std::vector<float>& cd,
    bool applyRelative, const com::Ref<ZintraSG::ZintraTexture2>& texture,
    const modMaterial::WrapSettings& wrap, const modMaterial::MaterialLook& look, bool setTexture,
    bool orientToFaces, bool optimizePoints) {
    if (type != ZintraSG::ZGXSelectObject && faceList.empty()) return;
    if (cd.size() < 34) com::Raise(com::err::SubscriptOutOfRange, "");
    const bool turn = applyRelative || coordinateMode != ZintraSG::ZGXCoordinateObject ||
                      type != ZintraSG::ZGXSelectObject;
    auto root = sg.CreateGroup(com::Nothing);
    auto space = sg.CreateGroup(root);
    ZGXVector position{0, 0, 0};
    if (turn) {
        ZGXVector dir{cd[15], cd[16], cd[17]}, up{cd[18], cd[19], cd[20]};
        if (applyRelative && camera) camera->GetOrientation(camera->GetScene(), dir, up);
        if (dir.x == -up.x && dir.Y == -up.Y && dir.Z == -up.Z) up.Z += 0.0001f;
        space->SetOrientation(root, dir.x, dir.Y, dir.Z, up.x, up.Y, up.Z);
        frame.GetPosition(frame.GetScene(), position);
        modTransform::TransformObject(mesh, frame);
    }
    int32_t n = mesh.GetPointCount();
    std::vector<ZGXVector> points;
    if (n > 0) mesh.GetPoints(0, n, points);
    if (turn && n > 0) {
        for (auto& p : points) p = {p.x - position.x, p.Y - position.Y, p.Z - position.Z};
        space->InverseTransformVectors(com::Nothing, n, points, points);
    }
    // Centred on the selection's box: the mesh's, or its faces' points'.
    std::vector<int32_t> affected;
    if (type == ZintraSG::ZGXSelectObject) {
        affected.resize(size_t(n));
        std::iota(affected.begin(), affected.end(), 0);
    } else {
        auto record = plugframe::FaceRecord(faceList);
        if (n > 0) mesh.SetPoints(0, n, points);
        modAffectedVertices::DetermineAffectedVertices(mesh, record);
        affected.assign(record.AffectedPoints.begin(),
                        record.AffectedPoints.begin() + record.AffectedPointsCount);
    }
    ZGXVector centre{0, 0, 0};
    if (!affected.empty()) {
        ZGXVector lo = points[size_t(affected[0])], hi = lo;
        for (int32_t i : affected) {
            const auto& p = points[size_t(i)];
            lo = {std::min(lo.x, p.x), std::min(lo.Y, p.Y), std::min(lo.Z, p.Z)};
            hi = {std::max(hi.x, p.x), std::max(hi.Y, p.Y), std::max(hi.Z, p.Z)};
        }
        centre = {(lo.x + hi.x) / 2, (lo.Y + hi.Y) / 2, (lo.Z + hi.Z) / 2};
    }
    for (auto& p : points) p = {p.x - centre.x, p.Y - centre.Y, p.Z - centre.Z};
    if (n > 0) mesh.SetPoints(0, n, points);
    // The points stand in the wrap's own axes now: the identity group
    // places them.
    std::vector<int32_t> list = faceList;
    ApplyMaterialToSelection(sg, mesh, wrapOut, *root, camera, type, list, texture, wrap, {0, 0, 1},
                             {0, 1, 0}, look, setTexture, orientToFaces, optimizePoints);
    // Back where they were; a rebuilt face selection keeps its new numbering,
    // so every point is carried back, not the saved ones written.
    n = mesh.GetPointCount();
    if (n <= 0) return;
    std::vector<ZGXVector> now;
    mesh.GetPoints(0, n, now);
    for (auto& p : now) p = {p.x + centre.x, p.Y + centre.Y, p.Z + centre.Z};
    if (turn) {
        space->TransformVectors(com::Nothing, n, now, now);
        for (auto& p : now) p = {p.x + position.x, p.Y + position.Y, p.Z + position.Z};
    }
    mesh.SetPoints(0, n, now);
    if (turn) modTransform::InverseTransformObject(mesh, frame);
}

}  // namespace plugmaterial

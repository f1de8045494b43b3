/*
 * Applies a material layer to an object or its selected faces, first folding a move, scale or
 * rotate drag into the layer's numbers. The layer travels in DataSingles and DataLongs: DoModify
 * changes DataSingles in place, decodes both into settings and only then touches the mesh. That
 * order matters, because the decoded settings and the oriented frame both have to see the dragged
 * values. The object's frame is turned for the mapping and restored before the final pass over the
 * mesh.
 */
#include "plugmaterial/MaterialApply.h"

#include <plugframe/SelectionRecord.h>
#include <transform/modOperationOrient.h>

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

// Writes the drag back into DataSingles, so the layer itself carries the new crop. Each branch
// checks sizes before its first write, so a short array raises with the layer unchanged.
// Operations other than move and scale pass through; DoModify handles rotation itself.
void AdjustMaterialLayer(plugframe::ModifyArgs& a, meshedit::SceneGraph& sg) {
    auto& ds = a.DataSingles;
    const auto& od = a.OperationData;
    auto need = [](bool ok) {
        if (!ok) com::Raise(com::err::SubscriptOutOfRange, "");
    };
    if (a.Operation == ZintraSG::ZGXModifyMove) {
        need(ds.size() >= 11 && od.size() >= 5);
        // A drag of 100 lowers the value by 0.01, and one of -50 raises it by 0.005.
        ds[9] = ds[9] + -od[3] * 0.0001f;
        ds[10] = ds[10] + -od[4] * 0.0001f;
    } else if (a.Operation == ZintraSG::ZGXModifyScale) {
        need(ds.size() >= 13 && od.size() >= 5);
        float fu = 1 + -od[3] * 0.0001f, fv = 1 + od[4] * 0.0001f;
        // Drags of 20000 in both directions give fu = 1 - 2 = -1, raised to 0.01, and fv = 1 + 2 =
        // 3. The negated test also catches NaN, which a plain less-than would let through.
        if (!(fu >= 0.01f)) fu = 0.01f;
        if (!(fv >= 0.01f)) fv = 0.01f;
        ds[11] = fu * ds[11];
        ds[12] = fv * ds[12];
    }
}

void MaterialOperation::DoModify(plugframe::ModifyArgs& a) {
    auto& ds = a.DataSingles;
    // Tested as a range, so Scale has to lie between Move and Rotate in the enumeration.
    const bool adjusting =
        a.Operation >= ZintraSG::ZGXModifyMove && a.Operation <= ZintraSG::ZGXModifyRotate;
    auto sg = FileScene();
    Step([&] {
        AdjustMaterialLayer(a, *sg);
        if (a.Operation != ZintraSG::ZGXModifyRotate) return;
        if (ds.size() < 6 || a.OperationData.size() < 3)
            com::Raise(com::err::SubscriptOutOfRange, "");
        const auto& od = a.OperationData;
        // Two scratch groups do the rotation: the child takes the layer's direction and up vector,
        // is turned, and is read back relative to the root.
        auto root = sg->CreateGroup(com::Nothing);
        auto child = sg->CreateGroup(root);
        child->SetOrientation(root, ds[0], ds[1], ds[2], ds[3], ds[4], ds[5]);
        // X turns the other way round than Y and Z, as the layer was recorded.
        if (od[0] != 0) child->AddRotation(ZintraSG::ZGXCombineAfter, 1, 0, 0, -od[0]);
        // Rotations do not commute, so the order X, Y, Z is part of the result.
        if (od[1] != 0) child->AddRotation(ZintraSG::ZGXCombineAfter, 0, 1, 0, od[1]);
        if (od[2] != 0) child->AddRotation(ZintraSG::ZGXCombineAfter, 0, 0, 1, od[2]);
        ZGXVector dir, up;
        child->GetOrientation(root, dir, up);
        ds[0] = dir.x, ds[1] = dir.Y, ds[2] = dir.Z, ds[3] = up.x, ds[4] = up.Y, ds[5] = up.Z;
    });
    modMaterial::MaterialSettings settings;
    Step([&] {
        // The decoder needs at least indices 0 to 21 and 0 to 6. Passing false leaves the raytrace
        // values out, even when the arrays hold them.
        if (ds.size() < 22 || a.DataLongs.size() < 7) com::Raise(com::err::SubscriptOutOfRange, "");
        modMaterial::DecodeMaterialLayerData(ds, a.DataLongs, settings, false);
    });
    meshedit::Mesh& object = plugframe::RequireObject(a);
    if (!a.ObjectFrame) com::Raise(com::err::ObjectVariableNotSet, ClassName());
    bool setTexture = !adjusting;
    std::vector<int32_t> renumbered;
    // The list is passed on as modifiable: a textured selection {2, 5, 3} comes back to the caller
    // as {5, 3, 2}.
    std::vector<int32_t>* list = &a.SelectionDataLongs;
    if (a.SelectionType == ZintraSG::ZGXSelectFace && a.Texture && adjusting) {
        // Applying a textured face layer put its faces first: they are now
        // the faces 0 to n - 1.
        renumbered.resize(a.SelectionDataLongs.size());
        // A selection {5, 3, 2} is worked on as {0, 1, 2}, while the caller's list keeps the old
        // numbers. The vector is declared outside this block because list points to it until the
        // mesh is changed.
        std::iota(renumbered.begin(), renumbered.end(), 0);
        list = &renumbered;
        setTexture = true;
    }
    const bool optimize = !keepAllPoints_ && a.Mode == 0;
    modOperationOrient::OrientedFrame oriented(*a.ObjectFrame, a.Operation, ds, 0);
    Change([&] {
        com::Ref<ZintraSG::ZintraWrap2> wrap;
        plugmesh::modMaterial::ApplyMaterialToFaces(
            *sg, object, wrap, *a.ObjectFrame, a.SceneCamera, a.SelectionType, *list, a.Texture,
            modMaterial::WrapOf(settings), settings.WrapDirection, settings.WrapUp,
            modMaterial::LookOf(settings), setTexture, settings.OrientToFaces, optimize);
    });
    // Every successful call must leave the object's frame as it found it.
    oriented.Restore();
    Change([&] {
        object.SetPerspective(1);
        object.CreaseApproximate();
    });
}

}  // namespace plugmaterial

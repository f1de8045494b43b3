/*
 * Applies a deform layer to an object or to its selected faces. DoModify copies the affected
 * points into a working mesh W, centres it on the origin, adapts the stored layer to a scaling or
 * rotation, and for a create or update lets the user edit the layer in the dialog. It then deforms
 * W, moves it back and writes the points to the object, which stays untouched until that last
 * step. The layer data is a flat float array: six orientation values, then x, y, z for each
 * control point.
 */
#include "plugdeform/DeformOperation.h"

#include "plugdeform/DeformDialog.h"
#include "plugdeform/modMain.h"

#include <meshedit/modAffectedVertices.h>

#include <dlfcn.h>

namespace plugdeform {

namespace {

using meshedit::ZGXVector;
using ZintraSG::ZGXModifyCreate;
using ZintraSG::ZGXModifyReapply;
using ZintraSG::ZGXModifyRotate;
using ZintraSG::ZGXModifyScale;
using ZintraSG::ZGXModifyUpdate;

// An empty mesh gives an empty vector without a GetPoints call, so callers test for emptiness
// before they write points back.
std::vector<ZGXVector> AllPoints(meshedit::Mesh& mesh) {
    int32_t n = mesh.GetPointCount();
    std::vector<ZGXVector> p;
    if (n > 0) mesh.GetPoints(0, n, p);
    return p;
}

// Moves the mesh's box centre onto the origin; returns the centre.
ZGXVector Centre(meshedit::Mesh& mesh) {
    ZintraSG::ZGXBox box;
    mesh.GetBox(box);
    const ZGXVector c{(box.Min.x + box.Max.x) / 2, (box.Min.Y + box.Max.Y) / 2,
                      (box.Min.Z + box.Max.Z) / 2};
    // A box from 2 to 6 in x has its centre at 4, so the mesh moves by -4. The caller has to keep
    // the returned centre, as nothing else records how to move the mesh back.
    mesh.Translate(-c.x, -c.Y, -c.Z);
    return c;
}

// The layer follows a scaling of the selection: the control points' X and
// Z by the mean of the three axis factors 2 d + 1 (at least 0.0001).
void ScaleLayer(std::vector<float>& data, const std::vector<float>& request) {
    if (request.size() < 3) com::Raise(com::err::SubscriptOutOfRange, "");
    // A request of 0 means factor 1. For (0.5, 0, 0) the factors are 2, 1 and 1, and s becomes 4 /
    // 3.
    float s = ((2 * request[0] + 1) + (2 * request[1] + 1) + (2 * request[2] + 1)) / 3;
    if (s < 0.0001f) s = 0.0001f;
    // Indexes 0 to 5 hold the orientation, so points start at 6. Y, at i + 1, is left alone; an
    // incomplete last triple raises after the earlier points have been scaled.
    for (size_t i = 6; i < data.size(); i += 3) {
        if (i + 2 >= data.size()) com::Raise(com::err::SubscriptOutOfRange, "");
        data[i] = s * data[i];
        data[i + 2] = s * data[i + 2];
    }
}

// The layer follows a rotation of the selection: its orientation turned
// about X, then Y, then Z.
void RotateLayer(meshedit::SceneGraph& sg, std::vector<float>& data,
                 const std::vector<float>& request) {
    if (request.size() < 3 || data.size() < 6) com::Raise(com::err::SubscriptOutOfRange, "");
    // Two temporary groups do the matrix work: the child takes the layer's orientation, is turned
    // relative to the root, and is read back before it is deleted.
    auto root = sg.CreateGroup(com::Nothing);
    auto child = sg.CreateGroup(root);
    child->SetOrientation(root, data[0], data[1], data[2], data[3], data[4], data[5]);
    // The rotations do not commute, so the order X, Y, Z is part of the result; an angle of 0 is
    // skipped.
    if (request[0] != 0) child->AddRotation(ZintraSG::ZGXCombineAfter, 1, 0, 0, request[0]);
    if (request[1] != 0) child->AddRotation(ZintraSG::ZGXCombineAfter, 0, 1, 0, request[1]);
    if (request[2] != 0) child->AddRotation(ZintraSG::ZGXCombineAfter, 0, 0, 1, request[2]);
    ZGXVector dir, up;
    child->GetOrientation(root, dir, up);
    root->DeleteChild(child);
    data[0] = dir.x, data[1] = dir.Y, data[2] = dir.Z;
    data[3] = up.x, data[4] = up.Y, data[5] = up.Z;
}

}  // namespace

plugframe::OperationRow DeformRow(const char* name, const char* toolTip) {
    return {name,
            name,
            toolTip,
            ZintraSG::ZGXOperationDeform,
            plugframe::Bits({ZintraSG::ZGXSelectObject, ZintraSG::ZGXSelectFace}),
            plugframe::Bits({ZGXModifyCreate, ZGXModifyReapply, ZGXModifyUpdate, ZGXModifyScale,
                             ZGXModifyRotate}),
            false,
            200,
            true,
            plugframe::kAuthor};
}

void DeformOperation::DoModify(plugframe::ModifyArgs& a) {
    // The range test relies on the numeric order of the modify constants, from create up to
    // rotate.
    const int32_t operation = a.Operation;
    // A move of the selection leaves the layer's points as they are.
    if (operation < ZGXModifyCreate || operation > ZGXModifyRotate ||
        operation == ZintraSG::ZGXModifyMove)
        return;
    auto sg = FileScene();
    auto& object = *Step([&] {
        if (!a.Object) com::Raise(com::err::ObjectVariableNotSet, "");
        return a.Object;
    });
    const bool faces = a.SelectionType != ZintraSG::ZGXSelectObject;
    // The working mesh W: the whole object, or the affected points of the
    // selected faces (with copies of those faces when the dialog shows them).
    std::vector<int32_t> affected, source;
    auto W = Step([&] {
        auto w = sg->CreateObject();
        if (!faces) {
            affected.resize(size_t(object.GetPointCount()));
            for (size_t i = 0; i < affected.size(); ++i) affected[i] = int32_t(i);
            w->AddObject(a.Object);
            return w;
        }
        if (a.SelectionDataLongs.empty()) com::Raise(com::err::SubscriptOutOfRange, "");
        ZintraSG::ZGXSelection s;
        s.SelectionType = ZintraSG::ZGXSelectionType(a.SelectionType);
        s.ActiveFaces = a.SelectionDataLongs;
        s.ActiveFacesCount = int32_t(s.ActiveFaces.size());
        // The affected point list may be longer than its valid part, so it is cut to
        // AffectedPointsCount when copied to source.
        modAffectedVertices::DetermineAffectedVertices(object, s);
        source.assign(s.AffectedPoints.begin(), s.AffectedPoints.begin() + s.AffectedPointsCount);
        const auto points = AllPoints(object);
        std::vector<ZGXVector> own;
        // Maps a point index of the object to its index in W, with -1 for points not taken. If
        // source is {7, 9}, then at[7] is 0 and at[9] is 1.
        std::vector<int32_t> at(points.size(), -1);
        for (size_t i = 0; i < source.size(); ++i) {
            // The checked at() comes first, so a bad index throws before the next line uses it
            // unchecked.
            own.push_back(points.at(size_t(source[i])));
            at[size_t(source[i])] = int32_t(i);
        }
        std::vector<int32_t> data;
        const bool dialog = operation == ZGXModifyCreate || operation == ZGXModifyUpdate;
        if (dialog) {
            for (int32_t f : a.SelectionDataLongs) {
                com::Ref<meshedit::Face> face;
                object.GetFace(f, face);
                // Face data is a corner count followed by a pair of point and normal index for
                // each corner. The normal index is always 0, as W gets a single normal.
                data.push_back(face->GetPointCount());
                for (int32_t j = 0; j < face->GetPointCount(); ++j)
                    data.insert(data.end(), {at[size_t(face->GetPointIndex(j))], 0});
            }
        } else {
            // The deform needs the points only.
            data = {3, 0, 0, 1, 0, 2, 0};
        }
        data.push_back(0);
        const std::vector<ZGXVector> normal{{0, 1, 0}};
        com::Ref<ZintraSG::ZintraFaceArray> made;
        w->AddFaces(int32_t(own.size()), own, 1, normal, data, made);
        if (dialog)
            for (size_t k = 0; k < a.SelectionDataLongs.size(); ++k) {
                com::Ref<meshedit::Face> face;
                object.GetFace(a.SelectionDataLongs[k], face);
                // The faces were added in the order of the selection, so element k of made is the
                // copy of selected face k.
                auto copy = made->GetElement(int32_t(k));
                meshedit::CopyFaceAttributes(*face, *copy, true);
            }
        affected.resize(source.size());
        // From here affected holds indexes into W, simply 0, 1, 2 and so on, while source still
        // holds the matching indexes into the object.
        for (size_t i = 0; i < affected.size(); ++i) affected[i] = int32_t(i);
        w->CreaseApproximate();
        return w;
    });
    ZGXVector c = Step([&] { return Centre(*W); });

    Step([&] {
        if (operation == ZGXModifyScale) ScaleLayer(a.DataSingles, a.OperationData);
        if (operation == ZGXModifyRotate) RotateLayer(*sg, a.DataSingles, a.OperationData);
    });
    if (operation == ZGXModifyCreate || operation == ZGXModifyUpdate) {
        DialogRequest request;
        Step([&] {
            request.Title = ClassName();
            // The class's table lives in the plug-in's own file.
            Dl_info info{};
            // The first word of an object with virtual methods points to its class's table, so
            // dladdr finds the library of the derived class and not the one holding this code. If
            // the lookup fails, PluginFile stays empty.
            if (dladdr(*reinterpret_cast<void* const*>(this), &info) && info.dli_fname)
                request.PluginFile = info.dli_fname;
            request.SceneGraph = sg;
            request.DeformType = deformType_;
            request.Version = a.Version;
            request.Source = W;
            request.AffectedVertices = affected;
            request.PreviewAffectedVertices = faces ? source : affected;
            auto preview = sg->CreateObject();
            preview->AddObject(a.Object);
            // Unequal counts mean that just a part of the object is affected; the selected faces
            // are then shown in red.
            if (preview->GetPointCount() != int32_t(affected.size()))
                for (int32_t f : a.SelectionDataLongs) {
                    com::Ref<meshedit::Face> face;
                    preview->GetFace(f, face);
                    face->SetColorRGB(1, 0, 0);
                }
            // The preview is moved by W's centre, not its own, so that both meshes keep the same
            // coordinates.
            preview->Translate(-c.x, -c.Y, -c.Z);
            request.Preview = preview;
            request.ControlPoints = a.DataSingles;
        });
        // On cancel the object reference is cleared for the caller, and the object itself has not
        // been written to yet.
        if (!RunDialog(request)) {
            a.Object = com::Nothing;
            return;
        }
        // The dialog's OK deformed W for its preview: start again from the
        // object's points.
        Step([&] {
            const auto points = AllPoints(object);
            if (faces) {
                for (size_t i = 0; i < source.size(); ++i) {
                    const auto& p = points.at(size_t(source[i]));
                    W->SetPoint(int32_t(i), p.x, p.Y, p.Z);
                }
            } else if (!points.empty()) {
                W->SetPoints(0, int32_t(points.size()), points);
            }
            // The points just copied are in the object's coordinates again, so W has to be centred
            // anew before the deform.
            c = Centre(*W);
        });
        a.DataSingles = std::move(request.ControlPoints);
        a.DataLongs.clear();
    }
    // Not run again on "resume": the engine retries its own steps.
    Change([&] {
        plugdeform::modMain::DeformObject(*sg, *W, deformType_, a.DataSingles, affected, a.Version);
    });
    Change([&] {
        // Undoes the centring, so c must be the value from the latest Centre call.
        W->Translate(c.x, c.Y, c.Z);
        const auto done = AllPoints(*W);
        if (!faces) {
            if (!done.empty()) object.SetPoints(0, int32_t(done.size()), done);
            return;
        }
        for (size_t i = 0; i < source.size(); ++i) {
            // Point i of W belongs to point source[i] of the object; the other points of the
            // object keep their places.
            const auto& p = done[i];
            object.SetPoint(source[i], p.x, p.Y, p.Z);
        }
    });
}

}  // namespace plugdeform

/*
 * Turns an extrude request into mesh changes for two kinds of class, told apart by
 * kind_.ParameterTable. DoModify first settles the amount, bevel and region, from the parameter
 * array, the stored options, the dialog or the layer's arrays, and then hands them to Extrude,
 * which picks the face or the edge routine. Array lengths are checked before the mesh is touched.
 * DoShowOptions edits the stored options that a later Create reads, while DoGetParameters serves
 * the kind that has no dialog.
 */
#include "plugextrude/ExtrudeOperation.h"

#include "plugextrude/frmOptionsExtrude.h"
#include "plugextrude/modMain.h"

#include <plugframe/SelectionRecord.h>

#include <meshedit/modAffectedVertices.h>
#include <transform/modExtrude.h>
#include <util/VbNumber.h>

#include <tuple>

namespace plugextrude {

// The extern declaration in the header gives this const external linkage, so that the options
// dialog can paint its icon from it.
const plugframe::PixelArt kExtrudePicture{
    {
        "................",
        "..........rrrrr.",
        "...........rrrr.",
        "..........rrrrr.",
        ".........rrr.rr.",
        "........rrr...r.",
        ".kkkkkkkkkk.....",
        ".k.....rrrk.....",
        ".k..kkkkkkkkkk..",
        ".k..kwwwwwwwwk..",
        ".k..kwwwwwwwwk..",
        ".k..kwwwwwwwwk..",
        ".kkkkwwwwwwwwk..",
        "....kwwwwwwwwk..",
        "....kkkkkkkkkk..",
        "................",
    },
    {{'.', 0xc0c0c0}, {'k', 0x000000}, {'w', 0xffffff}, {'r', 0x800000}}};

namespace {

// The last column is the index in DataSingles at which DoModify reads the value, so the rows and
// that code must change together. The titles serve as setting names too: a stored "Extrusion" of
// 2.5 becomes the first row's user default.
const ZintraSG::ZGXParameter kTable[3] = {
    {"Extrusion", ZintraSG::ZGXNumber, -100, 100, 3, {}, 0.5f, 0, 0},
    {"Bevel Amount", ZintraSG::ZGXNumber, -100, 100, 3, {}, 0, 0, 1},
    {"Extrude As Region", ZintraSG::ZGXCheckbox, 0, 0, 0, {}, 1, 0, 2},
};

void RequireSize(size_t size, size_t needed) {
    if (size < needed) com::Raise(com::err::SubscriptOutOfRange, "");
}

}  // namespace

void ExtrudeOperation::Extrude(plugframe::ModifyArgs& a, float amount, float bevel,
                               int32_t region) {
    meshedit::Mesh& mesh = plugframe::RequireObject(a);
    auto sg = FileScene();
    if (a.SelectionType == ZintraSG::ZGXSelectFace) {
        // The record and its affected vertices are worked out from the mesh before ExtrudeFaces
        // changes it.
        auto record = Step([&] {
            auto r = plugframe::FaceRecord(a.SelectionDataLongs);
            modAffectedVertices::DetermineAffectedVertices(mesh, r);
            return r;
        });
        Change([&] {
            modExtrude::ExtrudeFaces(*sg, mesh, record, amount, bevel, true, region,
                                     kind_.NormalsFromPoints);
        });
    } else {
        Change([&] {
            modExtrude::BuildSideFaces(*sg, mesh, a.SelectionDataLongs, amount, bevel, true,
                                       region);
        });
    }
}

void ExtrudeOperation::DoModify(plugframe::ModifyArgs& a) {
    if (kind_.ParameterTable) {
        // Element 2 is read, and rounded, before the mesh changes.
        const auto [amount, bevel, region] = Step([&] {
            RequireSize(a.DataSingles.size(), 3);
            return std::tuple{a.DataSingles[0], a.DataSingles[1], vb::CLng(a.DataSingles[2])};
        });
        Extrude(a, amount, bevel, region);
        Change([&] {
            a.Object->Crease();
            a.Object->BuildRMData(a.TexturesAvailable, a.TexturesAvailableCount);
        });
        return;
    }

    // Layers made before version 200 are always extruded as one region.
    if (a.Version < 200) {
        // This has to precede the length check: an empty DataLongs from an old layer grows to {1}
        // and passes it, and {0} turns into {1}.
        a.DataLongs.resize(1);
        a.DataLongs[0] = 1;
    }
    float amount = 0, bevel = 0;
    int32_t region = 0;
    if (a.Operation == ZintraSG::ZGXModifyCreate) {
        plugextrude::modMain::LoadExtrudeOptions(ClassName(), amount, bevel, region);
    } else {
        // An array that is too short fails here, before the dialog opens.
        Step([&] {
            RequireSize(a.DataSingles.size(), 2);
            RequireSize(a.DataLongs.size(), 1);
        });
        if (a.Operation == ZintraSG::ZGXModifyUpdate) {
            frmOptionsExtrude dialog;
            dialog.sngExtrusionAmount = a.DataSingles[0];
            dialog.sngBevelAmount = a.DataSingles[1];
            dialog.lngRegion = a.DataLongs[0];
            dialog.blnOKClicked = false;
            dialog.Show(ClassName());
            // Cancel keeps the layer's values, and the extrusion still runs with them.
            if (dialog.blnOKClicked) {
                a.DataSingles[0] = dialog.sngExtrusionAmount;
                a.DataSingles[1] = dialog.sngBevelAmount;
                a.DataLongs[0] = dialog.lngRegion;
            }
        }
        amount = a.DataSingles[0];
        bevel = a.DataSingles[1];
        region = a.DataLongs[0];
    }
    Extrude(a, amount, bevel, region);
    // Surplus elements are dropped: {0.25, 0, 3} comes back as {0.25, 0}.
    a.DataSingles = {amount, bevel};
    a.DataLongs = {region};
}

void ExtrudeOperation::DoShowOptions(int32_t) {
    if (kind_.ParameterTable) return;
    frmOptionsExtrude dialog;
    plugextrude::modMain::LoadExtrudeOptions(ClassName(), dialog.sngExtrusionAmount,
                                             dialog.sngBevelAmount, dialog.lngRegion);
    dialog.blnOKClicked = false;
    dialog.Show(ClassName());
    if (!dialog.blnOKClicked) return;
    plugextrude::modMain::SaveExtrudeOptions(ClassName(), dialog.sngExtrusionAmount,
                                             dialog.sngBevelAmount, dialog.lngRegion);
}

void ExtrudeOperation::DoGetParameters(int32_t, std::vector<ZintraSG::ZGXParameter>& Parameters) {
    if (!kind_.ParameterTable) return;
    // assign replaces whatever the caller's vector held; five entries become three.
    Parameters.assign(std::begin(kTable), std::end(kTable));
    for (auto& p : Parameters) plugframe::ReadUserDefault(ClassName(), p);
}

}  // namespace plugextrude

// Primitive objects made again from their source values.
#include "LayerStoreInternal.h"

#include "scene/LayerListing.h"
#include "scene/OperationQueries.h"

#include <meshedit/GeometryTrap.h>
#include <meshedit/modPrimitiveCreation.h>

#include <algorithm>

namespace scene::modDataBase {

using namespace internal;

namespace internal {

namespace {

// The kinds BuildPrimitive can make: 9 cube, 10 cylinder, 11 sphere, 12 torus, 13 cone.
bool IsPrimitiveKind(int32_t kind) {
    return kind >= 9 && kind <= 13;
}

// The kind's three values clamped to its parameter records' ranges; values
// a kind does not use pass through.
void ClampToParameters(int32_t kind, int32_t (&values)[3]) {
    std::vector<ZintraSG::ZGXParameter> records;
    int32_t version = 0;
    // The selection type 0 has no effect for primitive kinds, whose records come from the built-in
    // table.
    GetOperationParameters(std::to_string(kind), 0, records, version, scene::Layers().Operations());
    for (const auto& r : records) {
        // Only three values exist, so a record pointing elsewhere is passed over instead of
        // indexing outside the array.
        if (r.DataSinglesEntry < 0 || r.DataSinglesEntry > 2) continue;
        int32_t& v = values[r.DataSinglesEntry];
        // The float limits are rounded inwards to whole numbers. For a cylinder, longitude 2
        // becomes 3 and 500 becomes 100.
        v = std::clamp<int32_t>(v, int32_t(std::ceil(r.NumberMinimum)),
                                int32_t(std::floor(r.NumberMaximum)));
    }
}

}  // namespace

// Makes a new primitive from its stored numbers after clamping them, so out-of-range values from a
// row or setting never reach the creation calls. A torus with r 0 is built with 1. Kinds outside 9
// to 13 give a null reference, which callers must test.
com::Ref<Mesh> BuildPrimitive(int32_t kind, int32_t latitude, int32_t longitude, int32_t r) {
    int32_t v[3] = {latitude, longitude, r};
    ClampToParameters(kind, v);
    auto& sceneGraph = meshedit::SharedSceneGraph();
    switch (kind) {
        case 9:
            // The cube uses only the third value, its resolution; latitude and longitude are
            // ignored.
            return modPrimitiveCreation::CreateCube(sceneGraph, v[2]);
        case 10:
            return modPrimitiveCreation::CreateCylinder(sceneGraph, v[0], v[1], v[2]);
        case 11:
            return modPrimitiveCreation::CreateSphere(sceneGraph, v[0], v[1]);
        case 12:
            return modPrimitiveCreation::CreateTorus(sceneGraph, v[0], v[1], v[2]);
        case 13:
            return modPrimitiveCreation::CreateCone(sceneGraph, v[0], v[1]);
        default:
            return nullptr;
    }
}

// Replaces the mesh's geometry with the primitive described in its Mesh row. False means that
// nothing was changed, since each such return comes before the mesh is cleared. Layers, undo and
// visuals are not handled here.
bool RebuildPrimitiveFromRow(clsSceneDataBase& scene, Mesh& mesh) {
    auto rs = scene.dbsScene()->OpenRecordset("SELECT * FROM Mesh WHERE ID = ?",
                                              {dao::Value(MeshIdOf(mesh))});
    if (rs->Eof()) {
        rs->Close();
        return false;
    }
    // The fallback 14 lies outside the primitive range, so a row without a usable kind ends in
    // False below.
    const int32_t kind = LongOr(rs->Collect("Source"), 14);
    const int32_t latitude = LongOr(rs->Collect("SourcePrimitiveLatitude"), 0);
    const int32_t longitude = LongOr(rs->Collect("SourcePrimitiveLongitude"), 0);
    const int32_t r = LongOr(rs->Collect("SourcePrimitiveR"), 0);
    rs->Close();
    if (!IsPrimitiveKind(kind)) return false;
    // Built before the mesh is cleared, so a failed build leaves the old geometry in place.
    auto primitive = BuildPrimitive(kind, latitude, longitude, r);
    if (!primitive) return false;
    // Saved here and set again after the new geometry is added, so the rebuild does not lose the
    // object's creasing.
    const float creasing = mesh.CreasingFactor();
    mesh.Clear();
    mesh.AddObject(primitive);
    mesh.SetCreasingFactor(creasing);
    return true;
}

}  // namespace internal

}  // namespace scene::modDataBase

#include "scene/MeshSnapshots.h"

#include <document/modDataBase.h>
#include <meshedit/modSceneUtilities.h>
#include <util/VbNumber.h>
#include <util/modUndoID.h>

namespace scene::modDataBase {

namespace {

// Decides in RebuildSource between building the shape from numbers and reusing the mesh's present
// geometry.
bool IsBuiltPrimitive(int32_t kind) {
    return kind >= 9 && kind <= 13;
}

// A row whose attributes cannot be read starts from the defaults of a new
// object rather than from zeros.
document::ZGXAttributes AttributesOf(dao::Recordset& row) {
    document::ZGXAttributes record;
    // This default holds only when the field is null or reading it raises a com::Error; otherwise
    // the stored record replaces it entirely.
    record.CreasingFactor = 70;
    try {
        if (!row.Collect("Attributes").IsNull()) {
            document::ZGXAttributes stored;
            // Read into a separate record, so an error partway through cannot mix half-read values
            // with the defaults.
            GetAttributesChunk(*row.Fields("Attributes"), stored);
            record = stored;
        }
    } catch (const com::Error&) {
    }
    return record;
}

// Clamps a single value to the range of the record with that entry number. For a torus, entry 2
// with 150 becomes 99; a sphere has no record for entry 2, so its value comes back unchanged.
int32_t Clamped(int32_t kind, int32_t entry, int32_t value) {
    std::vector<ZintraSG::ZGXParameter> records;
    int32_t version = 0;
    GetOperationParameters(std::to_string(kind), 0, records, version, scene::Layers().Operations());
    for (const auto& r : records)
        if (r.DataSinglesEntry == entry)
            return std::clamp<int32_t>(value, int32_t(std::ceil(r.NumberMinimum)),
                                       int32_t(std::floor(r.NumberMaximum)));
    return value;
}

// The numbers to store plus a flag for each, so a column the kind does not use can keep its old
// content. The dialog part is read only when RebuildSource is called with fromDialog set.
struct SourceValues {
    int32_t latitude, longitude, r;
    bool writeLatitude, writeLongitude, writeR;
    scene::PrimitiveDialogValues dialog;
};

void RebuildSource(clsSceneDataBase& scene, const RunContext& run, Mesh& mesh, dao::Recordset& row,
                   int32_t kind, const SourceValues& values, bool fromDialog) {
    // Kept as a whole number from here on, and put back once the geometry has been replaced.
    const int32_t creasing = vb::CLng(mesh.CreasingFactor());
    auto& host = scene.Host();
    const int32_t mode = scene.ClockValues().mode;
    // The undo entry and the layer update below both need the mesh as it still is, so they must
    // stay ahead of the row edit and the Clear.
    com::Ref<Mesh> self(&mesh);
    // Layer order -1: a snapshot entry, not an added layer.
    scene::Layers().PushUndoEntry(4, self, run.frame, util::NextUndoID(), 1, -1);
    UpdateLayersAfterEdit(scene, mode, scene.ClockValues().time, run, 0, mesh);

    row.Edit();
    document::ZGXAttributes attributes = AttributesOf(row);
    // Stores one source value if its flag is set, clamped for primitive kinds. The row thus holds
    // the numbers the shape is really built from.
    auto put = [&](bool write, const char* field, int32_t entry, int32_t v) {
        if (!write) return;
        row.SetCollect(field, dao::Value(IsBuiltPrimitive(kind) ? Clamped(kind, entry, v) : v));
    };
    put(values.writeLatitude, "SourcePrimitiveLatitude", 0, values.latitude);
    put(values.writeLongitude, "SourcePrimitiveLongitude", 1, values.longitude);
    put(values.writeR, "SourcePrimitiveR", 2, values.r);
    com::Ref<Mesh> made;
    if (IsBuiltPrimitive(kind)) {
        // Reads the columns back from the open edit instead of using the passed values: written
        // columns give the clamped number, skipped ones what was stored before.
        made = internal::BuildPrimitive(
            kind, internal::LongOr(row.Collect("SourcePrimitiveLatitude"), 0),
            internal::LongOr(row.Collect("SourcePrimitiveLongitude"), 0),
            internal::LongOr(row.Collect("SourcePrimitiveR"), 0));
    } else {
        // Other kinds cannot be built from numbers, so the present geometry is copied into a new
        // object first; the mesh is cleared below and is then filled again from this copy.
        made = meshedit::SharedSceneGraph().CreateObject();
        made->AddObject(self);
        if (fromDialog) {
            // Curve settings go both into the stored attributes and onto the live mesh, so the two
            // agree after the edit.
            attributes.CurveType = values.dialog.PatchCurveType;
            attributes.CurveQuality = float(values.dialog.PatchCurveQuality);
            mesh.SetCurveType(static_cast<ZintraSG::ZGXCurveType>(values.dialog.PatchCurveType));
            mesh.SetCurveQuality(float(values.dialog.PatchCurveQuality));
        }
    }
    try {
        // An error in writing the attributes is passed over, so that the Update below still saves
        // the source values.
        PutAttributesChunk(attributes, *row.Fields("Attributes"));
    } catch (const com::Error&) {
    }
    row.Update();

    mesh.Clear();
    if (made) mesh.AddObject(made);
    mesh.SetCreasingFactor(float(creasing));
    meshedit::modGenerallyUseful::SetRandomObjectMaterial(mesh);
    std::vector<com::Ref<ZintraSG::ZintraTexture2>> textures;
    for (const auto& [key, entry] : scene.colTextures()) textures.push_back(entry->rmtTexture);
    mesh.BuildVisual(textures, scene.colTextures().Count(), true);
    // Must follow the rebuild, because it stores the mesh as it now stands in the source layer and
    // applies the later layers to it.
    ReplaceObjectSource(scene, run, mode, mesh, 0);
    if (fromDialog) host.ReleaseSelection(true, true);
    scene.MarkChanged();
}

}  // namespace

// Writes the mesh's current geometry into its first layer and applies the layers again up to the
// active one. A mesh without layers in this mode is left alone.
void ReplaceObjectSource(clsSceneDataBase& scene, const RunContext& run, int32_t mode, Mesh& mesh,
                         int32_t textureID) {
    Trapped([&] {
        const scene::LayerList list = scene::ListLayers(scene, mode, internal::MeshIdOf(mesh));
        if (list.ids.empty()) return;
        LayerKey key;
        key.Version = list.versions[0];
        // The source is the bottom of the stack, so its order is set to 0 whatever the list says.
        key.OrderID = 0;
        key.Active = list.active[0];
        key.AnimationStyle = list.animationStyles[0];
        key.TextureID = textureID;
        // An entry with the pseudo ID is not updated as a layer, yet the replay below still takes
        // place.
        if (list.ids[0] != LayerRecord::kPseudoID) {
            UpdateLayer(scene, mode, 0.0f, list.ids[0], list.sources[0], mesh, key, true, false,
                        false);
        }
        const int32_t active = GetActiveLayer(*scene.dbsScene(), mode, internal::MeshIdOf(mesh));
        // With position 0 there is nothing above the source to apply. The replay uses the current
        // clock time, although the source layer was written at time 0.
        if (active > 0)
            ReapplyLayers(scene, run, mode, scene.ClockValues().time, mesh, active, false, true,
                          true);
    });
}

// Shows the source dialog with the current values and rebuilds the object from what comes back. If
// the dialog is not confirmed, neither the row nor the mesh is touched.
void EditPrimitiveSource(clsSceneDataBase& scene, const RunContext& run, Mesh& mesh,
                         dao::Recordset& meshRow, int32_t kind, int32_t latitude, int32_t longitude,
                         int32_t r) {
    Trapped([&] {
        SourceValues values{};
        values.dialog = {
            kind, latitude, longitude, r, int32_t(mesh.CurveType()), vb::CLng(mesh.CurveQuality())};
        if (!scene::Layers().EditPrimitive(values.dialog)) return;
        const auto& d = values.dialog;
        values.latitude = d.Latitude;
        values.longitude = d.Longitude;
        values.r = d.R;
        // Together the flags follow the parameter table: kind 9 writes only r, 10 and 12 write all
        // three values, 11 and 13 only latitude and longitude. Other kinds write none, and just
        // their curve settings change.
        values.writeLatitude = kind >= 10 && kind <= 13;
        values.writeLongitude = values.writeLatitude;
        values.writeR = kind == 9 || kind == 10 || kind == 12;
        RebuildSource(scene, run, mesh, meshRow, kind, values, true);
    });
}

// Does the same rebuild without a dialog, from values the caller already has.
void RebuildPrimitiveSource(clsSceneDataBase& scene, const RunContext& run, Mesh& mesh,
                            dao::Recordset& meshRow, int32_t kind, int32_t latitude,
                            int32_t longitude, int32_t r) {
    Trapped([&] {
        // All three columns are written whatever the kind. A value for which the kind has no
        // record, such as r for a sphere, is stored unclamped and has no effect on the shape.
        SourceValues values{latitude, longitude, r, true, true, true, {}};
        RebuildSource(scene, run, mesh, meshRow, kind, values, false);
    });
}

}  // namespace scene::modDataBase

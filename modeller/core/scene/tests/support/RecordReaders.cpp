/*
 * Reads layer rows back from a scene document into plain structures that tests can compare, and
 * writes one mesh's starting geometry into it. The layer reader and the geometry writer split the
 * layers by OrderID: 0 is the source layer, and higher numbers are the layers applied above it.
 */
#include "scene/testing/RecordReaders.h"

#include "scene/MeshSnapshots.h"

#include <document/modDataBase.h>
#include <meshedit/GeometryTrap.h>
#include <meshedit/modPrimitiveCreation.h>

namespace scene::testing {

int32_t LongOf(dao::Database& db, const std::string& sql) {
    auto rs = db.OpenRecordset(sql);
    // Eof is tested first, so no field is read from an empty result.
    int32_t v = rs->Eof() || rs->Fields().Item(0)->GetValue().IsNull()
                    ? -999
                    : rs->Fields().Item(0)->GetValue().AsLong();
    rs->Close();
    return v;
}

std::vector<LayerRow> LayerRows(dao::Database& db, int32_t meshID) {
    std::vector<LayerRow> out;
    // The join gives one entry for each StateTemporal row, so a layer with two of them appears
    // twice and one with none is absent.
    auto rs = db.OpenRecordset(
        "SELECT * FROM State INNER JOIN StateTemporal ON State.ID = StateTemporal.StateID WHERE "
        "MeshID = ? AND OrderID > 0 ORDER BY OrderID",
        {dao::Value(meshID)});
    for (; !rs->Eof(); rs->MoveNext()) {
        LayerRow l;
        l.source = rs->Collect("Source").AsText();
        l.version = rs->Collect("Version").AsLong();
        l.layerClass = rs->Collect("Class").AsLong();
        l.selectionType = rs->Collect("SelectionType").AsLong();
        l.orderID = rs->Collect("OrderID").AsLong();
        modDataBase::GetLongsChunk(*rs->Fields("SelectionDataLongs"), l.selection);
        modDataBase::GetSinglesChunk(*rs->Fields("DataSingles"), l.singles);
        modDataBase::GetLongsChunk(*rs->Fields("DataLongs"), l.longs);
        out.push_back(std::move(l));
    }
    rs->Close();
    return out;
}

void GiveCubeGeometry(dao::Database& db, int32_t meshID, ZintraSG::ZintraObject2& mesh) {
    // The cube must be in the mesh before SnapshotOf runs, or the stored geometry would lack it.
    mesh.AddObject(modPrimitiveCreation::CreateCube(meshedit::SharedSceneGraph(), 1));
    auto rs = db.OpenRecordset(
        "SELECT * FROM StateTemporal WHERE StateID = (SELECT ID FROM State WHERE MeshID = ? "
        "AND Mode = 0 AND OrderID = 0)",
        {dao::Value(meshID)}, dao::dbOpenDynaset);
    // Edit changes an existing row, so the mesh's source layer must already have its StateTemporal
    // row.
    rs->Edit();
    modDataBase::PutMeshGeometry(SnapshotOf(mesh), *rs);
    rs->Update();
    rs->Close();
}

}  // namespace scene::testing

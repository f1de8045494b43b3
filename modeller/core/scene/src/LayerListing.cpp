#include "scene/LayerListing.h"

#include "scene/LayerRecord.h"

#include <util/ErrorTrap.h>

namespace scene::modDataBase {

namespace {

constexpr const char* kSource = "modDataBase";

int32_t LongOr(const dao::Value& v, int32_t ifNull) {
    return v.IsNull() ? ifNull : v.AsLong();
}

float SingleOf(dao::Recordset& rs, const char* field) {
    dao::Value v = rs.Collect(field);
    return v.IsNull() ? 0.0f : v.AsSingle();
}

ZintraSG::ZGXVector VectorOf(dao::Recordset& rs, const std::string& prefix) {
    ZintraSG::ZGXVector v;
    v.x = SingleOf(rs, (prefix + "X").c_str());
    v.Y = SingleOf(rs, (prefix + "Y").c_str());
    v.Z = SingleOf(rs, (prefix + "Z").c_str());
    return v;
}

struct LayerList {
    std::vector<int32_t> ids, operandMeshIDs, classes, orderIDs, versions, styles, selections;
    std::vector<std::string> sources;
    std::vector<bool> actives;

    void Add(int32_t id, int32_t operand, std::string source, int32_t cls, int32_t order,
             bool active, int32_t version, int32_t style, int32_t selection) {
        ids.push_back(id);
        operandMeshIDs.push_back(operand);
        sources.push_back(std::move(source));
        classes.push_back(cls);
        orderIDs.push_back(order);
        actives.push_back(active);
        versions.push_back(version);
        styles.push_back(style);
        selections.push_back(selection);
    }
    void AddPseudo(std::string_view name) {
        Add(LayerRecord::kPseudoID, 0, std::string(name), ZintraSG::ZGXSource, 0, true,
            LayerRecord::kPseudoVersion, LayerRecord::kStyleOpen, ZintraSG::ZGXSelectObject);
    }
};

}  // namespace

void ListLayers(dao::Database& dbsScene, int32_t mode, int32_t meshID, std::vector<int32_t>& ids,
                std::vector<int32_t>& operandMeshIDs, std::vector<std::string>& sources,
                std::vector<int32_t>& classes, std::vector<int32_t>& orderIDs,
                std::vector<bool>& actives, std::vector<int32_t>& versions,
                std::vector<int32_t>& animationStyles, std::vector<int32_t>& selectionTypes,
                bool descending) {
    // Built aside, so that a failure (or its retry) never leaves half a list.
    LayerList list = util::Trapped(kSource, [&] {
        LayerList l;
        const bool animating = mode == LayerRecord::kAnimating;
        if (animating && !descending) l.AddPseudo(LayerRecord::kPseudoModelling);
        auto rs = dbsScene.OpenRecordset(
            std::string("SELECT * From State WHERE MeshID = ? AND Mode = ? ORDER BY OrderID ") +
                (descending ? "DESC" : "ASC"),
            {dao::Value(meshID), dao::Value(mode)}, dao::dbOpenDynaset);
        for (; !rs->Eof(); rs->MoveNext()) {
            l.Add(LongOr(rs->Collect("ID"), 0), LongOr(rs->Collect("OperandMeshID"), 0),
                  rs->Collect("Source").IsNull() ? std::string() : rs->Collect("Source").AsText(),
                  LongOr(rs->Collect("Class"), 0), LongOr(rs->Collect("OrderID"), 0),
                  !rs->Collect("Active").IsNull() && rs->Collect("Active").AsBoolean(),
                  LongOr(rs->Collect("Version"), 0), LongOr(rs->Collect("AnimationStyle"), 0),
                  LongOr(rs->Collect("SelectionType"), 0));
        }
        rs->Close();
        if (animating && descending) l.AddPseudo(LayerRecord::kPseudoBase);
        return l;
    });
    if (list.ids.empty()) return;
    ids = std::move(list.ids);
    operandMeshIDs = std::move(list.operandMeshIDs);
    sources = std::move(list.sources);
    classes = std::move(list.classes);
    orderIDs = std::move(list.orderIDs);
    actives = std::move(list.actives);
    versions = std::move(list.versions);
    animationStyles = std::move(list.styles);
    selectionTypes = std::move(list.selections);
}

int32_t GetActiveLayer(dao::Database& dbsScene, int32_t mode, int32_t meshID) {
    return util::Trapped(kSource, [&] {
        auto rs = dbsScene.OpenRecordset("Mesh", dao::dbOpenTable);
        rs->SetIndex("ID");
        rs->Seek("=", {dao::Value(meshID)});
        int32_t active = 0;
        if (!rs->NoMatch()) {
            if (mode == LayerRecord::kModelling)
                active =
                    LongOr(rs->Collect("ActiveModellingState"), LayerRecord::kNoActiveModelling);
            else
                active =
                    LongOr(rs->Collect("ActiveAnimatingState"), LayerRecord::kNoActiveAnimating);
        }
        rs->Close();
        return active;
    });
}

void GetLayerOperand(dao::Database& dbsScene, int32_t layerID, int32_t& meshID, int32_t /*mode*/,
                     int32_t& operandMeshID, std::string& operandFrameName, int32_t& parentFrameID,
                     ZintraSG::ZGXVector& position, ZintraSG::ZGXVector& direction,
                     ZintraSG::ZGXVector& up, ZintraSG::ZGXVector& rotationAxis,
                     float& rotationAngle) {
    util::Trapped(kSource, [&] {
        auto rs = dbsScene.OpenRecordset("SELECT * From State WHERE ID = ?", {dao::Value(layerID)},
                                         dao::dbOpenDynaset);
        if (rs->Eof()) return;
        // Read whole before anything is written, so that a failure writes nothing.
        int32_t mesh = LongOr(rs->Collect("MeshID"), 0);
        dao::Value operand = rs->Collect("OperandMeshID");
        if (operand.IsNull()) {
            meshID = mesh;
            operandMeshID = 0;
            return;
        }
        dao::Value name = rs->Collect("OperandFrameName");
        std::string frameName = name.IsNull() ? std::string() : name.AsText();
        int32_t parent = LongOr(rs->Collect("OperandFrameParentFrameID"), 0);
        auto pos = VectorOf(*rs, "OperandFramePosition");
        auto dir = VectorOf(*rs, "OperandFrameOrientationDir");
        auto upv = VectorOf(*rs, "OperandFrameOrientationUp");
        auto axis = VectorOf(*rs, "OperandFrameRotationOrientation");
        float angle = SingleOf(*rs, "OperandFrameRotationTheta");
        meshID = mesh;
        operandMeshID = operand.AsLong();
        operandFrameName = std::move(frameName);
        parentFrameID = parent;
        position = pos;
        direction = dir;
        up = upv;
        rotationAxis = axis;
        rotationAngle = angle;
    });
}

}  // namespace scene::modDataBase

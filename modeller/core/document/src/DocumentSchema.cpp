// The tables, indexes and relations of every document, made or completed by
// one schema pass.
#include "DocumentInternal.h"

#include <com/Error.h>

namespace modDocumentCreation {

namespace {

using namespace dao;

struct FieldDef {
    const char* name;
    int16_t type;
    int32_t index = kNoIndex;
};
using Fields = std::initializer_list<FieldDef>;

constexpr int16_t B = dbBoolean, L = dbLong, S = dbSingle, T = dbText, X = dbLongBinary, M = dbMemo;

void CreateTable(Database& db, const char* name, Fields fields) {
    com::Ref<TableDef> table;
    if (auto made = com::ResumeNext([&] { table = CreateTableWithID(db, name, true); }))
        com::ResumeNext([&] { table = db.TableDefs(name); });
    if (!table) return;
    for (const auto& f : fields)
        com::ResumeNext([&] { CreateTableField(*table, f.name, f.type, f.index); });
}

}  // namespace

com::Ref<TableDef> CreateTableWithID(Database& db, const std::string& name, bool autoNumber) {
    return Trapped([&] {
        auto table = db.CreateTableDef(name);
        CreateTableField(*table, "ID", L, autoNumber ? kPrimaryAutoNumber : kPrimary);
        db.TableDefs().Append(table);
        return table;
    });
}

void CreateTableField(TableDef& table, const std::string& name, int16_t type, int32_t indexKind) {
    Trapped([&] {
        auto field = table.CreateField(name, type);
        if (indexKind == kPrimaryAutoNumber) field->SetAttributes(dbAutoIncrField);
        table.Fields().Append(field);
        if (indexKind == kNoIndex) return;
        auto index = table.CreateIndex(name);
        index->SetPrimary(indexKind == kPrimary || indexKind == kPrimaryAutoNumber);
        index->SetUnique(indexKind != kPlain);
        index->Fields().Append(index->CreateField(name));
        table.Indexes().Append(index);
    });
}

void CreateExtendedAttributesTable(Database& db) {
    CreateTable(db, "ExtendedAttributes",
                {{"Key", T, kUnique}, {"DataString", M}, {"DataSingles", X}, {"DataLongs", X}});
}

void CreateCameraTable(Database& db) {
    CreateTable(db, "Camera",
                {{"Name", T},
                 {"FrameID", L, kPlain},
                 {"FieldOfView", S},
                 {"RaytraceFocalBlurEnable", B},
                 {"RaytraceFocalAperture", S},
                 {"RaytraceFocalPoint", S},
                 {"RaytraceFocalBlurSamples", L},
                 {"Script", M},
                 {"FieldOfViewKeyFrames", X},
                 {"RaytraceFocalApertureKeyFrames", X},
                 {"RaytraceFocalPointKeyFrames", X},
                 {"AnimationStyle", L}});
}

void CreateFrameTable(Database& db) {
    CreateTable(db, "Frame",
                {{"Name", T},
                 {"ParentFrameID", L, kPlain},
                 {"LookAtFrameID", L, kPlain},
                 {"PositionX", S},
                 {"PositionY", S},
                 {"PositionZ", S},
                 {"OrientationDirX", S},
                 {"OrientationDirY", S},
                 {"OrientationDirZ", S},
                 {"OrientationUpX", S},
                 {"OrientationUpY", S},
                 {"OrientationUpZ", S},
                 {"RotationOrientationX", S},
                 {"RotationOrientationY", S},
                 {"RotationOrientationZ", S},
                 {"RotationTheta", S},
                 {"AnimationStyle", L},
                 {"IKJoint", L},
                 {"IKJointMinX", S},
                 {"IKJointMaxX", S},
                 {"IKJointMinY", S},
                 {"IKJointMaxY", S},
                 {"IKJointMinZ", S},
                 {"IKJointMaxZ", S},
                 {"Script", M}});
}

void CreateFrameAnimationKeyTable(Database& db) {
    CreateTable(db, "FrameAnimationKey",
                {{"FrameID", L, kPlain},
                 {"Type", L},
                 {"SequenceName", T, kPlain},
                 {"Time", S},
                 {"VectorX", S},
                 {"VectorY", S},
                 {"VectorZ", S},
                 {"RotationTheta", S},
                 {"SubPath", B}});
}

void CreateLightTable(Database& db) {
    CreateTable(db, "Light",
                {{"Name", T},
                 {"FrameID", L, kPlain},
                 {"LightType", L},
                 {"Color", L},
                 {"AttenuationType", L},
                 {"Attenuation", S},
                 {"SpotlightRange", S},
                 {"SpotlightUmbraTheta", S},
                 {"SpotlightPenumbraTheta", S},
                 {"CastShadow", L},
                 {"Script", M},
                 {"ColorKeyFrames", X},
                 {"AttenuationKeyFrames", X},
                 {"SpotlightRangeKeyFrames", X},
                 {"SpotlightUmbraThetaKeyFrames", X},
                 {"SpotlightPenumbraThetaKeyFrames", X},
                 {"AnimationStyle", L}});
}

void CreateSkeletalTable(Database& db) {
    CreateTable(db, "Skeletal",
                {{"Name", T},
                 {"FrameID", L, kPlain},
                 {"RelaxedPositionX", S},
                 {"RelaxedPositionY", S},
                 {"RelaxedPositionZ", S},
                 {"RelaxedOrientationDirX", S},
                 {"RelaxedOrientationDirY", S},
                 {"RelaxedOrientationDirZ", S},
                 {"RelaxedOrientationUpX", S},
                 {"RelaxedOrientationUpY", S},
                 {"RelaxedOrientationUpZ", S},
                 {"MeshID", L, kPlain},
                 {"Type", L},
                 {"Size", S},
                 {"Range", S},
                 {"RangeEnd", S},
                 {"Extent", S},
                 {"VertexIndexList", X},
                 {"VertexPositionList", X},
                 {"VertexWeightList", X},
                 {"Weight", S},
                 {"OffsetX", S},
                 {"OffsetY", S},
                 {"OffsetZ", S},
                 {"ExtentIrregular", S},
                 {"IrregularOffsetX", S},
                 {"IrregularOffsetY", S},
                 {"IrregularOffsetZ", S}});
}

void CreateStateTable(Database& db) {
    CreateTable(db, "State",
                {{"MeshID", L, kPlain},
                 {"Mode", L},
                 {"OrderID", L},
                 {"Source", T},
                 {"Class", L},
                 {"Version", L},
                 {"Active", B},
                 {"CoordinateMode", L},
                 {"SelectionType", L},
                 {"SelectionDataLongs", X},
                 {"SelectionOriginalObjectFaces", L},
                 {"SelectionOriginalObjectVertices", L},
                 {"AnimationStyle", L},
                 {"Texture", T},
                 {"TextureID", L},
                 {"OperandMeshID", L, kPlain},
                 {"OperandFrameName", T},
                 {"OperandFrameParentFrameID", L},
                 {"OperandFramePositionX", S},
                 {"OperandFramePositionY", S},
                 {"OperandFramePositionZ", S},
                 {"OperandFrameOrientationDirX", S},
                 {"OperandFrameOrientationDirY", S},
                 {"OperandFrameOrientationDirZ", S},
                 {"OperandFrameOrientationUpX", S},
                 {"OperandFrameOrientationUpY", S},
                 {"OperandFrameOrientationUpZ", S},
                 {"OperandFrameRotationOrientationX", S},
                 {"OperandFrameRotationOrientationY", S},
                 {"OperandFrameRotationOrientationZ", S},
                 {"OperandFrameRotationTheta", S}});
}

void CreateStateTemporalTable(Database& db) {
    CreateTable(db, "StateTemporal",
                {{"StateID", L, kPlain},
                 {"SequenceName", T, kPlain},
                 {"Time", S},
                 {"DataSingles", X},
                 {"DataLongs", X},
                 {"VertexList", X},
                 {"NormalList", X},
                 {"FaceList", X},
                 {"TextureCoordinateList", X},
                 {"SubPath", B},
                 {"FaceMaterials", X},
                 {"Materials", X},
                 {"MaterialEntries", L},
                 {"CoordinateData", X}});
}

void CreateMeshTable(Database& db) {
    CreateTable(db, "Mesh",
                {{"Name", T},
                 {"FrameID", L, kPlain},
                 {"ShowShadow", L},
                 {"ActiveModellingState", L},
                 {"ActiveAnimatingState", L},
                 {"Source", L},
                 {"SourceFile", T},
                 {"SourcePrimitiveLatitude", L},
                 {"SourcePrimitiveLongitude", L},
                 {"SourcePrimitiveR", L},
                 {"SourceCurveQuality", L},
                 {"SourceCurveType", L},
                 {"SourceCurveExtrudeScale", L},
                 {"SourceCurveSweepRotate", S},
                 {"SourceCurveSurfaceTextureTopViewFileName", T},
                 {"SourceCurveSurfaceTextureSideViewFileName", T},
                 {"SourceCurveSurfaceTextureFrontViewFileName", T},
                 {"SourceCurveSurfaceSize", L},
                 {"SourceCurveSurfaceFramePositionX", S},
                 {"SourceCurveSurfaceFramePositionY", S},
                 {"SourceCurveSurfaceFramePositionZ", S},
                 {"SourceCurveSurfaceFrameOrientationDirX", S},
                 {"SourceCurveSurfaceFrameOrientationDirY", S},
                 {"SourceCurveSurfaceFrameOrientationDirZ", S},
                 {"SourceCurveSurfaceFrameOrientationUpX", S},
                 {"SourceCurveSurfaceFrameOrientationUpY", S},
                 {"SourceCurveSurfaceFrameOrientationUpZ", S},
                 {"SourceCurveSurfaceRows", X},
                 {"SourceCurveSurfaceColumns", X},
                 {"SourceTextString", T},
                 {"SourceTextFontName", T},
                 {"SourceTextFontBold", B},
                 {"SourceTextFontItalic", B},
                 {"SourceTextFontHollow", B},
                 {"SourceTextFontSize", L},
                 {"SourceControlPoints", X},
                 {"SourceControlPointsSubPath", X},
                 {"SourceControlPointsType", X},
                 {"SourceControlPointsWeight", X},
                 {"SubType", L},
                 {"Script", M},
                 {"RaytraceIndexofRefraction", S},
                 {"Attributes", X}});
}

void CreatePropertiesTable(Database& db) {
    CreateTable(db, "Properties",
                {{"FileType", L},
                 {"ZintraVersion", L},
                 {"TextureQuality", L},
                 {"FogMode", L},
                 {"FogLinearStart", L},
                 {"FogLinearMaximum", L},
                 {"FogExponentialDensity", L},
                 {"FogColor", L},
                 {"AnimationKeyFrames", L},
                 {"AnimationKeyFramesPerSecond", L},
                 {"BackgroundImage", T},
                 {"BackgroundColor", L},
                 {"ShadowTargetPointX", S},
                 {"ShadowTargetPointY", S},
                 {"ShadowTargetPointZ", S},
                 {"ShadowTargetNormalX", S},
                 {"ShadowTargetNormalY", S},
                 {"ShadowTargetNormalZ", S},
                 {"RaytraceMediaScatterColor", L},
                 {"RaytraceMediaScatterExtinction", S},
                 {"RaytraceRadiosityRecursionLimit", L}});
}

void CreateTextureTable(Database& db) {
    CreateTable(db, "Texture",
                {{"Name", T},
                 {"Texture", T, kPlain},
                 {"Overlay", T, kPlain},
                 {"OverlayTransparency", L},
                 {"Bumpmap", T, kPlain},
                 {"Alphamap", T, kPlain},
                 {"TextureImage", X}});
}

void CreateDocumentRelations(Database& db) {
    struct RelationDef {
        const char* name;
        const char* table;
        const char* foreignTable;
        const char* foreignField;
    };
    // TextureMesh names a field Mesh lacks; the engine refuses it like any
    // relation it cannot make.
    static const RelationDef kRelations[] = {
        {"FrameAnimationKey", "Frame", "FrameAnimationKey", "FrameID"},
        {"FrameMesh", "Frame", "Mesh", "FrameID"},
        {"FrameCamera", "Frame", "Camera", "FrameID"},
        {"FrameLight", "Frame", "Light", "FrameID"},
        {"FrameSkeletal", "Frame", "Skeletal", "FrameID"},
        {"MeshSkeletal", "Mesh", "Skeletal", "MeshID"},
        {"MeshState", "Mesh", "State", "MeshID"},
        {"StateStateTemporal", "State", "StateTemporal", "StateID"},
        {"TextureMesh", "Texture", "Mesh", "MaterialTextureID"},
    };
    for (const auto& r : kRelations) {
        com::ResumeNext([&] {
            auto relation = db.CreateRelation(r.name, r.table, r.foreignTable,
                                              dbRelationUpdateCascade | dbRelationDeleteCascade);
            auto field = relation->CreateField("ID");
            field->SetForeignName(r.foreignField);
            relation->Fields().Append(field);
            db.Relations().Append(relation);
        });
    }
}

void RunSchemaPass(Database& db) {
    CreateExtendedAttributesTable(db);
    CreateCameraTable(db);
    CreateFrameTable(db);
    CreateFrameAnimationKeyTable(db);
    CreateLightTable(db);
    CreateSkeletalTable(db);
    CreateStateTable(db);
    CreateStateTemporalTable(db);
    CreateMeshTable(db);
    CreatePropertiesTable(db);
    CreateTextureTable(db);
    CreateDocumentRelations(db);
}

}  // namespace modDocumentCreation

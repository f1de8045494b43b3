// Records and enumerations that the library's clients exchange with it.
#pragma once

#include <boost/container/small_vector.hpp>

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace ZintraSG {

// The short lists of a point, an edge or a face: up to N entries live in the
// record itself, so that a level of millions of them is built, copied and
// freed without an allocation for each list.
template <class T, std::size_t N>
using ShortList = boost::container::small_vector<T, N>;

struct ZGXVector {
    float x = 0, Y = 0, Z = 0;
};

struct ZGXUV {
    float U = 0, V = 0;
};

struct ZGXBox {
    ZGXVector Min, Max;
};

// The retained mode's ray record: direction first, then position.
struct ZGXRay {
    ZGXVector Direction;
    ZGXVector Position;
};

// Entries of the model's indexed lists. Links and buckets hold 1 + an index,
// 0 meaning none.
struct ZGXPoint {
    ZGXVector Point;
    float Weight = 0;
    ShortList<int32_t, 4> FaceList;
    int32_t FaceCount = 0;
    ShortList<int32_t, 4> EdgeList;
    int32_t EdgeCount = 0;
    int32_t NextPoint = 0;
};

struct ZGXNormal {
    ZGXVector Vector;
    int32_t NextNormal = 0;
};

struct ZGXUVCoordinate {
    ZGXUV Coordinate;
    int32_t NextUV = 0;
};

struct ZGXEdge {
    int32_t Point[2] = {0, 0};  // the smaller point index first
    ShortList<int32_t, 2> FaceList;
    int32_t FaceCount = 0;
    int32_t ApplicationData = 0;
    int32_t NextEdge = 0;
};

struct ZGXPointUV {
    int32_t Point = 0;
    int32_t UV = 0;
    int32_t NextUV = 0;
};

// One corner of a face: indexes into its level's point, normal and
// texture-coordinate lists.
struct ZGXFacePoint {
    int32_t Point = 0;
    int32_t Normal = 0;
    int32_t UV = 0;
};

struct ZGXFace {
    ShortList<ZGXFacePoint, 4> PointList;
    ShortList<int32_t, 4> EdgeList;  // entry j: the edge from corner j to corner j + 1
    int32_t PointCount = 0;
    int32_t Material = 0;  // index into the object's FaceMaterialList
    int32_t TextureTopology[2] = {0, 0};
    int32_t ApplicationData = 0;  // 1 + the face's centre point in the next level
};

struct ZGXMaterial {
    int32_t Color = 0;
    float Power = 0;
    float SpecularRed = 0, SpecularGreen = 0, SpecularBlue = 0;
    float EmissiveRed = 0, EmissiveGreen = 0, EmissiveBlue = 0;
    float AmbientRed = 0, AmbientGreen = 0, AmbientBlue = 0;
    std::string RaytraceAttributes;
    std::string Texture;
};

struct ZGXHashVector {
    std::vector<ZGXVector> VectorList;
    std::vector<int32_t> VectorIndex;
    int32_t VectorListCount = 0;
};

// One model level: lists indexed from 0 with separate counts, and their hash
// tables (256 buckets for type 0, 65536 for type 1).
struct ZGXObject {
    std::vector<ZGXPoint> PointList;
    std::vector<ZGXNormal> NormalList;
    std::vector<ZGXUVCoordinate> UVList;
    std::vector<ZGXMaterial> MaterialList;
    std::vector<ZGXEdge> EdgeList;
    std::vector<ZGXFace> FaceList;
    int32_t PointListCount = 0;
    int32_t NormalListCount = 0;
    int32_t UVListCount = 0;
    int32_t MaterialListCount = 0;
    int32_t EdgeListCount = 0;
    int32_t FaceListCount = 0;
    // Mesh-builder vertex i (normal j) was read into this point (normal).
    std::vector<int32_t> RMPointTranslationList;
    std::vector<int32_t> RMNormalTranslationList;
    std::vector<int32_t> PointHashTable;
    int32_t PointHashTableType = 0;
    std::vector<int32_t> NormalHashTable;
    int32_t NormalHashTableType = 0;
    std::vector<int32_t> UVHashTable;
    int32_t UVHashTableType = 0;
    std::vector<int32_t> EdgeHashTable;
    int32_t EdgeHashTableType = 0;
};

enum ZGXObjectType : int32_t { ZGXMesh = 0, ZGXPatch = 1 };
enum ZGXCurveType : int32_t { ZGXBezier = 0, ZGXNSpline = 1, ZGXNURBS = 2 };
enum ZGXCondition : int32_t { ZGXGreaterThan = 0, ZGXLessThan = 1 };
enum ZGXAxis : int32_t { ZGXAxisNone = 0, ZGXAxisX = 1, ZGXAxisY = 2, ZGXAxisZ = 3 };
enum ZGXOperationControl : int32_t {
    ZGXOperationControlNone = 0,
    ZGXOperationControlCube = 1,
    ZGXOperationControlCylinder = 2
};

// The attribute values of a mesh object; the modeller stores the record per
// mesh, so the field order is fixed.
struct ZGXAttributes {
    ZGXObjectType ObjectType = ZGXMesh;
    ZGXCurveType CurveType = ZGXBezier;
    int32_t CurvePoints = 0;
    float CurveQuality = 0;
    float CreasingFactor = 0;
    int32_t SmoothingLevel = 0;
    float SmoothingTension = 0;
    ZGXCondition SmoothingCondition = ZGXGreaterThan;
    float SmoothingAngle = 0;
    ZGXAxis MirrorAxis = ZGXAxisNone;
};
static_assert(sizeof(ZGXAttributes) == 40);

// A vertex of the vertex buffers: its layout is the buffers' byte layout.
struct ZintraVertexDX8 {
    ZGXVector Postion;  // spelled so in the type library
    ZGXVector Normal;
    int32_t Color = 0;
    ZGXUV UV;
};
static_assert(sizeof(ZintraVertexDX8) == 36);

struct ZintraVertexBufferDX8 {
    std::vector<ZintraVertexDX8> Vertex;
};

// Declarations that other parts of the suite exchange among themselves.
enum ZGXSnapToMode : int32_t { ZGXSnapToNever = 0, ZGXSnapToEdges = 1, ZGXSnapToCenters = 2 };
enum ZGXSelectionType : int32_t {
    ZGXSelectObject = 0,
    ZGXSelectFace = 1,
    ZGXSelectPoint = 2,
    ZGXSelectEdge = 3
};
enum ZGXCoordinateMode : int32_t {
    ZGXCoordinateStandard = 0,
    ZGXCoordinateScreen = 1,
    ZGXCoordinateWorld = 2,
    ZGXCoordinateObject = 3,
    ZGXCoordinateNormal = 4
};
enum ZGXLayerClass : int32_t {
    ZGXSource = 0,
    ZGXOperationSystem = 1,
    ZGXOperationCompact = 2,
    ZGXOperationDetail = 3,
    ZGXOperationDeform = 4,
    ZGXOperationMaterial = 5,
    ZGXOperationEffect = 6
};
enum ZGXOperationOperation : int32_t {
    ZGXModifyCreate = 0,
    ZGXModifyReapply = 1,
    ZGXModifyUpdate = 2,
    ZGXModifyMove = 3,
    ZGXModifyScale = 4,
    ZGXModifyRotate = 5
};
enum ZGXErrorHandlerResponse : int32_t {
    ZGXResume = 0,
    ZGXResumeNext = 1,
    ZGXExitSub = 2,
    ZGXUnrecoverable = 3,
    ZGXUnrecognized = 4
};
enum ZGXParameterType : int32_t {
    ZGXComment = 0,
    ZGXDropDownList = 1,
    ZGXCheckbox = 2,
    ZGXSlider = 3,
    ZGXNumber = 4
};
// Indexes into ZGXSelection::CoordinateData, x, y, z of each vector.
// clang-format off
enum ZGXCoordinateData : int32_t {
    ZGXWorldDirX = 0, ZGXWorldDirY, ZGXWorldDirZ,
    ZGXWorldUpX, ZGXWorldUpY, ZGXWorldUpZ,
    ZGXScreenAffectDirX, ZGXScreenAffectDirY, ZGXScreenAffectDirZ,
    ZGXScreenAffectUpX, ZGXScreenAffectUpY, ZGXScreenAffectUpZ,
    ZGXScreenAffectXDirX, ZGXScreenAffectXDirY, ZGXScreenAffectXDirZ,
    ZGXWorldAffectDirX, ZGXWorldAffectDirY, ZGXWorldAffectDirZ,
    ZGXWorldAffectUpX, ZGXWorldAffectUpY, ZGXWorldAffectUpZ,
    ZGXWorldAffectXDirX, ZGXWorldAffectXDirY, ZGXWorldAffectXDirZ,
    ZGXObjectAffectDirX, ZGXObjectAffectDirY, ZGXObjectAffectDirZ,
    ZGXObjectAffectUpX, ZGXObjectAffectUpY, ZGXObjectAffectUpZ,
    ZGXObjectAffectXDirX, ZGXObjectAffectXDirY, ZGXObjectAffectXDirZ
};
// clang-format on

struct ZGXSelection {
    ZGXSelectionType SelectionType = ZGXSelectObject;
    int32_t ActiveMeshID = 0;
    std::vector<int32_t> ActiveFaces;
    int32_t ActiveFacesCount = 0;
    std::vector<int32_t> ActivePoints;
    int32_t ActivePointsCount = 0;
    std::vector<int32_t> AffectedPoints;
    int32_t AffectedPointsCount = 0;
    std::vector<int32_t> ActiveEdgesFaces;
    int32_t ActiveEdgesCount = 0;
    std::vector<int32_t> ActiveEdgesPoints;
    ZGXCoordinateMode CoordinateMode = ZGXCoordinateStandard;
    float CoordinateData[34] = {};
};

struct ZGXParameter {
    std::string Title;
    ZGXParameterType Type = ZGXComment;
    float NumberMinimum = 0;
    float NumberMaximum = 0;
    int32_t NumberDecimalPlaces = 0;
    std::vector<std::string> DropDownListEntries;
    float Default = 0;
    float UserDefault = 0;
    int32_t DataSinglesEntry = 0;
};

enum ZGXCombineType : int32_t { ZGXCombineReplace = 0, ZGXCombineBefore = 1, ZGXCombineAfter = 2 };

enum ZGXWrapType : int32_t {
    ZGXWrapFlat = 0,
    ZGXWrapCylinder = 1,
    ZGXWrapSphere = 2,
    ZGXWrapChrome = 3
};

enum ZGXObjectMode : int32_t { ZGXStandard = 0, ZGXRender = 1 };

}  // namespace ZintraSG

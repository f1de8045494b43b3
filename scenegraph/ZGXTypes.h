// Records and enumerations that the library's clients exchange with it.
#pragma once

#include <cstdint>
#include <vector>

namespace ZintraSG {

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
    std::vector<int32_t> FaceList;
    int32_t FaceCount = 0;
    std::vector<int32_t> EdgeList;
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
    std::vector<int32_t> FaceList;
    int32_t FaceCount = 0;
    int32_t ApplicationData = 0;
    int32_t NextEdge = 0;
};

struct ZGXPointUV {
    int32_t Point = 0;
    int32_t UV = 0;
    int32_t NextUV = 0;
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

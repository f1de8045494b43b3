// The shown surface of a patch, mirrored or smoothed object, derived from
// level 0 into the render mesh builder. A point refresh (the model is still
// current) keeps every derived topology and only moves points; the render
// mesh builder then gets new vertex positions and normals only.
#include "ObjectTrap.h"
#include "ZintraSG/SGConvert.h"
#include "ZintraSG/SGTrap.h"
#include "ZintraSG/ZintraObject2.h"

#include <cmath>
#include <utility>

namespace ZintraSG {

namespace {

float AlongAxis(const ZGXVector& v, ZGXAxis axis) {
    return axis == ZGXAxisX ? v.x : axis == ZGXAxisY ? v.Y : v.Z;
}

// Copies the positions of from's points over the first points of to.
void CopyPositions(const ZGXObject& from, int32_t count, ZGXObject& to) {
    if (count > to.PointListCount || size_t(count) > to.PointList.size() ||
        size_t(count) > from.PointList.size())
        RaiseObjectBadIndex();
    for (int32_t i = 0; i < count; ++i)
        to.PointList[size_t(i)].Point = from.PointList[size_t(i)].Point;
}

}  // namespace

bool ZintraObject2::StartVisual(bool FullRebuild) {
    const bool pointRefresh = modelCurrent_ && !FullRebuild;
    if (!pointRefresh) {
        modelCurrent_ = false;
        materialListCurrent_ = false;
        CaptureModel();
        ClearLevel(mirrorModel_);
    }
    return pointRefresh;
}

void ZintraObject2::MirrorInto(const ZGXObject& Source, float Plane, bool& pointRefresh) {
    bool changed = false;
    if (pointRefresh) {
        ZGXObject result =
            MirrorLevel(Source, attributes_.MirrorAxis, mirrorModel_, changed, Plane);
        if (changed) {
            pointRefresh = false;
            mirrorModel_ = std::move(result);
        } else {
            CopyPositions(result, mirrorModel_.PointListCount, mirrorModel_);
        }
    } else {
        mirrorModel_ = MirrorLevel(Source, attributes_.MirrorAxis, mirrorModel_, changed, Plane);
    }
}

void ZintraObject2::KeepRoom(int32_t i) {
    ZGXObject& level = levels_[size_t(i)];
    LevelRoom& room = rooms_[size_t(i)];
    auto keep = [](auto& list, auto& kept) {
        if (list.capacity() > kept.capacity()) kept = std::move(list);
    };
    keep(level.PointList, room.points);
    keep(level.EdgeList, room.edges);
    keep(level.FaceList, room.faces);
}

void ZintraObject2::ShowLevel(ZGXObject& L, bool pointRefresh,
                              const std::vector<com::Ref<ZintraTexture2>>& TextureList,
                              int32_t TextureListCount) {
    rm::MeshBuilder& R = Deref(render_);
    const int32_t F = R.GetFaceCount(), V = R.GetVertexCount(), N = R.GetNormalCount();
    if (F != L.FaceListCount || !pointRefresh || V != pointUVListCount_ || N != L.NormalListCount) {
        rmDataCurrent_ = false;
        EmitModel(render_, L, TextureList, TextureListCount);
        modelCurrent_ = true;
        return;
    }
    for (int32_t v = 0; v < V; ++v) {
        const ZGXVector& p =
            Used(L.PointList, L.PointListCount, Element(pointUVList_, v).Point).Point;
        R.SetVertex(v, p.x, p.Y, p.Z);
    }
    for (int32_t k = 0; k < N; ++k) {
        const ZGXVector& n = Used(L.NormalList, L.NormalListCount, k).Vector;
        R.SetNormal(k, n.x, n.Y, n.Z);
    }
}

void ZintraObject2::FinishWireframe() {
    // Setting a value a builder has already would count as a change and
    // make the renderer convert it again at the next frame.
    auto quality = [](rm::MeshBuilder& b, int32_t q) {
        if (b.GetQuality() != q) b.SetQuality(q);
    };
    auto enable = [](rm::MeshBuilder& b, int32_t flags) {
        if (b.GetEnable() != flags) b.Enable(flags);
    };
    rm::MeshBuilder& R = Deref(render_);
    quality(R, quality_);
    quality(Current(), rm::quality::FillWireframe);
    enable(Current(), rm::enable::All);
    enable(R, rm::enable::Render);
    rmDataCurrent_ = true;
}

void ZintraObject2::BuildSmoothedLevels(bool pointRefresh) {
    if (!pointRefresh)
        for (int32_t i = 1; i < kLevelCount; ++i) {
            KeepRoom(i);
            ClearLevel(levels_[size_t(i)]);
        }
    const int32_t n = attributes_.SmoothingLevel;
    const bool mirrored = attributes_.MirrorAxis != ZGXAxisNone;
    for (int32_t i = 1; i <= n; ++i) {
        ZGXObject& source = mirrored && i == 1 ? mirrorModel_ : levels_[size_t(i - 1)];
        ZGXObject& destination = levels_[size_t(i)];
        if (pointRefresh)
            RefreshDividedPoints(source, destination);
        else if (destination.FaceListCount == 0)
            destination = DivideLevel(source, rooms_[size_t(i)]);
        SmoothLevel(source, destination, attributes_.SmoothingCondition, attributes_.SmoothingAngle,
                    attributes_.SmoothingTension);
    }
}

void ZintraObject2::BuildVisual(const std::vector<com::Ref<ZintraTexture2>>& TextureList,
                                int32_t TextureListCount, bool FullRebuild) {
    // Only a build that ends well leaves state for the next one to follow.
    const bool followable = std::exchange(refresh_.valid, false);
    facesMade_ = 0;
    ObjectTrap([&] {
        if (attributes_.ObjectType == ZGXPatch) {
            BuildPatchVisual(TextureList, TextureListCount, FullRebuild);
            return;
        }
        const int32_t levels = attributes_.SmoothingLevel;
        // Only levels 1 to 4 exist: refused before anything changes.
        if (levels >= kLevelCount) RaiseObjectBadIndex();
        const ZGXAxis axis = attributes_.MirrorAxis;
        const bool mirrored = axis != ZGXAxisNone;
        bool pointRefresh = false;
        if (mirrored || levels > 0) pointRefresh = StartVisual(FullRebuild);

        if (mirrored) {
            rm::Vector min, max;
            Current().GetBox(min, max);
            MirrorInto(levels_[0], AlongAxis(FromRM(max), axis), pointRefresh);
            if (levels == 0) ShowLevel(mirrorModel_, pointRefresh, TextureList, TextureListCount);
        }
        rm::MeshBuilder& R = Deref(render_);
        if (levels < 1) {
            if (mirrored) {
                R.SetQuality(quality_);
                Current().Enable(rm::enable::Pick);
            } else {
                R.Empty(0);
                Current().SetQuality(quality_);
                Current().Enable(rm::enable::All);
            }
            R.Enable(rm::enable::Render);
            rmDataCurrent_ = true;
            return;
        }
        ZGXObject& shown = levels_[size_t(levels)];
        std::vector<int32_t> moved;
        const bool followed =
            pointRefresh && !mirrored && followable && RefreshMovedPoints(levels, moved);
        if (followed) {
            RefreshVertexNormals(shown, moved);
        } else {
            BuildSmoothedLevels(pointRefresh);
            GenerateVertexNormals(shown, pointRefresh);
        }
        ShowLevel(shown, pointRefresh, TextureList, TextureListCount);
        FinishWireframe();
        if (!mirrored) KeepRefreshState(levels, followed);
    });
}

void ZintraObject2::ShowBaseLevel() {
    ObjectTrap([&] {
        refresh_.valid = false;
        // A stopped build may have shown a part of its levels: none of them
        // is followed, and the empty render mesh makes the next build emit.
        rm::MeshBuilder& R = Deref(render_);
        R.Empty(0);
        Current().SetQuality(quality_);
        Current().Enable(rm::enable::All);
        R.Enable(rm::enable::Render);
    });
}

void ZintraObject2::BuildPatchVisual(const std::vector<com::Ref<ZintraTexture2>>& TextureList,
                                     int32_t TextureListCount, bool FullRebuild) {
    // A grid that cannot make a surface is refused before the model or the
    // shown mesh change.
    const int32_t C = attributes_.CurvePoints;
    if (C == 0) com::Raise(com::err::DivisionByZero, kObjectSource);
    const int32_t vertices = GetPointCount();
    const double rows = std::nearbyint(double(vertices) / double(C));
    if (!(std::fabs(rows) < 2147483647.0)) com::Raise(com::err::Overflow, kObjectSource);
    const int32_t R = int32_t(rows);
    const float quality = attributes_.CurveQuality;
    if (C < 0 || R < 1 || int64_t(C) * R > vertices ||
        std::nearbyint(float(R - 1) * quality) < 1.0f ||
        std::nearbyint(float(C - 1) * quality) < 1.0f)
        RaiseObjectBadIndex();

    bool pointRefresh = StartVisual(FullRebuild);
    const ZGXObject& base = levels_[0];
    const size_t n = size_t(std::max(base.PointListCount, 0));
    if (n > base.PointList.size()) RaiseObjectBadIndex();
    std::vector<float> x(n), y(n), z(n), w(n, 1.0f);
    for (size_t i = 0; i < n; ++i) {
        const ZGXVector& p = base.PointList[i].Point;
        x[i] = p.x, y[i] = p.Y, z[i] = p.Z;
    }
    ZGXObject& surface = levels_[1];
    if (pointRefresh) {
        ZGXObject scratch;
        ClearLevel(scratch);
        EvaluatePatch(scratch, R, C, x, y, z, w, quality, attributes_.CurveType, false);
        CopyPositions(scratch, scratch.PointListCount, surface);
    } else {
        ClearLevel(surface);
        EvaluatePatch(surface, R, C, x, y, z, w, quality, attributes_.CurveType, true);
    }

    const ZGXAxis axis = attributes_.MirrorAxis;
    if (axis == ZGXAxisNone) {
        GenerateVertexNormals(surface, pointRefresh);
        ShowLevel(surface, pointRefresh, TextureList, TextureListCount);
        FinishWireframe();
        return;
    }
    float plane = -1E+14f;
    for (int32_t i = 0; i < surface.PointListCount; ++i) {
        const float c = AlongAxis(surface.PointList[size_t(i)].Point, axis);
        if (c > plane) plane = c;
    }
    MirrorInto(surface, plane, pointRefresh);
    GenerateVertexNormals(mirrorModel_, pointRefresh);
    ShowLevel(mirrorModel_, pointRefresh, TextureList, TextureListCount);
    FinishWireframe();
}

}  // namespace ZintraSG

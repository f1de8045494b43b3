/*
 * Implements the application object scripts start from: it hands out the scene wrapper, folder and
 * texture paths, grid settings, a point rotation and number formatting. The methods hold no state
 * of their own; they convert the Variant arguments, ask the host or a helper, and put the answer
 * back into a Variant. Their bodies run inside Trap under the application's class name. Members
 * publishes them by name and argument count.
 */
#include "Zintra6/ZintraApplication.h"

#include "ObjectModel.h"
#include "Zintra6/ZintraBone.h"
#include "Zintra6/ZintraGroup.h"
#include "Zintra6/ZintraScene.h"

#include <util/modGenerallyUseful.h>
#include <win/Files.h>

namespace Zintra6 {

using com::Variant;

Variant ZintraApplication::GetActiveScene() {
    return Trap(kApplicationClass,
                [&] { return Variant(com::Ref<com::Object>(com::New<ZintraScene>())); });
}

Variant ZintraApplication::GetPath() {
    return Trap(kApplicationClass, [&] { return Variant(win::ProgramFolder()); });
}

Variant ZintraApplication::GetTexturePath(Variant& TextureFileName) {
    return Trap(kApplicationClass, [&] {
        const std::string name = com::CStr(TextureFileName);
        // An empty name is answered with an empty string, without asking the host to search.
        return Variant(name.empty() ? std::string() : Host().FindTextureFile(name));
    });
}

void ZintraApplication::GetGridDetails(Variant& GridOriginX, Variant& GridOriginY,
                                       Variant& GridOriginZ, Variant& GridSize,
                                       Variant& GridInterval) {
    Trap(kApplicationClass, [&] {
        // The grid is fetched once, so the five values written back belong to the same state.
        const GridDetails grid = Host().Grid();
        GridOriginX = grid.originX;
        GridOriginY = grid.originY;
        GridOriginZ = grid.originZ;
        GridSize = grid.size;
        GridInterval = grid.interval;
    });
}

void ZintraApplication::RotatePoint(Variant& PointX, Variant& PointY, Variant& PointZ,
                                    Variant& AxisX, Variant& AxisY, Variant& AxisZ, Variant& Angle,
                                    Variant& ResultPointX, Variant& ResultPointY,
                                    Variant& ResultPointZ) {
    Trap(kApplicationClass, [&] {
        // The inputs are converted to local floats before any result is written, so a caller may
        // pass the same variables for the point and the result.
        const ZintraSG::ZGXVector p{com::CSng(PointX), com::CSng(PointY), com::CSng(PointZ)};
        const ZintraSG::ZGXVector axis{com::CSng(AxisX), com::CSng(AxisY), com::CSng(AxisZ)};
        const float angle = com::CSng(Angle);
        auto& graph = Host().SceneGraph();
        // The length is taken before the turn and multiplied back afterwards, which relies on
        // VectorRotate giving a unit vector. For (3, 4, 0) turned half way round the Z axis, the
        // length is 5, the turned direction (-0.6, -0.8, 0) and the result (-3, -4, 0).
        const float length = graph.VectorModulus(p);
        ZintraSG::ZGXVector turned{};
        graph.VectorRotate(turned, p, axis, angle);
        graph.VectorScale(turned, turned, length);
        ResultPointX = turned.x;
        ResultPointY = turned.Y;
        ResultPointZ = turned.Z;
    });
}

Variant ZintraApplication::FormatScientific(Variant& Number) {
    // The number is narrowed to single precision first, so digits beyond about the seventh are
    // lost before formatting.
    return Trap(kApplicationClass,
                [&] { return Variant(modGenerallyUseful::FormatScientific(com::CSng(Number))); });
}

Variant ZintraApplication::FormatExport(Variant& Number) {
    return Trap(kApplicationClass,
                [&] { return Variant(modGenerallyUseful::FormatExport(com::CSng(Number))); });
}

Variant ZintraApplication::FormatExportMeters(Variant& Number) {
    return Trap(kApplicationClass,
                [&] { return Variant(modGenerallyUseful::FormatExportMeters(com::CSng(Number))); });
}

const com::MemberTable* ZintraApplication::Members() const noexcept {
    using Self = ZintraApplication;
    using Args = com::MemberTableOf<Self>::Args;
    // Built once, on the first call. The number beside each name is its argument count, and the
    // lambda may index its arguments only below that count.
    static const com::MemberTableOf<Self> table =
        com::MemberTableOf<Self>(kApplicationClass)
            .Method("GetActiveScene", 0, [](Self& s, Args&) { return s.GetActiveScene(); })
            .Method("GetPath", 0, [](Self& s, Args&) { return s.GetPath(); })
            .Method("GetTexturePath", 1, [](Self& s, Args& a) { return s.GetTexturePath(a[0]); })
            .Method("GetGridDetails", 5,
                    [](Self& s, Args& a) { s.GetGridDetails(a[0], a[1], a[2], a[3], a[4]); })
            .Method("RotatePoint", 10,
                    [](Self& s, Args& a) {
                        s.RotatePoint(a[0], a[1], a[2], a[3], a[4], a[5], a[6], a[7], a[8], a[9]);
                    })
            .Method("FormatScientific", 1,
                    [](Self& s, Args& a) { return s.FormatScientific(a[0]); })
            .Method("FormatExport", 1, [](Self& s, Args& a) { return s.FormatExport(a[0]); })
            .Method("FormatExportMeters", 1,
                    [](Self& s, Args& a) { return s.FormatExportMeters(a[0]); });
    return &table;
}

}  // namespace Zintra6

#include "text/PreviewExtent.h"

#include <ZintraEditport/Editport.h>
#include <ZintraSG/ZGXTypes.h>
#include <ZintraViewport/Viewport.h>

#include <array>
#include <cmath>
#include <optional>

namespace text {
namespace {

using ZintraSG::ZGXVector;

// The box's corners in the scene; none for a mesh without points.
std::optional<std::array<ZGXVector, 8>> Corners(const com::Ref<ZintraSG::ZintraGroup2>& frame,
                                                const com::Ref<ZintraSG::ZintraObject2>& mesh) {
    if (!frame || !mesh || mesh->GetPointCount() == 0) return std::nullopt;
    ZintraSG::ZGXBox box{};
    mesh->GetBox(box);
    std::array<ZGXVector, 8> corners;
    for (int i = 0; i < 8; ++i) {
        const ZGXVector local{i & 1 ? box.Max.x : box.Min.x, i & 2 ? box.Max.Y : box.Min.Y,
                              i & 4 ? box.Max.Z : box.Min.Z};
        frame->Transform(corners[size_t(i)], local);
    }
    return corners;
}

bool Holds(ZintraEditport::Editport& preview, QSize surface,
           const std::array<ZGXVector, 8>& corners) {
    // A twentieth of the side as margin, so that no letter touches an edge.
    const float marginX = surface.width() / 20.0f, marginY = surface.height() / 20.0f;
    for (const ZGXVector& c : corners) {
        float w = 0, x = 0, y = 0, z = 0;
        preview.HostedViewport().ViewportTransform(c.x, c.Y, c.Z, w, x, y, z);
        if (!(w > 0)) return false;
        x /= w, y /= w;
        if (x < marginX || x > surface.width() - marginX || y < marginY ||
            y > surface.height() - marginY)
            return false;
    }
    return true;
}

}  // namespace

bool PreviewHolds(ZintraEditport::Editport& preview, QSize surface,
                  const com::Ref<ZintraSG::ZintraGroup2>& frame,
                  const com::Ref<ZintraSG::ZintraObject2>& mesh) {
    const auto corners = Corners(frame, mesh);
    return !corners || Holds(preview, surface, *corners);
}

void KeepInPreview(ZintraEditport::Editport& preview, QSize surface,
                   const com::Ref<ZintraSG::ZintraGroup2>& frame,
                   const com::Ref<ZintraSG::ZintraObject2>& mesh) {
    const auto corners = Corners(frame, mesh);
    if (!corners || surface.isEmpty() || Holds(preview, surface, *corners)) return;
    float dx = 0, dy = 0, dz = 0, ux = 0, uy = 0, uz = 0;
    preview.GetCameraOrientation(dx, dy, dz, ux, uy, uz);
    const float length = std::sqrt(dx * dx + dy * dy + dz * dz);
    const ZGXVector &lo = (*corners)[0], &hi = (*corners)[7];
    const float diagonal = std::sqrt((hi.x - lo.x) * (hi.x - lo.x) + (hi.Y - lo.Y) * (hi.Y - lo.Y) +
                                     (hi.Z - lo.Z) * (hi.Z - lo.Z));
    if (!(length > 0) || !(diagonal > 0)) return;
    // Steps of a quarter of the text's diagonal, at most fifty diagonals back.
    const float step = diagonal / 4 / length;
    float x = 0, y = 0, z = 0;
    preview.GetCameraPosition(x, y, z);
    for (int i = 1; i <= 200; ++i) {
        preview.SetCameraPosition(x - dx * step * float(i), y - dy * step * float(i),
                                  z - dz * step * float(i));
        if (Holds(preview, surface, *corners)) return;
    }
}

}  // namespace text

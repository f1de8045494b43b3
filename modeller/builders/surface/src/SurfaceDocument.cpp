/*
 * Moves a surface object between the model and its database row, and joins the surfaces into one
 * mesh for the main scene. Loading reads a whole row into a SurfaceDocument and checks it before
 * the model or window is touched. Points and weights are stored as one run over all surfaces, and
 * the lists of rows and columns tell where each surface ends. Saving hands two callbacks to
 * SaveBuilderObject, one for the combined mesh and one for the fields.
 */
#include "surface/SurfaceModel.h"

#include <buildercommon/BuilderDocument.h>
#include <buildercommon/WriteBack.h>
#include <document/modDataBase.h>
#include <meshedit/GeometryTrap.h>
#include <meshedit/modOptimize.h>
#include <win/Prompt.h>

#include <cmath>
#include <cstdlib>

namespace surface {
namespace {

constexpr int32_t kSurfaceSource = 4;
// The clone tool probes the third row and column of a surface.
constexpr int32_t kMinDocumentSide = 3;
// Set as the app data of the combined object.
constexpr int32_t kCombinedCode = 11;

// Position, direction, up, three fields each. kStandardPlacement and the arrays used for reading
// and writing follow this order.
const char* const kFramePlacement[9] = {
    "SourceCurveSurfaceFramePositionX",       "SourceCurveSurfaceFramePositionY",
    "SourceCurveSurfaceFramePositionZ",       "SourceCurveSurfaceFrameOrientationDirX",
    "SourceCurveSurfaceFrameOrientationDirY", "SourceCurveSurfaceFrameOrientationDirZ",
    "SourceCurveSurfaceFrameOrientationUpX",  "SourceCurveSurfaceFrameOrientationUpY",
    "SourceCurveSurfaceFrameOrientationUpZ"};
// The placement of a new object, for fields a document leaves Null.
constexpr float kStandardPlacement[9] = {4, 5, 5, -1, 0, 0, 0, 1, 0};

// Top, side, front: the arrays of image names and planes below are matched to these by index.
const char* const kImageFields[3] = {"SourceCurveSurfaceTextureTopViewFileName",
                                     "SourceCurveSurfaceTextureSideViewFileName",
                                     "SourceCurveSurfaceTextureFrontViewFileName"};

// Everything a row holds, read and checked before any of it is used.
struct SurfaceDocument {
    // These values stand when the row's field is Null.
    int32_t quality = 2, size = 1, curveType = 2;
    float placement[9];
    std::optional<std::string> images[3];
    std::vector<document::ZGXVector> points;
    std::vector<float> weights;
    std::vector<int32_t> rows, columns;
};

// Returns false for a row that cannot be used and shows no message itself. Null fields fall back
// to defaults, while malformed arrays, placements that are not finite and sizes that do not add up
// are refused.
bool ReadDocument(const dao::Recordset& row, SurfaceDocument& doc) {
    using buildercommon::FieldRead;
    if (const auto v = row.Collect("SourceCurveQuality"); !v.IsNull()) doc.quality = v.AsLong();
    if (const auto v = row.Collect("SourceCurveSurfaceSize"); !v.IsNull()) doc.size = v.AsLong();
    if (const auto v = row.Collect("SourceCurveType"); !v.IsNull()) doc.curveType = v.AsLong();
    for (int i = 0; i < 9; ++i) {
        doc.placement[i] = kStandardPlacement[i];
        if (const auto v = row.Collect(kFramePlacement[i]); !v.IsNull())
            doc.placement[i] = v.AsSingle();
        if (!std::isfinite(doc.placement[i])) return false;
    }
    for (int i = 0; i < 3; ++i)
        if (const auto v = row.Collect(kImageFields[i]); !v.IsNull()) doc.images[i] = v.AsText();

    if (buildercommon::ReadVectorsField(row, "SourceControlPoints", doc.points) == FieldRead::Bad)
        return false;
    const size_t n = doc.points.size();
    switch (buildercommon::ReadSinglesField(row, "SourceControlPointsWeight", doc.weights)) {
        case FieldRead::Bad:
            return false;
        case FieldRead::Null:
            // A document without weights gives each point the weight 1.
            doc.weights.assign(n, 1.0f);
            break;
        case FieldRead::Read:
            if (doc.weights.size() != n) return false;
            break;
    }
    const FieldRead rows = buildercommon::ReadLongsField(row, "SourceCurveSurfaceRows", doc.rows);
    const FieldRead columns =
        buildercommon::ReadLongsField(row, "SourceCurveSurfaceColumns", doc.columns);
    if (rows == FieldRead::Bad || columns == FieldRead::Bad) return false;
    if (rows == FieldRead::Null) {
        // Older documents hold 4 x 4 surfaces only.
        if (columns != FieldRead::Null || n % 16 != 0) return false;
        doc.rows.assign(n / 16, 4);
        doc.columns.assign(n / 16, 4);
    }
    if (doc.rows.size() != doc.columns.size()) return false;
    if (doc.rows.size() > size_t(kMaxSurfaceSlot)) return false;
    size_t total = 0;
    for (size_t k = 0; k < doc.rows.size(); ++k) {
        // The sides are widened to 64 bits so that the product of two large stored values cannot
        // overflow before it is compared.
        const int64_t r = doc.rows[k], c = doc.columns[k];
        if (r < kMinDocumentSide || c < kMinDocumentSide || r * c > kMaxSurfacePoints) return false;
        total += size_t(r * c);
    }
    // ReadSurfaceRow takes points by a running index, so the sizes must use up exactly the points
    // that were read.
    return total == n;
}

std::string NumberText(int32_t v) {
    return std::to_string(v);
}

}  // namespace

// A bad row brings a message and false, with the model as it was. Otherwise the controls, images
// and frame placement are set first, then each surface is created, filled and rebuilt.
bool SurfaceModel::ReadSurfaceRow(const dao::Recordset& row) {
    SurfaceDocument doc;
    if (!ReadDocument(row, doc)) {
        win::MsgBox(buildercommon::kInvalidFile, win::vbOKOnly | win::vbExclamation);
        return false;
    }
    window_.SetQuality(doc.quality);
    window_.SetSurfaceSizeText(NumberText(doc.size));
    window_.SetCurveTypeIndex(doc.curveType);
    // The model's own curve type is set along with the list, before any surface is built.
    lngCurveType = doc.curveType;
    std::string* const fields[3] = {&strTopViewImage, &strSideViewImage, &strFrontViewImage};
    const ViewImage planes[3] = {ViewImage::Top, ViewImage::Side, ViewImage::Front};
    for (int i = 0; i < 3; ++i) {
        // A Null image field leaves the current name and the view's picture alone.
        if (!doc.images[i]) continue;
        *fields[i] = *doc.images[i];
        window_.ShowViewImage(planes[i], *fields[i]);
    }
    const float* p = doc.placement;
    rmfSurfaceFrame->SetPosition(rmfBuilderScene, p[0], p[1], p[2]);
    rmfSurfaceFrame->SetOrientation(rmfBuilderScene, p[3], p[4], p[5], p[6], p[7], p[8]);

    size_t next = 0;
    for (size_t k = 0; k < doc.rows.size(); ++k) {
        const int32_t s = lngSurfaceCount;
        if (!CreateSurface(doc.rows[k], doc.columns[k], 0, 0, 0, 0)) break;
        // `next` runs on across surfaces while i starts again: after a 4 x 4 surface, point 0 of
        // the next one is doc.points[16].
        for (int32_t i = 0; i < doc.rows[k] * doc.columns[k]; ++i, ++next) {
            const auto& v = doc.points[next];
            SetControlPointPlacer(s, i, v.x, v.y, v.z);
            SetControlPointWeight(s, i, doc.weights[next]);
        }
        RebuildSurface(s, true);
    }
    return true;
}

bool SurfaceModel::LoadSurfaceObject(const std::string& path) {
    // Stays false if the row callback is not run.
    bool loaded = false;
    buildercommon::ReadBuilderRow(path, [&](dao::Recordset& row) { loaded = ReadSurfaceRow(row); });
    // Cleared after the read, so that filling the model does not count as an edit.
    window_.SetObjectChanged(false);
    window_.RenderViews(true);
    return loaded;
}

void SurfaceModel::WriteSurfaceFields(dao::Recordset& row) {
    const std::string sizeText = window_.SurfaceSizeText();
    char* end = nullptr;
    const double size = std::strtod(sizeText.c_str(), &end);
    // The whole text must be a finite number that fits 32 bits, else error 13 is raised before any
    // field is set. "7" passes, while an empty box or "7a" does not.
    if (sizeText.empty() || *end != '\0' || !std::isfinite(size) || std::fabs(size) > 2147483647.0)
        com::Raise(13, "frmSurface", "Type mismatch");

    row.SetCollect("Source", dao::Value(kSurfaceSource));
    row.SetCollect("SourceCurveQuality", dao::Value(window_.Quality()));
    const std::string* const images[3] = {&strTopViewImage, &strSideViewImage, &strFrontViewImage};
    // An empty image name is stored as Null.
    for (int i = 0; i < 3; ++i)
        row.SetCollect(kImageFields[i], images[i]->empty() ? dao::Value() : dao::Value(*images[i]));
    // Fractions are rounded, by default with halves to the even number: 2.5 is stored as 2 and 3.5
    // as 4.
    row.SetCollect("SourceCurveSurfaceSize", dao::Value(int32_t(std::nearbyint(size))));
    row.SetCollect("SourceCurveType", dao::Value(int32_t(int16_t(lngCurveType))));
    ZGXVector position, direction, up;
    rmfSurfaceFrame->GetPosition(rmfBuilderScene, position);
    rmfSurfaceFrame->GetOrientation(rmfBuilderScene, direction, up);
    const float placement[9] = {position.x,  position.Y, position.Z, direction.x, direction.Y,
                                direction.Z, up.x,       up.Y,       up.Z};
    for (int i = 0; i < 9; ++i) row.SetCollect(kFramePlacement[i], dao::Value(placement[i]));

    std::vector<document::ZGXVector> points;
    std::vector<float> weights;
    // Points go out in the collection's order. The reader deals them out surface by surface, so
    // this order must match that of the slots written below.
    for (const auto& p : colControlPoints) {
        points.push_back({p->sngPositionX, p->sngPositionY, p->sngPositionZ});
        weights.push_back(p->sngWeight);
    }
    // The arrays are set to Null first, so a model without points leaves no old surfaces in the
    // row. Loading such a row gives an empty model.
    for (const char* name : {"SourceControlPoints", "SourceControlPointsWeight",
                             "SourceCurveSurfaceRows", "SourceCurveSurfaceColumns"})
        row.SetCollect(name, dao::Value());
    if (points.empty()) return;
    modDataBase::PutVectorsChunk(points, *row.Fields("SourceControlPoints"));
    modDataBase::PutSinglesChunk(weights, *row.Fields("SourceControlPointsWeight"));
    std::vector<int32_t> rows, columns;
    for (size_t s = 0; s < lngSurfaceRows.size(); ++s) {
        // Slots with no rows or columns hold no surface and are left out, so surfaces can get
        // lower numbers when loaded again.
        if (lngSurfaceRows[s] == 0 || lngSurfaceColumns[s] == 0) continue;
        rows.push_back(lngSurfaceRows[s]);
        columns.push_back(lngSurfaceColumns[s]);
    }
    modDataBase::PutLongsChunk(rows, *row.Fields("SourceCurveSurfaceRows"));
    modDataBase::PutLongsChunk(columns, *row.Fields("SourceCurveSurfaceColumns"));
}

// Joins the surface meshes into a new object and returns it empty when there are none. Merging and
// creasing are done on that object after the surfaces have been added.
com::Ref<ZintraSG::ZintraObject2> SurfaceModel::CombineSurfaces() {
    auto& sg = meshedit::SharedSceneGraph();
    auto combined = sg.CreateObject();
    if (colSurfaceMeshes.empty()) return combined;
    const bool hidden = window_.ButtonDown("RenderHide");
    // With RenderHide down the surfaces are rebuilt as solid for the join. Pressing RenderSolid
    // raises RenderHide, so the toggle is pressed again afterwards and the surfaces rebuilt to
    // match.
    if (hidden) {
        window_.pReleaseActive();
        window_.SetButtonDown("RenderSolid", true);
        RebuildAllSurfaces();
    }
    for (const auto& [s, mesh] : colSurfaceMeshes) combined->AddObject(mesh);
    if (hidden) {
        window_.SetButtonDown("RenderHide", true);
        RebuildAllSurfaces();
    }
    modOptimize::OptimizeObject(sg, *combined, false, true);
    if (combined->GetFaceCount() > 1) combined->CreaseApproximate();
    combined->SetAppData(kCombinedCode);
    return combined;
}

// Returns whether the object was saved. The changed flag is cleared only on success, so after a
// failed save the edits still count as unsaved.
bool SurfaceModel::SaveSurfaceObject(scene::clsSceneDataBase& scene, scene::HierarchyTree* tree,
                                     const buildercommon::BuilderRoles& roles) {
    buildercommon::WriteBack request;
    request.tree = tree;
    request.roles = roles;
    request.buildForSave = [this] { return CombineSurfaces(); };
    request.writeFields = [this](dao::Recordset& row) { WriteSurfaceFields(row); };
    const bool saved = buildercommon::SaveBuilderObject(scene, request);
    if (saved) window_.SetObjectChanged(false);
    return saved;
}

}  // namespace surface

#include "timeline/TimelineRowModel.h"

#include <ZintraSG/ResultArrays.h>
#include <dao/Dao.h>
#include <scene/KeyedCollection.h>
#include <scene/clsLight.h>
#include <scene/clsSceneDataBase.h>

#include <strings.h>
#include <algorithm>
#include <cmath>

namespace timeline {
namespace {

void ListGroup(const com::Ref<ZintraSG::ZintraGroup2>& group, int32_t depth, int32_t mode,
               std::vector<ListedGroup>& out) {
    out.push_back({group->GetAppData(), depth});
    if (mode != 2) return;
    auto children = group->GetChildren();
    for (int32_t i = 0; i < children->GetSize(); ++i) {
        auto child = children->GetElement(i);
        if (child->GetAppData() != 0) ListGroup(child, depth + 1, mode, out);
    }
}

// The grid as the light and camera classes write their row.
class RowWriter final : public scene::TimelineRows {
public:
    RowWriter(std::vector<TimelineRow>& rows, const TimelineColumns& columns)
        : rows_(rows), columns_(columns) {}
    void AddItem(const std::string& label) override { rows_.push_back({.label = label}); }
    void SetRowData(int32_t data) override { rows_.back().code = data; }
    void SetCellPicture(int32_t col, const std::string& picture) override {
        TimelineRow& row = rows_.back();
        if (col == 1)
            row.kindPicture = picture;
        else if (col == 2)
            row.stylePicture = picture;
        else
            row.pictures[col] = picture;
    }
    void SetCellText(int32_t col, const std::string& text) override {
        if (col == columns_.OverflowColumn()) rows_.back().overflow = text;
    }
    int32_t FixedCols() const override { return columns_.fixedCols; }
    int32_t Cols() const override { return columns_.Cols(); }

private:
    std::vector<TimelineRow>& rows_;
    const TimelineColumns& columns_;
};

const char* StylePicture(int32_t style) {
    return style == 2 ? "Closed" : "Open";
}

void DrawKeys(dao::Database& db, const std::string& sql, int32_t id, const TimelineColumns& columns,
              TimelineRow& row) {
    auto rs = db.OpenRecordset(sql, {dao::Value(id)}, dao::dbOpenSnapshot);
    int32_t first = -1, last = -1;
    bool drawn = false;
    for (; !rs->Eof(); rs->MoveNext()) {
        const int32_t col =
            columns.ColumnOf(static_cast<int32_t>(std::nearbyint(rs->Collect("Time").AsSingle())));
        if (col < columns.OverflowColumn()) {
            if (first == -1) first = col;
            last = std::max(last, col);
            const dao::Value subPath = rs->Collect("SubPath");
            const bool starts = !drawn || (!subPath.IsNull() && subPath.AsBoolean());
            row.pictures[col] = starts ? kSegmentStartPicture : kKeyPicture;
            drawn = true;
        } else {
            last = columns.LastSlotColumn();
            row.overflow = "+";
        }
    }
    rs->Close();
    row.shade = ShadeRange(first, last);
}

void AddSequences(dao::Database& db, const std::string& sql, int32_t id,
                  std::vector<std::string>& names) {
    auto rs = db.OpenRecordset(sql, {dao::Value(id)}, dao::dbOpenSnapshot);
    for (; !rs->Eof(); rs->MoveNext()) {
        std::string name = rs->Collect("SequenceName").AsText();
        if (std::find(names.begin(), names.end(), name) == names.end())
            names.push_back(std::move(name));
    }
    rs->Close();
}

std::string Indent(int32_t depth) {
    return std::string(3 * std::max(depth, 0), ' ');
}

}  // namespace

std::vector<ListedGroup> ListTimelineHierarchy(const com::Ref<ZintraSG::ZintraGroup2>& active,
                                               int32_t alternateMode) {
    std::vector<ListedGroup> groups;
    if (active) ListGroup(active, 0, alternateMode, groups);
    return groups;
}

std::optional<std::pair<int32_t, int32_t>> ShadeRange(int32_t first, int32_t last) {
    if (last < 0) return std::nullopt;
    const int32_t start = first == -1 ? last : first;
    if (start > last) return std::nullopt;
    return std::make_pair(start, last);
}

LoadedRows LoadTimelineRows(scene::clsSceneDataBase& scene, const std::vector<ListedGroup>& groups,
                            const ActiveItem& active, const TimelineColumns& columns,
                            bool listSequences, scene::HierarchyTree* tree) {
    LoadedRows out;
    dao::Database& db = *scene.dbsScene();
    RowWriter writer(out.rows, columns);
    bool firstRow = true;
    for (const ListedGroup& listed : groups) {
        const int32_t frameID = listed.appData / 100;
        auto frame =
            db.OpenRecordset("SELECT Name, ParentFrameID, AnimationStyle FROM Frame WHERE ID = ?",
                             {dao::Value(frameID)}, dao::dbOpenSnapshot);
        const bool shown = !frame->Eof() && !frame->Collect("ParentFrameID").IsNull() &&
                           frame->Collect("ParentFrameID").AsLong() != 0;
        if (!shown) {
            frame->Close();
            continue;
        }
        TimelineRow row;
        row.label =
            (firstRow ? std::string() : Indent(listed.depth)) + frame->Collect("Name").AsText();
        firstRow = false;
        row.code = frameID * 100 + 10;
        row.kindPicture = "Frame";
        const dao::Value style = frame->Collect("AnimationStyle");
        row.stylePicture = StylePicture(style.IsNull() ? 1 : style.AsLong());
        frame->Close();
        DrawKeys(db,
                 "SELECT Time, SubPath FROM FrameAnimationKey WHERE SequenceName IS NULL AND "
                 "FrameID = ? AND Type = 0 ORDER BY Time ASC",
                 frameID, columns, row);
        out.rows.push_back(std::move(row));

        std::optional<std::pair<int32_t, int32_t>> itemShade;
        const size_t before = out.rows.size();
        bool itemRow = false;
        if (active.itemType == 80 && scene.colCameras().Count() > 0) {
            itemShade = scene.colCameras().Item(1)->LoadTimelineAnimationKeys(writer, tree);
            itemRow = true;
        } else if (active.itemType / 10 * 10 == 60) {
            itemShade = scene.colLights()
                            .Item(scene::KeyOf(active.appData))
                            ->LoadTimelineAnimationKeys(writer, tree);
            itemRow = true;
        }
        if (itemRow && out.rows.size() > before) out.rows.back().shade = itemShade;

        if (listSequences)
            AddSequences(db,
                         "SELECT SequenceName FROM FrameAnimationKey WHERE NOT "
                         "SequenceName IS NULL AND FrameID = ?",
                         frameID, out.sequences);

        auto layers = db.OpenRecordset(
            "SELECT Mesh.Name AS MeshName, State.ID AS StateID, State.Source AS Source, "
            "State.AnimationStyle AS AnimationStyle FROM Mesh, State WHERE Mesh.ID = "
            "State.MeshID AND Mesh.FrameID = ? AND State.Mode = 1 ORDER BY Mesh.ID ASC, "
            "State.OrderID DESC",
            {dao::Value(frameID)}, dao::dbOpenSnapshot);
        for (; !layers->Eof(); layers->MoveNext()) {
            TimelineRow layer;
            const int32_t stateID = layers->Collect("StateID").AsLong();
            layer.label = Indent(listed.depth + 1) + layers->Collect("MeshName").AsText();
            layer.code = stateID * 100 + 11;
            layer.layer = true;
            const dao::Value source = layers->Collect("Source");
            layer.kindPicture = source.IsNull() ? std::string() : source.AsText();
            const dao::Value layerStyle = layers->Collect("AnimationStyle");
            layer.stylePicture = StylePicture(layerStyle.IsNull() ? 1 : layerStyle.AsLong());
            DrawKeys(db,
                     "SELECT Time, SubPath FROM StateTemporal WHERE SequenceName IS NULL AND "
                     "StateID = ? ORDER BY Time ASC",
                     stateID, columns, layer);
            out.rows.push_back(std::move(layer));
            if (listSequences)
                AddSequences(db,
                             "SELECT SequenceName FROM StateTemporal WHERE NOT "
                             "SequenceName IS NULL AND StateID = ?",
                             stateID, out.sequences);
        }
        layers->Close();
    }
    // The list keeps its names sorted, as the user reads them.
    std::stable_sort(out.sequences.begin(), out.sequences.end(),
                     [](const std::string& a, const std::string& b) {
                         return strcasecmp(a.c_str(), b.c_str()) < 0;
                     });
    return out;
}

}  // namespace timeline

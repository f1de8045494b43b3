#include "timeline/KeyEdits.h"

#include <scene/KeySlots.h>
#include <scene/KeyedCollection.h>
#include <scene/clsCamera.h>
#include <scene/clsLight.h>
#include <scene/clsSceneDataBase.h>

#include <dao/Dao.h>

#include <cmath>
#include <set>

namespace timeline {
namespace {

// Where a row kind keeps its keys: the table, the owner's column, and the
// columns a copy carries over besides the owner, the name and the time.
struct KeyTable {
    const char* table;
    const char* owner;
    const char* copied;
};
constexpr KeyTable kGroupKeys{"FrameAnimationKey", "FrameID",
                              "Type, VectorX, VectorY, VectorZ, RotationTheta, SubPath"};
constexpr KeyTable kLayerKeys{"StateTemporal", "StateID",
                              "DataSingles, DataLongs, VertexList, NormalList, FaceList, "
                              "TextureCoordinateList, SubPath, FaceMaterials, Materials, "
                              "MaterialEntries, CoordinateData"};

// Stored names compare exactly, although the document's text compares
// without regard to case.
constexpr const char* kNamed = " AND SequenceName = ? COLLATE BINARY";
constexpr size_t kNameColumnWidth = 255;
// Refused as a sequence name (it begins with a space).
constexpr const char* kCopyingName = " copying";

std::string Sql(const KeyTable& t, const std::string& head, const std::string& tail) {
    return head + t.table + " WHERE " + t.owner + " = ?" + tail;
}

dao::Database& Db(scene::clsSceneDataBase& scene) {
    return *scene.dbsScene();
}

// The distinct live key times of found first..last, in order.
std::vector<float> LiveTimes(dao::Database& db, const KeyTable& t, int32_t id, float first,
                             float last, bool descending) {
    auto rs = db.OpenRecordset(Sql(t, "SELECT DISTINCT Time FROM ",
                                   " AND SequenceName IS NULL AND Time >= ? AND Time <= ? "
                                   "ORDER BY Time " +
                                       std::string(descending ? "DESC" : "ASC")),
                               {dao::Value(id), dao::Value(first), dao::Value(last)},
                               dao::dbOpenSnapshot);
    std::vector<float> times;
    for (; !rs->Eof(); rs->MoveNext()) times.push_back(rs->Collect("Time").AsSingle());
    rs->Close();
    return times;
}

void DeleteLiveAt(dao::Database& db, const KeyTable& t, int32_t id, float time) {
    db.Execute(Sql(t, "DELETE FROM ", " AND SequenceName IS NULL AND Time = ?"),
               {dao::Value(id), dao::Value(time)});
}

void DeleteLiveRange(dao::Database& db, const KeyTable& t, int32_t id, float first, float last,
                     bool firstIncluded = true) {
    db.Execute(Sql(t, "DELETE FROM ",
                   std::string(" AND SequenceName IS NULL AND Time ") +
                       (firstIncluded ? ">=" : ">") + " ? AND Time <= ?"),
               {dao::Value(id), dao::Value(first), dao::Value(last)});
}

void SetLiveTime(dao::Database& db, const KeyTable& t, int32_t id, float from, float to) {
    db.Execute(std::string("UPDATE ") + t.table + " SET Time = ? WHERE " + t.owner +
                   " = ? AND SequenceName IS NULL AND Time = ?",
               {dao::Value(to), dao::Value(id), dao::Value(from)});
}

// Copies the rows picked by `where` (its values after the owner's), with
// the time shifted by `shift` and the name set to `name` (Null when empty).
void CopyRows(dao::Database& db, const KeyTable& t, int32_t id, const std::string& where,
              std::vector<dao::Value> whereValues, float shift, const std::string& name) {
    std::vector<dao::Value> values{name.empty() ? dao::Value() : dao::Value(name),
                                   dao::Value(shift), dao::Value(id)};
    values.insert(values.end(), whereValues.begin(), whereValues.end());
    db.Execute(std::string("INSERT INTO ") + t.table + " (" + t.owner + ", SequenceName, Time, " +
                   t.copied + ") SELECT " + t.owner + ", ?, Time + ?, " + t.copied + " FROM " +
                   t.table + " WHERE " + t.owner + " = ?" + where + " ORDER BY Time ASC",
               values);
}

std::optional<int32_t> LayerMesh(dao::Database& db, int32_t stateID) {
    auto rs = db.OpenRecordset("SELECT MeshID FROM State WHERE ID = ?", {dao::Value(stateID)},
                               dao::dbOpenSnapshot);
    std::optional<int32_t> mesh;
    if (!rs->Eof()) mesh = rs->Collect("MeshID").AsLong();
    rs->Close();
    return mesh;
}

// Slots of the keys a row shows (keys past the last slot are not shown).
std::vector<int32_t> ShownSlots(dao::Database& db, const KeyTable& t, int32_t id, int32_t keyFrames,
                                bool group) {
    auto rs = db.OpenRecordset(Sql(t, "SELECT Time FROM ",
                                   std::string(" AND SequenceName IS NULL") +
                                       (group ? " AND Type = 0" : "") + " ORDER BY Time ASC"),
                               {dao::Value(id)}, dao::dbOpenSnapshot);
    std::vector<int32_t> found;
    for (; !rs->Eof(); rs->MoveNext()) {
        const auto slot = static_cast<int32_t>(std::nearbyint(rs->Collect("Time").AsSingle()));
        if (slot <= keyFrames) found.push_back(slot);
    }
    rs->Close();
    return found;
}

template <class Item>
std::vector<int32_t> ListSlots(const Item& item, int32_t keyFrames) {
    std::vector<int32_t> found;
    for (int32_t s = 0; s <= std::min(item.LastSlot(), keyFrames); ++s)
        if (item.KeyType(s) > 0) found.push_back(s);
    return found;
}

// The first slot to delete: past the row's first shown key when the
// selection holds every shown key.
int32_t DeleteStart(const std::vector<int32_t>& shown, int32_t first, int32_t last) {
    if (shown.empty() || first > shown.front() || shown.back() > last) return first;
    return shown.front() + 1;
}

}  // namespace

RowKind KindOfRow(int32_t code) {
    const int32_t kind = code % 100;
    if (code <= 0) return RowKind::None;
    if (kind == 10) return RowKind::Group;
    if (kind == 11) return RowKind::Layer;
    if (kind >= 60 && kind <= 64) return RowKind::Light;
    if (kind == 80) return RowKind::Camera;
    return RowKind::None;
}

NameCheck CheckSequenceName(const std::string& name) {
    if (name.empty() || name.size() > kNameColumnWidth) return NameCheck::Ignored;
    if (name.front() == ' ') return NameCheck::LeadingSpace;
    return NameCheck::Accepted;
}

// The groups and meshes whose runtime animations follow the document.
struct KeyEdits::Touched {
    std::set<int32_t> groups, meshes;
};

KeyEdits::KeyEdits(scene::clsSceneDataBase& scene, int32_t keyFrames)
    : scene_(scene), keyFrames_(keyFrames) {}

template <class Change>
void KeyEdits::InTransaction(const std::vector<int32_t>& rows, Change&& change) {
    dao::Database& db = Db(scene_);
    Touched touched;
    auto reload = [&] {
        for (int32_t g : touched.groups) scene_.ReloadGroupAnimation(g);
        for (int32_t m : touched.meshes) scene_.ReloadMeshStates(m);
    };
    db.BeginTrans();
    try {
        for (int32_t code : rows) {
            const int32_t id = code / 100;
            switch (KindOfRow(code)) {
                case RowKind::Group:
                    touched.groups.insert(id);
                    change(kGroupKeys, id, true);
                    break;
                case RowKind::Layer:
                    if (auto mesh = LayerMesh(db, id)) {
                        touched.meshes.insert(*mesh);
                        change(kLayerKeys, id, false);
                    }
                    break;
                default:
                    break;
            }
        }
        db.CommitTrans();
    } catch (...) {
        try {
            db.Rollback();
        } catch (...) {
            // The first failure is the one to report.
        }
        reload();
        throw;
    }
    reload();
}

namespace {

const scene::KeySlotLists* ListsOf(scene::clsSceneDataBase& scene, int32_t code) {
    const std::string key = scene::KeyOf(code);
    if (KindOfRow(code) == RowKind::Light) {
        if (auto light = scene.colLights().Find(key)) return &light->KeyLists();
    } else if (KindOfRow(code) == RowKind::Camera) {
        if (auto camera = scene.colCameras().Find(key)) return &camera->KeyLists();
    }
    return nullptr;
}

}  // namespace

std::vector<ItemKeyLists> KeyEdits::ItemLists(const std::vector<int32_t>& rows) const {
    std::vector<ItemKeyLists> found;
    for (int32_t code : rows)
        if (const scene::KeySlotLists* lists = ListsOf(scene_, code))
            found.push_back({code, std::make_shared<const scene::KeySlotLists>(*lists)});
    return found;
}

std::vector<ItemKeyLists> KeyEdits::Changed(std::vector<ItemKeyLists> before) const {
    std::erase_if(before, [&](const ItemKeyLists& item) {
        const scene::KeySlotLists* now = ListsOf(scene_, item.code);
        return !now || *now == *item.lists;
    });
    return before;
}

void KeyEdits::MoveCopy(const std::vector<int32_t>& rows, int32_t first, int32_t last,
                        int32_t amount, bool copy) {
    if (amount == 0) return;
    const float shift = static_cast<float>(amount);
    const dao::Value from{static_cast<float>(first)}, to{static_cast<float>(last)};
    InTransaction(rows, [&](const KeyTable& t, int32_t id, bool) {
        dao::Database& db = Db(scene_);
        // A key replaces the key on its target slot; in a move the block's
        // own keys all travel, so only keys outside it are replaced there.
        const std::string block = " AND SequenceName IS NULL AND Time >= ? AND Time <= ?";
        const std::string targets = std::string(" AND Time IN (SELECT Time + ? FROM ") + t.table +
                                    " WHERE " + t.owner + " = ?" + block + ")";
        if (copy) {
            // The copies wait under a name no stored sequence can have.
            CopyRows(db, t, id, block, {from, to}, shift, kCopyingName);
            db.Execute(Sql(t, "DELETE FROM ", " AND SequenceName IS NULL" + targets),
                       {dao::Value(id), dao::Value(shift), dao::Value(id), from, to});
            db.Execute(std::string("UPDATE ") + t.table + " SET SequenceName = NULL WHERE " +
                           t.owner + " = ?" + kNamed,
                       {dao::Value(id), dao::Value(std::string(kCopyingName))});
        } else {
            db.Execute(Sql(t, "DELETE FROM ",
                           " AND SequenceName IS NULL AND NOT (Time >= ? AND Time <= ?)" + targets),
                       {dao::Value(id), from, to, dao::Value(shift), dao::Value(id), from, to});
            db.Execute(std::string("UPDATE ") + t.table + " SET Time = Time + ? WHERE " + t.owner +
                           " = ?" + block,
                       {dao::Value(shift), dao::Value(id), from, to});
        }
    });
    for (int32_t code : rows) {
        const std::string key = scene::KeyOf(code);
        if (KindOfRow(code) == RowKind::Light)
            scene_.colLights().Item(key)->CopyMoveKeyFrames(first, last, amount, copy);
        else if (KindOfRow(code) == RowKind::Camera)
            scene_.colCameras().Item(key)->CopyMoveKeyFrames(first, last, amount, copy);
    }
}

int32_t KeyEdits::StretchedSlot(int32_t first, float time, float factor) {
    return first + static_cast<int32_t>(std::nearbyint((time - float(first)) * factor));
}

void KeyEdits::Stretch(const std::vector<int32_t>& rows, int32_t first, int32_t last,
                       float factor) {
    InTransaction(rows, [&](const KeyTable& t, int32_t id, bool) {
        dao::Database& db = Db(scene_);
        const bool spread = factor > 1;
        if (spread)
            DeleteLiveRange(db, t, id, float(last),
                            float(StretchedSlot(first, float(last), factor)), false);
        // A group's key is all its rows at one time, however many there are.
        const std::vector<float> times = LiveTimes(db, t, id, float(first), float(last), spread);
        int32_t previous = -1;
        for (size_t i = 0; i < times.size(); ++i) {
            const int32_t slot = StretchedSlot(first, times[i], factor);
            const bool lastKey = i + 1 == times.size();
            if (slot == previous && !lastKey) {
                DeleteLiveAt(db, t, id, times[i]);
                continue;
            }
            if (slot == previous) DeleteLiveAt(db, t, id, float(previous));
            if (float(slot) != times[i]) SetLiveTime(db, t, id, times[i], float(slot));
            previous = slot;
        }
    });
    for (int32_t code : rows) {
        const std::string key = scene::KeyOf(code);
        if (KindOfRow(code) == RowKind::Light)
            scene_.colLights().Item(key)->ScaleAnimation(first, last, factor);
        else if (KindOfRow(code) == RowKind::Camera)
            scene_.colCameras().Item(key)->ScaleAnimation(first, last, factor);
    }
}

bool KeyEdits::Delete(const std::vector<int32_t>& rows, int32_t first, int32_t last) {
    bool kept = false;
    InTransaction(rows, [&](const KeyTable& t, int32_t id, bool group) {
        dao::Database& db = Db(scene_);
        const int32_t start = DeleteStart(ShownSlots(db, t, id, keyFrames_, group), first, last);
        kept = kept || start != first;
        DeleteLiveRange(db, t, id, float(start), float(last));
    });
    for (int32_t code : rows) {
        const std::string key = scene::KeyOf(code);
        if (KindOfRow(code) == RowKind::Light) {
            auto light = scene_.colLights().Item(key);
            const int32_t start = DeleteStart(ListSlots(*light, keyFrames_), first, last);
            kept = kept || start != first;
            light->DeleteKeyFrames(start, last);
        } else if (KindOfRow(code) == RowKind::Camera) {
            auto camera = scene_.colCameras().Item(key);
            const int32_t start = DeleteStart(ListSlots(*camera, keyFrames_), first, last);
            kept = kept || start != first;
            camera->DeleteKeyFrames(start, last);
        }
    }
    return kept;
}

void KeyEdits::CreateSequence(const std::vector<int32_t>& rows, const std::string& name,
                              int32_t first, int32_t last) {
    if (CheckSequenceName(name) != NameCheck::Accepted) return;
    InTransaction(rows, [&](const KeyTable& t, int32_t id, bool) {
        CopyRows(Db(scene_), t, id, " AND SequenceName IS NULL AND Time >= ? AND Time <= ?",
                 {dao::Value(float(first)), dao::Value(float(last))}, -float(first), name);
    });
}

void KeyEdits::DeleteSequence(const std::vector<int32_t>& rows, const std::string& name) {
    if (name.empty()) return;
    InTransaction(rows, [&](const KeyTable& t, int32_t id, bool) {
        Db(scene_).Execute(Sql(t, "DELETE FROM ", kNamed), {dao::Value(id), dao::Value(name)});
    });
}

void KeyEdits::RetitleSequence(const std::vector<int32_t>& rows, const std::string& from,
                               const std::string& to) {
    if (from.empty() || CheckSequenceName(to) != NameCheck::Accepted) return;
    InTransaction(rows, [&](const KeyTable& t, int32_t id, bool) {
        Db(scene_).Execute(std::string("UPDATE ") + t.table + " SET SequenceName = ? WHERE " +
                               t.owner + " = ?" + kNamed,
                           {dao::Value(to), dao::Value(id), dao::Value(from)});
    });
}

void KeyEdits::AppendSequence(const std::vector<int32_t>& rows, const std::string& name,
                              int32_t start) {
    if (name.empty()) return;
    InTransaction(rows, [&](const KeyTable& t, int32_t id, bool) {
        dao::Database& db = Db(scene_);
        auto rs = db.OpenRecordset(Sql(t, "SELECT MAX(Time) AS LastTime FROM ", kNamed),
                                   {dao::Value(id), dao::Value(name)}, dao::dbOpenSnapshot);
        const dao::Value lastTime = rs->Eof() ? dao::Value() : rs->Collect("LastTime");
        rs->Close();
        if (lastTime.IsNull()) return;
        const float end = std::nearbyint(lastTime.AsSingle());
        DeleteLiveRange(db, t, id, float(start), float(start) + end);
        CopyRows(db, t, id, kNamed, {dao::Value(name)}, float(start), {});
    });
}

}  // namespace timeline

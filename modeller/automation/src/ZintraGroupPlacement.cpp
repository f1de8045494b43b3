// The placement, key-frame and export members of ZintraGroup, and its
// member table in slot order.
#include "Zintra6/ZintraGroup.h"

#include "ExportPaths.h"
#include "ObjectModel.h"

#include <scene/RecordKeys.h>
#include <scene/SceneObjects.h>
#include <scene/clsSceneDataBase.h>

#include <array>
#include <filesystem>
#include <vector>

namespace Zintra6 {

using com::Variant;

namespace {

inline constexpr int32_t kNotAvailable = 445;

// The reference frame a RelativeGroup names: Nothing (or Empty) the scene's
// root, a ZintraGroup its frame; anything else is 13, a group without a
// frame 91.
com::Ref<ZintraSG::ZintraGroup2> Reference(const Variant& relative) {
    // This test comes first because ObjectArgument is meant for a real object, and Nothing is a
    // valid choice here.
    if (!relative.ToObject()) return OpenScene().rmfScene();
    const auto& frame = ObjectArgument<ZintraGroup>(relative)->InternalObject();
    if (!frame) RaiseNotSet();
    return frame;
}

// The group's record in the open scene; 91 for a frame the scene does not
// hold.
scene::clsFrame& FrameRecord(scene::clsSceneDataBase& scene, ZintraSG::ZintraGroup2& frame) {
    // The record is found by the frame's full code, without the division by 100 that ID() makes.
    auto record = scene.colFrames().Find(scene::KeyOf(frame.GetAppData()));
    if (!record) RaiseNotSet();
    return *record;
}

// The frame's placement in its parent, put back on leaving unless the move
// was kept.
class PlacementGuard {
public:
    // Reads the placement as it is now, so the guard must be made before the move. The parent is
    // kept too, and the restore is made relative to the same frame as the reading.
    explicit PlacementGuard(const com::Ref<ZintraSG::ZintraGroup2>& frame)
        : frame_(frame), parent_(frame->GetParent()) {
        frame_->GetPosition(parent_, position_);
        frame_->GetOrientation(parent_, direction_, up_);
    }
    ~PlacementGuard() {
        if (kept_) return;
        // An error leaving a destructor would end the program, above all while another error is
        // already unwinding, so a failed restore is dropped.
        try {
            frame_->SetOrientation(parent_, direction_.x, direction_.Y, direction_.Z, up_.x, up_.Y,
                                   up_.Z);
            frame_->SetPosition(parent_, position_.x, position_.Y, position_.Z);
        } catch (const com::Error&) {
        }
    }
    // A copy would put the placement back a second time, even after the original was told to keep
    // it.
    PlacementGuard(const PlacementGuard&) = delete;
    PlacementGuard& operator=(const PlacementGuard&) = delete;
    // To be called only once the move has been saved; until then, leaving the scope undoes it.
    void Keep() { kept_ = true; }

private:
    com::Ref<ZintraSG::ZintraGroup2> frame_, parent_;
    ZintraSG::ZGXVector position_{}, direction_{}, up_{};
    bool kept_ = false;
};

// Uses the number 445 with the export's caption in the text, so the script can tell which export
// was refused.
[[noreturn]] void RaiseNotAvailable(const char* caption) {
    com::Raise(kNotAvailable, kGroupClass,
               std::string("Export to ") + caption + " is not available.");
}

// Documents carry animation scripts: only a run the user started may write.
void RequireUserRun() {
    if (!InUserRun()) com::Raise(com::err::PermissionDenied, kGroupClass);
}

}  // namespace

// Runs a move that the caller supplies as a lambda and, in mode 0, stores the result as a key at
// the given time. SetPosition and SetOrientation share it, so both follow the same order of check,
// move, save and keep.
template <class Move>
void ZintraGroup::Place(Variant& AnimationTime, Move&& move) {
    auto& scene = OpenScene();
    // Called only for its check: it raises without a frame, so the lambdas and the code below may
    // use frame_ directly.
    Frame();
    // In any other mode the live frame moves and nothing is stored. AnimationTime is not even
    // converted, so an unusable time raises no error here.
    if (Host().CurrentMode() != 0) {
        move();
        return;
    }
    // Everything is read before the group moves, so that a refused
    // argument changes nothing.
    const int32_t time = com::CLng(AnimationTime);
    scene::clsFrame& record = FrameRecord(scene, *frame_);
    // Made after the time and the record have been read, as the last step before the move.
    PlacementGuard guard(frame_);
    move();
    // Saved after the move and before Keep. If the save raises, the guard's destructor returns the
    // frame to its old place, so scene and document stay in step.
    scene.SaveGroup(frame_, time, record.KeyFrameSubPath(static_cast<float>(time)), 1, false);
    guard.Keep();
    Host().MarkSceneChanged();
}

void ZintraGroup::GetPosition(Variant& RelativeGroup, Variant& x, Variant& y, Variant& Z) {
    Trap(kGroupClass, [&] {
        auto reference = Reference(RelativeGroup);
        // Read into a local first, so the caller's variables change only once the frame has
        // answered.
        ZintraSG::ZGXVector p{};
        Frame().GetPosition(reference, p);
        x = p.x;
        y = p.Y;
        Z = p.Z;
    });
}

void ZintraGroup::SetPosition(Variant& RelativeGroup, Variant& AnimationTime, Variant& x,
                              Variant& y, Variant& Z) {
    Trap(kGroupClass, [&] {
        // The reference is resolved before the move and captured by the lambda, so a bad
        // RelativeGroup is refused while the group is still in place.
        auto reference = Reference(RelativeGroup);
        // All three coordinates are converted before Place runs, so an unusable Z does not leave x
        // and y already moved.
        const float px = com::CSng(x), py = com::CSng(y), pz = com::CSng(Z);
        Place(AnimationTime, [&] { frame_->SetPosition(reference, px, py, pz); });
    });
}

void ZintraGroup::GetOrientation(Variant& RelativeGroup, Variant& DirX, Variant& DirY,
                                 Variant& DirZ, Variant& UpX, Variant& UpY, Variant& UpZ) {
    Trap(kGroupClass, [&] {
        auto reference = Reference(RelativeGroup);
        // Both vectors are fetched in one call, so direction and up belong to the same moment when
        // they are written back.
        ZintraSG::ZGXVector dir{}, up{};
        Frame().GetOrientation(reference, dir, up);
        DirX = dir.x;
        DirY = dir.Y;
        DirZ = dir.Z;
        UpX = up.x;
        UpY = up.Y;
        UpZ = up.Z;
    });
}

void ZintraGroup::SetOrientation(Variant& RelativeGroup, Variant& AnimationTime, Variant& DirX,
                                 Variant& DirY, Variant& DirZ, Variant& UpX, Variant& UpY,
                                 Variant& UpZ) {
    Trap(kGroupClass, [&] {
        auto reference = Reference(RelativeGroup);
        // As in SetPosition, the six components are converted before anything moves.
        const float dx = com::CSng(DirX), dy = com::CSng(DirY), dz = com::CSng(DirZ);
        const float ux = com::CSng(UpX), uy = com::CSng(UpY), uz = com::CSng(UpZ);
        Place(AnimationTime, [&] { frame_->SetOrientation(reference, dx, dy, dz, ux, uy, uz); });
    });
}

Variant ZintraGroup::GetAnimationStyle() {
    auto& scene = OpenScene();
    scene::clsFrame& record = FrameRecord(scene, Frame());
    // The key frames are loaded into the record before it is asked for its style.
    record.LoadKeyFrames(scene);
    // Style 2 is reported to scripts as 0, and any other style as 1.
    return Variant(int16_t(record.GetAnimationStyle() == 2 ? 0 : 1));
}

// Reads the group's keys of one type from the database, puts them into the list it is given and
// returns its size. The key-frame getters read only that list, so a script must ask for the count
// first, and again after keys change.
Variant ZintraGroup::CountKeys(int32_t type, std::vector<Key>& keys) {
    const int32_t id = ID();
    auto& scene = OpenScene();
    // Time order, and ID within a time, so that a SubPath key doubles after
    // the key before it.
    auto rows = scene.dbsScene()->OpenRecordset(
        "SELECT Time, VectorX, VectorY, VectorZ, RotationTheta, SubPath FROM FrameAnimationKey "
        "WHERE SequenceName IS NULL AND FrameID = ? AND Type = ? ORDER BY Time, ID",
        {dao::Value(id), dao::Value(type)}, dao::dbOpenSnapshot);
    // The fields once, their values row by row.
    const auto time = rows->Fields(0), x = rows->Fields(1), y = rows->Fields(2),
               z = rows->Fields(3), r = rows->Fields(4), subPath = rows->Fields(5);
    // Filled aside and moved into place at the end, so a query that fails half way leaves the list
    // of the previous count intact.
    std::vector<Key> read;
    for (; !rows->Eof(); rows->MoveNext()) {
        Key key;
        key.time = com::CLng(time->GetValue().ToVariant());
        key.x = x->GetValue().AsSingle();
        key.y = y->GetValue().AsSingle();
        key.z = z->GetValue().AsSingle();
        // Only type 2, the orientation keys, reads the rotation angle; position keys keep the
        // default.
        if (type == 2) key.r = r->GetValue().AsSingle();
        const dao::Value start = subPath->GetValue();
        // The first key is never doubled, and a null SubPath counts as not set. Keys at times 0,
        // 10 and 20 with SubPath set on the last give the list 0, 10, 20, 20 and a count of 4.
        const bool doubled = !read.empty() && !start.IsNull() && start.AsBoolean();
        read.push_back(key);
        if (doubled) read.push_back(key);
    }
    rows->Close();
    // Replaces the whole list, which invalidates references KeyAt returned from it before.
    keys = std::move(read);
    return Variant(static_cast<int32_t>(keys.size()));
}

const ZintraGroup::Key& ZintraGroup::KeyAt(const std::vector<Key>& keys, Variant& Index) const {
    // The index counts entries of the stored list, doubled keys included, not database rows.
    // Before the first count the list is empty.
    return Entry(keys, com::CLng(Index), kGroupClass);
}

Variant ZintraGroup::GetPositionKeyFrameCount() {
    // Type 0 selects the position keys and fills the list GetPositionKeyFrame reads.
    return CountKeys(0, positionKeys_);
}

Variant ZintraGroup::GetOrientationKeyFrameCount() {
    // Type 2 selects the orientation keys, kept in a list of their own, so counting one kind does
    // not disturb the other.
    return CountKeys(2, orientationKeys_);
}

void ZintraGroup::GetPositionKeyFrame(Variant& Index, Variant& Time, Variant& x, Variant& y,
                                      Variant& Z) {
    // The index is used up before any output is written, so a script may pass one variable for
    // both Index and Time.
    const Key& key = KeyAt(positionKeys_, Index);
    Time = key.time;
    x = key.x;
    y = key.y;
    Z = key.z;
}

void ZintraGroup::GetOrientationKeyFrame(Variant& Index, Variant& Time, Variant& x, Variant& y,
                                         Variant& Z, Variant& r) {
    // Reads the list last filled by GetOrientationKeyFrameCount; x, y and Z come with r from the
    // same key.
    const Key& key = KeyAt(orientationKeys_, Index);
    Time = key.time;
    x = key.x;
    y = key.y;
    Z = key.z;
    r = key.r;
}

// The 16 pointers lead to the caller's variables. They are written only after the frame has given
// its matrix, so an error before that leaves them as they were.
void ZintraGroup::GetTransformMatrix(Variant& RelativeGroup, Variant* m[16]) {
    Trap(kGroupClass, [&] {
        auto reference = Reference(RelativeGroup);
        // The values arrive row by row and are written out transposed. The translation of a
        // row-vector matrix, at values 12, 13 and 14, thus lands in outputs 3, 7 and 11, the last
        // column of the first three rows.
        std::array<float, 16> values{};
        Frame().GetTransform(reference, values);
        // Out (i, j) is m[j][i] of the row-vector matrix.
        for (int i = 0; i < 4; ++i)
            for (int j = 0; j < 4; ++j) *m[i * 4 + j] = values[size_t(j * 4 + i)];
    });
}

// Hands out the frame itself and not a wrapper, so changes made through it bypass Place and store
// no key.
Variant ZintraGroup::GetInternalObject() {
    return Trap(kGroupClass, [&] {
        if (!frame_) return Variant(nullptr);
        return Variant(com::Ref<com::Object>(frame_));
    });
}

// The common end of both exports: checks the right to write, replaces the requested path with the
// allowed one, sets the root and starts the host's export. The order matters, because no path is
// looked at before the user-run check has passed.
void ZintraGroup::Write(ModelExport& request, const char* caption) {
    RequireUserRun();
    // A script is denied the file system: it writes only where the user
    // keeps documents, and the writer is handed the path resolved.
    std::vector<std::filesystem::path> folders;
    // The host's document folder may be empty and is then left out, so that no empty path joins
    // the allowed folders. The user's documents folder is added in either case.
    if (std::string folder = Host().DocumentFolder(); !folder.empty()) folders.push_back(folder);
    folders.push_back(UserDocumentsFolder());
    // From here on the request carries the resolved path, not the text the script gave, so the
    // path that was checked is the one written to.
    request.path = AllowedWritePath(request.path, folders, kGroupClass).string();
    request.root = frame_;
    // Called only for its check, so that a group without a frame raises before the host starts an
    // export with a null root.
    Frame();
    // The host answers false when it does not carry out the export, and the caption then names it
    // in the error.
    if (!Host().Export(request)) RaiseNotAvailable(caption);
}

void ZintraGroup::ExportToDirectX(Variant& FileName, Variant& IncludeAnimation,
                                  Variant& IncludeRootAnimation, Variant& IncludeSkeleton,
                                  Variant& SilentExport) {
    Trap(kGroupClass, [&] {
        // All arguments are converted into the request before Write, so an unusable one raises
        // before any path is resolved or file written.
        ModelExport request;
        request.format = "x";
        request.silent = com::CBool(SilentExport);
        request.includeSkeleton = com::CBool(IncludeSkeleton);
        request.includeRootAnimation = com::CBool(IncludeRootAnimation);
        request.includeAnimation = com::CBool(IncludeAnimation);
        request.path = com::CStr(FileName);
        Write(request, "DirectX Frame Hierarchy");
    });
}

void ZintraGroup::ExportToTrainSimulator(Variant& FileName, Variant& DistanceLevels,
                                         Variant& IgnoreObjects) {
    Trap(kGroupClass, [&] {
        ModelExport request;
        // Differs from the DirectX export in the format name and the options filled in; the path
        // takes the same route through Write.
        request.format = "msts";
        request.ignorePrefix = com::CStr(IgnoreObjects);
        request.distanceLevels = com::CLng(DistanceLevels);
        request.path = com::CStr(FileName);
        Write(request, "Microsoft Train Simulator");
    });
}

const com::MemberTable* ZintraGroup::Members() const noexcept {
    using Self = ZintraGroup;
    using Args = com::MemberTableOf<Self>::Args;
    // The position of an entry is its slot, so the order here is part of the interface: inserting
    // or swapping entries changes what callers by slot reach. The count must match the highest
    // argument index its lambda uses, plus one.
    static const com::MemberTableOf<Self> table =
        com::MemberTableOf<Self>(kGroupClass)
            .Method("GetParent", 0, [](Self& s, Args&) { return s.GetParent(); })
            .Method("SetParent", 1, [](Self& s, Args& a) { return s.SetParent(a[0]); })
            .Method("GetChildCount", 0, [](Self& s, Args&) { return s.GetChildCount(); })
            .Method("GetLightCount", 0, [](Self& s, Args&) { return s.GetLightCount(); })
            .Method("GetLight", 1, [](Self& s, Args& a) { return s.GetLight(a[0]); })
            .Method("GetChild", 1, [](Self& s, Args& a) { return s.GetChild(a[0]); })
            .Method("AddChild", 1, [](Self& s, Args& a) { s.AddChild(a[0]); })
            .Method("AddObject", 1, [](Self& s, Args& a) { s.AddObject(a[0]); })
            .Method("GetObjectCount", 0, [](Self& s, Args&) { return s.GetObjectCount(); })
            .Method("GetObject", 1, [](Self& s, Args& a) { return s.GetObject(a[0]); })
            .Method("GetBoneCount", 0, [](Self& s, Args&) { return s.GetBoneCount(); })
            .Method("GetBone", 1, [](Self& s, Args& a) { return s.GetBone(a[0]); })
            .Method("GetName", 0, [](Self& s, Args&) { return s.GetName(); })
            .Method("SetName", 1, [](Self& s, Args& a) { s.SetName(a[0]); })
            .Method("GetID", 0, [](Self& s, Args&) { return s.GetID(); })
            .Method("GetPosition", 4,
                    [](Self& s, Args& a) { s.GetPosition(a[0], a[1], a[2], a[3]); })
            .Method("SetPosition", 5,
                    [](Self& s, Args& a) { s.SetPosition(a[0], a[1], a[2], a[3], a[4]); })
            .Method("GetOrientation", 7,
                    [](Self& s, Args& a) {
                        s.GetOrientation(a[0], a[1], a[2], a[3], a[4], a[5], a[6]);
                    })
            .Method("SetOrientation", 8,
                    [](Self& s, Args& a) {
                        s.SetOrientation(a[0], a[1], a[2], a[3], a[4], a[5], a[6], a[7]);
                    })
            .Method("GetAnimationStyle", 0, [](Self& s, Args&) { return s.GetAnimationStyle(); })
            .Method("GetPositionKeyFrameCount", 0,
                    [](Self& s, Args&) { return s.GetPositionKeyFrameCount(); })
            .Method("GetPositionKeyFrame", 5,
                    [](Self& s, Args& a) { s.GetPositionKeyFrame(a[0], a[1], a[2], a[3], a[4]); })
            .Method("GetOrientationKeyFrameCount", 0,
                    [](Self& s, Args&) { return s.GetOrientationKeyFrameCount(); })
            .Method("GetOrientationKeyFrame", 6,
                    [](Self& s, Args& a) {
                        s.GetOrientationKeyFrame(a[0], a[1], a[2], a[3], a[4], a[5]);
                    })
            .Method("GetTransformMatrix", 17,
                    [](Self& s, Args& a) {
                        // Of the 17 arguments, the first is the reference group and the other 16
                        // are the matrix cells, so m[0] points to argument 1 and m[15] to argument
                        // 16. The pointers are used only during this call.
                        Variant* m[16];
                        for (size_t k = 0; k < 16; ++k) m[k] = &a[k + 1];
                        s.GetTransformMatrix(a[0], m);
                    })
            .Method("GetInternalObject", 0, [](Self& s, Args&) { return s.GetInternalObject(); })
            .Method("ExportToDirectX", 5,
                    [](Self& s, Args& a) { s.ExportToDirectX(a[0], a[1], a[2], a[3], a[4]); })
            .Method("ExportToTrainSimulator", 3,
                    [](Self& s, Args& a) { s.ExportToTrainSimulator(a[0], a[1], a[2]); });
    return &table;
}

}  // namespace Zintra6

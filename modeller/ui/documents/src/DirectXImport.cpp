#include "documents/DirectXImport.h"

#include "documents/DocumentSession.h"
#include "documents/DocumentWindow.h"

#include <ZintraSG/ZGXTypes.h>
#include <ZintraSG/ZintraSceneGraph.h>
#include <com/Error.h>
#include <meshedit/GeometryTrap.h>
#include <program/ApplicationSettings.h>
#include <rm/XFile.h>
#include <scene/StoreTransaction.h>
#include <scene/clsSceneDataBase.h>
#include <util/modGenerallyUseful.h>
#include <win/Files.h>
#include <win/PrivateFolder.h>

#include <QFile>

#include <algorithm>

namespace documents {

namespace {

using GroupRef = com::Ref<ZintraSG::ZintraGroup2>;

// A 3 x 3 matrix by rows, for row vectors (v' = v M) as .x files write them.
struct Linear {
    rm::Vector r[3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};

    rm::Vector Apply(const rm::Vector& v) const {
        return {v.x * r[0].x + v.y * r[1].x + v.z * r[2].x,
                v.x * r[0].y + v.y * r[1].y + v.z * r[2].y,
                v.x * r[0].z + v.y * r[1].z + v.z * r[2].z};
    }
    // This, then `after`.
    Linear Then(const Linear& after) const {
        return {{after.Apply(r[0]), after.Apply(r[1]), after.Apply(r[2])}};
    }
    static rm::Vector Cross(const rm::Vector& a, const rm::Vector& b) {
        return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
    }
    float Determinant() const {
        const rm::Vector c = Cross(r[1], r[2]);
        return r[0].x * c.x + r[0].y * c.y + r[0].z * c.z;
    }
    // Determinant times the inverse's transpose: what normals go through.
    Linear Cofactors() const { return {{Cross(r[1], r[2]), Cross(r[2], r[0]), Cross(r[0], r[1])}}; }
    bool Identity() const {
        const Linear one;
        for (int i = 0; i < 3; ++i)
            if (r[i].x != one.r[i].x || r[i].y != one.r[i].y || r[i].z != one.r[i].z) return false;
        return true;
    }
};

// The program's snap mode, off while the file's meshes are placed.
class SnapOff {
public:
    SnapOff() : kept_(program::ApplicationSettings().SnapToMode) {
        program::ApplicationSettings().SnapToMode = ZintraSG::ZGXSnapToNever;
    }
    ~SnapOff() { program::ApplicationSettings().SnapToMode = kept_; }
    SnapOff(const SnapOff&) = delete;
    SnapOff& operator=(const SnapOff&) = delete;

private:
    int32_t kept_;
};

void ReverseCorners(rm::xfile::XFaceList& faces) {
    size_t at = 0;
    for (uint32_t count : faces.counts) {
        if (at + count > faces.indices.size()) return;
        std::reverse(faces.indices.begin() + long(at), faces.indices.begin() + long(at + count));
        at += count;
    }
}

}  // namespace

bool ImportDirectXFile(DocumentWindow& w, const std::string& file) {
    return ImportDirectXFile(*w.Scene(), w.HierarchyTree(), file,
                             [&w] { w.Documents().SetChanged(true); });
}

bool ImportDirectXFile(scene::clsSceneDataBase& scene, scene::HierarchyTree* tree,
                       const std::string& file, const std::function<void()>& changed) {
    auto& sceneGraph = meshedit::SharedSceneGraph();
    // Textures the file names are looked for beside it.
    modGenerallyUseful::AddTextureSearchPath(sceneGraph, file);

    rm::xfile::Split split;
    if (com::ResumeNext(
            [&] { split = rm::xfile::SplitFile(file, sceneGraph.Engine().GetSearchPaths()); }))
        return false;
    if (split.meshes.empty()) return false;
    for (size_t i = 1; i < split.frames.size(); ++i)
        if (split.frames[i].parent < 0 || size_t(split.frames[i].parent) >= i) return false;
    for (const rm::xfile::SplitMesh& m : split.meshes)
        if (m.frame < 0 || size_t(m.frame) >= split.frames.size()) return false;

    const auto& settings = program::ApplicationSettings();
    const ZintraSG::ZGXVector centre{settings.GridOriginX + settings.GridSize / 2,
                                     settings.GridOriginY,
                                     settings.GridOriginZ + settings.GridSize / 2};
    const GroupRef root = scene.rmfScene();
    // `store` records the new group; a group the document does not hold
    // does not stay in the scene.
    auto newGroup = [&](const GroupRef& parent, const std::function<void(const GroupRef&)>& store) {
        GroupRef group = sceneGraph.CreateGroup(parent);
        try {
            store(group);
        } catch (...) {
            parent->DeleteChild(group);
            throw;
        }
        return group;
    };

    // A group holds no scale and no mirror: what a frame's matrix holds
    // beyond a turn goes into the points below it and into its children's
    // offsets. A mirroring frame (the axis swap other modellers put on top)
    // goes in whole and leaves its group unturned; scales go in along the
    // frame's axes (exact for uniform ones).
    std::vector<Linear> baked(split.frames.size());
    std::vector<rm::Vector> offsets(split.frames.size()),
        directions(split.frames.size(), {0, 0, 1}), ups(split.frames.size(), {0, 1, 0});
    for (size_t i = 1; i < split.frames.size(); ++i) {
        const auto& m = split.frames[i].transform.m;
        const Linear& above = baked[size_t(split.frames[i].parent)];
        const Linear own{{{m[0][0], m[0][1], m[0][2]},
                          {m[1][0], m[1][1], m[1][2]},
                          {m[2][0], m[2][1], m[2][2]}}};
        const Linear a = own.Then(above);
        offsets[i] = above.Apply({m[3][0], m[3][1], m[3][2]});
        if (a.Determinant() < 0) {
            baked[i] = a;
            continue;
        }
        directions[i] = rm::VectorNormalize(a.r[2]);
        ups[i] = rm::VectorNormalize(a.r[1]);
        baked[i] = Linear{{{rm::VectorModulus(a.r[0]), 0, 0},
                           {0, rm::VectorModulus(a.r[1]), 0},
                           {0, 0, rm::VectorModulus(a.r[2])}}};
    }

    // Frame 0 stands for the file itself and the whole file stands at the
    // grid centre as one group: the file's one top frame when it has no
    // other top-level content, else a group holding all of it. Below that,
    // every frame keeps the place the file gives it relative to its parent.
    std::vector<GroupRef> groups(split.frames.size());
    const auto topFrames =
        std::count_if(split.frames.begin() + 1, split.frames.end(),
                      [](const rm::xfile::SplitFrame& f) { return f.parent == 0; });
    const bool topMeshes = std::any_of(split.meshes.begin(), split.meshes.end(),
                                       [](const rm::xfile::SplitMesh& m) { return m.frame == 0; });
    const bool oneTop = topFrames == 1 && !topMeshes;
    const SnapOff snapOff;
    const win::PrivateFolder folder("~ZTR");
    if (folder.Path().empty())
        com::Raise(75, "modImport", "No temporary folder for the meshes: " + folder.Error());
    // The document reaches the disk once, not once for every group and object.
    scene::StoreInOneTransaction(scene, tree, [&] {
        if (!oneTop)
            groups[0] = newGroup(root, [&](const GroupRef& group) {
                scene.prmfAddDBFrame(tree, group, root, centre.x, centre.Y, centre.Z, "Group", 0);
            });
        for (size_t i = 1; i < split.frames.size(); ++i) {
            const rm::xfile::SplitFrame& f = split.frames[i];
            const bool top = f.parent == 0 && oneTop;
            const GroupRef parent = top ? root : groups[size_t(f.parent)];
            const rm::Vector& t = offsets[i];
            const ZintraSG::ZGXVector at{t.x + (top ? centre.x : 0), t.y + (top ? centre.Y : 0),
                                         t.z + (top ? centre.Z : 0)};
            // Placed before it is stored, so that its rows are written once
            // with what saving its placement afterwards would give.
            groups[i] = newGroup(parent, [&](const GroupRef& group) {
                group->SetPosition(parent, at.x, at.Y, at.Z);
                group->SetOrientation(parent, directions[i].x, directions[i].y, directions[i].z,
                                      ups[i].x, ups[i].y, ups[i].z);
                scene.AddPlacedDBFrame(tree, group, parent, f.name.empty() ? "Group" : f.name, 0,
                                       0);
            });
        }

        // Each mesh reaches its group as an object file of its own, the way a
        // dropped or imported object does, textures matched to the scene's.
        // One working file in a folder of this import's own holds each mesh
        // in turn, written over in place: making and deleting a file for
        // each of 10,000 meshes cost a fifth of the import.
        const std::string part = folder.File("~ZTR.x");
        struct Remove {
            const std::string& path;
            ~Remove() { win::DeleteFile(path); }
        } remove{part};
        for (size_t m = 0; m < split.meshes.size(); ++m) {
            const rm::xfile::SplitMesh& mesh = split.meshes[m];
            rm::xfile::XMesh x = rm::xfile::FromMeshBuilder(*mesh.mesh, rm::save::All);
            const Linear& b = baked[size_t(mesh.frame)];
            if (!b.Identity()) {
                for (rm::Vector& p : x.positions) p = b.Apply(p);
                const Linear normals = b.Cofactors();
                const float sign = b.Determinant() < 0 ? -1.0f : 1.0f;
                for (rm::Vector& n : x.normals) {
                    const rm::Vector v = normals.Apply(n);
                    if (v.x != 0 || v.y != 0 || v.z != 0)
                        n = rm::VectorNormalize({sign * v.x, sign * v.y, sign * v.z});
                }
                // A mirror turns every face's winding over: turn it back so the
                // faces still face the way their normals do.
                if (sign < 0) {
                    ReverseCorners(x.faces);
                    ReverseCorners(x.normalFaces);
                }
            }
            // A working file of this import alone: not synced to the disk
            // as a user's file is.
            {
                const std::string text = rm::xfile::FormatText(x, rm::save::All);
                QFile out(QString::fromStdString(part));
                if (!out.open(QIODevice::ReadWrite) ||
                    out.write(text.data(), qint64(text.size())) != qint64(text.size()) ||
                    !out.resize(qint64(text.size())))
                    com::Raise(75, "modImport",
                               "Cannot write the mesh file " + part + ": " +
                                   out.errorString().toStdString());
            }
            scene::clsSceneDataBase::Placement placement;
            scene::clsSceneDataBase::MeshSource source;
            source.kind = 8;  // imported from a file
            source.file = file;
            if (scene.AddComponent(tree, groups[size_t(mesh.frame)], nullptr, 2, 0, 1, part,
                                   placement, "", source, false, false) &&
                changed)
                changed();
        }
    });
    return true;
}

}  // namespace documents

// The exported groups into the shape model: a node per group, and per
// distance level the group's meshes joined (reduced for the lower levels of
// six) and sorted into primitives by image, shader and alpha.
#include "ShapeExport.h"
#include "formats/ExportMeshes.h"

#include <ZintraSG/ResultArrays.h>
#include <ZintraSG/ZintraFace2.h>
#include <ZintraSG/ZintraMaterialTwo.h>
#include <ZintraSG/ZintraTexture2.h>
#include <com/Error.h>
#include <dao/Dao.h>
#include <meshedit/GeometryTrap.h>
#include <meshedit/modMaterial.h>
#include <meshedit/modNormal.h>
#include <meshedit/modReduce.h>
#include <meshedit/modSceneUtilities.h>
#include <meshedit/modTransform.h>
#include <rm/Math.h>
#include <scene/HierarchyTree.h>
#include <scene/KeyedCollection.h>
#include <scene/RecordKeys.h>
#include <scene/SceneObjects.h>
#include <scene/clsMeshBuilder.h>
#include <scene/clsSceneDataBase.h>
#include <util/modFile.h>

#include <cctype>
#include <cmath>

namespace formats::modExportMSTS {

// Percentage passed to the reduction for a distance level, falling more slowly with each step:
// levels 0 to 5 give 100, 80, 66, 54, 43 and 33. From level 9 on the formula would go below zero.
int32_t LevelPercentage(int32_t level) {
    return int32_t(std::nearbyint(100.0 - std::pow(double(float(level)), 0.75) * 20.0));
}

namespace internal {

namespace {

// How far alpha may be from 1 for a face still to get the alpha test.
constexpr float kAlphaTolerance = 0.0001f;

// Gathers the meshes and bones of group and its subtree into one mesh. A root with code 0 adds
// nothing itself but its children are still visited, whereas a child with code 0 is left out with
// everything below it.
void CollectBoundsMeshes(scene::clsSceneDataBase& rows, Group& group, Mesh& into) {
    const int32_t code = group.GetAppData();
    if (code != 0) {
        meshedit::modGenerallyUseful::AppendFrameMeshes(rows, code, into);
        meshedit::modGenerallyUseful::AppendFrameBones(rows, code, into);
    }
    const auto children = group.GetChildren();
    for (int32_t i = 0; i < children->GetSize(); ++i) {
        const auto child = children->GetElement(i);
        // Left-out groups still count for the bounds.
        if (child->GetAppData() != 0) CollectBoundsMeshes(rows, *child, into);
    }
}

std::array<float, 16> Identity() {
    return {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
}

// Joins the group's own meshes for one distance level and passes them on to the shape. The child
// groups are not included; CollectGroupHierarchy calls this for each of them with their own node.
// A group left without faces adds nothing.
void CollectGroupMeshes(const Walk& walk, int32_t groupCode, ShapeModel& model, int32_t node,
                        int32_t level) {
    auto& scene = walk.Scene();
    const ExportState& state = MutableState();
    auto joined = meshedit::SharedSceneGraph().CreateObject();
    // A group code holds the frame's ID times 100, so 1200 looks up the meshes of frame 12.
    auto rows = scene.dbsScene()->OpenRecordset("SELECT * FROM Mesh WHERE FrameID = ?",
                                                {dao::Value(groupCode / 100)}, dao::dbOpenDynaset);
    // Closes the rows on every way out of the function, also when an error is raised in the loop.
    // The error from Close is swallowed because an exception leaving a destructor would end the
    // program.
    struct Closes {
        dao::Recordset& rs;
        ~Closes() {
            try {
                rs.Close();
            } catch (const com::Error&) {
            }
        }
    } closes{*rows};
    for (; !rows->Eof(); rows->MoveNext()) {
        const dao::Value name = rows->Collect("Name");
        // A mesh without a name is tested as an empty string, which Ignored does not match, so it
        // is kept.
        if (walk.Ignored(name.IsNull() ? std::string() : name.AsText())) continue;
        const int32_t id = rows->Collect("ID").AsLong();
        const auto mesh = scene.colMeshBuilders().ItemOrRaise(scene::MeshKey(id))->rmmbMeshBuilder;
        if (mesh->GetFaceCount() == 0) continue;
        // Reduction happens only with the full number of levels. With fewer, each level takes the
        // meshes as they are.
        if (level == 0 || state.DistanceLevelCount < kMaxLevels) {
            joined->AddObject(mesh);
            continue;
        }
        // The reduction runs on a separate object, not on the scene's mesh builder. For a mesh of
        // 100 faces a result of 199 triangles is taken and one of 200 is dropped in favour of the
        // mesh itself.
        auto work = meshedit::SharedSceneGraph().CreateObject();
        work->AddObject(mesh);
        const std::function<bool(Mesh&, int32_t)> reduce =
            walk.source.reduce ? walk.source.reduce : modReduce::ReduceMesh;
        // A reduction that made more triangles than the mesh had faces twice
        // over gained nothing.
        if (reduce(*work, LevelPercentage(level)) &&
            2 * mesh->GetFaceCount() > work->GetFaceCount())
            joined->AddObject(work);
        else
            joined->AddObject(mesh);
    }
    ExportMeshes::DropDegenerateFaces(*joined);
    // AllTextured is shared state: once AddMeshToShape has met an untextured face, the later
    // groups and levels are no longer read.
    if (joined->GetFaceCount() == 0 || !state.AllTextured) return;
    // Only the last of several levels is whitened. With a single level, level 0 is the last one
    // and keeps its colours.
    if (level == state.DistanceLevelCount - 1 && level != 0) joined->SetColorRGB(1, 1, 1);
    // Both passes read the mesh once.
    const MeshReading reading = ReadMesh(walk, *joined, model);
    // The first pass takes the opaque faces into kind 0, the second the translucent ones into kind
    // 1. The two tests are opposites, so a textured face lands in exactly one of them.
    AddMeshToShape(reading, model, node, level, 0, false);
    AddMeshToShape(reading, model, node, level, 1, true);
}

}  // namespace

std::string Walk::NameOf(int32_t code) const {
    if (!source.tree)
        com::Raise(scene::HierarchyTree::kElementNotFound, "HierarchyTree", "Element not found");
    return source.tree->Item(scene::NodeKey(code)).text;
}

// Compares the start of name with the ignore text, without regard to case: the prefix lod matches
// LOD_hull. The early return for an empty prefix matters, as it would otherwise match every name.
bool Walk::Ignored(const std::string& name) const {
    if (ignore.empty() || name.size() < ignore.size()) return false;
    for (size_t i = 0; i < ignore.size(); ++i)
        if (std::toupper(static_cast<unsigned char>(name[i])) !=
            std::toupper(static_cast<unsigned char>(ignore[i])))
            return false;
    return true;
}

// Decides which groups become nodes. The animation walk uses the same test and pairs its groups
// with the nodes by position, so both must go on sharing it. Without a tree no child is selected.
bool Walk::Selected(Group& child) const {
    const int32_t code = child.GetAppData();
    if (code == 0) return false;
    // The groups of ambient and directional lights have no place in the
    // hierarchy panel: they are no part of a shape.
    const auto* node = source.tree ? source.tree->Find(scene::NodeKey(code)) : nullptr;
    return node && !Ignored(node->text);
}

// Centres the sphere on the bounding box and takes the farthest point as the radius, which need
// not be the smallest sphere possible. Points at (0, 0, 0) and (4, 2, 0) give the centre (2, 1, 0)
// and a radius of about 2.24. Without points the radius is 0 and the centre is not set.
void ComputeBoundingSphere(const Walk& walk, Group& root, ShapeModel& model) {
    auto mesh = meshedit::SharedSceneGraph().CreateObject();
    CollectBoundsMeshes(walk.Scene(), root, *mesh);
    // Has to come before the box is taken, so that centre and radius are measured in root's own
    // space.
    modTransform::InverseTransformObject(*mesh, root);
    model.BoundsRadius = 0;
    if (mesh->GetPointCount() == 0) return;
    ZintraSG::ZGXBox box;
    mesh->GetBox(box);
    model.BoundsCentreX = (box.Min.x + box.Max.x) / 2;
    model.BoundsCentreY = (box.Min.Y + box.Max.Y) / 2;
    model.BoundsCentreZ = (box.Min.Z + box.Max.Z) / 2;
    int32_t count = mesh->GetPointCount();
    std::vector<ZGXVector> points;
    mesh->GetPoints(0, count, points);
    for (const auto& p : points) {
        const float dx = p.x - model.BoundsCentreX, dy = p.Y - model.BoundsCentreY,
                    dz = p.Z - model.BoundsCentreZ;
        const float length = std::sqrt(dx * dx + dy * dy + dz * dz);
        if (length > model.BoundsRadius) model.BoundsRadius = length;
    }
}

// Adds group as a node and then its selected children, depth first, so a parent's node number is
// always lower than those of its children. The children receive this node's number as their
// parent.
void CollectGroupHierarchy(const Walk& walk, const com::Ref<Group>& exportGroup, Group& group,
                           ShapeModel& model, int32_t parent) {
    // Read before the lists below grow, since the count at this moment is the new node's index.
    const int32_t node = model.NodeCount();
    std::array<float, 16> matrix = Identity();
    // The exported group keeps the identity matrix, so its own placement in the scene does not
    // enter the shape. The others get their transform relative to their parent.
    if (&group != exportGroup.Get()) group.GetTransform(group.GetParent(), matrix);
    // These six lists are indexed by node and must each gain one entry here, before
    // CollectGroupMeshes adds to the sums.
    model.Parents.push_back(parent);
    model.Matrices.push_back(matrix);
    model.MatrixNames.push_back(walk.NameOf(group.GetAppData()));
    model.AmbientSums.push_back(0);
    model.SpecularSums.push_back(0);
    model.FaceCounts.push_back(0);
    const ExportState& state = MutableState();
    const int32_t levels = state.DistanceLevelCount;
    // With four levels the root group fills levels 0 to 3 and the other groups 0 to 2. With one
    // level every group fills level 0.
    for (int32_t level = 0; level < levels; ++level) {
        // The farthest level of several shows the root group's own meshes.
        if (level == levels - 1 && levels > 1 && &group != state.RootGroup.Get()) continue;
        CollectGroupMeshes(walk, group.GetAppData(), model, node, level);
    }
    const auto children = group.GetChildren();
    for (int32_t i = 0; i < children->GetSize(); ++i) {
        const auto child = children->GetElement(i);
        if (walk.Selected(*child)) CollectGroupHierarchy(walk, exportGroup, *child, model, node);
    }
}

// Enters the mesh's points, coordinates and normals into the model's shared lists and keeps maps
// from the mesh's indexes to the model's. It also notes for each face what AddMeshToShape needs
// for sorting, so neither pass has to go back to the mesh.
MeshReading ReadMesh(const Walk& walk, Mesh& mesh, ShapeModel& model) {
    MeshReading r;
    r.g = meshedit::ReadMeshGeometry(mesh);
    const auto& g = r.g;
    r.pointMap.resize(size_t(g.pointCount));
    r.uvMap.resize(size_t(g.pointCount));
    r.normalMap.resize(size_t(g.normalCount));
    for (size_t p = 0; p < r.pointMap.size(); ++p)
        r.pointMap[p] = model.Points.FindOrAdd(g.points[p]);
    for (size_t p = 0; p < r.uvMap.size(); ++p) {
        // A point beyond the end of the coordinate list gets 0: with three points and four values
        // the third point is at (0, 0).
        const float u = 2 * p < g.uv.size() ? g.uv[2 * p] : 0.0f;
        const float v = 2 * p + 1 < g.uv.size() ? g.uv[2 * p + 1] : 0.0f;
        r.uvMap[p] = model.UVPoints.FindOrAdd({u, v, 0});
    }
    for (size_t n = 0; n < r.normalMap.size(); ++n)
        r.normalMap[n] = model.Normals.FindOrAdd(g.normals[n]);

    const int32_t faceCount = mesh.GetFaceCount();
    com::Ref<ZintraSG::ZintraFaceArray> faces;
    if (faceCount > 0) mesh.GetFaces(faces);
    // From texture key to position in r.textures, so a texture used by many faces has its record
    // looked up once.
    std::unordered_map<int32_t, int32_t> textureAt;
    r.faces.resize(size_t(faceCount));
    for (int32_t f = 0; f < faceCount; ++f) {
        FaceLook& look = r.faces[size_t(f)];
        const auto face = faces->GetElement(f);
        const auto material = face->GetMaterial();
        const int32_t colour = face->GetColor();
        look.ambient = modMaterial::GetAmbientPercent(material, colour);
        look.specular = modMaterial::GetSpecularPercent(material);
        const auto texture = face->GetTexture();
        // An untextured face leaves texture, alphaLevel and powered at their initial values.
        if (!texture) continue;
        const int32_t key = texture->GetAppData();
        auto [at, added] = textureAt.try_emplace(key, int32_t(r.textures.size()));
        if (added) {
            const auto record = walk.Scene().colTextures().ItemOrRaise(scene::KeyOf(key));
            TextureFile file;
            std::string folder;
            modFile::SplitPath(record->strTexture, folder, file.name, file.extension);
            // A file without an extension keeps no extension.
            if (record->strTexture.find('.', folder.size()) == std::string::npos)
                file.extension.clear();
            file.alphaMap = !record->strTextureAlpha.empty();
            r.textures.push_back(std::move(file));
        }
        look.texture = at->second;
        if (r.textures[size_t(look.texture)].alphaMap) {
            // The level is 1 for an opaque face and rises by 1 for each hundredth of alpha
            // missing: alpha 0.75 gives 26. An alpha of 0.996 still rounds to level 1 but is
            // outside the tolerance for the alpha test.
            const float off = std::fabs(rm::ColorGetAlpha(rm::Color(colour)) - 1.0f);
            look.alphaLevel = int32_t(std::nearbyint(off * 100.0f + 1.0f));
            look.alphaTest = off < kAlphaTolerance;
        }
        look.powered = material && material->GetPower() > 0;
    }
    return r;
}

// Works in two steps: the first loop assigns each face of this pass to a primitive, the second
// writes the triangles. The node's entries in the sums and the sub-object for level and kind must
// exist already.
void AddMeshToShape(const MeshReading& r, ShapeModel& model, int32_t node, int32_t level,
                    int32_t kind, bool translucent) {
    ExportState& state = MutableState();
    const auto& g = r.g;
    const size_t stride = size_t(g.Stride());
    const auto& pointMap = r.pointMap;
    const auto& uvMap = r.uvMap;
    const auto& normalMap = r.normalMap;
    ShapeSubObject& sub = model.SubObjects.at(size_t(level)).at(size_t(kind));
    const int32_t faceCount = int32_t(r.faces.size());
    // Stays -1 for a face that is not part of this pass; the triangle loop steps over it.
    std::vector<int32_t> faceMap(size_t(faceCount), -1);
    int32_t reference = 0;
    bool several = false;
    for (int32_t f = 0; f < faceCount; ++f) {
        const FaceLook& look = r.faces[size_t(f)];
        // Added ahead of the filter below, so both passes count every face. Sums and FaceCounts
        // grow alike and their quotient remains the average.
        model.AmbientSums[size_t(node)] += look.ambient;
        model.SpecularSums[size_t(node)] += look.specular;
        ++model.FaceCounts[size_t(node)];
        if (look.texture < 0) {
            // The loop goes on so that the sums stay complete; the check after it then leaves
            // before any triangle is written.
            state.AllTextured = false;
            continue;
        }
        const TextureFile& file = r.textures[size_t(look.texture)];
        const int32_t alphaLevel = look.alphaLevel;
        // Level 2, about one hundredth short of opaque, is sorted as translucent but does not yet
        // set the flag.
        if (translucent && alphaLevel > 2) state.TranslucencyFound = true;
        if (translucent ? alphaLevel <= 1 : alphaLevel > 1) continue;
        // A number from 0 to 3: an alpha map adds 1 and a material with power adds 2.
        const int32_t shader = (file.alphaMap ? 1 : 0) + (look.powered ? 2 : 0);
        const int32_t image = model.FindOrAddImage(file.name, file.extension);
        // Faces that agree in node, image, shader and both alpha values share one primitive.
        faceMap[size_t(f)] =
            sub.FindOrAddPrimitive(node, image, shader, look.alphaTest, alphaLevel);
        if (f == 0)
            reference = faceMap[0];
        else if (faceMap[size_t(f)] != reference)
            several = true;
    }
    if (level == 0 && several) ++state.MultiMaterialCount;
    if (!state.AllTextured) return;

    auto& sg = meshedit::SharedSceneGraph();
    size_t at = 0;
    // The data lists the faces in the order of r.faces, so f and at must move together. A count of
    // 0 ends the list.
    for (int32_t f = 0; f < faceCount && at < g.data.size() && g.data[at] > 0; ++f) {
        const int32_t n = g.data[at++];
        const int32_t primitive = faceMap[size_t(f)];
        if (primitive >= 0) {
            ShapePrimitive& prim = sub.Primitives[size_t(primitive)];
            // Point index of corner k; at() throws on an index beyond the data instead of reading
            // past it.
            auto pointOf = [&](int32_t k) { return g.data.at(at + size_t(k) * stride); };
            // Fans the polygon around its first corner. A quad becomes 0, 1, 2 and 0, 2, 3, each
            // with a normal of its own, so a bent quad is shaded as two planes.
            for (int32_t k = 0; k + 2 < n; ++k) {
                const int32_t corners[3] = {0, k + 1, k + 2};
                const ZGXVector tri[3] = {g.points.at(size_t(pointOf(corners[0]))),
                                          g.points.at(size_t(pointOf(corners[1]))),
                                          g.points.at(size_t(pointOf(corners[2])))};
                const int32_t faceNormal =
                    model.Normals.FindOrAdd(modNormal::GetTriangleNormal(sg, tri));
                for (int32_t c : corners) {
                    const size_t i = at + size_t(c) * stride;
                    const int32_t point = g.data.at(i);
                    ShapeVertex v;
                    v.PointIndex = pointMap.at(size_t(point));
                    // Without corner normals a corner takes its face's.
                    v.NormalIndex =
                        stride == 2 ? normalMap.at(size_t(g.data.at(i + 1))) : faceNormal;
                    v.UVIndex = uvMap.at(size_t(point));
                    v.MatrixIndex = node;
                    prim.VertexIndices.push_back(sub.FindOrAddVertex(v));
                }
                // One normal for every three vertex indexes, in the same triangle order.
                prim.NormalIndices.push_back(faceNormal);
            }
        }
        // Also needed for faces outside this pass, or the next count would be read from the middle
        // of a face.
        at += size_t(n) * stride;
    }
}

}  // namespace internal
}  // namespace formats::modExportMSTS

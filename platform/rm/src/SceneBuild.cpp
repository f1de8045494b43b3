/*
 * Turns frames, builders, lights and textures into the plain data the software renderer draws, and
 * keeps converted copies between renders. SceneWalk flattens a hierarchy into lists, while
 * MeshCache::Get hands out a builder's copy, made by ConvertMesh or patched by FollowVertexChanges
 * when only positions or normals changed. ConvertMesh takes its texture copies from TextureCache
 * and leaves a ConvertRecord, which later ties renderer vertices back to builder ones. Change
 * counts and image keys tell whether a copy is stale. Both caches live in one process-wide
 * SharedCopies, and their sweeps compare reference counts with the references the cache itself
 * holds.
 */
#include "SceneBuild.h"

#include "rm/Shadow.h"
#include "rm/raster/Parallel.h"
#include "rm/raster/Triangulate.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstring>
#include <limits>

namespace rm::detail {

rr::Matrix4 ToRaster(const Matrix4& m) {
    rr::Matrix4 r;
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j) r.m[i][j] = m.m[i][j];
    return r;
}

rr::Vec3 ToRaster(const Vector& v) {
    return {v.x, v.y, v.z};
}

Vector FromRaster(rr::Vec3 v) {
    return {v.x, v.y, v.z};
}

rr::Color ColorToRaster(Color c) {
    return {ColorGetRed(c), ColorGetGreen(c), ColorGetBlue(c), ColorGetAlpha(c)};
}

Color ColorFromRaster(const rr::Color& c) {
    return CreateColorRGBA(c.r, c.g, c.b, c.a);
}

// Places the light by its frame's world matrix, since the light itself supplies only colour,
// attenuation, range and cone. A type not listed is treated as directional, and the colour's alpha
// is dropped.
rr::Light LightToRaster(const Light& light, const Matrix4& world) {
    rr::Light l;
    switch (light.GetType()) {
        case LightType::Ambient:
            l.type = rr::LightType::Ambient;
            break;
        case LightType::Point:
            l.type = rr::LightType::Point;
            break;
        case LightType::Spot:
            l.type = rr::LightType::Spot;
            break;
        case LightType::ParallelPoint:
            l.type = rr::LightType::ParallelPoint;
            break;
        case LightType::Directional:
        default:
            l.type = rr::LightType::Directional;
            break;
    }
    Color c = light.GetColor();
    l.color = {ColorGetRed(c), ColorGetGreen(c), ColorGetBlue(c)};
    // Transforms act on row vectors, so row 3 holds the translation and row 2 the frame's z axis.
    // The axis is normalised because a scaled frame would give it another length.
    l.position = {world.m[3][0], world.m[3][1], world.m[3][2]};
    l.direction = rr::Normalize({world.m[2][0], world.m[2][1], world.m[2][2]});
    l.constant = light.GetConstantAttenuation();
    l.linear = light.GetLinearAttenuation();
    l.quadratic = light.GetQuadraticAttenuation();
    l.range = light.GetRange();
    l.umbra = light.GetUmbra();
    l.penumbra = light.GetPenumbra();
    return l;
}

// The returned pointer survives later insertions, as an unordered_map does not move its elements,
// and a changed image is copied into the same entry. MeshCache relies on this when it compares
// copy addresses. Only Sweep ends the pointer's life.
const rr::Texture* TextureCache::Get(const Texture& texture, bool mips) {
    const QImage& image = texture.GetImage();
    if (image.isNull()) return nullptr;
    Entry& e = entries_[mips][&texture];
    if (e.keep.Is(&texture) && e.key == image.cacheKey() && e.mips == mips) return &e.copy;
    // Texture keeps its image as 32-bit ARGB or RGB: texels as the renderer
    // takes them, once the unused top byte of RGB reads opaque.
    const bool opaque = image.format() == QImage::Format_RGB32;
    const int w = image.width(), h = image.height();
    // The width is widened before multiplying, so the product is not computed in int.
    std::vector<uint32_t> texels(size_t(w) * h);
    // Rows are fetched one by one because a QImage may pad its scan lines; the copy is tightly
    // packed.
    for (int y = 0; y < h; ++y) {
        const auto* row = reinterpret_cast<const uint32_t*>(image.constScanLine(y));
        uint32_t* out = texels.data() + size_t(y) * w;
        // For example, an RGB texel 0x00336699 becomes 0xff336699, while an ARGB texel keeps its
        // own alpha.
        for (int x = 0; x < w; ++x) out[x] = opaque ? (row[x] | 0xff000000u) : row[x];
    }
    e.copy = rr::Texture(w, h, std::move(texels));
    if (mips) e.copy.GenerateMipMaps();
    // Holding a reference keeps the texture's address from being reused while it serves as the map
    // key. The const_cast is needed because the reference is to a non-const Texture.
    e.keep = const_cast<Texture*>(&texture);
    e.key = image.cacheKey();
    e.mips = mips;
    return &e.copy;
}

void TextureCache::Sweep() {
    // A texture drawn with and without mips is held by both copies.
    for (auto& entries : entries_)
        std::erase_if(entries, [&](const auto& kv) {
            // The count is taken afresh for each entry. With both copies and no other holder, 2 <=
            // 2 drops the first, which releases its reference, and then 1 <= 1 drops the second.
            // MeshCache entries hold their textures too, so a texture copy outlasts the mesh
            // copies that point to it.
            return kv.second.keep->RefCount() <=
                   entries_[0].count(kv.first) + entries_[1].count(kv.first);
        });
}

namespace {

// Front normal of a polygon as Face::GetNormal makes it (unnormalised).
Vector PolygonNormal(const std::vector<Vector>& vs, const Corners& corners) {
    // Sums the cross products of a triangle fan around the first corner. A unit square gives two
    // products of length 1, so the sum has length 2, twice the area. In a concave face the
    // triangles that turn the other way subtract. At least one corner is required.
    Vector a = vs[corners[0].vertex], sum{};
    for (size_t i = 1; i + 1 < corners.size(); ++i)
        sum = VectorAdd(sum, VectorCrossProduct(VectorSubtract(vs[corners[i].vertex], a),
                                                VectorSubtract(vs[corners[i + 1].vertex], a)));
    return sum;
}

// Indexes of the distinct objects among the faces, found by a short search
// (meshes carry a handful of materials and textures).
template <class T>
int IndexOf(std::vector<const T*>& list, const T* p) {
    // Compares addresses, not contents, and appends when nothing matches. A result equal to the
    // list's former size therefore means the object is new.
    for (size_t i = 0; i < list.size(); ++i)
        if (list[i] == p) return int(i);
    list.push_back(p);
    return int(list.size() - 1);
}

}  // namespace

namespace {

// Revisions of the renderer's mesh copies, unique in the process, so that a
// copy made again at the same address never looks like the old one.
uint64_t NextRevision() {
    // The first revision handed out is 1, which keeps it apart from the 0 that ConvertMesh leaves
    // in a mesh.
    static std::atomic<uint64_t> last{0};
    return ++last;
}

}  // namespace

// Works in three passes: count corners to reserve memory, turn faces into vertices and indexes,
// then translate the materials the faces used. When keep is given it needs an entry for every
// face. out.textures points into the texture cache, so out must not be drawn after those copies
// are dropped.
void ConvertMesh(const MeshBuilder& mesh, rr::Mesh& out, TextureCache* textures, bool mips,
                 const std::vector<char>* keep, ConvertRecord* record) {
    if (record) {
        record->source.clear();
        record->normals.clear();
        record->textures.clear();
        record->faceNormals = false;
    }
    const auto& vs = mesh.Vertices();
    const auto& ns = mesh.Normals();
    const auto& tcs = mesh.TextureCoordinates();
    const auto& colors = mesh.VertexColors();
    const auto& faces = mesh.GetFaces();
    out.revision = 0;
    out.vertices.clear();
    out.indices.clear();
    out.faces.clear();
    out.triangles.clear();
    out.materials.clear();
    out.textures.clear();
    out.colorSource = mesh.HasVertexColors() ? rr::ColorSource::Vertex : rr::ColorSource::Face;
    out.wrapU = out.wrapV = false;
    out.faces.reserve(faces.size());
    // Room for what the faces make, found first: grown by doubling, the
    // copies of a million faces would need half as much again while they
    // grow. A corner without a normal makes a vertex of its own; the others
    // share one per builder vertex, unless a vertex has several normals.
    size_t corners = 0, unshared = 0;
    // This is only an estimate, so faces rejected later are counted too. A negative normal index
    // becomes huge as size_t and fails the range test.
    for (const com::Ref<Face>& face : faces) {
        corners += face->GetCorners().size();
        for (const Corner& c : face->GetCorners())
            if (size_t(c.normal) < ns.size() && ns[c.normal].x == 0 && ns[c.normal].y == 0 &&
                ns[c.normal].z == 0)
                ++unshared;
    }
    // A cube with 8 vertices and 24 corners reserves 0 + min(24, 8) = 8 when all its normals are
    // set, and 24 + min(0, 8) = 24 when all are zero.
    const size_t made = unshared + std::min(corners - unshared, vs.size());
    out.vertices.reserve(made);
    out.indices.reserve(corners);
    if (record) {
        record->source.reserve(made);
        record->normals.reserve(made);
    }

    // A renderer vertex per distinct (vertex, normal) pair: the first normal
    // seen with a vertex is looked up directly, others in a map.
    thread_local std::vector<int32_t> firstNormal;
    thread_local std::vector<uint32_t> firstOut;
    // Only firstNormal needs resetting: an element of firstOut is read only after firstNormal
    // shows that this call has set it. Being thread_local, both keep their memory for the thread's
    // next conversion.
    firstNormal.assign(vs.size(), -1);
    firstOut.resize(vs.size());
    std::unordered_map<uint64_t, uint32_t> more;
    // The record's two lists grow in step with out.vertices, so element i of each describes
    // renderer vertex i. FollowVertexChanges depends on that. Texture coordinates and colours are
    // looked up by vertex index, and a builder may have fewer of them than vertices.
    auto makeVertex = [&](int32_t v, Vector normal, int32_t normalSource) {
        rr::Vertex o;
        o.position = ToRaster(vs[v]);
        o.normal = ToRaster(normal);
        if (size_t(v) < tcs.size()) o.u = tcs[v].u, o.v = tcs[v].v;
        if (size_t(v) < colors.size()) o.color = ColorToRaster(colors[v]);
        out.vertices.push_back(o);
        if (record) {
            record->source.push_back(uint32_t(v));
            record->normals.push_back(normalSource);
        }
        return uint32_t(out.vertices.size() - 1);
    };

    std::vector<const Material*> materials;
    std::vector<const Texture*> texs;
    for (size_t fi = 0; fi < faces.size(); ++fi) {
        const Face& face = *faces[fi];
        rr::Face rf;
        rf.first = uint32_t(out.indices.size());
        const auto& corners = face.GetCorners();
        // All corners are checked before any vertex is made, so a rejected face leaves nothing
        // half built and the code below can index without tests.
        bool ok = corners.size() >= 3 && (!keep || (*keep)[fi]);
        for (size_t k = 0; ok && k < corners.size(); ++k)
            ok = corners[k].vertex >= 0 && size_t(corners[k].vertex) < vs.size() &&
                 corners[k].normal >= 0 && size_t(corners[k].normal) < ns.size();
        if (!ok) {
            out.faces.push_back(rf);
            continue;
        }
        Vector faceNormal{};
        bool haveFaceNormal = false;
        for (const Corner& c : corners) {
            const Vector& n = ns[c.normal];
            if (n.x == 0 && n.y == 0 && n.z == 0) {
                // No normal: this corner takes the face's own, unshared.
                if (!haveFaceNormal) {
                    faceNormal = PolygonNormal(vs, corners);
                    haveFaceNormal = true;
                    if (record) record->faceNormals = true;
                }
                // The complement keeps even index 0 distinguishable: 0 is stored as -1 and 5 as
                // -6, so a negative entry means a zero normal and ~ restores the index.
                out.indices.push_back(makeVertex(c.vertex, faceNormal, ~c.normal));
            } else if (firstNormal[c.vertex] < 0) {
                // The first nonzero normal met at a vertex takes the fast slot. If the vertex is
                // used with normal 4 and then 7, 4 is kept here and 7 goes to the map.
                firstNormal[c.vertex] = c.normal;
                firstOut[c.vertex] = makeVertex(c.vertex, n, c.normal);
                out.indices.push_back(firstOut[c.vertex]);
            } else if (firstNormal[c.vertex] == c.normal) {
                out.indices.push_back(firstOut[c.vertex]);
            } else {
                // Packs the pair into one key, with the vertex in the high half: vertex 2 with
                // normal 7 gives 0x0000000200000007.
                uint64_t key = (uint64_t(uint32_t(c.vertex)) << 32) | uint32_t(c.normal);
                auto [it, added] = more.try_emplace(key, 0u);
                if (added) it->second = makeVertex(c.vertex, n, c.normal);
                out.indices.push_back(it->second);
            }
        }
        rf.count = uint32_t(corners.size());
        if (corners.size() > 3) {
            // Faces as files give them need not be convex: such a face is
            // drawn and picked as its own triangles.
            thread_local std::vector<rr::Vec3> points;
            points.clear();
            for (const Corner& c : corners) points.push_back(ToRaster(vs[c.vertex]));
            const size_t before = out.triangles.size();
            // triangleFirst counts entries of out.triangles, while triangleCount counts triangles:
            // six entries appended after 12 existing ones give 12 and 2. A face that yields no cut
            // leaves both as they were, which CutsHold reads as having no triangles of its own.
            if (rr::TriangulateConcave(points.data(), points.size(), out.triangles)) {
                rf.triangleFirst = uint32_t(before);
                rf.triangleCount = uint32_t((out.triangles.size() - before) / 3);
            }
        }
        rf.color = ColorToRaster(face.GetColor());
        if (const Material* m = face.GetMaterial().Get()) rf.material = IndexOf(materials, m);
        if (const Texture* t = face.GetTexture().Get(); t && textures) {
            if (const rr::Texture* copy = textures->Get(*t, mips)) {
                rf.texture = IndexOf(out.textures, copy);
                // An index equal to the recorded count means IndexOf has just appended the copy.
                // Recording the source only then keeps record->textures parallel to out.textures,
                // as MeshCache::Current needs.
                if (record && size_t(rf.texture) == record->textures.size())
                    record->textures.push_back(t);
                bool wu, wv;
                face.GetTextureTopology(wu, wv);
                // Wrapping is a property of the whole mesh here: one textured face that wraps in a
                // direction turns it on for all.
                out.wrapU = out.wrapU || wu;
                out.wrapV = out.wrapV || wv;
            }
        }
        out.faces.push_back(rf);
    }
    if (record) record->materials = materials;
    // Follows the order in which IndexOf numbered the materials, so rf.material indexes
    // out.materials directly.
    for (const Material* m : materials) {
        rr::Material rm;
        ColorRGB e = m->GetEmissive(), s = m->GetSpecular(), a = m->GetAmbient();
        rm.emissive = {e.r, e.g, e.b};
        rm.specular = {s.r, s.g, s.b};
        rm.power = m->GetPower();
        // An all-zero ambient counts as not given, and rm.ambient keeps its initial state.
        if (a.r != 0 || a.g != 0 || a.b != 0) rm.ambient = rr::Vec3{a.r, a.g, a.b};
        out.materials.push_back(rm);
    }
}

namespace {

// Whether every face of the copy is cut into its own triangles as its
// corners' positions cut it now; a million faces are checked on the pool.
bool CutsHold(const rr::Mesh& out) {
    // Any chunk may clear the flag, and the others then stop at their next face. Relaxed order is
    // enough inside the chunks because the flag guards no other data.
    std::atomic<bool> hold{true};
    rr::ForChunks(out.faces.size(), [&](size_t first, size_t end, size_t) {
        thread_local std::vector<rr::Vec3> points;
        thread_local std::vector<uint32_t> cut;
        for (size_t fi = first; fi < end && hold.load(std::memory_order_relaxed); ++fi) {
            const rr::Face& f = out.faces[fi];
            if (f.count <= 3) continue;
            points.clear();
            for (uint32_t k = 0; k < f.count; ++k)
                points.push_back(out.vertices[out.indices[f.first + k]].position);
            cut.clear();
            const bool own = rr::TriangulateConcave(points.data(), points.size(), cut);
            // The face must still be cut or uncut as before, with the same triangles in the same
            // order. The length is compared first because std::equal reads as many entries from
            // out.triangles as cut holds.
            if (own != (f.triangleCount > 0) ||
                (own &&
                 (cut.size() != size_t(f.triangleCount) * 3 ||
                  !std::equal(cut.begin(), cut.end(), out.triangles.begin() + f.triangleFirst))))
                hold.store(false, std::memory_order_relaxed);
        }
    });
    return hold.load();
}

}  // namespace

// Uses the record to rewrite each renderer vertex from its builder vertex and normal. The record
// must come from the conversion that made out, and the builder must still have every index in it.
// On false, out may be partly rewritten, so the caller has to convert again. Setting a new
// revision is also left to the caller.
bool FollowVertexChanges(const MeshBuilder& mesh, rr::Mesh& out, const ConvertRecord& record,
                         bool positions, bool normals, bool triangulation,
                         std::vector<uint32_t>* moved) {
    if (positions) {
        if (record.faceNormals) return false;
        const auto& vs = mesh.Vertices();
        for (size_t i = 0; i < record.source.size(); ++i) {
            const rr::Vec3 p = ToRaster(vs[record.source[i]]);
            rr::Vec3& at = out.vertices[i].position;
            // Compares bits before overwriting, so a change from 0 to -0 counts as a move and an
            // unchanged NaN does not.
            if (moved && std::memcmp(&p, &at, sizeof p) != 0) moved->push_back(uint32_t(i));
            at = p;
        }
    }
    if (normals) {
        // Which corners share a renderer vertex hangs on which normals are
        // zero: a normal that became or stopped being zero needs a new copy.
        const auto& ns = mesh.Normals();
        for (size_t i = 0; i < record.normals.size(); ++i) {
            const int32_t k = record.normals[i];
            // An entry of -6 refers to builder normal 5, which was zero at conversion. If it is
            // now nonzero, the corner could share a vertex, and the copy's structure no longer
            // fits.
            const Vector& n = ns[k < 0 ? ~k : k];
            if ((n.x == 0 && n.y == 0 && n.z == 0) != (k < 0)) return false;
            if (k >= 0) out.vertices[i].normal = ToRaster(n);
        }
    }
    // Cuts depend on positions alone, so a change of normals never calls for the check.
    return !(positions && triangulation) || CutsHold(out);
}

// Besides testing the entry, this patches it: changed images are recopied and moved vertices
// rewritten. On false the entry may be half updated, which is harmless only because Get then
// converts it anew. A texture that has lost its image also gives false, as its copy is now null.
bool MeshCache::Current(Entry& e, const MeshBuilder& mesh, TextureCache& textures,
                        bool mips) const {
    if (!e.keep.Is(&mesh) || e.changes != mesh.GetChangeCount() || e.mips != mips) return false;
    for (size_t i = 0; i < e.materials.size(); ++i)
        if (e.materials[i]->GetChangeCount() != e.materialChanges[i]) return false;
    // A texture whose image changed is copied again in its place.
    for (size_t i = 0; i < e.textures.size(); ++i)
        if (textures.Get(*e.textures[i], mips) != e.textureCopies[i]) return false;
    const bool positions = e.positions != mesh.GetPositionChangeCount();
    const bool normals = e.normals != mesh.GetNormalChangeCount();
    // The cuts are not checked here, so after a move they may differ from what a new conversion
    // would make. Exact settles that when it is asked for the copy.
    if ((positions || normals) &&
        !FollowVertexChanges(mesh, e.mesh, e.record, positions, normals, false))
        return false;
    // The new revision marks the copy's geometry as different from what was drawn before. A change
    // of image alone leaves the revision as it is.
    if (positions || normals) e.mesh.revision = NextRevision();
    e.positions = mesh.GetPositionChangeCount();
    e.normals = mesh.GetNormalChangeCount();
    return true;
}

// Returns a reference into the cache, good until Sweep drops the entry; a later Get for the same
// builder may rewrite the mesh behind it.
const rr::Mesh& MeshCache::Get(const MeshBuilder& mesh, TextureCache& textures, bool mips) {
    Entry& e = entries_[mips][&mesh];
    if (Current(e, mesh, textures, mips)) return e.mesh;
    ConvertMesh(mesh, e.mesh, &textures, mips, nullptr, &e.record);
    e.keep = const_cast<MeshBuilder*>(&mesh);
    e.changes = mesh.GetChangeCount();
    e.positions = mesh.GetPositionChangeCount();
    e.normals = mesh.GetNormalChangeCount();
    e.mips = mips;
    e.materials.clear();
    e.materialChanges.clear();
    // The record has raw pointers, valid now because the builder's faces hold the objects. The
    // entry's own references keep them valid for later checks, even if a face lets go of its
    // material or texture.
    for (const Material* m : e.record.materials) {
        e.materials.emplace_back(const_cast<Material*>(m));
        e.materialChanges.push_back(m->GetChangeCount());
    }
    e.textures.clear();
    for (const Texture* t : e.record.textures) e.textures.emplace_back(const_cast<Texture*>(t));
    // Stored in the same order as e.textures, so Current can compare address by address.
    e.textureCopies = e.mesh.textures;
    e.mesh.revision = NextRevision();
    // A fresh conversion has just cut its faces from these positions, so Exact need not check them
    // again.
    e.cutsChecked = e.positions;
    e.cutsHold = true;
    return e.mesh;
}

// Only looks: it neither converts nor patches, and a copy behind the builder's counts is passed
// over. The copies without and with mips are tried in turn, as either will do.
const rr::Mesh* MeshCache::Exact(const MeshBuilder& mesh) {
    for (auto& entries : entries_) {
        const auto it = entries.find(&mesh);
        if (it == entries.end()) continue;
        Entry& e = it->second;
        if (!e.keep.Is(&mesh) || e.changes != mesh.GetChangeCount() ||
            e.positions != mesh.GetPositionChangeCount() ||
            e.normals != mesh.GetNormalChangeCount())
            continue;
        bool materials = true;
        for (size_t i = 0; i < e.materials.size() && materials; ++i)
            materials = e.materials[i]->GetChangeCount() == e.materialChanges[i];
        if (!materials) continue;
        // The answer is remembered per position count. If the cuts were checked at count 5 and the
        // copy has followed the builder to 7, the first call checks again and later calls at 7
        // reuse the result.
        if (e.cutsChecked != e.positions) {
            e.cutsHold = CutsHold(e.mesh);
            e.cutsChecked = e.positions;
        }
        if (e.cutsHold) return &e.mesh;
    }
    return nullptr;
}

void MeshCache::Sweep(bool now) {
    // A scene holds a thousand builders and more: walking them all at every
    // render costs as much as drawing a small view. Copies of released
    // builders wait a few renders, or until a burst of new ones arrives.
    constexpr unsigned kRendersPerSweep = 16;
    constexpr size_t kNewPerSweep = 64;
    const size_t size = entries_[0].size() + entries_[1].size();
    // After a sweep that left 1000 copies, the next comes at the 16th call or once there are 1064,
    // whichever is first.
    if (!now && ++renders_ < kRendersPerSweep && size < sizeAfterSweep_ + kNewPerSweep) return;
    renders_ = 0;
    // Holds is evaluated anew for each entry, so dropping one of a builder's two copies lowers
    // both sides of the comparison and the other can go in the same sweep.
    for (auto& entries : entries_)
        std::erase_if(
            entries, [&](const auto& kv) { return kv.second.keep->RefCount() <= Holds(kv.first); });
    sizeAfterSweep_ = entries_[0].size() + entries_[1].size();
}

// Constructed on first use, which the language makes safe across threads. The methods of the
// caches take no lock themselves; the mutex is recursive, so a thread that holds it may lock it
// again.
SharedCopies& Copies() {
    static SharedCopies copies;
    return copies;
}

// Reads the builder directly, so it needs no converted copy, and includes vertices that no face
// uses.
rr::Box MeshBounds(const MeshBuilder& mesh, const rr::Matrix4& world) {
    const std::vector<Vector>& vs = mesh.Vertices();
    return rr::PointBounds(vs.size(), world, [&](size_t i) { return ToRaster(vs[i]); });
}

void SceneWalk::Walk(Frame* root, int32_t enableMask, bool withShadows) {
    nodes.clear();
    visuals.clear();
    lights.clear();
    std::vector<Frame*> ancestors;
    // Ancestors are found from the bottom up and stored from the top down. For root R below B
    // below A, the nodes become A with parent -1, B with parent 0 and R with parent 1. Ancestors
    // supply the path and starting transform only; their visuals and lights are not gathered.
    for (Frame* f = root->GetParent(); f; f = f->GetParent()) ancestors.push_back(f);
    int32_t parent = -1;
    for (auto it = ancestors.rbegin(); it != ancestors.rend(); ++it) {
        nodes.push_back({*it, parent});
        parent = int32_t(nodes.size() - 1);
    }
    Matrix4 base = root->GetParent() ? root->GetParent()->GetWorldTransform() : Matrix4{};
    Visit(root, parent, base, true, enableMask, withShadows);
}

// Goes depth first and stores a frame before its children, so a parent's index is always lower
// than its child's. zbuffer is passed by value, so a frame's setting reaches its descendants but
// not its siblings.
void SceneWalk::Visit(Frame* frame, int32_t parentNode, const Matrix4& parentWorld, bool zbuffer,
                      int32_t enableMask, bool withShadows) {
    // The local transform comes first and the parent's second, as row vectors require; swapping
    // them would place children wrongly.
    const Matrix4 world = MatrixMultiply(frame->GetLocalTransform(), parentWorld);
    if (frame->GetZBufferMode() != ZBufferMode::FromParent)
        zbuffer = frame->GetZBufferMode() == ZBufferMode::Enable;
    nodes.push_back({frame, parentNode});
    // Kept as an index because the recursive calls grow nodes and may move its elements.
    const int32_t node = int32_t(nodes.size() - 1);
    for (const auto& light : frame->GetLights()) lights.push_back({light.Get(), world});
    for (const auto& visual : frame->GetVisuals()) {
        Visual* v = visual.Get();
        // Visuals that are neither mesh builders nor shadows stay unwanted and are left out.
        bool wanted = false;
        if (auto* mesh = dynamic_cast<MeshBuilder*>(v))
            wanted = (mesh->GetEnable() & enableMask) != 0;
        else if (dynamic_cast<Shadow*>(v))
            wanted = withShadows;
        if (wanted) visuals.push_back({v, node, world, zbuffer});
    }
    for (const auto& child : frame->GetChildren())
        Visit(child.Get(), node, world, zbuffer, enableMask, withShadows);
}

// Climbs the parent links to -1 and then reverses the result. A negative node gives an empty path.
// The references keep the frames alive after the walk's raw pointers are gone.
std::vector<com::Ref<Frame>> SceneWalk::Path(int32_t node) const {
    std::vector<com::Ref<Frame>> path;
    for (int32_t n = node; n >= 0; n = nodes[n].parent) path.emplace_back(nodes[n].frame);
    std::reverse(path.begin(), path.end());
    return path;
}

// The clock rises with each call and stamps the entry used, so the lowest stamp marks the least
// recently used. The renderer sits behind a unique_ptr, so its reference survives growth of the
// list and ends only when its entry is replaced.
rr::Renderer& RendererSet::For(const Frame* root) {
    ++clock_;
    for (Entry& e : entries_)
        if (e.root == root) {
            e.used = clock_;
            return *e.renderer;
        }
    if (entries_.size() < kKept) {
        entries_.push_back({root, clock_, std::make_unique<rr::Renderer>()});
        return *entries_.back().renderer;
    }
    // With stamps 5, 9, 7 and 8, the entry stamped 5 is replaced, and its renderer is destroyed
    // with the geometry it kept.
    Entry& oldest =
        *std::min_element(entries_.begin(), entries_.end(),
                          [](const Entry& a, const Entry& b) { return a.used < b.used; });
    oldest = {root, clock_, std::make_unique<rr::Renderer>()};
    return *oldest.renderer;
}

// A reused mesh still has its earlier contents, which ConvertMesh empties before filling. The
// unique_ptr keeps earlier references valid as the pool grows, but after Reset the same meshes are
// handed out again.
rr::Mesh& MeshPool::Next() {
    if (used_ == meshes_.size()) meshes_.push_back(std::make_unique<rr::Mesh>());
    return *meshes_[used_++];
}

}  // namespace rm::detail

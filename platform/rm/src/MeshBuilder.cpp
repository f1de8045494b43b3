/*
 * Holds a polygon mesh as flat lists of vertices and normals, plus faces whose corners index into
 * both. Bulk input is an integer stream that is checked in full before a second pass builds faces
 * from it, so a refused stream adds none. Texture coordinates run parallel to the vertices, and
 * vertex colours do too once one is set; code that grows or cuts one list has to do the same to
 * the others. Overwriting positions raises positionChanges_, overwriting normals in place raises
 * normalChanges_, and changes of size, faces or settings raise changes_. The cached box here and
 * the pick cache compare these counters to tell what is stale, so a new mutator must raise the
 * right one.
 */
#include "rm/MeshBuilder.h"

#include "rm/Errors.h"

#include <com/CallLimits.h>

#include <algorithm>
#include <cmath>
#include <cstring>

namespace rm {

namespace {

// Face data: per face n, then n groups of `stride` indexes, ended by 0 or by
// the end of the data. Raises when any count or index is out of range.
void CheckFaceData(std::span<const int32_t> data, int stride, int64_t vertexLimit,
                   int64_t normalLimit) {
    size_t p = 0, faces = 0;
    while (p < data.size()) {
        int32_t n = data[p];
        if (n == 0) break;
        // Dividing the space left avoids the overflow that n * stride could meet. With 8 values,
        // stride 2 and p = 0, (8 - 0 - 1) / 2 = 3 corners fit, so a count of 4 raises. The
        // subtraction cannot wrap, since p is below the size here.
        if (n < 0 || size_t(n) > (data.size() - p - 1) / size_t(stride))
            Fail(err::BadValue, "Face data: corner count " + std::to_string(n) + " of face " +
                                    std::to_string(faces) + " does not fit the data.");
        const int32_t* idx = data.data() + p + 1;
        for (int32_t c = 0; c < n; ++c) {
            int32_t v = idx[c * stride];
            if (v < 0 || v >= vertexLimit)
                Fail(err::BadIndex,
                     "Face data: vertex index " + std::to_string(v) + " is out of range.");
            if (stride == 2) {
                int32_t nn = idx[c * stride + 1];
                if (nn < 0 || nn >= normalLimit)
                    Fail(err::BadIndex,
                         "Face data: normal index " + std::to_string(nn) + " is out of range.");
            }
        }
        // Steps over the count and its index groups: a triangle takes 4 values with stride 1 and 7
        // with stride 2. ForEachFace must step the same way, as it checks nothing itself.
        p += 1 + size_t(n) * stride;
        ++faces;
    }
}

// Hands each face's index groups of data that CheckFaceData passed to f;
// returns the number of faces.
template <class F>
size_t ForEachFace(std::span<const int32_t> data, int stride, F&& f) {
    size_t p = 0, faces = 0;
    while (p < data.size() && data[p] != 0) {
        const int32_t n = data[p];
        f(n, data.data() + p + 1);
        p += 1 + size_t(n) * stride;
        ++faces;
    }
    return faces;
}

// Sums the cross products of the triangles fanned out from the first corner, so larger triangles
// weigh more and a slightly bent polygon still gets a sensible direction. The unit square in the
// xy plane gives (0,0,1) twice, a sum of length 2, and so (0,0,1). Fewer than three corners, or a
// polygon without area, give the zero vector instead of a division by zero.
Vector PolygonNormal(const std::vector<Vector>& vs, const int32_t* idx, int32_t n, int stride,
                     int32_t base) {
    if (n < 3) return {};
    Vector a = vs[base + idx[0]], sum{};
    for (int32_t i = 1; i + 1 < n; ++i)
        sum =
            VectorAdd(sum, VectorCrossProduct(VectorSubtract(vs[base + idx[i * stride]], a),
                                              VectorSubtract(vs[base + idx[(i + 1) * stride]], a)));
    const float len = VectorModulus(sum);
    return len > 0 ? VectorNormalize(sum, len) : Vector{};
}

}  // namespace

// Faces are reference counted and may outlive the builder in a caller's hands. Clearing their back
// pointer keeps them from reaching into a destroyed object.
MeshBuilder::~MeshBuilder() {
    for (auto& f : faces_) f->owner_ = nullptr;
}

void MeshBuilder::CheckVertex(int32_t index) const {
    if (index < 0 || index >= GetVertexCount())
        Fail(err::BadIndex, "Vertex " + std::to_string(index) + " does not exist.");
}

void MeshBuilder::CheckNormal(int32_t index) const {
    if (index < 0 || index >= GetNormalCount())
        Fail(err::BadIndex, "Normal " + std::to_string(index) + " does not exist.");
}

int32_t MeshBuilder::AddVertex(float x, float y, float z) {
    ++changes_;
    vertices_.push_back({x, y, z});
    texcoords_.push_back({});
    // An empty colour list means that each vertex has the default 0xFFFFFFFF. Once the list exists
    // it must grow with the vertices, or GetVertexColor would index past its end.
    if (!vertexColors_.empty()) vertexColors_.push_back(0xFFFFFFFF);
    return GetVertexCount() - 1;
}

int32_t MeshBuilder::AddNormal(float x, float y, float z) {
    ++changes_;
    normals_.push_back({x, y, z});
    return GetNormalCount() - 1;
}

Vector MeshBuilder::GetVertex(int32_t index) const {
    CheckVertex(index);
    return vertices_[index];
}

void MeshBuilder::SetVertex(int32_t index, float x, float y, float z) {
    // Counted apart from changes_, so that the pick cache can move its converted mesh along
    // instead of building it anew.
    ++positionChanges_;
    CheckVertex(index);
    vertices_[index] = {x, y, z};
}

Vector MeshBuilder::GetNormal(int32_t index) const {
    CheckNormal(index);
    return normals_[index];
}

void MeshBuilder::SetNormal(int32_t index, float x, float y, float z) {
    ++normalChanges_;
    CheckNormal(index);
    normals_[index] = {x, y, z};
}

namespace {
// Up to count entries from first.
std::span<const Vector> Range(const std::vector<Vector>& list, int32_t first, int32_t count) {
    // Reading is lenient about the end: with 10 entries, first 8 and count 5 give 2 entries, and a
    // first of 10 or more gives none. Only negative arguments raise.
    if (first < 0 || count < 0) Fail(err::BadIndex, "Negative index or count.");
    if (first >= int32_t(list.size()) || count == 0) return {};
    return std::span(list).subspan(size_t(first),
                                   size_t(std::min<int32_t>(count, int32_t(list.size()) - first)));
}
int32_t ReadRange(const std::vector<Vector>& list, int32_t first, int32_t count, Vector* out) {
    const std::span<const Vector> read = Range(list, first, count);
    // Returns before the buffer is looked at, so a null out is accepted when there is nothing to
    // copy.
    if (read.empty()) return 0;
    if (!out) Fail(err::BadValue, "No buffer was given.");
    std::copy(read.begin(), read.end(), out);
    return int32_t(read.size());
}
void WriteRange(std::vector<Vector>& list, int32_t first, int32_t count, const Vector* in) {
    // Writing is strict where reading clamps: the whole range must exist or nothing is written.
    // The sum is taken in 64 bits because first + count can exceed an int32_t.
    if (first < 0 || count < 0 || int64_t(first) + count > int64_t(list.size()))
        Fail(err::BadIndex, "The range does not lie within the list.");
    if (count && !in) Fail(err::BadValue, "No buffer was given.");
    std::copy_n(in, count, list.begin() + first);
}
}  // namespace

int32_t MeshBuilder::GetVertices(int32_t first, int32_t count, Vector* out) const {
    return ReadRange(vertices_, first, count, out);
}
int32_t MeshBuilder::GetNormals(int32_t first, int32_t count, Vector* out) const {
    return ReadRange(normals_, first, count, out);
}
// The span points straight into vertices_, so it is valid only until that list is next resized or
// reallocated.
std::span<const Vector> MeshBuilder::VertexRange(int32_t first, int32_t count) const {
    return Range(vertices_, first, count);
}
std::span<const Vector> MeshBuilder::NormalRange(int32_t first, int32_t count) const {
    return Range(normals_, first, count);
}
void MeshBuilder::SetVertices(int32_t first, int32_t count, const Vector* in) {
    ++positionChanges_;
    WriteRange(vertices_, first, count, in);
}
void MeshBuilder::SetNormals(int32_t first, int32_t count, const Vector* in) {
    ++normalChanges_;
    WriteRange(normals_, first, count, in);
}

void MeshBuilder::SetNormalCount(int32_t count) {
    if (count < 0) Fail(err::BadValue, "Negative count.");
    // Shrinking must not leave a corner with an index past the end. All corners are checked before
    // the resize, so a refusal leaves the list as it was: with 5 normals and a corner that uses
    // number 4, a count of 4 raises. Growing needs no check, as no present index becomes invalid.
    if (count < GetNormalCount())
        for (const auto& f : faces_)
            for (const auto& c : f->corners_)
                if (c.normal >= count)
                    Fail(err::BadIndex,
                         "Normal " + std::to_string(c.normal) + " is used by a face corner.");
    ++changes_;
    normals_.resize(size_t(count));
}

namespace {
template <class T>
bool Changed(T& setting, T value) {
    // Setting the value already held leaves changes_ alone, so caches keyed on it are not dropped
    // for nothing.
    if (setting == value) return false;
    setting = value;
    return true;
}
}  // namespace

void MeshBuilder::SetPerspective(bool on) {
    if (Changed(perspective_, on)) ++changes_;
}
void MeshBuilder::SetQuality(int32_t q) {
    if (Changed(quality_, q)) ++changes_;
}
void MeshBuilder::Enable(int32_t flags) {
    if (Changed(enable_, flags)) ++changes_;
}

void MeshBuilder::SetTextureCoordinates(int32_t vertex, float u, float v) {
    ++changes_;
    CheckVertex(vertex);
    texcoords_[vertex] = {u, v};
}

void MeshBuilder::GetTextureCoordinates(int32_t vertex, float& u, float& v) const {
    CheckVertex(vertex);
    u = texcoords_[vertex].u;
    v = texcoords_[vertex].v;
}

void MeshBuilder::SetVertexColor(int32_t vertex, Color c) {
    ++changes_;
    CheckVertex(vertex);
    // The first colour set creates the whole list, with the default for the other vertices. It
    // comes after the index check, so a refused call does not create it.
    if (vertexColors_.empty()) vertexColors_.assign(vertices_.size(), 0xFFFFFFFF);
    vertexColors_[vertex] = c;
}

Color MeshBuilder::GetVertexColor(int32_t vertex) const {
    CheckVertex(vertex);
    return vertexColors_.empty() ? 0xFFFFFFFF : vertexColors_[vertex];
}

// Returns a reference to the entry in faces_ itself. Copy the Ref to keep the face across calls
// that add or remove faces.
const com::Ref<Face>& MeshBuilder::GetFace(int32_t index) const {
    if (index < 0 || index >= GetFaceCount())
        Fail(err::BadIndex, "Face " + std::to_string(index) + " does not exist.");
    return faces_[index];
}

// The new face has no corners yet and is shared between the list and the caller.
com::Ref<Face> MeshBuilder::CreateFace() {
    ++changes_;
    com::Ref<Face> f(new Face(this));
    faces_.push_back(f);
    return f;
}

FaceArray MeshBuilder::AddFaces(std::span<const Vector> vertices, std::span<const Vector> normals,
                                std::span<const int32_t> data) {
    FaceArray added;
    AddFacesTo(vertices, normals, data, &added);
    return added;
}

void MeshBuilder::AppendFaces(std::span<const Vector> vertices, std::span<const Vector> normals,
                              std::span<const int32_t> data) {
    // Passing no array spares the caller's list of references when nobody wants the faces back.
    AddFacesTo(vertices, normals, data, nullptr);
}

// Appends the given vertices and normals, then one face per group in data. Indexes in data count
// from the start of the given lists, not of the builder's. The order matters: copy input that
// aliases the builder, validate, grow the lists, and only then build the faces, since a face
// without normal indexes computes its normal from vertices_.
void MeshBuilder::AddFacesTo(std::span<const Vector> vertices, std::span<const Vector> normals,
                             std::span<const int32_t> data, FaceArray* added) {
    ++changes_;
    // Input taken from this builder's own lists would move as they grow.
    std::vector<Vector> vcopy, ncopy;
    auto inside = [this](std::span<const Vector> s) {
        auto in = [&s](const std::vector<Vector>& v) {
            return !s.empty() && !v.empty() && s.data() >= v.data() &&
                   s.data() < v.data() + v.size();
        };
        // Both lists are tested for either input, as a caller may well pass a range of the normals
        // as vertices or the other way round.
        return in(vertices_) || in(normals_);
    };
    // The span is pointed at the copy, which lives until the function returns. Without it, the
    // insert below could read from storage that it has just reallocated.
    if (inside(vertices)) vertices = vcopy = {vertices.begin(), vertices.end()};
    if (inside(normals)) normals = ncopy = {normals.begin(), normals.end()};
    // Without normals the data holds vertex indexes alone, so a triangle is 3,0,1,2. With them
    // each corner is a pair, as in 3,0,0,1,1,2,2.
    int stride = normals.empty() ? 1 : 2;
    // Taken before the lists grow, as these turn the caller's indexes into the builder's: with 10
    // vertices present, index 2 becomes 12.
    int32_t vbase = GetVertexCount(), nbase = GetNormalCount();
    // Validate first: nothing is added unless all of it fits.
    CheckFaceData(data, stride, int64_t(vertices.size()), int64_t(normals.size()));
    // As AddVertex and AddNormal one by one, counted as as many changes.
    changes_ += vertices.size() + normals.size();
    vertices_.insert(vertices_.end(), vertices.begin(), vertices.end());
    texcoords_.insert(texcoords_.end(), vertices.size(), TexCoord{});
    if (!vertexColors_.empty())
        vertexColors_.insert(vertexColors_.end(), vertices.size(), 0xFFFFFFFF);
    normals_.insert(normals_.end(), normals.begin(), normals.end());
    // An estimate that assumes triangles; other shapes only make it too large or too small, which
    // does no harm.
    if (added) added->reserve(data.size() / size_t(1 + 3 * stride));
    ForEachFace(data, stride, [&](int32_t n, const int32_t* idx) {
        com::Ref<Face> f = FaceOfData(idx, n, stride, vbase, nbase);
        if (added) added->push_back(f);
        faces_.push_back(std::move(f));
    });
}

// Unlike AddFacesTo, the indexes name vertices and normals already in the builder, so they are
// checked against its own counts and the bases are 0. The new faces are those from firstFace up to
// firstFace + count; neither output is written when the data is refused.
void MeshBuilder::AddFacesIndexed(int32_t flags, std::span<const int32_t> data, int32_t& firstFace,
                                  int32_t& count) {
    ++changes_;
    int stride = (flags & kAddFacesVerticesOnly) ? 1 : 2;
    CheckFaceData(data, stride, GetVertexCount(), GetNormalCount());
    firstFace = GetFaceCount();
    count = int32_t(ForEachFace(data, stride, [&](int32_t n, const int32_t* idx) {
        faces_.push_back(FaceOfData(idx, n, stride, 0, 0));
    }));
}

// Expects indexes that CheckFaceData has passed and vertices already in the list. It does not add
// the face to faces_; that is left to the caller.
com::Ref<Face> MeshBuilder::FaceOfData(const int32_t* idx, int32_t n, int stride, int32_t vbase,
                                       int32_t nbase) {
    com::Ref<Face> f(new Face(this));
    f->corners_.resize(size_t(n));
    // Without normal indexes the face gets a normal of its own.
    int32_t shared = -1;
    if (stride == 1) {
        // All corners share this one normal, which makes the face flat. It is the zero vector when
        // the polygon has no area or fewer than three corners.
        Vector fn = PolygonNormal(vertices_, idx, n, 1, vbase);
        shared = AddNormal(fn.x, fn.y, fn.z);
    }
    for (int32_t c = 0; c < n; ++c)
        f->corners_[size_t(c)] = {vbase + idx[c * stride],
                                  stride == 2 ? nbase + idx[c * 2 + 1] : shared};
    return f;
}

void MeshBuilder::AddMeshBuilder(const MeshBuilder& other, int32_t flags) {
    ++changes_;
    // Appending a list to itself would read from storage that is being reallocated, and the loop
    // over the faces would run over a list that it grows. Going through a temporary copy avoids
    // both. The inner calls leave out the application data, which is then set once according to
    // the caller's flags.
    if (&other == this) {
        MeshBuilder copy;
        copy.AddMeshBuilder(other, kAddMeshDontCopyAppData);
        AddMeshBuilder(copy, kAddMeshDontCopyAppData);
        if (!(flags & kAddMeshDontCopyAppData)) SetAppData(other.GetAppData());
        return;
    }
    int32_t vbase = GetVertexCount(), nbase = GetNormalCount();
    // A script's call may be stopped between faces: the builder is then
    // given back as it was.
    struct Rollback {
        MeshBuilder& m;
        size_t vertices, texcoords, colors, normals, faces;
        bool done = false;
        // Runs on every way out, and undoes the append unless done was set. The lists only grow at
        // their ends, so cutting them back to the old sizes restores them; a colour list created
        // here goes back to empty.
        ~Rollback() {
            if (done) return;
            m.vertices_.resize(vertices);
            m.texcoords_.resize(texcoords);
            m.vertexColors_.resize(colors);
            m.normals_.resize(normals);
            // A face that is dropped may still be referenced elsewhere, so it is detached first,
            // as in the destructor.
            for (size_t i = faces; i < m.faces_.size(); ++i) m.faces_[i]->owner_ = nullptr;
            m.faces_.resize(faces);
        }
    } rollback{*this,           vertices_.size(), texcoords_.size(), vertexColors_.size(),
               normals_.size(), faces_.size()};
    // The incoming colours must land behind one for each present vertex. With 4 uncoloured
    // vertices here and 3 coloured ones coming, the list becomes 4 defaults followed by the 3.
    // With no vertices here there is nothing to pad.
    if (other.HasVertexColors() && !HasVertexColors() && vbase > 0)
        vertexColors_.assign(size_t(vbase), 0xFFFFFFFF);
    vertices_.insert(vertices_.end(), other.vertices_.begin(), other.vertices_.end());
    texcoords_.insert(texcoords_.end(), other.texcoords_.begin(), other.texcoords_.end());
    if (other.HasVertexColors())
        vertexColors_.insert(vertexColors_.end(), other.vertexColors_.begin(),
                             other.vertexColors_.end());
    else if (HasVertexColors())
        vertexColors_.resize(vertices_.size(), 0xFFFFFFFF);
    normals_.insert(normals_.end(), other.normals_.begin(), other.normals_.end());
    faces_.reserve(faces_.size() + other.faces_.size());
    size_t copied = 0;
    for (const auto& of : other.faces_) {
        if (++copied % 4096 == 0) com::PollCall();
        com::Ref<Face> f(new Face(this));
        f->corners_ = of->corners_;
        // The copied corners still count from the other builder's lists, so both indexes are
        // shifted by what was here before the append.
        for (auto& c : f->corners_) c.vertex += vbase, c.normal += nbase;
        f->color_ = of->color_;
        f->material_ = of->material_;
        f->texture_ = of->texture_;
        f->wrapU_ = of->wrapU_;
        f->wrapV_ = of->wrapV_;
        f->SetAppData(of->GetAppData());
        faces_.push_back(std::move(f));
    }
    // From here on the append stands. Work that may still fail and should undo it belongs above
    // this line.
    rollback.done = true;
    if (!(flags & kAddMeshDontCopyAppData)) SetAppData(other.GetAppData());
}

// Writes the layout that CheckFaceData reads with stride 2: a count, then vertex and normal index
// pairs, with a 0 after the last face. The three output vectors are overwritten, not appended to.
void MeshBuilder::GetGeometry(std::vector<Vector>& vertices, std::vector<Vector>& normals,
                              std::vector<int32_t>& data) const {
    vertices = vertices_;
    normals = normals_;
    // One pass over the faces, each a block of its own far from the next:
    // room for triangles, more taken only for larger faces.
    data.assign(1 + 7 * faces_.size(), 0);
    size_t used = 0;
    for (const auto& f : faces_) {
        const size_t take = 1 + 2 * f->corners_.size();
        // The extra 1 keeps room for the closing 0. A triangle and a quad start with 15 values;
        // the triangle uses 7, the quad needs 7 + 9 + 1 = 17, so the buffer doubles to 30 and is
        // cut to 17 at the end. Doubling keeps the number of copies low when many faces are large.
        if (used + take + 1 > data.size()) data.resize(std::max(2 * data.size(), used + take + 1));
        int32_t* out = data.data() + used;
        *out++ = int32_t(f->corners_.size());
        for (const auto& c : f->corners_) {
            *out++ = c.vertex;
            *out++ = c.normal;
        }
        used += take;
    }
    data[used++] = 0;
    data.resize(used);
}

// The counts are in addition to what is present. Only capacity changes, so no change counter is
// raised, though spans and references into the lists may become invalid.
void MeshBuilder::ReserveSpace(int32_t vertices, int32_t normals, int32_t faces) {
    if (vertices < 0 || normals < 0 || faces < 0) Fail(err::BadValue, "Negative count.");
    vertices_.reserve(vertices_.size() + vertices);
    texcoords_.reserve(texcoords_.size() + vertices);
    normals_.reserve(normals_.size() + normals);
    faces_.reserve(faces_.size() + faces);
}

// Removes the geometry and detaches the faces, but leaves settings such as quality_ and
// perspective_. The argument has no effect.
void MeshBuilder::Empty(int32_t) {
    ++changes_;
    for (auto& f : faces_) f->owner_ = nullptr;
    faces_.clear();
    vertices_.clear();
    normals_.clear();
    texcoords_.clear();
    vertexColors_.clear();
}

void MeshBuilder::GetBox(Vector& min, Vector& max) const {
    if (vertices_.empty()) {
        // Without vertices the box is reported as zero, and the cache is left untouched.
        min = max = {};
        return;
    }
    // Every change of the vertices adds to one of the two counters; the
    // count also catches a rolled-back append.
    const std::lock_guard hold(boxLock_);
    // Changes to normals in place raise neither counter compared here, so they do not cost a new
    // scan.
    if (!box_.known || box_.changes != changes_ || box_.positions != positionChanges_ ||
        box_.count != vertices_.size()) {
        Vector lo = vertices_[0], hi = vertices_[0];
        for (const auto& v : vertices_) {
            lo = {std::min(lo.x, v.x), std::min(lo.y, v.y), std::min(lo.z, v.z)};
            hi = {std::max(hi.x, v.x), std::max(hi.y, v.y), std::max(hi.z, v.z)};
        }
        box_ = {changes_, positionChanges_, vertices_.size(), lo, hi, true};
    }
    min = box_.min;
    max = box_.max;
}

void MeshBuilder::Scale(float sx, float sy, float sz) {
    ++positionChanges_;
    for (auto& v : vertices_) v = {v.x * sx, v.y * sy, v.z * sz};
}

void MeshBuilder::Translate(float tx, float ty, float tz) {
    ++positionChanges_;
    for (auto& v : vertices_) v = {v.x + tx, v.y + ty, v.z + tz};
}

// Replaces all normals by ones smoothed over the faces that meet at a position. Without the crease
// flag a position gets one normal, the normalized sum over its faces. With it, each corner sums
// only faces within the angle of its own. For a cube whose face normals are the axis directions,
// an angle of 0.5 keeps the three faces at each position apart (dot 0 against about 0.878) and
// makes 24 normals; without the flag there are 8.
void MeshBuilder::GenerateNormals(float creaseAngle, int32_t flags) {
    ++changes_;
    const bool crease = flags & kGenerateNormalsUseCreaseAngle;
    // Angles are compared by cosine, which falls as the angle grows, so a dot product of at least
    // minDot means within the crease. The small allowance lets faces exactly at the angle pass
    // despite rounding. The angle is in radians.
    const float minDot = std::cos(creaseAngle) - 1e-6f;
    // Vertices at one position share their normals: grouped by the bits of
    // their coordinates in an open table, numbered by first appearance.
    auto bits = [](float f) {
        f += 0.0f;  // -0 and +0 meet
        uint32_t b;
        std::memcpy(&b, &f, 4);
        return b;
    };
    const size_t nv = vertices_.size();
    // A power of two lets a mask replace the modulo, and at least twice the vertex count leaves
    // free slots, without which the probing below might never end. For 20 vertices the size goes
    // 16, 32, 64.
    size_t tableSize = 16;
    while (tableSize < 2 * nv) tableSize *= 2;
    std::vector<int32_t> table(tableSize, -1);  // a vertex of the group, or -1
    std::vector<int32_t> group(nv);
    size_t groups = 0;
    for (size_t i = 0; i < nv; ++i) {
        const uint32_t x = bits(vertices_[i].x), y = bits(vertices_[i].y), z = bits(vertices_[i].z);
        // Coordinates of whole numbers differ in their high bits only:
        // mixed down, they spread over the table.
        uint64_t h =
            (uint64_t(x) << 32 | y) * 0x9E3779B97F4A7C15ull ^ uint64_t(z) * 0xC2B2AE3D27D4EB4Full;
        h ^= h >> 29;
        h *= 0xBF58476D1CE4E5B9ull;
        h ^= h >> 32;
        h &= tableSize - 1;
        // Linear probing: a slot taken by another position sends the search to the next one,
        // wrapping at the end. The full coordinates are compared, so a hash collision never merges
        // two positions.
        for (;; h = (h + 1) & (tableSize - 1)) {
            const int32_t v = table[h];
            if (v < 0) {
                table[h] = int32_t(i);
                group[i] = int32_t(groups++);
                break;
            }
            if (bits(vertices_[v].x) == x && bits(vertices_[v].y) == y &&
                bits(vertices_[v].z) == z) {
                group[i] = group[size_t(v)];
                break;
            }
        }
    }
    std::vector<Vector> faceNormal(faces_.size());
    for (size_t f = 0; f < faces_.size(); ++f) faceNormal[f] = faces_[f]->GetNormal();
    // Faces at each group (compressed lists).
    std::vector<int32_t> start(groups + 1, 0);
    for (const auto& f : faces_)
        for (const auto& c : f->corners_) ++start[group[c.vertex] + 1];
    // Turns the counts into offsets, so group g owns facesAt from start[g] up to start[g + 1].
    // Groups with 2, 1 and 3 corners go from 0,2,1,3 to 0,2,3,6.
    for (size_t g = 0; g < groups; ++g) start[g + 1] += start[g];
    // fill is a write position per group, kept apart so that start stays intact. Faces are entered
    // in order, so a face with several corners in one group has its entries side by side, which
    // the summing loop relies on.
    std::vector<int32_t> fill(start.begin(), start.end() - 1), facesAt(start.back());
    for (size_t f = 0; f < faces_.size(); ++f)
        for (const auto& c : faces_[f]->corners_) facesAt[fill[group[c.vertex]]++] = int32_t(f);

    std::vector<Vector> out;
    out.reserve(crease ? nv : groups);
    std::vector<int32_t> groupNormal(groups, -1);  // without crease: one per group
    // With crease: the normals made at each group, chained, to share equal ones.
    std::vector<int32_t> madeFirst(crease ? groups : 0, -1), madeNext;
    // With crease: the normal made for a group and a face normal, chained
    // per group: a group meets a few face normals, so a walk of its own
    // short chain finds them without a table over every corner.
    struct Made {
        uint32_t x, y, z;  // the face normal's bits
        int32_t index;     // the normal made
        int32_t next;      // the group's previous entry, -1 for none
    };
    std::vector<Made> madeFor;
    std::vector<int32_t> madeForFirst(crease ? groups : 0, -1);
    // With crease: the normal made over every face at a group, once a corner
    // within the crease of them all made it. Their sum is taken in one order
    // whichever corner asks, so any other such corner gets the same normal,
    // found by its tests alone.
    std::vector<int32_t> overAll(crease ? groups : 0, -1);
    if (crease) {
        size_t corners = 0;
        for (const auto& f : faces_) corners += f->corners_.size();
        madeFor.reserve(corners);
    }
    for (size_t f = 0; f < faces_.size(); ++f) {
        for (auto& c : faces_[f]->corners_) {
            int32_t g = group[c.vertex];
            if (!crease && groupNormal[g] >= 0) {
                c.normal = groupNormal[g];
                continue;
            }
            // What a corner gets depends on its face's normal alone: faces
            // lying on each other are summed once, not once per face.
            const uint32_t x = bits(faceNormal[f].x), y = bits(faceNormal[f].y),
                           z = bits(faceNormal[f].z);
            if (crease) {
                int32_t known = -1;
                // Compares bits with bits, as stored by remember, so -0 and +0 match here too.
                for (int32_t m = madeForFirst[g]; m >= 0 && known < 0; m = madeFor[size_t(m)].next)
                    if (madeFor[size_t(m)].x == x && madeFor[size_t(m)].y == y &&
                        madeFor[size_t(m)].z == z)
                        known = madeFor[size_t(m)].index;
                if (known >= 0) {
                    c.normal = known;
                    continue;
                }
            }
            int32_t index = -1;
            // If this face is within the crease of every face at the group, its sum would be the
            // one already made, so the index is reused. The first face that fails the test ends
            // the check, and the sum is then taken as usual.
            if (crease && overAll[g] >= 0) {
                const Vector& own = faceNormal[f];
                int32_t k = start[g];
                while (k < start[g + 1] && VectorDotProduct(own, faceNormal[facesAt[k]]) >= minDot)
                    ++k;
                if (k == start[g + 1]) index = overAll[g];
            }
            // Stays true only if no face is left out by the crease test, which is what allows the
            // result to be kept in overAll.
            bool withAll = true;
            Vector sum{};
            int32_t last = -1;
            for (int32_t k = start[g]; k < start[g + 1] && index < 0; ++k) {
                int32_t other = facesAt[k];
                if (other == last) continue;  // a face counts once per corner run
                last = other;
                if (crease && VectorDotProduct(faceNormal[f], faceNormal[other]) < minDot) {
                    withAll = false;
                    continue;
                }
                sum = VectorAdd(sum, faceNormal[other]);
            }
            // With crease: what this face normal got at the group, for the next.
            auto remember = [&](int32_t made) {
                madeFor.push_back({x, y, z, made, madeForFirst[g]});
                madeForFirst[g] = int32_t(madeFor.size() - 1);
            };
            // Not remembered: every corner with this face normal finds it
            // the same way, and no other face normal could match it.
            if (index >= 0) {
                c.normal = index;
                continue;
            }
            // Normals that cancel, such as (0,0,1) and (0,0,-1), have no direction to normalize,
            // so the corner takes its own face's normal.
            const bool summed = VectorModulus(sum) > 0;
            Vector n = summed ? VectorNormalize(sum) : faceNormal[f];
            if (crease) {
                // Different sets of faces can give the same normal. Only those made at this group
                // are searched, so equal normals at different positions stay separate entries.
                for (int32_t m = madeFirst[g]; m >= 0 && index < 0; m = madeNext[size_t(m)])
                    if (out[m].x == n.x && out[m].y == n.y && out[m].z == n.z) index = m;
                if (index < 0) {
                    index = int32_t(out.size());
                    // madeNext runs parallel to out, so an entry is pushed for each new normal and
                    // m can index both lists.
                    madeNext.push_back(madeFirst[g]);
                    madeFirst[g] = index;
                }
                // A zero sum falls back on the face's own normal.
                if (withAll && summed) overAll[g] = index;
            } else {
                groupNormal[g] = index = int32_t(out.size());
            }
            // An index equal to the size marks a normal that is not stored yet; a reused one is
            // smaller and adds nothing.
            if (index == int32_t(out.size())) out.push_back(n);
            if (crease) remember(index);
            c.normal = index;
        }
    }
    // Swapped in only now that each corner has been given an index into the new list, so none
    // still refers to the old one.
    normals_ = std::move(out);
}

// Applies to the faces present now; the colour is not kept for faces added later. The material,
// texture and wrap setters below work the same way.
void MeshBuilder::SetColor(Color c) {
    ++changes_;
    for (auto& f : faces_) f->color_ = c;
}
void MeshBuilder::SetColorRGB(float r, float g, float b) {
    SetColor(CreateColorRGB(r, g, b));
}
void MeshBuilder::SetMaterial(Material* m) {
    ++changes_;
    for (auto& f : faces_) f->material_ = m;
}
void MeshBuilder::SetTexture(Texture* t) {
    ++changes_;
    for (auto& f : faces_) f->texture_ = t;
}
void MeshBuilder::SetTextureTopology(bool wrapU, bool wrapV) {
    ++changes_;
    for (auto& f : faces_) f->wrapU_ = wrapU, f->wrapV_ = wrapV;
}

}  // namespace rm

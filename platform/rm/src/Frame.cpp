/*
 * Keeps a tree of frames, each with a transform relative to its parent, and converts positions,
 * orientations and spins between frames. Vectors are rows: a product applies its left matrix
 * first, and the translation sits in row 3. World transforms are not stored but multiplied up the
 * parent chain at each call, so a change to a parent shows at once in its descendants. Where a
 * method takes a reference frame, null means world space. Setters turn the given value into the
 * parent's space before storing it.
 */
#include "rm/Frame.h"

#include "rm/Errors.h"

#include <algorithm>
#include <cmath>

namespace rm {

namespace {

Matrix4 WorldOf(const Frame* f) {
    return f ? f->GetWorldTransform() : Matrix4{};
}

// The world transforms of a reference frame and of a parent, walked up once
// when they are the same frame (a joint placed relative to its parent).
struct Worlds {
    Matrix4 ref, parent;
};
Worlds WorldsOf(const Frame* ref, const Frame* parent) {
    Worlds w{WorldOf(ref), {}};
    w.parent = ref == parent ? w.ref : WorldOf(parent);
    return w;
}

// Works on its own copy. Without the translation, products and inverses deal with rotation and
// scale alone.
Matrix4 Linear(Matrix4 m) {
    m.m[3][0] = m.m[3][1] = m.m[3][2] = 0;
    return m;
}

// Rows x, y, z of a frame whose +Z is dir and whose +Y leans towards up.
Matrix4 Basis(const Vector& dir, const Vector& up) {
    // Written as a negated test so that a NaN length fails too.
    if (!(VectorModulus(dir) > 0)) Fail(err::BadValue, "The direction vector is zero.");
    Vector z = VectorNormalize(dir);
    // Takes out of up its part along z, leaving the part at right angles. With dir (0,0,1) and up
    // (0,1,1), y becomes (0,1,0) and x, as y cross z, (1,0,0).
    Vector y = VectorSubtract(up, VectorScale(z, VectorDotProduct(up, z)));
    if (!(VectorModulus(y) > 1e-6f)) {
        // up is parallel to dir (or zero): any perpendicular will do.
        Vector helper = std::fabs(z.y) < 0.9f ? Vector{0, 1, 0} : Vector{0, 0, -1};
        y = VectorSubtract(helper, VectorScale(z, VectorDotProduct(helper, z)));
    }
    y = VectorNormalize(y);
    Vector x = VectorCrossProduct(y, z);
    Matrix4 b;
    b.m[0][0] = x.x, b.m[0][1] = x.y, b.m[0][2] = x.z;
    b.m[1][0] = y.x, b.m[1][1] = y.y, b.m[1][2] = y.z;
    b.m[2][0] = z.x, b.m[2][1] = z.y, b.m[2][2] = z.z;
    return b;
}

void Require(const void* p, const char* what) {
    if (!p) Fail(err::BadValue, std::string("No ") + what + " was given.");
}

}  // namespace

namespace {
// Removes the first entry that is p, if any.
template <class T>
bool EraseFirst(std::vector<com::Ref<T>>& list, const T* p) {
    // Only the first match goes: a visual or light added twice needs two deletions.
    auto it = std::find_if(list.begin(), list.end(), [p](const com::Ref<T>& e) { return e.Is(p); });
    if (it == list.end()) return false;
    list.erase(it);
    return true;
}
}  // namespace

Frame::~Frame() {
    // Children may outlive this frame through references held elsewhere, and parent_ is a plain
    // pointer that would be left dangling.
    for (auto& c : children_) c->parent_ = nullptr;
}

void Frame::AddChild(Frame* child) {
    Require(child, "child frame");
    // Walks from this frame to the root. Meeting child on the way means the link would close a
    // loop, and the walks up parent_ would then never end.
    for (const Frame* f = this; f; f = f->parent_)
        if (f == child)
            Fail(err::BadValue,
                 "A frame cannot become a child of itself or of its own descendant.");
    // Holds the child while it changes lists, as the old parent's entry may be its last reference.
    // The local transform is left alone, so the child's world position follows the new parent.
    // Adding a child again to the same parent moves it to the end of the list.
    com::Ref<Frame> keep(child);
    if (child->parent_) child->parent_->DeleteChild(child);
    children_.push_back(keep);
    child->parent_ = this;
}

void Frame::DeleteChild(Frame* child) {
    Require(child, "child frame");
    // Keeps the child alive past the erase, since parent_ is still to be cleared.
    com::Ref<Frame> keep(child);
    if (!EraseFirst(children_, static_cast<const Frame*>(child)))
        Fail(err::NotChild, "The frame is not a child of this frame.");
    child->parent_ = nullptr;
}

Frame* Frame::GetScene() {
    Frame* f = this;
    while (f->parent_) f = f->parent_;
    return f;
}

Matrix4 Frame::GetWorldTransform() const {
    Matrix4 m = local_;
    // Goes from the frame outwards. With a local shift of 1 along x under a parent that scales by
    // 2 and then shifts by 10, the frame's origin lands at 1 * 2 + 10 = 12.
    for (const Frame* p = parent_; p; p = p->parent_) m = MatrixMultiply(m, p->local_);
    return m;
}

Matrix4 Frame::GetTransform(const Frame* ref) const {
    if (!ref) return GetWorldTransform();
    // From this frame to the world, then from the world into ref. A ref whose transform has no
    // inverse makes this fail.
    return MatrixMultiply(GetWorldTransform(), MatrixInverse(ref->GetWorldTransform()));
}

void Frame::SetPosition(const Frame* ref, float x, float y, float z) {
    const Worlds w = WorldsOf(ref, parent_);
    // With ref at x = 10 and the parent at x = 4, neither turned or scaled, x = 1 becomes 11 in
    // the world and 7 in the parent. Only row 3 is written, so rotation and scale stay.
    Vector world = TransformPoint({x, y, z}, w.ref);
    Vector local = TransformPoint(world, MatrixInverse(w.parent));
    local_.m[3][0] = local.x;
    local_.m[3][1] = local.y;
    local_.m[3][2] = local.z;
}

Vector Frame::GetPosition(const Frame* ref) const {
    Matrix4 w = GetWorldTransform();
    Vector origin{w.m[3][0], w.m[3][1], w.m[3][2]};
    return ref ? TransformPoint(origin, MatrixInverse(ref->GetWorldTransform())) : origin;
}

namespace {
// Sets the linear part of a frame's local transform from a rotation given
// relative to ref; the translation stays.
Matrix4 LocalFromRelative(const Matrix4& relative, const Frame* ref, const Frame* parent,
                          const Matrix4& oldLocal) {
    const Worlds w = WorldsOf(ref, parent);
    // Solves local * parent = relative * ref for local. When ref is the parent the two cancel, and
    // the linear part becomes the given rotation itself, replacing any scale held there.
    Matrix4 l = MatrixMultiply(MatrixMultiply(Linear(relative), Linear(w.ref)),
                               MatrixInverse(Linear(w.parent)));
    l.m[3][0] = oldLocal.m[3][0];
    l.m[3][1] = oldLocal.m[3][1];
    l.m[3][2] = oldLocal.m[3][2];
    return l;
}
}  // namespace

void Frame::SetOrientation(const Frame* ref, const Vector& dir, const Vector& up) {
    local_ = LocalFromRelative(Basis(dir, up), ref, parent_, local_);
}

void Frame::GetOrientation(const Frame* ref, Vector& dir, Vector& up) const {
    Matrix4 r = GetTransform(ref);
    // Rows 2 and 1 are where the frame's +Z and +Y go. Normalizing them takes out the scale.
    dir = VectorNormalize({r.m[2][0], r.m[2][1], r.m[2][2]});
    up = VectorNormalize({r.m[1][0], r.m[1][1], r.m[1][2]});
}

void Frame::SetQuaternion(const Frame* ref, const Quaternion& q) {
    local_ = LocalFromRelative(MatrixFromQuaternion(q), ref, parent_, local_);
}

Quaternion Frame::GetQuaternion(const Frame* ref) const {
    return QuaternionFromMatrix(GetTransform(ref));
}

void Frame::SetRotation(const Frame* ref, const Vector& axis, float theta) {
    const Worlds w = WorldsOf(ref, parent_);
    // The axis is stored in the parent's space, where Move applies it. Later turns of ref do not
    // alter it, and GetRotation converts it back with ref's transform at that time.
    Matrix4 toParent = MatrixMultiply(Linear(w.ref), MatrixInverse(Linear(w.parent)));
    rotAxis_ = VectorNormalize(TransformDirection(axis, toParent));
    rotTheta_ = theta;
}

void Frame::GetRotation(const Frame* ref, Vector& axis, float& theta) const {
    const Worlds w = WorldsOf(ref, parent_);
    Matrix4 toRef = MatrixMultiply(Linear(w.parent), MatrixInverse(Linear(w.ref)));
    axis = VectorNormalize(TransformDirection(rotAxis_, toRef));
    theta = rotTheta_;
}

void Frame::Move(float delta) {
    if (rotTheta_ != 0 && delta != 0) {
        // Multiplying on the right turns the frame about an axis of its parent's space, and
        // restoring row 3 makes it spin in place. The angle is per unit of delta: 0.1 with a delta
        // of 2 turns by 0.2 radians.
        Matrix4 l = MatrixMultiply(Linear(local_), MatrixRotation(rotAxis_, rotTheta_ * delta));
        l.m[3][0] = local_.m[3][0];
        l.m[3][1] = local_.m[3][1];
        l.m[3][2] = local_.m[3][2];
        local_ = l;
    }
    // Children are moved even when this frame has no spin of its own.
    for (auto& c : children_) c->Move(delta);
}

void Frame::AddTransform(CombineType combine, const Matrix4& m) {
    // Before applies m in the frame's own space, After in its parent's. On a local scale of 2, a
    // shift of 1 moves the frame by 2 with Before and by 1 with After.
    switch (combine) {
        case CombineType::Replace:
            local_ = m;
            break;
        case CombineType::Before:
            local_ = MatrixMultiply(m, local_);
            break;
        case CombineType::After:
            local_ = MatrixMultiply(local_, m);
            break;
        default:
            Fail(err::BadValue, "Unknown combine type.");
    }
}

void Frame::AddRotation(CombineType combine, float x, float y, float z, float theta) {
    AddTransform(combine, MatrixRotation({x, y, z}, theta));
}

void Frame::AddTranslation(CombineType combine, float x, float y, float z) {
    AddTransform(combine, MatrixTranslation(x, y, z));
}

void Frame::AddScale(CombineType combine, float x, float y, float z) {
    AddTransform(combine, MatrixScale(x, y, z));
}

void Frame::LookAt(const Frame* target, const Frame* ref, LookAtConstraint constraint) {
    Require(target, "target frame");
    Matrix4 toRef = MatrixInverse(Linear(WorldOf(ref)));
    // Both positions are taken in the world, and their difference is then turned into ref's axes,
    // where the constraint applies.
    Vector from = GetPosition(nullptr), to = target->GetPosition(nullptr);
    Vector d = TransformDirection(VectorSubtract(to, from), toRef);
    switch (constraint) {
        case LookAtConstraint::ConstrainZ:
            break;
        case LookAtConstraint::ConstrainY:
            // Leaves the direction in ref's y-z plane; the next case leaves it in the x-z plane.
            d.x = 0;
            break;
        case LookAtConstraint::ConstrainX:
            d.y = 0;
            break;
        default:
            Fail(err::BadValue, "Unknown look-at constraint.");
    }
    // No direction is left when both frames share a position, or the target lies along the axis
    // just dropped. The orientation then stays as it is.
    if (!(VectorModulus(d) > 1e-12f)) return;
    SetOrientation(ref, d, {0, 1, 0});
}

Vector Frame::Transform(const Vector& local) const {
    return TransformPoint(local, GetWorldTransform());
}

Vector Frame::InverseTransform(const Vector& world) const {
    return TransformPoint(world, MatrixInverse(GetWorldTransform()));
}

void Frame::TransformVectors(const Frame* ref, size_t count, Vector* dst, const Vector* src) const {
    // An empty call succeeds even with null arrays.
    if (count == 0) return;
    Require(dst, "destination");
    Require(src, "source");
    Matrix4 m = GetTransform(ref);
    // The translation counts, so these are points rather than directions. Each result is written
    // after its source is read, so dst may be the same array as src.
    for (size_t i = 0; i < count; ++i) dst[i] = TransformPoint(src[i], m);
}

void Frame::InverseTransformVectors(const Frame* ref, size_t count, Vector* dst,
                                    const Vector* src) const {
    if (count == 0) return;
    Require(dst, "destination");
    Require(src, "source");
    Matrix4 m = MatrixInverse(GetTransform(ref));
    for (size_t i = 0; i < count; ++i) dst[i] = TransformPoint(src[i], m);
}

void Frame::AddVisual(Visual* visual) {
    Require(visual, "visual");
    visuals_.emplace_back(visual);
}

void Frame::DeleteVisual(const Visual* visual) {
    // A visual that is not in the list is ignored, unlike a missing child in DeleteChild.
    EraseFirst(visuals_, visual);
}

void Frame::AddLight(Light* light) {
    Require(light, "light");
    lights_.emplace_back(light);
}

void Frame::DeleteLight(const Light* light) {
    EraseFirst(lights_, light);
}

void Frame::SetSceneFogParams(float start, float end, float density) {
    fogStart_ = start;
    fogEnd_ = end;
    fogDensity_ = density;
}

void Frame::GetSceneFogParams(float& start, float& end, float& density) const {
    start = fogStart_;
    end = fogEnd_;
    density = fogDensity_;
}

}  // namespace rm

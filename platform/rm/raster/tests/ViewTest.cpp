#include <gtest/gtest.h>

#include <cmath>

#include "TestSupport.h"

using namespace rm::raster;

namespace {

View MakeView(Projection p, int w, int h) {
    View v;
    v.viewport = {10, 20, w, h};
    v.projection = p;
    v.front = 1;
    v.back = 200;
    v.field = 0.7f;
    v.camera = Matrix4::Rotation({0.3f, 1, 0.2f}, 0.8f) * Matrix4::Translation({3, -2, -12});
    return v;
}

const Projection kAll[] = {Projection::Perspective, Projection::Orthographic,
                           Projection::RightHandPerspective, Projection::RightHandOrthographic};

}  // namespace

TEST(View, TransformThenInverseReturnsThePointForEveryProjection) {
    // Points from the front plane to a few tens of units deep: beyond that
    // the float depth of a perspective screen vector resolves less than 1e-4.
    const Vec3 points[] = {{0, 0, 0}, {1.5f, -2, 3}, {-4, 5, 10}, {0.25f, 0.5f, -3}, {6, 2, 8}};
    for (Projection p : kAll)
        for (auto size : {std::pair{320, 200}, std::pair{150, 400}}) {
            View v = MakeView(p, size.first, size.second);
            for (Vec3 pt : points) {
                Vec4 s = v.Transform(pt);
                Vec3 back = v.InverseTransform(s);
                EXPECT_NEAR(back.x, pt.x, 1e-4) << int(p);
                EXPECT_NEAR(back.y, pt.y, 1e-4) << int(p);
                EXPECT_NEAR(back.z, pt.z, 1e-4) << int(p);
                // Scaling the homogeneous vector names the same screen point.
                Vec3 scaled = v.InverseTransform({s.x * 3, s.y * 3, s.z * 3, s.w * 3});
                EXPECT_NEAR(scaled.x, pt.x, 1e-3) << int(p);
            }
        }
}

TEST(View, FieldIsTheHalfExtentOfTheLargerSide) {
    struct Case {
        Projection p;
        int w, h;
        Vec3 camPoint;  // camera space
        float px, py;   // expected pixel
    };
    // field 0.5; camera at the origin looking along +z.
    const Case cases[] = {
        // Perspective: at distance z the larger side spans field * z either way.
        {Projection::Perspective, 200, 100, {0.5f * 4, 0, 4}, 200, 50},
        {Projection::Perspective, 200, 100, {-0.5f * 4, 0, 4}, 0, 50},
        {Projection::Perspective, 200, 100, {0, 0.25f * 4, 4}, 100, 0},  // shorter side: h / w of
                                                                         // it
        {Projection::Perspective, 100, 200, {0, -0.5f * 8, 8}, 50, 200},
        {Projection::Perspective, 100, 200, {0.25f * 8, 0, 8}, 100, 100},
        // Orthographic: the same extents in scene units, whatever the distance.
        {Projection::Orthographic, 200, 100, {0.5f, 0, 4}, 200, 50},
        {Projection::Orthographic, 200, 100, {0.5f, 0, 90}, 200, 50},
        {Projection::Orthographic, 100, 200, {0, 0.5f, 30}, 50, 0},
        // Right-handed: mirrored left to right.
        {Projection::RightHandPerspective, 200, 100, {0.5f * 4, 0, 4}, 0, 50},
        {Projection::RightHandOrthographic, 200, 100, {0.5f, 0.25f, 4}, 0, 0},
    };
    for (const Case& c : cases) {
        View v;
        v.viewport = {0, 0, c.w, c.h};
        v.projection = c.p;
        v.field = 0.5f;
        Vec4 s = v.Transform(c.camPoint);
        EXPECT_NEAR(s.x / s.w, c.px, 1e-3) << int(c.p) << " " << c.w << "x" << c.h;
        EXPECT_NEAR(s.y / s.w, c.py, 1e-3) << int(c.p) << " " << c.w << "x" << c.h;
    }
}

TEST(View, DepthRunsFromFrontToBackPlaneAndWIsDistance) {
    for (Projection p : kAll) {
        View v;
        v.viewport = {0, 0, 64, 64};
        v.projection = p;
        v.front = 2;
        v.back = 50;
        v.camera = Matrix4::Translation({0, 0, -10});  // camera at z = -10
        Vec4 f = v.Transform({0, 0, -8});
        Vec4 b = v.Transform({0, 0, 40});
        EXPECT_NEAR(f.z / f.w, 0, 1e-6);
        EXPECT_NEAR(b.z / b.w, 1, 1e-6);
        const bool persp = v.IsPerspective();
        EXPECT_FLOAT_EQ(b.w, persp ? 50 : 1);
        // Between the planes depth grows with distance.
        EXPECT_GT(v.Transform({0, 0, 10}).z / v.Transform({0, 0, 10}).w, f.z / f.w);
    }
}

TEST(View, ScreenRayRunsThroughThePixelFromTheFrontPlane) {
    for (Projection p : kAll) {
        View v = MakeView(p, 300, 200);
        Ray r = v.ScreenRay(37, 150);
        EXPECT_NEAR(Length(r.direction), 1, 1e-5);
        Vec4 s = v.Transform(r.origin);
        EXPECT_NEAR(s.x / s.w, 37, 1e-2);
        EXPECT_NEAR(s.y / s.w, 150, 1e-2);
        EXPECT_NEAR(s.z / s.w, 0, 1e-4);
        Vec4 further = v.Transform(r.origin + r.direction * 25);
        EXPECT_NEAR(further.x / further.w, 37, 1e-2);
        EXPECT_NEAR(further.y / further.w, 150, 1e-2);
    }
    // Orthographic rays are all parallel to the camera's axis.
    View o = MakeView(Projection::Orthographic, 300, 200);
    Vec3 axis = Normalize(TransformVector({0, 0, 1}, o.camera));
    for (auto [x, y] : {std::pair{0.f, 0.f}, std::pair{299.f, 10.f}}) {
        Ray r = o.ScreenRay(x, y);
        EXPECT_NEAR(Dot(r.direction, axis), 1, 1e-5);
    }
}

TEST(View, ValidityRulesAndDegenerateViewports) {
    auto with = [](auto change) {
        View v;
        v.viewport = {0, 0, 10, 10};
        change(v);
        return v.IsValid();
    };
    EXPECT_TRUE(with([](View&) {}));
    EXPECT_FALSE(with([](View& v) { v.field = 0; }));
    EXPECT_FALSE(with([](View& v) { v.field = NAN; }));
    EXPECT_FALSE(with([](View& v) { v.back = v.front; }));
    EXPECT_FALSE(with([](View& v) { v.front = 0; }));
    EXPECT_FALSE(with([](View& v) { v.camera.m[3][0] = INFINITY; }));
    EXPECT_TRUE(with([](View& v) {
        v.front = -5;  // an orthographic volume may start behind the camera
        v.projection = Projection::Orthographic;
    }));
    // A zero-size viewport transforms without dividing by zero.
    View z;
    Vec4 s = z.Transform({1, 2, 3});
    EXPECT_TRUE(std::isfinite(s.x) && std::isfinite(s.y));
    Vec3 p = z.InverseTransform({0, 0, 0.5f, 1});
    EXPECT_TRUE(std::isfinite(p.x) && std::isfinite(p.z));
}

TEST(Math, InverseAndRotationSense) {
    Matrix4 m = Matrix4::Scale({2, 3, 4}) * Matrix4::Rotation({1, 2, 3}, 1.1f) *
                Matrix4::Translation({5, -6, 7});
    Matrix4 id = m * m.Inverse();
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j) EXPECT_NEAR(id.m[i][j], i == j ? 1 : 0, 1e-5);
    // Left-handed turns: z towards x about y, x towards y about z.
    Vec3 a = TransformVector({0, 0, 1}, Matrix4::Rotation({0, 1, 0}, 1.5707964f));
    EXPECT_NEAR(a.x, 1, 1e-6);
    Vec3 b = TransformVector({1, 0, 0}, Matrix4::Rotation({0, 0, 1}, 1.5707964f));
    EXPECT_NEAR(b.y, 1, 1e-6);
    // LookTo builds the camera frame: +z along the direction, +y up.
    Matrix4 cam = Matrix4::LookTo({1, 2, 3}, {0, 0, -1}, {0, 1, 0});
    Vec3 fwd = TransformVector({0, 0, 1}, cam), right = TransformVector({1, 0, 0}, cam);
    EXPECT_NEAR(fwd.z, -1, 1e-6);
    EXPECT_NEAR(right.x, -1, 1e-6);  // looking back along -z, the right hand is -x
    // A singular matrix has no inverse: the identity comes back, not NaN.
    Matrix4 s = Matrix4::Scale({0, 1, 1}).Inverse();
    EXPECT_EQ(s.m[0][0], 1);
}

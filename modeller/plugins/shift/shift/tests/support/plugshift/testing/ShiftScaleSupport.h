// What the tests of the Shift and Scale plug-ins share: a mesh's frame
// turned and placed under its scene root, a private settings store, and the
// frame's pose compared before and after a call.
#pragma once

#include <plugframe/testing/PluginTestSupport.h>

#include <win/Settings.h>

#include <QTemporaryDir>

#include <cmath>

namespace sstest {

using meshedit::ZGXVector;
using plugintest::MakeMesh;
using plugtest::Near;
using ZintraOperation6::ModifyArgs;

struct Pose {
    ZGXVector dir, up, position;
};

class FramedTest : public plugintest::PluginTest {
protected:
    void SetUp() override {
        plugintest::PluginTest::SetUp();
        ASSERT_TRUE(temp.isValid());
        win::SetSettingsRoot(temp.filePath("settings").toStdString());
        scene = sg->CreateGroup(com::Nothing);
        frame = sg->CreateGroup(scene);
        // Turned 30 degrees about (1, 1, 0) and moved off the origin.
        frame->AddRotation(ZintraSG::ZGXCombineAfter, 0.70710677f, 0.70710677f, 0, 0.5235988f);
        frame->SetPosition(scene, 1, -2, 3);
    }
    void TearDown() override {
        win::SetSettingsRoot({});
        frame = com::Nothing;
        scene = com::Nothing;
        plugintest::PluginTest::TearDown();
    }

    Pose Now() {
        Pose p;
        frame->GetOrientation(scene, p.dir, p.up);
        frame->GetPosition(scene, p.position);
        return p;
    }
    void ExpectPose(const Pose& before, const char* what) {
        const Pose after = Now();
        EXPECT_TRUE(Near(after.dir, before.dir) && Near(after.up, before.up) &&
                    Near(after.position, before.position))
            << what << ": the frame was left moved or turned";
    }
    // The frame's orientation as six stored Singles.
    std::vector<float> Orientation() {
        const Pose p = Now();
        return {p.dir.x, p.dir.Y, p.dir.Z, p.up.x, p.up.Y, p.up.Z};
    }
    // 34 entries: the frame's own orientation at 0 to 5, the edit axes at
    // 15 to 20 (the scene's when not given).
    std::vector<float> EditData(ZGXVector dir = {0, 0, 1}, ZGXVector up = {0, 1, 0}) {
        std::vector<float> d(34, 0);
        const auto own = Orientation();
        std::copy(own.begin(), own.end(), d.begin());
        d[15] = dir.x, d[16] = dir.Y, d[17] = dir.Z;
        d[18] = up.x, d[19] = up.Y, d[20] = up.Z;
        return d;
    }
    // Runs the named plug-in and checks that the frame ends where it began.
    std::optional<com::Error> RunKeepingPose(const std::string& name, ModifyArgs& a) {
        const Pose pose = Now();
        auto error = Run(name, a);
        ExpectPose(pose, name.c_str());
        return error;
    }
    // A 4 x 4 texture of one colour.
    com::Ref<ZintraSG::ZintraTexture2> SolidTexture(Qt::GlobalColor colour = Qt::yellow) {
        QImage picture(4, 4, QImage::Format_RGB32);
        picture.fill(colour);
        return sg->CreateTextureFromSurface(picture);
    }
    ModifyArgs Framed(com::Ref<meshedit::Mesh> mesh, int32_t type, std::vector<int32_t> selection,
                      int32_t operation, int32_t version) {
        ModifyArgs a = Args(std::move(mesh), type, std::move(selection), version);
        a.ObjectFrame = frame;
        a.Operation = operation;
        a.EditCoordinateData = EditData();
        return a;
    }
    // Every point in scene coordinates.
    std::vector<ZGXVector> ScenePoints(meshedit::Mesh& mesh) {
        std::vector<ZGXVector> out;
        for (int32_t i = 0; i < mesh.GetPointCount(); ++i) {
            ZGXVector p;
            mesh.GetPoint(i, p);
            frame->Transform(p, p);
            out.push_back(p);
        }
        return out;
    }
    static std::vector<ZGXVector> Points(meshedit::Mesh& mesh) {
        int32_t n = mesh.GetPointCount();
        std::vector<ZGXVector> p;
        mesh.GetPoints(0, n, p);
        return p;
    }
    // Whether every place of b is a place of a (creasing may renumber
    // points).
    static bool HasPlaces(const std::vector<ZGXVector>& a, const std::vector<ZGXVector>& b,
                          float tolerance = 1e-5f) {
        for (const auto& q : b)
            if (std::none_of(a.begin(), a.end(),
                             [&](const ZGXVector& p) { return Near(p, q, tolerance); }))
                return false;
        return true;
    }
    static void Save(const char* section, const char* key, const char* value) {
        win::SaveSetting("Zintra", section, key, value);
    }

    QTemporaryDir temp;
    com::Ref<ZintraSG::ZintraGroup2> scene, frame;
};

}  // namespace sstest

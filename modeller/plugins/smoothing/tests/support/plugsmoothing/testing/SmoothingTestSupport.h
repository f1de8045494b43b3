// What the smoothing and subdivision tests share: the plug-in host fixture
// with a settings store and locale of its own, the strip fixture and
// reading a mesh back.
#pragma once

#include <dialogs/testing/UiTestSupport.h>
#include <plugframe/testing/PluginTestSupport.h>

#include <util/VbNumber.h>
#include <win/Settings.h>

#include <QTemporaryDir>

#include <cstring>

namespace smoothtest {

using namespace plugintest;

class SmoothingTest : public PluginTest {
protected:
    void SetUp() override {
        PluginTest::SetUp();
        ASSERT_TRUE(temp.isValid());
        win::SetSettingsRoot(temp.filePath("settings").toStdString());
        vb::SetUserLocale(QLocale::c());
    }
    void TearDown() override {
        vb::SetUserLocale(QLocale::system());
        win::SetSettingsRoot({});
        PluginTest::TearDown();
    }

public:
    // Twelve quads in a row folding up and down, so neighbours meet at
    // 60 degrees and normals depend on the crease angle.
    com::Ref<meshedit::Mesh> Strip() {
        std::vector<ZGXVector> points;
        for (int i = 0; i <= 12; ++i) {
            const float z = (i % 2) ? 0.5f : 0.0f;
            points.push_back({float(i) * 0.5f, 0, z});
            points.push_back({float(i) * 0.5f, 1, z});
        }
        std::vector<std::vector<int32_t>> faces;
        for (int i = 0; i < 12; ++i) faces.push_back({2 * i, 2 * i + 2, 2 * i + 3, 2 * i + 1});
        return MakeMesh(*sg, points, faces);
    }
    com::Ref<meshedit::Mesh> Copy(meshedit::Mesh& mesh) {
        auto copy = sg->CreateObject();
        copy->AddObject(com::Ref<meshedit::Mesh>(&mesh));
        copy->SetCreasingFactor(mesh.CreasingFactor());
        return copy;
    }
    static std::vector<ZGXVector> Points(meshedit::Mesh& mesh) {
        int32_t n = mesh.GetPointCount();
        std::vector<ZGXVector> points;
        if (n > 0) mesh.GetPoints(0, n, points);
        return points;
    }
    // The normal of every face corner, face by face.
    static std::vector<ZGXVector> CornerNormals(meshedit::Mesh& mesh) {
        std::vector<ZGXVector> all;
        for (int32_t f = 0; f < mesh.GetFaceCount(); ++f) {
            com::Ref<meshedit::Face> face;
            mesh.GetFace(f, face);
            int32_t n = face->GetPointCount();
            std::vector<ZGXVector> p, normals;
            face->GetPoints(n, p, normals);
            all.insert(all.end(), normals.begin(), normals.end());
        }
        return all;
    }
    static bool Same(const std::vector<ZGXVector>& a, const std::vector<ZGXVector>& b,
                     float t = 1e-5f) {
        if (a.size() != b.size()) return false;
        for (size_t i = 0; i < a.size(); ++i)
            if (!plugtest::Near(a[i], b[i], t)) return false;
        return true;
    }
    static bool Bitwise(const ZGXVector& a, const ZGXVector& b) {
        return std::memcmp(&a, &b, sizeof a) == 0;
    }

    QTemporaryDir temp;
};

}  // namespace smoothtest

// Speed of the object model under a script: walking an object's faces and
// their corners, reading and writing every point, and counting materials.
// Prints the figures and the limits they must stay under.
#include <Zintra6/ZintraObject.h>
#include <ZintraSG/ZintraFace2.h>
#include <ZintraSG/ZintraMaterialTwo.h>
#include <ZintraSG/ZintraSceneGraph.h>
#include <meshedit/GeometryTrap.h>
#include <script/ScriptControl.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;
using MeshRef = com::Ref<ZintraSG::ZintraObject2>;

double Seconds(Clock::duration d) {
    return std::chrono::duration<double>(d).count();
}

// A grid of quads, `faces` of them, each face using material faces % materials.
MeshRef GridObject(int32_t faces, int32_t materials = 1) {
    auto& graph = meshedit::SharedSceneGraph();
    auto mesh = graph.CreateObject();
    const int32_t side = int32_t(std::ceil(std::sqrt(double(faces))));
    for (int32_t j = 0; j <= side; ++j)
        for (int32_t i = 0; i <= side; ++i) mesh->AddPoint(float(i), 0, float(j));
    mesh->AddNormal(0, 1, 0);
    std::vector<com::Ref<ZintraSG::ZintraMaterialTwo>> palette;
    for (int32_t m = 0; m < materials; ++m) palette.push_back(graph.CreateMaterial(float(m + 1)));
    for (int32_t f = 0; f < faces; ++f) {
        const int32_t i = f % side, j = f / side, p = j * (side + 1) + i;
        com::Ref<ZintraSG::ZintraFace2> face;
        mesh->CreateFace(face);
        for (int32_t corner : {p, p + 1, p + side + 2, p + side + 1})
            face->AddPointAndNormalIndexed(corner, 0);
        face->SetMaterial(palette[size_t(f % materials)]);
    }
    return mesh;
}

double RunScript(const char* code, const MeshRef& mesh) {
    auto engine = com::New<script::ScriptControl>();
    engine->SetTimeout(script::ScriptControl::NoTimeout);
    engine->AddCode(code);
    auto object = com::New<Zintra6::ZintraObject>();
    object->SetInternalObject(mesh);
    double best = 1e300;
    for (int round = 0; round < 3; ++round) {
        std::vector<com::Variant> args{com::Variant(object)};
        const auto t0 = Clock::now();
        engine->Run("Main", args);
        best = std::min(best, Seconds(Clock::now() - t0));
    }
    return best;
}

bool Report(const char* what, double value, const char* unit, double limit) {
    const bool ok = value < limit;
    std::printf("%-56s %10.3f %s  (limit %g) %s\n", what, value, unit, limit, ok ? "ok" : "SLOW");
    return ok;
}

constexpr const char* kWalk =
    "Sub Main(o)\n For i = 0 To o.GetFaceCount() - 1\n  Set f = o.GetFace(i)\n"
    "  For c = 0 To 3\n   p = f.GetPoint(c)\n  Next\n Next\nEnd Sub\n";
constexpr const char* kLift =
    "Sub Main(o)\n For i = 0 To o.GetPointCount() - 1\n  o.GetPoint i, x, y, z\n"
    "  o.SetPoint i, x, y + 1, z\n Next\nEnd Sub\n";
constexpr const char* kCount = "Sub Main(o)\n n = o.GetMaterialCount()\nEnd Sub\n";

}  // namespace

int main() {
    bool ok = true;
    const double walk10 = RunScript(kWalk, GridObject(10000));
    ok &= Report("walk 10,000 faces (GetFace + 4 GetPoint each)", walk10, "s", 0.5);
    const double walk20 = RunScript(kWalk, GridObject(20000));
    ok &= Report("walk 20,000 faces, times the 10,000-face walk", walk20 / walk10, "x", 2.2);

    auto points = GridObject(99225);  // 316 x 316 quads: 100,489 points
    const double lift = RunScript(kLift, points);
    const int32_t count = points->GetPointCount();
    ok &= Report("GetPoint + SetPoint on every point of 100,489", lift, "s", 0.6);
    std::printf("%-56s %10.0f calls/s\n", "  point calls", 2.0 * count / lift);

    const double materials = RunScript(kCount, GridObject(100000, 50));
    ok &= Report("GetMaterialCount of 100,000 faces in 50 materials", materials, "s", 0.2);
    return ok ? 0 : 1;
}

// The terrain builder's rebuilds, each as one parameter change makes it: a
// 200 × 200 picture with fill (the largest the builder takes) from the file
// to the mesh and one 640 × 480 render of the view; a fractal of quality 7;
// a Random terrain of 100 × 100 at quality 7. Targets: 200, 50 and 100 ms.
// Usage: terrain_bench [repetitions, default 15]
#include <ZintraEditport/Editport.h>
#include <ZintraSG/ZintraGroup2.h>
#include <ZintraSG/ZintraObject2.h>
#include <ZintraSG/ZintraTexture2.h>
#include <ZintraSG/modTexture.h>
#include <bench/BenchTiming.h>
#include <meshedit/GeometryTrap.h>
#include <terrain/TerrainBuild.h>

#include <QApplication>
#include <QDir>
#include <QImage>

#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace {

// The builder's own view answers that it may render.
struct RenderingHost : ZintraEditport::PreviewHost {
    std::optional<bool> Fill() override { return true; }
};

}  // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const int repetitions = argc > 1 ? std::max(1, std::atoi(argv[1])) : 15;

    // Rolling hills in grey.
    const QString file = QDir::temp().filePath("terrain_bench_200.png");
    QImage hills(200, 200, QImage::Format_RGB32);
    for (int y = 0; y < 200; ++y)
        for (int x = 0; x < 200; ++x) {
            const int v = int(127.5 + 60 * std::sin(x / 17.0) + 60 * std::cos(y / 23.0));
            hills.setPixel(x, y, qRgb(v, v, v));
        }
    hills.save(file);

    RenderingHost host;
    ZintraEditport::Editport view;
    view.SetHost(&host);
    view.SetClientSize(640, 480);
    ztrcommon::PropertyBag bag;
    bag.SetRaw("Enabled", true);
    view.ReadProperties(bag);
    auto& sg = meshedit::SharedSceneGraph();
    auto frame = view.csZGX()->CreateGroup(view.Scene());
    auto mesh = sg.CreateObject();
    frame->AddObject(mesh);
    view.SetCameraPosition(0, 20, -60);
    ZintraEditport::GroupRef target = frame;
    view.LookAt(target, 0);

    terrain::HeightGrid grid;
    terrain::BuildInputs inputs;
    inputs.seed = 1234;
    bool fast = true;
    auto run = [&](const char* what, const terrain::TerrainParameters& p, double limit) {
        const double ms = benchtiming::MedianMs(repetitions, [&] {
            terrain::BuildTerrainMesh(sg, *mesh, p, grid, inputs);
            view.RenderSceneCorrectTranslucency();
        });
        std::printf("%d points, %d triangles\n", mesh->GetPointCount(), mesh->GetFaceCount());
        fast = benchtiming::Report(what, ms, limit) && fast;
    };

    terrain::TerrainParameters picture;
    picture.heightMapFile = file.toStdString();
    picture.fill = true;
    // The scene loads the picture's texture once and hands the same one out.
    int32_t width = 0, height = 0;
    const auto texture = ZintraSG::modTexture::CreateCompositeTexture(sg, "", picture.heightMapFile,
                                                                      "", 0, "", "", width, height);
    inputs.texture = [&](const std::string&) { return texture; };
    run("picture 200 x 200 with fill, file to mesh and render", picture, 200);

    terrain::TerrainParameters fractal;
    fractal.type = terrain::kFractal;
    fractal.quality = 7;
    run("fractal quality 7", fractal, 50);

    terrain::TerrainParameters random;
    random.type = terrain::kRandom;
    random.width = "100";
    random.depth = "100";
    random.quality = 7;
    run("random 100 x 100 quality 7", random, 100);
    QFile::remove(file);
    return fast ? 0 : 1;
}

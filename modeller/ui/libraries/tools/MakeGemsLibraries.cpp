// Writes the texture and material libraries the program ships:
// make_gems_libraries FOLDER. It draws a few cut-gem pictures itself
// (facets, gradients and a little noise), saves them in FOLDER as BMP, JPG
// and PNG, and makes FOLDER/Gems.zlt listing them and FOLDER/Gems.zlm with
// one material per picture and a few plain ones. Paths are stored in the
// ".\Media\Textures\..." form, so the libraries work from any install
// folder; the extensions are upper case, as the texture routines spell them
// when they look a stored name up along the search path. Each library is written beside its target
// and renamed over it, so a failed run leaves no half-written library.
#include "libraries/LibraryFiles.h"

#include <com/Error.h>

#include <QColor>
#include <QCoreApplication>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QPolygonF>
#include <QRadialGradient>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <random>
#include <string>
#include <system_error>
#include <vector>

namespace fs = std::filesystem;
using dao::Value;

namespace {

constexpr int kSide = 256;
constexpr const char* kStoredFolder = ".\\Media\\Textures\\";

struct Gem {
    const char* name;
    const char* extension;
    QColor colour;
    int facets;         // around the table
    int32_t primitive;  // the material's preview solid
};

const Gem kGems[] = {
    {"Ruby", "BMP", QColor(190, 18, 40), 8, 2},    {"Sapphire", "JPG", QColor(25, 60, 190), 10, 2},
    {"Emerald", "PNG", QColor(20, 150, 80), 4, 0}, {"Amethyst", "JPG", QColor(130, 60, 170), 12, 4},
    {"Topaz", "BMP", QColor(235, 150, 40), 6, 1},  {"Diamond", "PNG", QColor(215, 230, 245), 16, 3},
};

// A plain material: the editor's colour form (red in the low byte).
struct Plain {
    int red, green, blue;
    const char* specular;
    int32_t primitive;
};
const Plain kPlain[] = {{255, 215, 0, "60", 3},     // gold
                        {192, 192, 200, "80", 2},   // silver
                        {24, 22, 28, "40", 2},      // onyx
                        {240, 234, 214, "30", 2}};  // pearl

QColor Shade(const QColor& c, double f) {
    auto ch = [f](int v) { return std::clamp(int(std::lround(v * f)), 0, 255); };
    return QColor(ch(c.red()), ch(c.green()), ch(c.blue()));
}

// A gem seen from above: a crown of triangular facets around an octagonal
// table, lit from the top left, with sparkle and a little noise.
QImage DrawGem(const Gem& gem, unsigned seed) {
    QImage image(kSide, kSide, QImage::Format_RGB32);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    QLinearGradient ground(0, 0, kSide, kSide);
    ground.setColorAt(0, Shade(gem.colour, 0.55));
    ground.setColorAt(1, Shade(gem.colour, 0.25));
    p.fillRect(image.rect(), ground);

    const QPointF centre(kSide / 2.0, kSide / 2.0);
    const double outer = kSide * 0.48, table = kSide * 0.22;
    const int n = gem.facets;
    auto at = [&](double radius, double angle) {
        return centre + QPointF(radius * std::cos(angle), radius * std::sin(angle));
    };
    const double step = 2 * M_PI / n;
    for (int k = 0; k < n; ++k) {
        const double a0 = k * step - M_PI / 2, a1 = a0 + step, mid = a0 + step / 2;
        // Facets facing the light (top left) are brighter.
        const double light = 0.75 + 0.45 * std::cos(mid + 3 * M_PI / 4);
        QPolygonF outerFacet({at(outer, a0), at(outer, a1), at(table, mid)});
        p.setPen(QPen(Shade(gem.colour, 0.35), 1.2));
        p.setBrush(Shade(gem.colour, light));
        p.drawPolygon(outerFacet);
        QPolygonF innerFacet({at(table, mid), at(table, mid + step), at(outer, a1)});
        p.setBrush(Shade(gem.colour, light * 0.8));
        p.drawPolygon(innerFacet);
    }
    QPolygonF tablePolygon;
    for (int k = 0; k < n; ++k) tablePolygon << at(table, k * step + step / 2 - M_PI / 2);
    QRadialGradient glow(centre - QPointF(table / 3, table / 3), table * 1.4);
    glow.setColorAt(0, Shade(gem.colour, 1.6));
    glow.setColorAt(1, Shade(gem.colour, 0.9));
    p.setBrush(glow);
    p.drawPolygon(tablePolygon);
    // Sparkle: a small white star on the table.
    const QPointF spark = centre - QPointF(table * 0.45, table * 0.45);
    p.setPen(QPen(QColor(255, 255, 255, 220), 2));
    p.drawLine(spark - QPointF(9, 0), spark + QPointF(9, 0));
    p.drawLine(spark - QPointF(0, 9), spark + QPointF(0, 9));
    p.end();

    std::mt19937 random(seed);
    std::uniform_int_distribution<int> noise(-9, 9);
    for (int y = 0; y < kSide; ++y) {
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < kSide; ++x) {
            const int d = noise(random);
            auto ch = [d](int v) { return std::clamp(v + d, 0, 255); };
            line[x] = qRgb(ch(qRed(line[x])), ch(qGreen(line[x])), ch(qBlue(line[x])));
        }
    }
    return image;
}

// The editor's standard material, as its reset gives it.
void StandardRow(dao::Recordset& rs, int32_t primitive, int32_t colour, const char* specular) {
    rs.SetCollect("PreviewPrimitive", Value(primitive));
    rs.SetCollect("Color", Value(colour));
    rs.SetCollect("TextureOverlayTransparency", Value(50));
    rs.SetCollect("TextureFlipU", Value(0));
    rs.SetCollect("TextureFlipV", Value(0));
    rs.SetCollect("TextureWrapType", Value(0));
    rs.SetCollect("ApplyRelative", Value(0));
    rs.SetCollect("Transparency", Value("0"));
    rs.SetCollect("Ambient", Value("60"));
    rs.SetCollect("Emissive", Value("20"));
    rs.SetCollect("Specular", Value(specular));
    rs.SetCollect("FlatWrapType", Value(0));
    rs.SetCollect("TextureTilesPerUnit", Value(1.0f));
    rs.SetCollect("TextureOriginU", Value(0.0f));
    rs.SetCollect("TextureOriginV", Value(0.0f));
    rs.SetCollect("TextureScaleU", Value(1.0f));
    rs.SetCollect("TextureScaleV", Value(1.0f));
    for (size_t k = 23; k < 53; ++k) {
        const std::string field = libraries::kMaterialFields[k].name;
        const bool five = field == "MaterialRaytraceBrilliance" ||
                          field == "MaterialRaytraceIridescenceThickness" ||
                          field == "MaterialRaytraceIridescenceTurbulance" ||
                          field == "MaterialRaytraceRoughness" ||
                          field == "MaterialRaytraceNormalSize" ||
                          field == "MaterialRaytraceNormalScale";
        const bool pattern =
            field.find("ColorPattern") != std::string::npos &&
            (field.ends_with("Red") || field.ends_with("Green") || field.ends_with("Blue"));
        if (libraries::kMaterialFields[k].type == dao::dbSingle)
            rs.SetCollect(field, Value(pattern ? 1.0f : 0.0f));
        else
            rs.SetCollect(field, Value(five ? 5 : 0));
    }
}

void WriteLibraries(const fs::path& folder, const std::vector<std::string>& stored) {
    const fs::path zlt = folder / "Gems.zlt", zlm = folder / "Gems.zlm";
    const fs::path newZlt = zlt.string() + ".new", newZlm = zlm.string() + ".new";
    std::error_code ignored;
    fs::remove(newZlt, ignored);
    fs::remove(newZlm, ignored);

    libraries::CreateTextureLibraryFile(newZlt.string());
    {
        libraries::LibraryDatabase db(newZlt.string());
        auto rs = db->OpenRecordset("Texture", dao::dbOpenTable);
        for (const std::string& file : stored) {
            rs->AddNew();
            rs->SetCollect("FileName", Value(file));
            rs->Update();
        }
        rs->Close();
    }
    libraries::CreateMaterialLibraryFile(newZlm.string());
    {
        libraries::LibraryDatabase db(newZlm.string());
        auto rs = db->OpenRecordset("Material", dao::dbOpenTable);
        for (size_t g = 0; g < stored.size(); ++g) {
            rs->AddNew();
            // A textured material is white: the texture shows its own colours.
            StandardRow(*rs, kGems[g].primitive, 16777215, "60");
            rs->SetCollect("TextureFileName", Value(stored[g]));
            rs->Update();
        }
        for (const Plain& plain : kPlain) {
            rs->AddNew();
            StandardRow(*rs, plain.primitive, plain.red + plain.green * 256 + plain.blue * 65536,
                        plain.specular);
            rs->Update();
        }
        rs->Close();
    }
    fs::rename(newZlt, zlt);
    fs::rename(newZlm, zlm);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: make_gems_libraries FOLDER\n");
        return 2;
    }
    // Image writers other than BMP come as plug-ins, found through the
    // application object.
    QCoreApplication app(argc, argv);
    const fs::path folder(argv[1]);
    try {
        fs::create_directories(folder);
        std::vector<std::string> stored;
        unsigned seed = 78;
        for (const Gem& gem : kGems) {
            const std::string file = std::string(gem.name) + "." + gem.extension;
            if (!DrawGem(gem, seed++)
                     .save(QString::fromStdString((folder / file).string()), nullptr, 92)) {
                std::fprintf(stderr, "make_gems_libraries: cannot write %s\n", file.c_str());
                return 1;
            }
            stored.push_back(kStoredFolder + file);
        }
        WriteLibraries(folder, stored);
    } catch (const com::Error& e) {
        std::fprintf(stderr, "make_gems_libraries: %s\n", e.Description().c_str());
        return 1;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "make_gems_libraries: %s\n", e.what());
        return 1;
    }
    return 0;
}

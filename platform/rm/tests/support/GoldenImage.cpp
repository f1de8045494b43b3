#include <rm/testing/GoldenImage.h>

#include <QDir>

#include <algorithm>
#include <cstdlib>

namespace rmtest {

namespace {

// Empty when the pictures agree within tolerance in every channel.
std::string Difference(const QImage& actual, const QImage& expected, int tolerance) {
    if (expected.size() != actual.size()) return "the size differs from the reference";
    int worst = 0, bad = 0;
    for (int y = 0; y < actual.height(); ++y) {
        auto* a = reinterpret_cast<const QRgb*>(actual.constScanLine(y));
        auto* e = reinterpret_cast<const QRgb*>(expected.constScanLine(y));
        for (int x = 0; x < actual.width(); ++x) {
            int d =
                std::max({std::abs(qRed(a[x]) - qRed(e[x])), std::abs(qGreen(a[x]) - qGreen(e[x])),
                          std::abs(qBlue(a[x]) - qBlue(e[x]))});
            worst = std::max(worst, d);
            bad += d > tolerance;
        }
    }
    if (bad == 0) return {};
    return std::to_string(bad) + " pixels differ by more than " + std::to_string(tolerance) +
           " (worst " + std::to_string(worst) + ")";
}

}  // namespace

std::string CompareWithReference(const QImage& picture, const std::string& name,
                                 const std::string& outputFolder, const char* updateVariable,
                                 int tolerance) {
    const QImage actual = picture.convertToFormat(QImage::Format_RGB32);
    const QString path = QString::fromStdString("data/" + name + ".png");
    if (updateVariable && std::getenv(updateVariable)) actual.save(path);
    const QImage expected(path);
    std::string problem =
        expected.isNull()
            ? "no reference image " + path.toStdString()
            : Difference(actual, expected.convertToFormat(QImage::Format_RGB32), tolerance);
    if (!problem.empty()) {
        const QString dir = QString::fromUtf8(ZINTRA_BIN_DIR) + "/../test-output/" +
                            QString::fromStdString(outputFolder);
        QDir().mkpath(dir);
        const QString out = dir + "/" + QString::fromStdString(name) + ".png";
        actual.save(out);
        problem += "; actual image written to " + out.toStdString();
    }
    return problem;
}

}  // namespace rmtest

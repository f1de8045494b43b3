// Pieces of the journeys that drive the program's window on an X server of
// their own: the Qt application the session needs, the server with the
// test's settings folder, screens kept for the one who reads a failure, and
// where the list shows its selected row.
#pragma once

#include <win/testing/XSession.h>

#include <QCoreApplication>
#include <QImage>
#include <QRect>
#include <QString>

#include <filesystem>
#include <optional>
#include <string>

namespace vireosp::test {

// The session's processes need an application; one for the test program.
inline void EnsureApplication(const char* program) {
    static std::string name;
    static char* argv[] = {nullptr, nullptr};
    static int argc = 1;
    if (QCoreApplication::instance()) return;
    name = program;
    argv[0] = name.data();
    new QCoreApplication(argc, argv);
}

// An X server of its own with the program's settings in `config`; false
// when Xvfb or openbox did not start.
inline bool StartSession(win::testing::XSession& x, const std::string& config) {
    if (!x.StartServer()) return false;
    x.Environment().insert("ZINTRA_CONFIG_DIR", QString::fromStdString(config));
    return true;
}

// `shot` kept as test-output/`name`.png; its path.
inline std::string Keep(const QImage& shot, const std::string& name) {
    const std::string out = std::string(ZINTRA_BIN_DIR) + "/../test-output/" + name + ".png";
    std::filesystem::create_directories(std::filesystem::path(out).parent_path());
    shot.save(QString::fromStdString(out));
    return out;
}

// Where a selected row shows in the list of the window inside `r`: the
// middle of the first band in the selection's blue.
inline std::optional<int> SelectedRowY(const QImage& shot, const QRect& r) {
    std::optional<int> first;
    const int x = r.left() + 60;
    for (int y = r.top(); y < r.top() + r.height() / 2; ++y) {
        const QRgb c = shot.pixel(x, y);
        const bool blue = qBlue(c) > qRed(c) + 60;
        if (blue && !first) first = y;
        if (!blue && first) return (*first + y) / 2;
    }
    return std::nullopt;
}

}  // namespace vireosp::test

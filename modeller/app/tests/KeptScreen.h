// A screen shot kept for the one who reads a journey's failure, beside the
// program folder in test-output/.
#pragma once

#include <QImage>
#include <QString>

#include <filesystem>
#include <string>

namespace journey {

// `shot` saved as test-output/`name`.png; the file's path.
inline std::string KeepScreen(const QImage& shot, const std::string& name) {
    const std::string out = std::string(ZINTRA_BIN_DIR) + "/../test-output/" + name + ".png";
    std::filesystem::create_directories(std::filesystem::path(out).parent_path());
    shot.save(QString::fromStdString(out));
    return out;
}

}  // namespace journey

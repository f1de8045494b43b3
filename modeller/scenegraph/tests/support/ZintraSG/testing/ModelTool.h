// The outside model tool's report on a file it reads: the counts of its
// "Meshes:", "Faces:" and "Vertices:" lines. --raw reports the faces as
// written, one vertex a corner; without it, triangles.
#pragma once

#include <QProcess>
#include <QStandardPaths>
#include <QString>

#include <gtest/gtest.h>

#include <map>
#include <regex>
#include <string>

namespace sgtest {

// The tool's path, empty when it is not installed.
inline QString ModelTool() {
    return QStandardPaths::findExecutable("assimp");
}

inline std::map<std::string, int> ModelToolReport(const QString& tool, const std::string& file,
                                                  bool raw) {
    QProcess p;
    QStringList arguments = {"info", QString::fromStdString(file)};
    if (raw) arguments << "--raw";
    p.start(tool, arguments);
    EXPECT_TRUE(p.waitForFinished(30000)) << file;
    EXPECT_EQ(p.exitCode(), 0) << file << p.readAllStandardError().toStdString();
    const std::string out = p.readAllStandardOutput().toStdString();
    std::map<std::string, int> counts;
    const std::regex line(R"((Faces|Vertices|Meshes):\s+(\d+))");
    for (std::sregex_iterator it(out.begin(), out.end(), line), end; it != end; ++it)
        counts[(*it)[1]] = std::stoi((*it)[2]);
    return counts;
}

}  // namespace sgtest

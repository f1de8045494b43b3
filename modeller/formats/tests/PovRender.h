// POV-Ray as the outside reader of the scene files the writer makes.
#pragma once

#include <filesystem>

#include <win/Files.h>
#include <win/Shell.h>

#include <QImage>

#include <chrono>
#include <string>

namespace formats::testing {

// POV-Ray's verdict on a scene file rendered at 64 by 48 from `folder`,
// which is all it searches besides its own include files: its exit code,
// its messages, and the picture it wrote (null when none), kept as
// `output`.png beside its log.
struct PovRender {
    int exitCode = -1;
    std::string messages;
    QImage picture;
};

inline PovRender RenderPov(const std::string& pov, const std::string& folder,
                           const std::string& output) {
    PovRender r;
    const std::string png = output + ".png", log = output + ".log";
    win::ShellOptions options;
    options.workingFolder = folder;
    options.timeout = std::chrono::seconds(60);
    const auto result = win::ShellAndWait(
        // Names in its folder: the renderer splits a path at a blank.
        "/bin/sh",
        {"-c", "exec povray \"$0\" +W64 +H48 -D +O\"$1\" 2>\"$2\"",
         std::filesystem::relative(pov, folder).string(),
         std::filesystem::relative(png, folder).string(), log},
        options);
    r.exitCode = result.exitCode;
    win::ReadFile(log, r.messages);
    r.picture.load(QString::fromStdString(png));
    return r;
}

}  // namespace formats::testing

// The outside converter. Only raster types known by their extension reach
// it, each behind its coder's name, so that no file is ever read as a
// script, a drawing or a text; a policy of our own refuses those coders as
// well. Input and output lie in a private folder of the conversion.
#include "ZintraSG/modTexture.h"

#include "modTextureFiles.h"

#include <win/Files.h>
#include <win/PrivateFolder.h>
#include <win/Shell.h>
#include <outfile/Output.h>

#include <chrono>
#include <filesystem>
#include <string_view>
#include <utility>

namespace ZintraSG::modTexture {

namespace {

constexpr std::chrono::seconds kConverterTimeout{20};

// Extension and coder; BMP3 is the plain bitmap every reader takes.
constexpr std::pair<std::string_view, std::string_view> kCoders[] = {
    {"BMP", "BMP3"},  {"DIB", "BMP3"}, {"JPG", "JPEG"}, {"JPEG", "JPEG"}, {"GIF", "GIF"},
    {"PNG", "PNG"},   {"TGA", "TGA"},  {"TIF", "TIFF"}, {"TIFF", "TIFF"}, {"PCX", "PCX"},
    {"PPM", "PPM"},   {"PGM", "PGM"},  {"PBM", "PBM"},  {"PNM", "PNM"},   {"XPM", "XPM"},
    {"ICO", "ICO"},   {"DDS", "DDS"},  {"SGI", "SGI"},  {"RAS", "SUN"},   {"SUN", "SUN"},
    {"WEBP", "WEBP"},
};

constexpr std::string_view kPolicy =
    R"(<?xml version="1.0" encoding="UTF-8"?>
<policymap>
  <policy domain="coder" rights="none" pattern="{MSL,MVG,URL,HTTP,HTTPS,FTP,EPHEMERAL,TEXT}" />
</policymap>
)";

// The coder for a file's extension; empty for a type that is not handed over.
std::string CoderFor(const std::string& path) {
    const std::string ext = files::UpperExtension(path);
    for (const auto& [extension, coder] : kCoders)
        if (extension == ext) return std::string(coder);
    return {};
}

std::string ConverterProgram() {
    const std::string own = win::JoinPath(win::ProgramFolder(), "System/ImageMagick/convert");
    return win::FileExists(own) ? own : "convert";
}

// The input as the converter sees it: a link in the private folder, so that
// nothing of the file's own name ("@", "[...]", ":") is read as an option;
// [0] takes the first picture of a file that holds several.
std::string InputArgument(const win::PrivateFolder& folder, const std::string& coder,
                          const std::string& fileName) {
    std::error_code failed;
    const std::string link = folder.File("in");
    std::filesystem::create_symlink(std::filesystem::absolute(fileName, failed), link, failed);
    if (failed) return {};
    return coder + ":" + link + "[0]";
}

bool RunConverter(const win::PrivateFolder& folder, const std::vector<std::string>& args) {
    if (!outfile::WriteWhole(folder.File("policy.xml"), kPolicy)) return false;
    win::ShellOptions options;
    options.timeout = kConverterTimeout;
    options.workingFolder = folder.Path();
    options.environment = {{"MAGICK_CONFIGURE_PATH", folder.Path()},
                           {"MAGICK_TEMPORARY_PATH", folder.Path()}};
    const win::ShellResult run = win::ShellAndWait(ConverterProgram(), args, options);
    return run.started && !run.timedOut && !run.cancelled && run.exitCode == 0;
}

}  // namespace

QImage ConvertAndLoadPicture(const std::string& fileName, bool isAlphaMap,
                             bool invertTranslucencyLayers) {
    const std::string coder = CoderFor(fileName);
    if (coder.empty() || !win::FileExists(fileName)) return {};
    const win::PrivateFolder folder("~ZTR");
    if (folder.Path().empty()) return {};
    std::vector<std::string> args{InputArgument(folder, coder, fileName)};
    if (args[0].empty()) return {};
    const std::string ext = files::UpperExtension(fileName);
    if (isAlphaMap && (ext == "TGA" || ext == "PNG")) {
        // The alpha as grey, opaque white; inverted on request.
        args.insert(args.end(), {"-alpha", "extract"});
        if (invertTranslucencyLayers) args.push_back("-negate");
        args.insert(args.end(), {"-resize", "256x"});
    }
    const std::string bitmap = folder.File("out.bmp");
    args.push_back("BMP3:" + bitmap);
    if (!RunConverter(folder, args)) return {};
    return files::ReadPicture(bitmap);
}

bool ConvertImageFile(const std::string& fileName, const std::string& newExtension) {
    const std::string from = CoderFor(fileName), to = CoderFor("." + newExtension);
    if (from.empty() || to.empty() || !win::FileExists(fileName)) return false;
    const std::string target =
        win::JoinPath(win::FolderOf(fileName), win::BaseNameOf(fileName) + "." + newExtension);
    const win::PrivateFolder folder("~ZTR");
    if (folder.Path().empty()) return false;
    const std::string input = InputArgument(folder, from, fileName);
    outfile::Output copy(target, {.byName = true});
    if (input.empty() || !copy.IsOpen()) return false;
    if (!RunConverter(folder, {input, to + ":" + copy.StagedPath()})) return false;
    std::error_code failed;
    const auto written = std::filesystem::file_size(copy.StagedPath(), failed);
    return !failed && written > 0 && copy.Commit();
}

}  // namespace ZintraSG::modTexture

/*
 * Exports a scene as a RenderMan RIB file. ExportScene merges the meshes under the call's root
 * into one object, moves it into camera space and sorts its faces by material. It then writes the
 * header, which includes the lights, and one object definition per material group. The text is
 * built up in a RibWriter and goes to disk only when complete, so an error before that point
 * leaves no half-written file. The smaller functions prepare names, search paths and the field of
 * view in the form RIB needs.
 */
#include "formats/modExportRIB.h"

#include "RibWriter.h"
#include "formats/ExportMeshes.h"

#include <ZintraSG/ResultArrays.h>
#include <meshedit/modSceneUtilities.h>
#include <meshedit/modTransform.h>
#include <scene/SceneObjects.h>
#include <scene/clsCamera.h>
#include <scene/clsSceneDataBase.h>
#include <util/ErrorTrap.h>
#include <util/modFile.h>
#include <win/Files.h>

#include <cmath>
#include <cstdio>
#include <ctime>

namespace formats::modExportRIB {

namespace {

constexpr double kPi = 3.1415929794311523;

// Local time in the date and time form of the current locale, so the text differs between systems.
std::string Now() {
    const std::time_t t = std::time(nullptr);
    std::tm local{};
    ::localtime_r(&t, &local);
    char text[64];
    std::strftime(text, sizeof text, "%x %X", &local);
    return text;
}

// The objects and bone meshes of the root's tree, breadth first, in scene
// coordinates.
com::Ref<ZintraSG::ZintraObject2> CollectMeshes(scene::clsSceneDataBase& scene,
                                                ZintraSG::ZintraGroup2& root) {
    auto mesh = meshedit::SharedSceneGraph().CreateObject();
    std::vector<com::Ref<ZintraSG::ZintraGroup2>> list{com::Ref<ZintraSG::ZintraGroup2>(&root)};
    // The list grows while it is walked, hence the index: push_back may move the elements and
    // would invalidate an iterator.
    for (size_t cursor = 0; cursor < list.size(); ++cursor) {
        const auto children = list[cursor]->GetChildren();
        for (int32_t i = 0; i < children->GetSize(); ++i) {
            auto child = children->GetElement(i);
            // A child whose application data is 0 is skipped together with everything below it.
            // The root is on the list from the start and does not go through this test.
            if (child->GetAppData() != 0) list.push_back(child);
        }
        const int32_t code = list[cursor]->GetAppData();
        meshedit::modGenerallyUseful::AppendFrameMeshes(scene, code, *mesh);
        meshedit::modGenerallyUseful::AppendFrameBones(scene, code, *mesh);
    }
    return mesh;
}

std::string Octal(unsigned char c) {
    // Room for the backslash, three digits and the closing zero. A line feed becomes \012, and
    // even the largest byte, \377, fits.
    char text[5];
    std::snprintf(text, sizeof text, "\\%03o", unsigned(c));
    return text;
}

// Bytes from 0x80 up do not count, so UTF-8 text passes unchanged. The parameter has to be
// unsigned: as negative values those bytes would fall below 0x20.
bool Control(unsigned char c) {
    return c < 0x20 || c == 0x7F;
}

void DepthOfField(RibWriter& w) {
    // The focal length is 100 millimetres, expressed in the scene's unit: 0.1, 10, about 0.328 by
    // way of inches and feet, or 100 as it stands.
    float lens = 100;
    switch (w.context->units) {
        case 0:
            lens = 100.0f / 1000;
            break;
        case 1:
            lens = 100.0f / 10;
            break;
        case 2:
            lens = float(100.0f / 25.4f) / 12;
            break;
        default:
            break;
    }
    // The settings come from the first camera in the collection, whichever camera the call exports
    // from. Its aperture must not be zero, as the next line divides by it: a lens of 10 and an
    // aperture of 0.5 give 10 / 5 = 2.
    const auto first = w.scene->colCameras().Item(1);
    const float fstop = lens / (first->sngRaytraceFocalAperture * 10);
    w.out << "DepthOfField  " << w.number(fstop) << " " << w.number(lens) << " "
          << w.number(first->sngRaytraceFocalPoint);
    w.out.EndLine();
}

void Fog(RibWriter& w) {
    const Context& c = *w.context;
    if (!c.renderFog || c.fogMode == 3) return;
    const uint32_t colour = uint32_t(c.fogColor);
    // Red is in the lowest byte: 0x0080FF gives red 1, green 128 / 255 and blue 0. Blue is not
    // masked, so the top byte has to be zero for it to stay within 1.
    const float red = float(colour % 256) / 255.0f;
    const float green = float((colour / 256) % 256) / 255.0f;
    const float blue = float(colour / 65536) / 255.0f;
    w.out << "Atmosphere \"fog\" \"mindistance\" " << w.number(c.fogLinearStart)
          << " \"maxdistance\" " << w.number(c.fogLinearmaximum) << " \"background\" [ "
          << w.number(red) << " " << w.number(green) << " " << w.number(blue) << " ]";
    w.out.EndLine();
}

std::string TextureSearchPath(RibWriter& w) {
    const Context& c = *w.context;
    std::string list;
    AddSearchPath(list, c.programFolder + "/Media/Textures/");
    AddSearchPath(list, c.sceneFileName);
    AddSearchPath(list, c.textureLibraryFileName);
    AddSearchPath(list, c.programFolder);
    AddSearchPath(list, c.programFolder + "/Textures/");
    AddSearchPath(list, c.programFolder + "/Media/");
    AddSearchPath(list, c.tempFolder);
    for (const auto& [key, texture] : w.scene->colTextures())
        AddSearchPath(list, texture->strTexture);
    return list;
}

}  // namespace

// The field is the tangent of half the viewing angle, and the renderer applies its angle to the
// shorter side of the picture. Both branches therefore reduce the field: 1 with aspect 2, or 1
// with aspect 0.5, becomes 0.5, which gives about 53.13 degrees.
float FieldOfView(float field, float aspect) {
    const double f = aspect >= 1 ? double(field) / double(aspect) : double(field) * double(aspect);
    return float(2 * std::atan(f) * 180 / kPi);
}

// Escapes what would end or break a RIB string: a backslash or quote gets a backslash in front,
// and a control character becomes its octal code. The surrounding quotes are added by
// RibWriter::String.
std::string Quote(const std::string& text) {
    std::string out;
    out.reserve(text.size());
    for (const char ch : text) {
        const auto c = static_cast<unsigned char>(ch);
        if (ch == '\\' || ch == '"')
            out += {'\\', ch};
        else if (Control(c))
            out += Octal(c);
        else
            out += ch;
    }
    return out;
}

// A RIB comment ends with its line, so a line break inside a file name would let the rest of the
// name be read as a request. Control characters become blanks instead.
std::string CommentText(const std::string& text) {
    std::string out = text;
    for (char& ch : out)
        if (Control(static_cast<unsigned char>(ch))) ch = ' ';
    return out;
}

std::string ToForwardSlashes(const std::string& text) {
    std::string out = text;
    for (char& ch : out)
        if (ch == '\\') ch = '/';
    return out;
}

// Adds the folder of a path to a list separated by colons. A path that cannot be resolved is left
// out without an error, so one missing folder does not stop the export.
void AddSearchPath(std::string& list, const std::string& path) {
    std::string shortPath;
    try {
        shortPath = modFile::GetShortPath(path);
    } catch (const com::Error&) {
        shortPath.clear();
    }
    if (shortPath.empty()) return;
    std::string folder;
    // A closing slash marks the path as a folder, taken whole; otherwise the last part counts as a
    // file name and is cut off. The path as given is asked, not its short form.
    const char last = path.back();
    if (last == '/' || last == '\\') {
        folder = shortPath;
    } else {
        std::string name, extension;
        modFile::SplitPath(shortPath, folder, name, extension);
    }
    while (folder.size() > 1 && (folder.back() == '/' || folder.back() == '\\')) folder.pop_back();
    // The loop above leaves a lone "/" as it is, so the root folder survives. A file name without
    // a folder ends up empty and adds nothing.
    if (folder.empty()) return;
    if (!list.empty()) list += ":";
    list += ToForwardSlashes(folder);
}

// Needs scene, call and context set in the writer. It opens the frame and world blocks, which
// ExportScene closes after the objects. RenderMan fixes its options at WorldBegin, so projection,
// search paths and depth of field must come before it, while fog and lights belong inside.
void WriteHeader(RibWriter& w) {
    const Call& call = *w.call;
    const Context& c = *w.context;
    auto& out = w.out;
    out.Line("##RenderMan RIB-Structure 1.1");
    out.Line("##Scene " + CommentText(call.fileName));
    out.Line("##Creator Zintra - " + CommentText(c.creatorAddress));
    out.Line("##CreationDate " + CommentText(c.creationDate.empty() ? Now() : c.creationDate));
    out.Line("##Frames 1");
    out.Line("version 3.03");
    out.Line("#");
    out.Line("FrameBegin 0");
    out.Line("#");
    if (!call.displayFileName.empty()) {
        out << "Display ";
        w.String(ToForwardSlashes(call.displayFileName));
        out.Line(" \"file\" \"rgb\"");
    }
    // 1 asks for 2 by 2 samples per pixel and 2 for 4 by 4; with other values the renderer keeps
    // its default.
    if (call.pixelSamples == 1) out.Line("PixelSamples 2 2");
    if (call.pixelSamples == 2) out.Line("PixelSamples 4 4");
    out.Line("CropWindow 0 1 0 1");
    out.Line("Hider \"hidden\" \"jitter\" [0.001]");
    out << "Projection \"perspective\" \"fov\" [" << w.number(FieldOfView(call.field, call.aspect))
        << "]";
    out.EndLine();
    // The step count is 50 times the limit, so 3 gives 150; a limit of 0 writes no option.
    if (c.radiosityRecursionLimit != 0) {
        out << "Option \"radiosity\" \"integer steps\" [ " << c.radiosityRecursionLimit * 50
            << " ] ";
        out.EndLine();
    }
    if (call.searchPaths) {
        out.Line("Option \"searchpath\" \"shader\" [ \".:../shaders:&\"]");
        out << "Option \"searchpath\" \"texture\" [";
        w.String(TextureSearchPath(w));
        out.Line(" ]");
    }
    out.Line("Clipping 0.01 1e+006");
    if (call.focalBlur) DepthOfField(w);
    out.Line("WorldBegin");
    out.Line("Sides 2");
    Fog(w);
    WriteLights(w);
}

void ExportScene(scene::clsSceneDataBase& scene, const Call& call, const Context& context,
                 int32_t& nonTifCount) {
    util::Trapped(kSource, [&] {
        if (!call.root || !call.camera) com::Raise(91, kSource, "No camera to export from.");
        std::vector<modMaterialSort::MaterialGroup> groups;
        int32_t groupCount = 0;
        {
            // Must exist before the meshes are collected. The block ends its life, and that of the
            // merged object, before any text is written.
            ExportMeshes::RenderGeometry render(&scene);
            auto merged = CollectMeshes(scene, *call.root);
            ExportMeshes::DropDegenerateFaces(*merged);
            // Asked after the degenerate faces are gone. With no face left, groupCount stays 0 and
            // the file holds just the header and lights.
            if (merged->GetFaceCount() > 0) {
                // The file contains no camera transform, so the points have to be in camera space
                // already, as the lights are.
                modTransform::InverseTransformObject(*merged, *call.camera);
                std::vector<ZintraSG::ZGXVector> points, normals;
                std::vector<float> uv;
                int32_t pointCount = 0, normalCount = 0, uvCount = 0;
                modMaterialSort::SortFacesByMaterial(*merged, groups, groupCount, points,
                                                     pointCount, normals, normalCount, uv, uvCount,
                                                     true);
            }
        }
        RibWriter w;
        w.scene = &scene;
        w.call = &call;
        w.context = &context;
        // Map lines count into this copy, starting from the caller's value. The caller's own count
        // changes only once the file has been written, so a failed export leaves it as it was.
        int32_t counted = nonTifCount;
        w.nonTifCount = &counted;
        WriteHeader(w);
        for (int32_t i = 0; i < groupCount; ++i) WriteObjectDefinition(w, groups[size_t(i)], i);
        w.out.Line("WorldEnd");
        w.out.Line("FrameEnd");
        WriteExportFiles({{call.fileName, &w.out}}, kSource);
        nonTifCount = counted;
    });
}

}  // namespace formats::modExportRIB

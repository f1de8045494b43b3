/*
 * Turns a scene, or a single preview object, into the text of a POV-Ray file. ExportScene fills
 * one PovWriter, which the other functions share: they append to its text and read the scene,
 * atmosphere and reference frame from it. Header, background, fog and camera come first; then
 * ExportFrame walks the frames from the top down and writes the lights and meshes of each. A null
 * scene pointer means a preview, and many functions choose their output by it. Nothing reaches the
 * disk until the whole text is complete.
 */
#include "formats/modExportPOV.h"

#include "PovWriter.h"
#include "formats/ExportMeshes.h"

#include <ZintraSG/ResultArrays.h>
#include <ZintraSG/ZintraLight2.h>
#include <com/Variant.h>
#include <meshedit/GeometryTrap.h>
#include <meshedit/modTransform.h>
#include <scene/KeyedCollection.h>
#include <scene/SceneObjects.h>
#include <scene/clsCamera.h>
#include <scene/clsLight.h>
#include <scene/clsSceneDataBase.h>
#include <util/ErrorTrap.h>

#include <algorithm>
#include <array>
#include <cmath>

namespace formats::modExportPOV {

namespace {

using ZintraSG::ZGXVector;
// Turns radians into degrees. The value lies about 3e-7 above pi, so replacing it changes the last
// digits of the angles written.
constexpr double kPi = 3.1415929794311523;

struct RGB {
    float r, g, b;
};

// A packed colour with red in the low byte.
RGB Packed(int32_t c) {
    // Unsigned, because a negative colour would give negative remainders. 0xFF8000 gives red 0,
    // green 128 / 255 and blue 1.
    const uint32_t u = uint32_t(c);
    return {float(u % 256) / 255.0f, float((u / 256) % 256) / 255.0f, float(u / 65536) / 255.0f};
}

// These files belong to POV-Ray and declare names such as Chrome_Metal and T_Stone1, so they have
// to be included before such a name is used.
void Header(PovWriter& w) {
    w.out.Line("// Created by Zintra");
    for (const char* file : {"colors.inc", "textures.inc", "stones.inc"})
        w.out.Line(std::string("#include \"") + file + "\"");
}

void Background(PovWriter& w) {
    const RGB c = w.scene ? Packed(w.atmosphere->BackgroundColor)
                          : RGB{244.0f / 255.0f, 1.0f, 244.0f / 255.0f};
    w.out.Line(" ");
    w.out << "background { color rgb ";
    w.Vector(c.r, c.g, c.b);
    w.out.Line(" }");
}

void FogAndMedia(PovWriter& w) {
    const Atmosphere& a = *w.atmosphere;
    // RenderFog governs the media block as well as the fog, and a preview gets neither.
    if (!w.scene || !a.RenderFog) return;
    // Mode 3 suppresses the fog block only; the media block below can still follow.
    if (a.FogMode != 3) {
        const RGB c = Packed(a.FogColor);
        w.out.Line(" ");
        w.out << "fog { distance " << w.number(a.FogLinearmaximum) << " color rgb ";
        w.Vector(c.r, c.g, c.b);
        w.out.Line(" }");
    }
    // A scatter colour of 0, which is black, means no media.
    if (a.RaytraceMediaScatterColor != 0) {
        const RGB c = Packed(a.RaytraceMediaScatterColor);
        w.out.Line(" ");
        w.out.Line("media {");
        w.out << "  scattering {1, color rgb ";
        w.Vector(c.r, c.g, c.b);
        w.out << " extinction " << w.number(a.RaytraceMediaScatterExtinction) << "}";
        w.out.EndLine();
        for (const char* line : {"  method 3", "  samples 20, 100", "  intervals 10",
                                 "  ratio 0.999", "  confidence 0.9", "  variance 1 / 1000", "}"})
            w.out.Line(line);
    }
}

void CameraBlock(PovWriter& w, const Camera& camera) {
    ZGXVector p, d, u;
    camera.frame->GetPosition(w.reference, p);
    camera.frame->GetOrientation(w.reference, d, u);
    std::array<float, 16> m{};
    camera.frame->GetTransform(w.reference, m);
    const float a = camera.aspect;
    w.out.Line(" ");
    w.out.Line("camera {");
    const auto line = [&](const char* head, float x, float y, float z) {
        w.out << head;
        w.Vector(x, y, z);
        w.out.EndLine();
    };
    line("  location ", p.x, p.Y, p.Z);
    // Elements 8 to 10, 4 to 6 and 0 to 2 of the matrix are the frame's forward, up and right
    // axes. The right axis is stretched by the aspect, which gives the picture its shape.
    line("  direction ", m[8], m[9], m[10]);
    line("  up ", m[4], m[5], m[6]);
    line("  right ", m[0] * a, m[1] * a, m[2] * a);
    // Has to stand before look_at, which uses the sky vector in force when it turns the camera.
    line("  sky ", u.x, u.Y, u.Z);
    line("  look_at ", p.x + d.x, p.Y + d.Y, p.Z + d.Z);
    w.out << "  angle " << w.number(CameraAngle(camera.fieldOfView, a));
    w.out.EndLine();
    if (w.scene && camera.focalBlur) {
        // The focal settings come from the scene's camera 1, not from the camera passed in. The
        // point lies fp times d ahead: from the origin along z, 5 gives <0, 0, 5>.
        const auto first = w.scene->colCameras().Item(1);
        const float fp = first->sngRaytraceFocalPoint;
        line("  focal_point ", p.x + d.x * fp, p.Y + d.Y * fp, p.Z + d.Z * fp);
        w.out << "  aperture " << w.number(first->sngRaytraceFocalAperture);
        w.out.EndLine();
        w.out << "  blur_samples " << first->lngRaytraceFocalBlurSamples;
        w.out.EndLine();
    }
    w.out.Line("}");
}

// Twice each channel, scaled down so that the strongest is at most 1 (blue
// counts as the strongest unless red or green is above both others).
RGB LightColour(int32_t packed) {
    const uint32_t c = uint32_t(packed);
    // Red sits in bits 16 to 23, the reverse of the order in Packed. 0xFF8040 gives 2, 1.004 and
    // 0.502, which are divided by 2.
    RGB k{float((c >> 16) & 255u) / 255.0f * 2, float((c >> 8) & 255u) / 255.0f * 2,
          float(c & 255u) / 255.0f * 2};
    const float top = (k.r > k.g && k.r > k.b) ? k.r : (k.g > k.r && k.g > k.b) ? k.g : k.b;
    if (top > 1) k = {k.r / top, k.g / top, k.b / top};
    return k;
}

// Needs a scene, so callers test w.scene first. The light's record is found by its app data as
// decimal text.
bool CastsShadows(PovWriter& w, ZintraSG::ZintraLight2& light) {
    const auto record = w.scene->colLights().Item(std::to_string(light.GetAppData()));
    return record->lngShadowStatus != 0;
}

// The end of a point, spot or grid light's line.
void Tail(PovWriter& w, ZintraSG::ZintraLight2& light) {
    // A preview light has no record to ask, so this test must come before CastsShadows.
    if (!w.scene)
        w.out << " media_interaction off ";
    else if (!CastsShadows(w, light))
        w.out << " shadowless media_interaction off ";
    else
        w.out << " media_interaction on ";
    w.out << " media_attenuation on ";
    // A constant attenuation other than 0 means no fading at all; otherwise a linear part selects
    // power 1, and its absence power 2.
    if (com::CSng(light.GetConstantAttenuation()) == 0)
        w.out << (com::CSng(light.GetLinearAttenuation()) != 0 ? " fade_power 1" : " fade_power 2");
    w.out << " }";
    w.out.EndLine();
}

// Leaves the block open: the caller adds its own words and the closing brace, mostly through Tail.
void Source(PovWriter& w, const ZGXVector& at, const RGB& c) {
    w.out << "light_source { ";
    w.Vector(at);
    w.out << ", rgb ";
    w.Vector(c.r, c.g, c.b);
}

// p and d are the position and direction of the light's frame in reference coordinates. Type 0
// becomes the global ambient light, 3 a parallel light, 2 a spotlight and 4 a grid of points; the
// remaining types are written as plain points.
void WriteLight(PovWriter& w, ZintraSG::ZintraGroup2& frame, const ZGXVector& p, const ZGXVector& d,
                ZintraSG::ZintraLight2& light) {
    const int32_t type = com::CLng(light.GetType());
    const RGB c = LightColour(light.GetColor());
    if (type == 0) {
        w.out.Line(" ");
        w.out.Line("global_settings {");
        w.out.Line("  assumed_gamma 2.2");
        w.out << "  ambient_light rgb ";
        w.Vector(c.r, c.g, c.b);
        w.out.EndLine();
        const int32_t limit = w.atmosphere->RaytraceRadiosityRecursionLimit;
        // The limit must be above 0, as it divides the error bound. A limit of 3 gives count 300
        // and error_bound 0.1.
        if (w.scene && limit > 0) {
            w.out.Line("  radiosity {");
            w.out << "    count " << limit * 100;
            w.out.EndLine();
            w.out << "    error_bound " << w.number(float(0.3 / limit));
            w.out.EndLine();
            w.out << "    recursion_limit " << limit;
            w.out.EndLine();
            w.out.Line("  }");
        }
        w.out.Line("}");
        return;
    }
    if (type == 3) {
        if (c.r <= 0.0001f && c.g <= 0.0001f && c.b <= 0.0001f) return;
        w.out.Line(" ");
        // The rays run from this place towards point_at, the origin. Their direction is close to d
        // as long as p is small beside 10000.
        Source(w, {p.x - d.x * 10000, p.Y - d.Y * 10000, p.Z - d.Z * 10000}, c);
        w.out << " parallel point_at <0, 0, 0>";
        if (!w.scene || !CastsShadows(w, light)) w.out << " shadowless";
        w.out << " media_interaction off }";
        w.out.EndLine();
        return;
    }
    w.out.Line(" ");
    if (type == 2) {
        const float umbra = float(com::CSng(light.GetUmbra()) * 180 / kPi);
        const float penumbra = float(com::CSng(light.GetPenumbra()) * 180 / kPi);
        Source(w, p, c);
        w.out << " spotlight radius " << w.number(umbra) << " falloff " << w.number(penumbra)
              << " point_at ";
        w.Vector(p.x + d.x, p.Y + d.Y, p.Z + d.Z);
        w.out << " ";
        Tail(w, light);
    } else if (type == 4) {
        // A parallel point light as a 9 by 9 grid of point lights over its
        // group's x-z square from -1 to 1.
        auto grid =
            meshedit::SharedSceneGraph().CreateGroup(com::Ref<ZintraSG::ZintraGroup2>(&frame));
        // Takes the helper group out of the frame again even when writing throws. The error is
        // swallowed because an exception leaving a destructor would end the program.
        struct Remove {
            ZintraSG::ZintraGroup2& frame;
            com::Ref<ZintraSG::ZintraGroup2> grid;
            ~Remove() {
                try {
                    frame.DeleteChild(grid);
                } catch (const com::Error&) {
                }
            }
        } remove{frame, grid};
        // The 81 lights together add up to the light's full colour.
        const RGB share{c.r / 81, c.g / 81, c.b / 81};
        for (int32_t k = 0; k <= 80; ++k) {
            // The place is set relative to the frame and read back in reference coordinates, so
            // the square follows the frame's turns. k = 0 is the corner (-1, 0, -1), 40 the centre
            // and 80 the corner (1, 0, 1).
            grid->SetPosition(com::Ref<ZintraSG::ZintraGroup2>(&frame), float(k % 9) / 8.0f * 2 - 1,
                              0, float(k / 9) / 8.0f * 2 - 1);
            ZGXVector q;
            grid->GetPosition(w.reference, q);
            Source(w, q, share);
            Tail(w, light);
        }
    } else {
        Source(w, p, c);
        Tail(w, light);
    }
}

void ExportFrame(PovWriter& w, ZintraSG::ZintraGroup2& frame) {
    // These starting values are right for the reference frame itself, which sits at its own origin
    // and looks along z.
    ZGXVector p{}, d{0, 0, 1}, up;
    if (&frame != w.reference.Get()) {
        frame.GetPosition(w.reference, p);
        frame.GetOrientation(w.reference, d, up);
    }
    const auto lights = frame.GetLights();
    for (int32_t i = 0; i < lights->GetSize(); ++i)
        WriteLight(w, frame, p, d, *lights->GetElement(i));
    if (w.scene) {
        // The division drops the remainder, so app data 300 to 399 all ask for 3.
        w.facesLeftOut +=
            ExportMeshes::ForEachMeshOf(*w.scene, frame.GetAppData() / 100, frame,
                                        [&](int32_t id, ZintraSG::ZintraObject2& copy) {
                                            if (copy.GetPointCount() != 0) ExportMesh(w, id, copy);
                                        });
    } else if (frame.GetAppData() > 10 && w.preview && w.preview->object) {
        // ExportMesh expects scene coordinates, so the transform is applied to a new object and
        // not to the preview's own.
        auto copy = meshedit::SharedSceneGraph().CreateObject();
        copy->AddObject(w.preview->object);
        if (&frame != w.reference.Get()) modTransform::TransformObject(*copy, frame);
        ExportMesh(w, 0, *copy);
    }
    const auto children = frame.GetChildren();
    for (int32_t i = 0; i < children->GetSize(); ++i) {
        const auto child = children->GetElement(i);
        // App data 0 leaves out the child together with everything below it.
        if (child->GetAppData() != 0) ExportFrame(w, *child);
    }
}

}  // namespace

// fieldOfView is the tangent of half the angle. 0.5 gives 53.13 degrees at aspect 1 or more; at
// aspect 0.5 the tangent shrinks to 0.25 and the angle to 28.07.
float CameraAngle(float fieldOfView, float aspect) {
    const double f = aspect >= 1 ? double(fieldOfView) : double(fieldOfView) * double(aspect);
    return float(2 * std::atan(f) * 180 / kPi);
}

int32_t ExportScene(const std::string& path, scene::clsSceneDataBase* scene,
                    const scene::HierarchyTree* tree, const Atmosphere& atmosphere,
                    const com::Ref<ZintraSG::ZintraGroup2>& sceneFrame, const Camera& camera,
                    int32_t& incompatibleTextures, const Preview* preview) {
    (void)incompatibleTextures;
    int32_t leftOut = 0;
    util::Trapped(kSource, [&] {
        // Held in a named variable so that it lasts for the whole export.
        ExportMeshes::RenderGeometry render(scene);
        PovWriter w;
        w.scene = scene;
        w.tree = tree;
        w.atmosphere = &atmosphere;
        w.preview = preview;
        w.reference = sceneFrame;
        Header(w);
        Background(w);
        FogAndMedia(w);
        CameraBlock(w, camera);
        ExportFrame(w, *sceneFrame);
        WriteExportFiles({{path, &w.out}}, kSource);
        // Set last, so the count is passed on only after the file has been written.
        leftOut = w.facesLeftOut;
    });
    return leftOut;
}

}  // namespace formats::modExportPOV

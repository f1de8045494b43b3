/*
 * Writes the light sources of a RIB file, with positions and directions in the camera's space.
 * WriteLights goes through the scene's frames, works out where each group with lights stands, and
 * hands its lights one by one to WriteLight, which picks the shader by light type. The handle
 * number is passed by reference through all of them, so no two sources in a file share one. For
 * the types that cast shadows, the shadow attribute is written first, then the source, then its
 * remaining parameters.
 */
#include "RibWriter.h"

#include <ZintraSG/ResultArrays.h>
#include <ZintraSG/ZintraLight2.h>
#include <com/Variant.h>
#include <meshedit/GeometryTrap.h>
#include <rm/Math.h>
#include <scene/SceneObjects.h>
#include <scene/clsLight.h>
#include <scene/clsSceneDataBase.h>

#include <cmath>

namespace formats::modExportRIB {

namespace {

using ZintraSG::ZGXVector;

struct RGB {
    float r, g, b;
};

// Where the lights of one group stand in the camera group's space.
struct Placement {
    ZintraSG::ZintraGroup2& group;
    bool isCamera;
    ZGXVector position, direction;
};

// The light's application data is the key of its record in the scene. The attribute applies to
// sources created after it and stays in force until changed, so it has to come before the source
// and be written for "off" as well as "on".
void Shadow(RibWriter& w, ZintraSG::ZintraLight2& light) {
    const auto record = w.scene->colLights().ItemOrRaise(std::to_string(light.GetAppData()));
    w.out.Line(record->lngShadowStatus == 0 ? "Attribute \"light\" \"shadows\" [ \"off\" ]"
                                            : "Attribute \"light\" \"shadows\" [ \"on\" ]");
}

// Begins a source and uses up one handle. The parameter list is still open on return: lines
// written by At right afterwards belong to this source, so no other request may come between.
int32_t Source(RibWriter& w, const char* shader, int32_t& number, const RGB& c,
               const char* intensity) {
    const int32_t handle = number++;
    w.out << "LightSource \"" << shader << "\" " << handle;
    w.out.EndLine();
    w.out << "    \"lightcolor\" [ " << w.number(c.r) << " " << w.number(c.g) << " "
          << w.number(c.b) << " ]";
    w.out.EndLine();
    w.out << "    \"intensity\" " << intensity;
    w.out.EndLine();
    return handle;
}

void At(RibWriter& w, const char* name, const ZGXVector& v) {
    w.out << "    \"" << name << "\" [ ";
    w.Vector(v);
    w.out << "]";
    w.out.EndLine();
}

void End(RibWriter& w) {
    w.out.Line(" ");
}

// Origin is the scene root seen from the camera and matters only to distant lights. An unknown
// type writes nothing and takes no handle.
void WriteLight(RibWriter& w, const Placement& at, ZintraSG::ZintraLight2& light,
                const ZGXVector& origin, int32_t& number) {
    const int32_t type = com::CLng(light.GetType());
    const auto colour = rm::Color(uint32_t(light.GetColor()));
    const RGB c{rm::ColorGetRed(colour), rm::ColorGetGreen(colour), rm::ColorGetBlue(colour)};
    const ZGXVector& p = at.position;
    const ZGXVector& d = at.direction;
    switch (type) {
        case 0:
            Source(w, "ambientlight", number, c, "1");
            End(w);
            break;
        case 1:
            Shadow(w, light);
            Source(w, "pointlight", number, c, "5");
            At(w, "from", p);
            End(w);
            break;
        case 2: {
            const float umbra = com::CSng(light.GetUmbra());
            const float penumbra = com::CSng(light.GetPenumbra());
            Shadow(w, light);
            Source(w, "spotlight", number, c, "5");
            At(w, "from", p);
            // The shader wants a point to aim at, not a direction, so the target lies one
            // direction vector ahead: from (1, 2, 3) along (0, 0, 1) it is (1, 2, 4).
            At(w, "to", {p.x + d.x, p.Y + d.Y, p.Z + d.Z});
            w.out << "    \"coneangle\" [ " << w.number(umbra) << " ]";
            w.out.EndLine();
            // This parameter is a width, not a second angle: umbra 0.5 and penumbra 0.75 give
            // 0.25.
            w.out << "    \"conedeltaangle\" [ " << w.number(penumbra - umbra) << " ]";
            w.out.EndLine();
            w.out.Line("    \"beamdistribution\" [ 2 ]");
            End(w);
            break;
        }
        case 3:
            // A black distant light would add nothing to the picture, so it is left out before a
            // handle is taken.
            if (std::fabs(c.r) <= 0.0001f && std::fabs(c.g) <= 0.0001f && std::fabs(c.b) <= 0.0001f)
                break;
            Shadow(w, light);
            Source(w, "distantlight", number, c, "4");
            // The start is put 10000 units back against the direction, so far that the distance
            // between the light and the scene root hardly turns the line.
            At(w, "from", {p.x - 10000 * d.x, p.Y - 10000 * d.Y, p.Z - 10000 * d.Z});
            At(w, "to", origin);
            End(w);
            break;
        case 4: {
            // A 9 by 9 grid of point lights over the group's x-z square from -1
            // to 1, each with an 81st of the colour.
            const com::Ref<ZintraSG::ZintraGroup2> group(&at.group);
            auto grid = meshedit::SharedSceneGraph().CreateGroup(group);
            // Takes the helper group out of the scene again, also when writing a light raises an
            // error. The catch keeps an error from leaving the destructor.
            struct Remove {
                const com::Ref<ZintraSG::ZintraGroup2>& group;
                com::Ref<ZintraSG::ZintraGroup2> grid;
                ~Remove() {
                    try {
                        group->DeleteChild(grid);
                    } catch (const com::Error&) {
                    }
                }
            } remove{group, grid};
            // The grid has 9 * 9 = 81 lights, so their colours add up to the original: a red of
            // 0.81 becomes 0.01 for each.
            const RGB share{c.r / 81, c.g / 81, c.b / 81};
            const com::Ref<ZintraSG::ZintraGroup2>& reference =
                at.isCamera ? group : w.call->camera;
            for (int32_t k = 0; k <= 80; ++k) {
                // The remainder picks the column and the whole-number quotient the row, in steps
                // of 0.25. For k = 13 the column is 4, giving x = 0, and the row is 1, giving z =
                // -0.75.
                grid->SetPosition(group, float(k % 9) / 8.0f * 2 - 1, 0,
                                  float(k / 9) / 8.0f * 2 - 1);
                // The scene graph converts the point to camera space, so the group's own placement
                // carries over to the grid.
                ZGXVector q;
                grid->GetPosition(reference, q);
                Shadow(w, light);
                Source(w, "pointlight", number, share, "5");
                At(w, "from", q);
                End(w);
            }
            break;
        }
        default:
            break;
    }
}

}  // namespace

// Called by WriteHeader inside the world block. ExportScene moves the meshes into camera space and
// the file holds no camera transform, so the lights must use that same space.
void WriteLights(RibWriter& w) {
    const auto& camera = w.call->camera;
    const auto& root = w.scene->rmfScene();
    ZGXVector origin;
    root->GetPosition(camera, origin);
    // One counter runs over the lights of all frames; restarting it for each frame would repeat
    // handles.
    int32_t number = 1;
    for (const auto& [key, frame] : w.scene->colFrames()) {
        auto& group = *frame->rmfFrame;
        const auto lights = group.GetLights();
        if (lights->GetSize() == 0) continue;
        // A light of the camera group itself stands at the camera, looking
        // along its axis.
        Placement at{group, &group == camera.Get(), {0, 0, 0}, {0, 0, 1}};
        if (!at.isCamera) {
            ZGXVector up;
            group.GetPosition(camera, at.position);
            group.GetOrientation(camera, at.direction, up);
        }
        for (int32_t i = 0; i < lights->GetSize(); ++i)
            WriteLight(w, at, *lights->GetElement(i), origin, number);
    }
}

}  // namespace formats::modExportRIB

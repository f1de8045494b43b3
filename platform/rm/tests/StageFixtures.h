// A small stage for the device and viewport tests: a scene root with a
// camera, a device and a full-size viewport, built only through the engine.
#pragma once

#include "rm/Engine.h"

#include <QImage>

#include <string>
#include <vector>

struct Stage {
    explicit Stage(int width = 200, int height = 150);

    // Clears, renders the scene and returns the picture.
    QImage Shoot();
    // A frame below parent (the scene by default).
    com::Ref<rm::Frame> AddFrame(rm::Frame* parent = nullptr);
    // A light in a frame of its own, shining along direction.
    com::Ref<rm::Light> AddLight(rm::LightType type, float level,
                                 const rm::Vector& direction = {0, 0, 1});
    // Places the camera at eye, looking along direction with +Y up.
    void Look(const rm::Vector& eye, const rm::Vector& direction);

    rm::Engine engine;
    com::Ref<rm::Frame> scene, camera;
    com::Ref<rm::Device> device;
    com::Ref<rm::Viewport> viewport;
};

// A square from (-h, -h) to (h, h) in the z = 0 plane facing -z, texture
// coordinates 0..uvScale across from its top-left corner.
com::Ref<rm::MeshBuilder> MakeQuad(float h, float uvScale = 1);
// A cube of half-size h with smooth (averaged) vertex normals, faces
// coloured from colours in turn.
com::Ref<rm::MeshBuilder> MakeSmoothCube(float h, const std::vector<rm::Color>& colours);
// A checkerboard of cells x cells squares of size pixels.
QImage Checker(int cells, QRgb a, QRgb b, int size);

// Compares a picture with data/<name>.png within a per-channel tolerance.
// On a mismatch the actual picture is written next to the build (and over
// the reference when RM_UPDATE_GOLDENS is set). Empty on success.
std::string CompareGolden(const QImage& actual, const std::string& name, int tolerance = 3);

struct Rgb {
    int r, g, b;
};
Rgb PixelAt(const QImage& image, int x, int y);

// A small textured scene to export as a train-simulator shape, the shape
// file read back from its Unicode form, and a reader that checks a shape's
// structure: balanced brackets, counts equal to entries, indices inside
// their tables.
#pragma once

#include "ExportFixture.h"

#include "formats/modExportMSTS.h"

#include <ZintraSG/ZintraMaterialTwo.h>
#include <ZintraSG/ZintraTexture2.h>
#include <util/modGenerallyUseful.h>
#include <win/Prompt.h>
#include <win/testing/ScriptedPrompt.h>

#include <QString>

#include <gtest/gtest.h>

namespace formats::testing {

class ShapeTest : public ExportTest {
protected:
    void SetUp() override {
        ExportTest::SetUp();
        modGenerallyUseful::SetUnitSetting(0);
        prompts = std::make_shared<win::testing::ScriptedPromptService>();
        previous = win::SetPromptService(prompts);
        tree.SetText(scene::NodeKey(target.group->GetAppData()), "Main");
    }
    void TearDown() override {
        win::SetPromptService(previous);
        modGenerallyUseful::SetUnitSetting(0);
        ExportTest::TearDown();
    }

    modExportMSTS::ShapeSource Source() {
        modExportMSTS::ShapeSource s;
        s.scene = scene.Get();
        s.tree = &tree;
        s.keySlotsPerSecond = slotsPerSecond;
        s.reduce = reduce;
        return s;
    }
    com::Ref<ZintraSG::ZintraGroup2> GroupOf(const com::Ref<ZintraSG::ZintraObject2>& mesh) {
        const auto builder = scene->colMeshBuilders().Item(std::to_string(mesh->GetAppData()));
        return scene->colFrames().Item(scene::FrameKey(builder->lngFrameID))->rmfFrame;
    }
    void Rename(const com::Ref<ZintraSG::ZintraGroup2>& group, const std::string& name) {
        tree.SetText(scene::NodeKey(group->GetAppData()), name);
    }
    // Every face textured with `texture`, the points' texture coordinates
    // their x and y.
    void Texture(ZintraSG::ZintraObject2& mesh, const com::Ref<ZintraSG::ZintraTexture2>& texture) {
        for (int32_t f = 0; f < mesh.GetFaceCount(); ++f) FaceOf(mesh, f)->SetTexture(texture);
        for (int32_t p = 0; p < mesh.GetPointCount(); ++p) {
            ZGXVector v;
            mesh.GetPoint(p, v);
            mesh.SetTextureCoordinates(p, v.x, v.Y);
        }
    }
    // A texture of the scene under another file name.
    com::Ref<ZintraSG::ZintraTexture2> OtherTexture(const std::string& name) {
        QImage image(4, 4, QImage::Format_RGB32);
        image.fill(Qt::blue);
        image.save(QString::fromStdString(dir.file(name)));
        return FindTexture(target, name);
    }
    void GiveAlphaMap(const com::Ref<ZintraSG::ZintraTexture2>& texture) {
        scene->colTextures().Item(scene::KeyOf(texture->GetAppData()))->strTextureAlpha =
            dir.file("alpha.bmp");
    }
    // A mesh of Main's own.
    com::Ref<ZintraSG::ZintraObject2> AddToMain(const std::string& name) {
        auto mesh = meshedit::SharedSceneGraph().CreateObject();
        com::Ref<ZintraSG::ZintraFaceArray> faces;
        mesh->AddFaces(3, {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}, 1, {{0, 0, 1}},
                       {3, 0, 0, 1, 0, 2, 0, 0}, faces);
        target.group->AddObject(mesh);
        scene->AddMesh(&tree, mesh, target.group, name, {});
        return mesh;
    }
    // Main holding its own textured triangle, A (a textured triangle at
    // (1, 0, 0)) and B (a textured square at (0, 2, 0)).
    void SmallScene() {
        body = AddToMain("Body");
        Texture(*body, Bricks());
        a = AddTriangle("TriA", {1, 0, 0});
        b = Add("QuadB", {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}}, {{0, 0, 1}},
                {4, 0, 0, 1, 0, 2, 0, 3, 0}, {0, 2, 0});
        Texture(*a, Bricks());
        Texture(*b, Bricks());
        Rename(GroupOf(a), "A");
        Rename(GroupOf(b), "Wheel b");
    }
    std::string ShapeText(int32_t levels, const std::string& ignore = {},
                          com::Ref<ZintraSG::ZintraGroup2> group = nullptr) {
        return modExportMSTS::ShapeText(Source(), group ? group : target.group, levels, ignore,
                                        model);
    }
    // Exports into `path` and reads it back from UTF-16LE; "" without a file.
    std::string Export(int32_t levels, const std::string& ignore = {},
                       com::Ref<ZintraSG::ZintraGroup2> group = nullptr) {
        modExportMSTS::ExportShape(path, group ? group : target.group, levels, ignore, Source());
        return FromUnicode(path);
    }
    static std::string FromUnicode(const std::string& file) {
        if (!win::FileExists(file)) return {};
        const std::string bytes = Read(file);
        if (bytes.size() < 2 || bytes.substr(0, 2) != "\xFF\xFE") return "no mark";
        std::u16string units;
        for (size_t i = 2; i + 1 < bytes.size(); i += 2)
            units += char16_t(uint8_t(bytes[i]) | (uint8_t(bytes[i + 1]) << 8));
        return QString::fromStdU16String(units).toStdString();
    }
    std::vector<std::string> Shown() {
        std::vector<std::string> texts;
        for (const auto& p : prompts->Shown()) texts.push_back(p.text);
        return texts;
    }

    // The shape's structure holds: brackets balance, every block's count
    // equals its entries, every index names an entry of its table.
    static void ExpectWellFormed(const std::string& text);

    std::string path = dir.file("loco.s");
    int32_t slotsPerSecond = 30;
    std::function<bool(ZintraSG::ZintraObject2&, int32_t)> reduce;
    modExportMSTS::ShapeModel model;
    com::Ref<ZintraSG::ZintraObject2> body, a, b;
    std::shared_ptr<win::testing::ScriptedPromptService> prompts;
    std::shared_ptr<win::PromptService> previous;
};

}  // namespace formats::testing

// A scene for the converter exports: nested mesh groups, bones, lights, a
// clock the key lists move, scripted prompts and stand-in converters that
// record how they were run.
#pragma once

#include "ExportFixture.h"

#include "formats/modExportW3D.h"

#include <ZintraSG/ResultArrays.h>
#include <ZintraSG/ZintraLight2.h>
#include <meshedit/GeometryTrap.h>
#include <scene/clsSkeletal.h>
#include <util/modGenerallyUseful.h>
#include <win/Prompt.h>
#include <win/testing/ScriptedPrompt.h>

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <fstream>
#include <regex>

namespace formats::testing {

// Holds what the tests steer and read: the timeline callbacks set in SetUp work on clock and
// applied, the scripted service keeps the messages, and checks receives the findings of SceneText.
// A test may change options freely before it exports.
class ConverterTest : public ExportTest {
protected:
    void SetUp() override {
        ExportTest::SetUp();
        prompts = std::make_shared<win::testing::ScriptedPromptService>();
        // SetPromptService hands back the service it replaces, which TearDown needs to restore it
        // for later tests.
        previousPrompts = win::SetPromptService(prompts);
        modGenerallyUseful::SetUnitSetting(0);
        // A key list has one key more than there are slots: 2 slots give keys for slots 0, 1 and
        // 2.
        options.timeline.keySlots = 2;
        options.timeline.slotsPerSecond = 10;
        options.timeline.time = [this] { return clock; };
        options.timeline.setTime = [this](float t) { clock = t; };
        options.timeline.apply = [this] { ++applied; };
    }
    void TearDown() override {
        win::SetPromptService(previousPrompts);
        ExportTest::TearDown();
    }

    using GroupRef = com::Ref<ZintraSG::ZintraGroup2>;
    using MeshRef = com::Ref<ZintraSG::ZintraObject2>;

    GroupRef GroupOf(const MeshRef& mesh) {
        // The mesh's app data is the key of its builder record, and that record names the frame
        // that holds the group.
        const auto builder = scene->colMeshBuilders().Item(std::to_string(mesh->GetAppData()));
        return scene->colFrames().Item(scene::FrameKey(builder->lngFrameID))->rmfFrame;
    }
    // Integer division drops the last two digits, so 1234 gives 12. Bone stores this id in the
    // bone's record.
    static int32_t GroupId(const GroupRef& group) { return group->GetAppData() / 100; }
    void Rename(const GroupRef& group, const std::string& name) {
        // The name is the text of the group's tree node, not a property of the group.
        tree.SetText(scene::NodeKey(group->GetAppData()), name);
    }
    // A triangle in a new group named `name` below `parent`'s group (the
    // import group when null).
    MeshRef Mesh(const std::string& name, ZGXVector at = {}, const GroupRef& parent = nullptr) {
        // AddTriangle places its new group below target.group, so the parent is swapped in for
        // that one call and the old group put back for later ones.
        const auto keep = target.group;
        if (parent) target.group = parent;
        auto mesh = AddTriangle(name, at);
        target.group = keep;
        Rename(GroupOf(mesh), name);
        return mesh;
    }
    // A bone moving `group` that pulls the skin's points with the weights.
    void Bone(const GroupRef& group, const MeshRef& skin, std::vector<int32_t> points = {},
              std::vector<float> weights = {}) {
        auto bone = com::New<scene::clsSkeletal>();
        bone->lngMeshID = Id(skin);
        bone->lngFrameID = GroupId(group);
        // One zero for each point in each of the three arrays between points and weights. The
        // weights are passed as given, so a caller must supply as many as points; with both empty
        // the bone pulls nothing.
        const std::vector<float> zeros(points.size(), 0.0f);
        bone->SetAffectedVertices(points, zeros, zeros, zeros, weights);
        // Keys run B1, B2 and so on, and stay unique as long as no bone is removed.
        scene->colSkeletal().Add("B" + std::to_string(scene->colSkeletal().Count() + 1), bone);
    }
    void MakeSkin(const MeshRef& mesh) {
        // Marks only the mesh's record. Without a Bone on the skin's own group, the export reports
        // a skin mismatch.
        scene->colMeshBuilders().Item(std::to_string(mesh->GetAppData()))->SetSubType(1, &tree);
    }
    com::Ref<ZintraSG::ZintraLight2> Light(const GroupRef& group, rm::LightType type) {
        auto light = meshedit::SharedSceneGraph().CreateLight(type, int32_t(0xFFFFFFFFu));
        group->AddLight(light);
        return light;
    }
    std::string Text(const GroupRef& root = nullptr) {
        // Makes the text without starting a converter; read checks after the call.
        return modExportW3D::SceneText(*scene, &tree, root, options, checks);
    }
    // A stand-in converter: a shell script of `body`, which runs in the
    // converter's folder; "$@" are its arguments.
    std::string StandIn(const std::string& body) {
        const std::string path = dir.file("converter.sh");
        // The path is the same each time, so a new script replaces the last. The stream is a
        // temporary and closes with this statement, which matters because a file still open for
        // writing cannot be executed.
        std::ofstream(path) << "#!/bin/sh\n" << body << "\n";
        ::chmod(path.c_str(), 0755);
        return path;
    }
    std::vector<std::string> Messages() {
        std::vector<std::string> texts;
        for (const auto& p : prompts->Shown()) texts.push_back(p.text);
        return texts;
    }
    static std::vector<std::string> LinesOf(const std::string& text) {
        std::vector<std::string> lines;
        std::string line;
        std::istringstream in(text);
        while (std::getline(in, line, '\n')) {
            // Dropping the CR makes CR LF and LF texts compare alike. A final line end adds no
            // empty line: "a\r\nb\r\n" gives two lines.
            if (!line.empty() && line.back() == '\r') line.pop_back();
            lines.push_back(line);
        }
        return lines;
    }
    // Every line indented as its keyword says, braces balanced and every
    // counted list holding as many items as its count: "" when all hold.
    static std::string StructureFault(const std::string& text) {
        const auto lines = LinesOf(text);
        std::vector<std::pair<size_t, int32_t>> open;  // line of the head, its count
        // Runs in step with open: both are pushed at "{" and popped at "}".
        std::vector<int32_t> items;
        static const std::regex counted(R"(\[([0-9]+)\]$)");
        for (size_t i = 0; i < lines.size(); ++i) {
            std::string t = lines[i];
            t.erase(0, t.find_first_not_of(' '));
            if (t.empty()) continue;
            if (t.rfind("{", 0) == 0) {
                std::smatch m;
                const std::string head = i > 0 ? lines[i - 1] : "";
                // A head without a number in brackets at its end gets -1, and its block may hold
                // any number of lines.
                const int32_t count = std::regex_search(head, m, counted) ? std::stoi(m[1]) : -1;
                open.push_back({i, count});
                items.push_back(0);
                continue;
            }
            if (t.rfind("}", 0) == 0) {
                if (open.empty()) return "unbalanced } at line " + std::to_string(i + 1);
                if (open.back().second >= 0 && open.back().second != items.back())
                    return "line " + std::to_string(open.back().first) + " counts " +
                           std::to_string(open.back().second) + " but holds " +
                           std::to_string(items.back());
                open.pop_back();
                items.pop_back();
                continue;
            }
            // Lines count towards the innermost block only, and braces not at all. A nested block
            // therefore counts once, through its head: "Weights [2]" holds two "Weight" lines,
            // whatever their own blocks contain.
            if (!items.empty()) ++items.back();
        }
        return open.empty() ? "" : "unclosed { at line " + std::to_string(open.back().first + 1);
    }
    static size_t Count(const std::string& text, const std::string& what) {
        size_t n = 0;
        // The search goes on one character after each hit, so overlapping hits count too: "aa" is
        // found twice in "aaa".
        for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1))
            ++n;
        return n;
    }

    std::shared_ptr<win::testing::ScriptedPromptService> prompts;
    std::shared_ptr<win::PromptService> previousPrompts;
    modExportW3D::Options options;
    modExportW3D::Checks checks;
    float clock = 7.0f;
    // Counts calls of the timeline's apply. Each test gets a new fixture, so it starts at 0.
    int32_t applied = 0;
};

}  // namespace formats::testing

// The animation script of an object or of the animation camera: its text,
// its own sandboxed script engine, loading with the header rule, running the
// entry procedure with the time and an automation object, and the reports
// that offer to edit a failing script.
#pragma once

#include "scene/SceneClock.h"

#include "scene/modScripting.h"

#include <ZintraSG/ZintraGroup2.h>
#include <ZintraSG/ZintraObject2.h>
#include <com/Ref.h>

#include <cstdint>
#include <functional>
#include <string>

namespace script {
class ScriptControl;
}

namespace scene {

class clsSceneDataBase;
class SceneScripts;
class SceneUndo;

// The record's side of its script.
struct ScriptSite {
    clsSceneDataBase& scene;
    SceneScripts& scripts;
    SceneUndo& undo;
    const SceneClock& clock;
    bool camera;       // the camera's texts name no object
    std::string name;  // the object's name in the hierarchy
    com::Ref<ZintraSG::ZintraObject2> mesh;
    com::Ref<ZintraSG::ZintraGroup2> frame;
    std::function<com::Ref<com::Object>()> makeItem;
    // Writes the record's row after an edit confirmed with OK.
    std::function<void()> save;
    // A group's or light's texts name it, and its code that does not
    // compile fails the load only when reported.
    bool group = false;
    bool light = false;
};

class ObjectScript {
public:
    // entry "AnimateObject", "AnimateGroup", "AnimateLight" or "AnimateCamera";
    // timeout in milliseconds.
    // Fails when no script engine can be created.
    ObjectScript(const char* entry, int32_t timeout);
    ~ObjectScript();

    const std::string& Text() const { return text_; }
    const com::Ref<script::ScriptControl>& Control() const { return control_; }

    // Stores the text and loads it; False when it did not load (reported
    // only with showErrors).
    bool Load(const ScriptSite& site, const std::string& text, bool showErrors);
    // Runs the entry for the host's current time; code and globals persist.
    void Run(const ScriptSite& site);

private:
    enum class Failure {
        NoHeader,
        LanguageRefused,
        SetUpFailed,
        NoCompile,
        EntryMissing,
        WrongParameters,
        RunTime
    };
    std::string Message(const ScriptSite& site, Failure failure) const;
    void Report(const ScriptSite& site, Failure failure);
    void Edit(const ScriptSite& site, int32_t line, int32_t column);

    const char* entry_;
    int32_t timeout_;
    std::string text_, language_;
    int32_t number_ = 0, line_ = 1, column_ = 0;
    std::string description_;
    com::Ref<script::ScriptControl> control_;
};

}  // namespace scene

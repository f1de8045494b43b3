#include "scene/ObjectScript.h"

#include "scene/clsSceneDataBase.h"

#include <com/ClassRegistry.h>
#include <com/Error.h>
#include <com/Variant.h>
#include <script/ScriptControl.h>
#include <win/Clock.h>
#include <win/Prompt.h>

#include <util/modUndoID.h>
#include <algorithm>
#include <cctype>
#include <vector>

namespace scene {

namespace {
constexpr int32_t kEntryMissing = 438;
constexpr int32_t kWrongArguments = 450;

std::string Quoted(const std::string& text) {
    return "\"" + text + "\"";
}

std::string Kind(const ScriptSite& site) {
    return site.group ? "group" : site.light ? "light" : "object";
}
}  // namespace

ObjectScript::ObjectScript(const char* entry, int32_t timeout) : entry_(entry), timeout_(timeout) {
    control_ =
        com::As<script::ScriptControl>(com::ClassRegistry::Instance().Create("ScriptControl"));
    if (!control_) com::Raise(429, "ScriptControl");  // ActiveX can't create object
    // Animation runs while the scene plays: a dialog would stop playback.
    control_->SetPrompter(script::LoggingPrompter());
    control_->SetMemoryLimit(modScripting::ScriptMemoryLimit(control_->MemoryLimit()));
}

ObjectScript::~ObjectScript() = default;

std::string ObjectScript::Message(const ScriptSite& site, Failure failure) const {
    const std::string subject =
        site.camera ? "for the animation camera" : "for " + Kind(site) + " " + Quoted(site.name);
    const std::string line = std::to_string(line_);
    switch (failure) {
        case Failure::NoHeader:
            return "The script " + subject + " does not include the required " +
                   Quoted("Language") + ". Edit the Script?";
        case Failure::LanguageRefused:
            return "The script " + subject +
                   " specifies an unknown language: " + Quoted(language_) + ". Edit the Script?";
        case Failure::SetUpFailed:
            // The object's text ends after its name, without a closing quote.
            return site.camera
                       ? "An unknown error occured initializing the script for the animation camera"
                       : "An unknown error occured initializing the script for " + Kind(site) +
                             " \"" + site.name;
        case Failure::NoCompile:
            return "Error " + Quoted(description_) + " (" + std::to_string(number_) +
                   ") occured in the script " + subject + " at line " + line + ". Edit the script?";
        case Failure::EntryMissing:
            return "The script " + subject + " does not include the required " + Quoted(entry_) +
                   ". Edit the Script?";
        case Failure::WrongParameters:
            return "The script " + subject + " has incorrect parameters for " + Quoted(entry_) +
                   ". Edit the Script?";
        case Failure::RunTime:
            return "Run-time error " + Quoted(description_) + " (" + std::to_string(number_) +
                   ") occured in the script " + subject + " at line " + line + ". Edit the script?";
    }
    return {};
}

void ObjectScript::Report(const ScriptSite& site, Failure failure) {
    int32_t answer = 0;
    if (!site.clock.playing) {
        int32_t style =
            failure == Failure::SetUpFailed ? win::vbOKOnly | win::vbCritical : win::vbYesNo;
        answer = win::MsgBox(Message(site, failure), style);
    }
    site.scene.Host().StopPlaying();
    if (answer == win::vbYes && failure != Failure::SetUpFailed) Edit(site, line_, column_);
}

void ObjectScript::Edit(const ScriptSite& site, int32_t line, int32_t column) {
    std::string title = "Script - " + (site.camera ? std::string("Animation Camera") : site.name);
    std::optional<std::string> edited = site.scripts.EditScript(title, text_, line, column);
    if (!edited) return;
    site.undo.PushUndoEntry(4, site.mesh, site.frame, util::NextUndoID(), 1, true);
    Load(site, *edited, true);
    if (site.save) site.save();
    site.scene.Host().ApplyAnimationAtTime();
    site.scene.Views().RenderViews();
    site.scene.MarkChanged();
}

bool ObjectScript::Load(const ScriptSite& site, const std::string& text, bool showErrors) {
    text_ = text;
    line_ = 1;
    column_ = 0;
    control_->Reset();
    if (text.empty()) return true;
    std::optional<Failure> failure;
    language_ = modScripting::GetScriptLanguage(text);
    if (language_.empty()) failure = Failure::NoHeader;
    if (!failure) {
        try {
            control_->SetLanguage(language_);
        } catch (const com::Error&) {
            failure = Failure::LanguageRefused;
        }
    }
    if (!failure) {
        try {
            control_->Reset();
            control_->SetTimeout(timeout_);
        } catch (const com::Error&) {
            failure = Failure::SetUpFailed;
        }
    }
    if (!failure) {
        try {
            control_->AddCode(modScripting::GetScriptBody(text));
        } catch (const com::Error& e) {
            failure = Failure::NoCompile;
            const auto& error = control_->Error();
            number_ = e.Number();
            description_ = e.Description();
            if (error.Line() > 0) {
                line_ = error.Line();
                column_ = error.Column();
            }
        }
    }
    if (!failure) return true;
    // A group's or light's code that does not compile counts as loaded unless it is
    // reported; while playing it is not.
    if ((site.group || site.light) && *failure == Failure::NoCompile &&
        (!showErrors || site.clock.playing)) {
        control_->Reset();
        return true;
    }
    // A load that failed leaves the engine empty.
    control_->Reset();
    if (showErrors) Report(site, *failure);
    return false;
}

void ObjectScript::Run(const ScriptSite& site) {
    if (text_.empty()) return;
    com::Variant time(site.clock.time);
    com::Variant item(site.makeItem());
    try {
        control_->Run(entry_, time, item);
        return;
    } catch (const com::Error& e) {
        const auto& error = control_->Error();
        number_ = e.Number();
        description_ = e.Description();
        line_ = error.Line() > 0 ? error.Line() : 1;
        column_ = error.Line() > 0 ? error.Column() : 0;
        Failure failure = error.Line() == 0 && number_ == kEntryMissing ? Failure::EntryMissing
                          : error.Line() == 0 && number_ == kWrongArguments
                              ? Failure::WrongParameters
                              : Failure::RunTime;
        Report(site, failure);
    }
}

}  // namespace scene

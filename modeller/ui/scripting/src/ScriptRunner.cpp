/*
 * Runs a script's Main in a script control and, when a step fails, offers the editor and tries
 * again with the corrected text. Each pass of the loop takes language and body from the text, sets
 * up the control, adds the code and calls Main. A pass ends either with stop set, which leaves the
 * loop, or with a question for the user, whose "yes" opens the editor. One control and one
 * application object serve all the passes, so the control is cleared and reset before code is
 * added again.
 */
#include "scripting/ScriptRunner.h"

#include <Zintra6/AutomationHost.h>
#include <com/ClassRegistry.h>
#include <com/Error.h>
#include <com/Variant.h>
#include <scene/modScripting.h>
#include <script/ScriptControl.h>
#include <util/modFile.h>
#include <win/Prompt.h>

namespace scripting {

namespace {

constexpr int32_t kNoMember = 438;
constexpr int32_t kWrongArguments = 450;

std::string Quoted(const std::string& s) {
    return "\"" + s + "\"";
}

std::string ErrorQuestion(const char* word, const script::ScriptError& e, int32_t line) {
    return std::string(word) + " " + Quoted(e.Description()) + " (" + std::to_string(e.Number()) +
           ") occured in the script at line " + std::to_string(line) + ". Edit the script?";
}

}  // namespace

// Errors in the script itself become questions inside the loop, while a file that cannot be read
// raises to the caller before any control is made.
void RunScript(ScriptHost& host, const std::string& name, const std::string& path) {
    if (host.AlternateSelectionMode() != 0) {
        win::MsgBox("Scripts cannot be used on alt-selected hierarchies.", win::vbInformation);
        host.CleanUp();
        return;
    }
    std::string text = modScripting::ReadScriptFile(path);
    if (text.empty()) {
        host.CleanUp();
        return;
    }
    auto control =
        com::As<script::ScriptControl>(com::ClassRegistry::Instance().Create("ScriptControl"));
    if (!control) com::Raise(com::err::CannotCreateObject, "ScriptControl");
    // The user started the run: MsgBox and InputBox ask the user.
    control->SetPrompter(script::PromptServicePrompter());
    control->SetMemoryLimit(modScripting::ScriptMemoryLimit(control->MemoryLimit()));
    if (host.InAnimationMode()) {
        if (win::MsgBox("Switch to Modelling Mode and Continue?", win::vbYesNo) != win::vbYes)
            return;
        host.SwitchToModelling();
    }
    // Made after any switch to modelling, and handed to Main on each pass.
    com::Variant application(host.NewApplication());
    int32_t line = 1, column = 0;
    bool stop = false;
    auto takePosition = [&] {
        line = control->Error().Line() == 0 ? 1 : control->Error().Line();
        column = control->Error().Column();
    };
    while (!stop) {
        std::string question;
        std::string language, body;
        bool headerOk = true;
        try {
            language = modScripting::GetScriptLanguage(text);
            body = modScripting::GetScriptBody(text);
        } catch (const com::Error&) {
            // A header that cannot be read leads to the same question as one that names no
            // language.
            headerOk = false;
        }
        if (!headerOk || language.empty()) {
            question = "The script does not include the required \"Language\". Edit the Script?";
        } else if (!com::ResumeNext([&] { control->SetLanguage(language); }).has_value()) {
            // ResumeNext hands back the error it caught, so has_value() means that one of these
            // calls failed. No edit of the script is offered for that, and the run ends.
            if (com::ResumeNext([&] {
                    control->Error().Clear();
                    control->Reset();
                    control->SetTimeout(kRunTimeout);
                }).has_value()) {
                win::MsgBox("An unknown error occured initializing the script", win::vbCritical);
                stop = true;
            } else if (com::ResumeNext([&] { control->AddCode(body); }).has_value()) {
                takePosition();
                question = ErrorQuestion("Error", control->Error(), line);
            } else {
                host.SetBusy(true);
                // A failure to clear the undo stacks does not keep the script from running.
                com::ResumeNext([&] { host.ClearUndoStacks(); });
                std::optional<com::Error> failed;
                {
                    // The inner block ends userRun as soon as Main returns, before any message or
                    // the editor is shown.
                    Zintra6::UserRun userRun;
                    failed = com::ResumeNext([&] { control->Run("Main", application); });
                }
                if (failed) {
                    const auto& e = control->Error();
                    if (e.Number() == kNoMember && e.Line() == 0) {
                        question =
                            "The script does not include the required \"Main\". Edit the Script?";
                    } else if (e.Number() == kWrongArguments && e.Line() == 0) {
                        question =
                            "The script has incorrect parameters for \"Main\". Edit the Script?";
                    } else {
                        takePosition();
                        question = ErrorQuestion("Run-time error", e, line);
                    }
                } else {
                    stop = true;
                }
                // Done whether Main failed or not, and before the question is asked. Both calls
                // are wrapped so that a failure here does not hide the script's own result.
                com::ResumeNext([&] { host.SetBusy(false); });
                com::ResumeNext([&] { host.RenderViews(); });
            }
        } else {
            question = "The script specifies an unknown language: " + Quoted(language) +
                       ". Edit the Script?";
        }
        if (stop) break;
        if (question.empty()) break;
        if (win::MsgBox(question, win::vbYesNo) != win::vbYes) break;
        // Stays empty both when the user cancels and when the editor raises an error, and either
        // ends the loop.
        std::optional<std::string> edited;
        com::ResumeNext([&] { edited = host.EditScript(name, text, line, column); });
        if (!edited) break;
        text = *edited;
        // A correction that cannot be saved still runs, and the user is told.
        // A shipped script is only read: the user's copy takes the correction
        // and stands in for it from then on.
        if (auto e = com::ResumeNext(
                [&] { modScripting::WriteScriptFile(modFile::FileToWrite(path), text); }))
            win::MsgBox("Unable to save script. " + e->Description(), win::vbExclamation);
    }
    com::ResumeNext([&] { host.CleanUp(); });
}

}  // namespace scripting

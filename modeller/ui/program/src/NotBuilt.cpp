#include "program/NotBuilt.h"

#include <com/Error.h>

#include <algorithm>

namespace program {

namespace {

std::vector<std::string>& Notes() {
    static std::vector<std::string> notes;
    return notes;
}

}  // namespace

const std::vector<NotBuiltMember>& NotBuiltMembers() {
    static const std::vector<NotBuiltMember> members = {
        // ---- the scene's host: the time slider, the script editor ----
        {"SceneHost::EditScript",
         "\"Component Script\" and \"Group Script\" open no editor until the script editor exists"},
        // ---- the layer store's host: builders, skins ----
        {"LayerHost::HasBuilder", "until the builder windows and the skin dialog exist"},
        {"LayerHost::CreateObjectBuilderFile",
         "until the builder windows and the skin dialog exist"},
        {"LayerHost::RunBuilder", "until the builder windows and the skin dialog exist"},
        {"LayerHost::AttachSkin", "a bone's skin attachment does nothing"},
        // ---- the edit views ----
        {"ViewsShell::ShowPopUpMenu", "a right press in the hierarchy panel opens no menu"},
        {"ViewEventsHost::TimelineActiveStateChange", "the timeline is not wired up"},
        // ---- the animation transport and timeline, lights and bones ----
        {"ModeHooks::UpdateKeyFrameButtons", "the timeline is not wired up"},
        {"ModeHooks::ShowActiveFramePath",
         "the key-frame buttons, the active group's path and the timeline are not touched"},
        {"ModeHooks::ReloadTimelineKeyFrames", "the timeline is not shown"},
        {"ModeHooks::DeformSkin",
         "finding the skin points a bone moves and deforming a skin are not built either"},
        {"ModeHooks::CalculateAffectedVertices",
         "finding the skin points a bone moves and deforming a skin are not built either"},
        {"ModeHooks::ShowBoneRangeDialog", "the bone range dialog is not built and answers Cancel"},
    };
    return members;
}

void NotBuiltYet(std::string_view member) {
    const auto& members = NotBuiltMembers();
    const bool listed = std::any_of(members.begin(), members.end(),
                                    [&](const NotBuiltMember& m) { return member == m.member; });
    if (!listed)
        com::Raise(com::err::ObjectDoesNotSupport, "NotBuiltYet",
                   std::string(member) + " is answered as not built but not listed");
    // Once per member: a note is what was reached, not how often.
    std::string note = std::string(member) + " is not built yet";
    auto& notes = Notes();
    if (std::find(notes.begin(), notes.end(), note) == notes.end())
        notes.push_back(std::move(note));
}

const std::vector<std::string>& NotBuiltNotes() {
    return Notes();
}

void ClearNotBuiltNotes() {
    Notes().clear();
}

}  // namespace program

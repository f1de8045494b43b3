// What the program asks an outside plug-in's object as it lists it (its
// name and its author), for the checker to ask the same in its trial: a
// plug-in whose answers harm the process it runs in (a hard limit lowered)
// is found there and left out before the program makes an object of it.
// Headers only: the checker loads this with nothing of the program.
#include <Zintra6/Plugin.h>

extern "C" __attribute__((visibility("default"))) void zintra_trial_questions(com::Object* object) {
    auto* plugin = dynamic_cast<Zintra6::Plugin*>(object);
    if (!plugin) return;
    try {
        (void)plugin->GetName();
    } catch (...) {
    }
    try {
        (void)plugin->GetAuthor();
    } catch (...) {
    }
}

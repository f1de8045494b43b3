// An outside plug-in for the options list: PLUGIN_NAME is its file and class
// name, PLUGIN_TITLE what GetName answers.
#include <Zintra6/Plugin.h>

#include <com/ClassRegistry.h>

namespace {

class Outside : public Zintra6::Plugin {
public:
    std::string GetName() override { return PLUGIN_TITLE; }
    std::string GetAuthor() override { return PLUGIN_NAME " author"; }
};

}  // namespace

ZINTRA_PLUGIN();
extern "C" void zintra_register_classes(com::ClassRegistry& registry) {
    registry.Register(Zintra6::PluginProgIdOf(PLUGIN_NAME),
                      [] { return com::Ref<com::Object>(new Outside); });
}

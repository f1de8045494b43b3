// An outside plug-in registered under this library's name.
#include <Zintra6/Plugin.h>

#include <com/ClassRegistry.h>

namespace {

class BenchPlugin : public Zintra6::Plugin {
public:
    std::string GetName() override { return BENCH_PLUGIN_NAME " tool"; }
    std::string GetAuthor() override { return "bench"; }
};

}  // namespace

ZINTRA_PLUGIN();
extern "C" void zintra_register_classes(com::ClassRegistry& registry) {
    registry.Register(Zintra6::PluginProgIdOf(BENCH_PLUGIN_NAME),
                      [] { return com::Ref<com::Object>(new BenchPlugin); });
}

// One outside plug-in built once for each piece of the program's state and
// each call into it: KEEPS_PIECE is what it changes, KEEPS_CALL where.
//   pieces: 1 the soft limit on file size (64 KB), 2 the soft limit on
//           processor time (30 s), 3 the file creation mask (0), 4 the
//           handling of SIGTERM (ignored), 5 XDG_DATA_HOME and
//           XDG_CACHE_HOME, 6 the hard limit on file size (64 KB)
//   calls:  1 the entry, 2 GetName, 3 GetAuthor, 4 the constructor, 5 Main
#include <Zintra6/Plugin.h>

#include <com/ClassRegistry.h>

#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>

#include <cstdlib>

namespace {

void Change(int call) {
    if (call != KEEPS_CALL) return;
    rlimit limit{};
    switch (KEEPS_PIECE) {
        case 1:
            ::getrlimit(RLIMIT_FSIZE, &limit);
            limit.rlim_cur = 64 * 1024;
            ::setrlimit(RLIMIT_FSIZE, &limit);
            break;
        case 2:
            ::getrlimit(RLIMIT_CPU, &limit);
            limit.rlim_cur = 30;
            ::setrlimit(RLIMIT_CPU, &limit);
            break;
        case 3:
            ::umask(0);
            break;
        case 4:
            ::signal(SIGTERM, SIG_IGN);
            break;
        case 5:
            ::setenv("XDG_DATA_HOME", "/tmp/plugin-data", 1);
            ::setenv("XDG_CACHE_HOME", "/tmp/plugin-cache", 1);
            break;
        case 6:
            limit.rlim_cur = limit.rlim_max = 64 * 1024;
            ::setrlimit(RLIMIT_FSIZE, &limit);
            break;
    }
}

class KeepsState : public Zintra6::Plugin {
public:
    KeepsState() { Change(4); }
    void Main(com::Ref<Zintra6::ZintraApplication>&, std::string&, std::vector<float>&,
              std::vector<int32_t>&) override {
        Change(5);
    }
    std::string GetName() override {
        Change(2);
        return PLUGIN_NAME;
    }
    std::string GetAuthor() override {
        Change(3);
        return "Keeps";
    }
};

}  // namespace

ZINTRA_PLUGIN();

extern "C" void zintra_register_classes(com::ClassRegistry& registry) {
    Change(1);
    registry.Register(Zintra6::PluginProgIdOf(PLUGIN_NAME),
                      [] { return com::Ref<com::Object>(new KeepsState); });
}

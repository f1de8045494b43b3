// Start-up time of the modeller as a user starts it: the program itself
// (bin/zintra) on an X server with a window manager, from the start of its
// process to its main window shown (viewable and drawn), beside the CPU time all its
// threads used by then. A cold run gets fresh settings with the system
// validation recorded and the tip of the day off (a user's profile after the
// first start, so no first-run dialogs), so every plug-in library is tried
// in a child before it is loaded; a warm run's settings hold besides the
// verdicts on those libraries that an earlier start kept. The user's data and
// cache folders are kept from a warm-up run that is not counted (the desktop
// registration, the kept new documents), as on a user's second start.
// Without DISPLAY the bench starts an Xvfb of its own and openbox on it.
//
//   shell_startup_bench [--hanging | --many-hanging] [RUNS] [PEER]
//
// PEER is another build's program (its bin/zintra): its runs alternate with
// ours, under the same conditions. With --hanging each program runs from a
// copy of its folder whose Plugins folder holds besides its own five
// libraries that do not finish loading (a loop, a 30 s sleep, SIGSTOP, a
// helper that holds what it inherited for 12 s, exit(0)); a warm run then has
// the verdicts of two earlier starts. With --many-hanging the copy holds 48
// libraries that sleep for 30 s as they load, and the runs are a cold start,
// a second start with the verdicts of one earlier start and a third with
// those of two.
#include <bench/RunStats.h>
#include <com/testing/TempDir.h>
#include <util/AppSettings.h>
#include <win/Settings.h>

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

extern char** environ;

namespace {

// The main window's title begins so; the splash before it is "Zintra".
constexpr const char* kMainTitle = "Zintra - ";

double Now() {
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return double(ts.tv_sec) + double(ts.tv_nsec) * 1e-9;
}

// CPU seconds every thread of a running process has used.
double ProcessCpu(pid_t pid) {
    double sum = 0;
    const std::string tasks = "/proc/" + std::to_string(pid) + "/task";
    if (DIR* dir = opendir(tasks.c_str())) {
        while (dirent* e = readdir(dir)) {
            if (e->d_name[0] == '.') continue;
            std::ifstream in(tasks + "/" + e->d_name + "/schedstat");
            double ns = 0;
            if (in >> ns) sum += ns * 1e-9;
        }
        closedir(dir);
    }
    return sum;
}

pid_t Spawn(const std::vector<std::string>& argv, const std::vector<std::string>& env) {
    std::vector<char*> args, envp;
    for (const auto& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    for (const auto& e : env) envp.push_back(const_cast<char*>(e.c_str()));
    envp.push_back(nullptr);
    posix_spawn_file_actions_t quiet;
    posix_spawn_file_actions_init(&quiet);
    posix_spawn_file_actions_addopen(&quiet, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&quiet, 2, "/dev/null", O_WRONLY, 0);
    pid_t pid = -1;
    if (posix_spawnp(&pid, args[0], &quiet, nullptr, args.data(), envp.data()) != 0) pid = -1;
    posix_spawn_file_actions_destroy(&quiet);
    return pid;
}

void End(pid_t pid) {
    if (pid <= 0) return;
    kill(pid, SIGTERM);
    int status = 0;
    waitpid(pid, &status, 0);
}

// The environment with some variables replaced.
std::vector<std::string> Environment(const std::vector<std::pair<std::string, std::string>>& set) {
    std::vector<std::string> env;
    for (char** e = environ; *e; ++e) {
        const std::string entry = *e;
        const std::string name = entry.substr(0, entry.find('='));
        if (std::none_of(set.begin(), set.end(), [&](const auto& kv) { return kv.first == name; }))
            env.push_back(entry);
    }
    for (const auto& [name, value] : set) env.push_back(name + "=" + value);
    return env;
}

class XServer {
public:
    // The display of DISPLAY, or an Xvfb and openbox of our own.
    bool Open() {
        const char* given = std::getenv("DISPLAY");
        if (given && *given) {
            name_ = given;
        } else {
            for (int n = 90; n < 200 && name_.empty(); ++n) {
                const std::string lock = "/tmp/.X" + std::to_string(n) + "-lock";
                const std::string socket = "/tmp/.X11-unix/X" + std::to_string(n);
                if (access(lock.c_str(), F_OK) == 0 || access(socket.c_str(), F_OK) == 0) continue;
                name_ = ":" + std::to_string(n);
            }
            server_ = Spawn({"Xvfb", name_, "-screen", "0", "1600x1000x24", "-nolisten", "tcp"},
                            Environment({}));
            if (server_ < 0) return false;
        }
        for (double until = Now() + 10; !display_ && Now() < until; usleep(10000))
            display_ = XOpenDisplay(name_.c_str());
        if (!display_) return false;
        // A window may go between listing and reading it (the splash does).
        XSetErrorHandler([](Display*, XErrorEvent*) { return 0; });
        clients_ = XInternAtom(display_, "_NET_CLIENT_LIST", False);
        pidAtom_ = XInternAtom(display_, "_NET_WM_PID", False);
        nameAtom_ = XInternAtom(display_, "_NET_WM_NAME", False);
        utf8_ = XInternAtom(display_, "UTF8_STRING", False);
        const Atom check = XInternAtom(display_, "_NET_SUPPORTING_WM_CHECK", False);
        if (!Property(DefaultRootWindow(display_), check, XA_WINDOW).empty()) return true;
        manager_ = Spawn({"openbox"}, Environment({{"DISPLAY", name_}}));
        for (double until = Now() + 10; Now() < until; usleep(10000))
            if (!Property(DefaultRootWindow(display_), check, XA_WINDOW).empty()) return true;
        return false;
    }
    ~XServer() {
        if (display_) XCloseDisplay(display_);
        End(manager_);
        End(server_);
    }
    const std::string& Name() const { return name_; }

    // Whether a top-level window of the process whose title begins with
    // `title` is viewable and painted: a window is mapped before the
    // program's event loop draws it, and until then it shows one colour.
    bool Shown(pid_t pid, const char* title) {
        if (shown_ && Painted(shown_)) return true;
        if (shown_) return false;
        for (unsigned long w : Property(DefaultRootWindow(display_), clients_, XA_WINDOW)) {
            const auto owner = Property(w, pidAtom_, XA_CARDINAL);
            if (owner.empty() || pid_t(owner[0]) != pid) continue;
            if (Title(w).rfind(title, 0) != 0) continue;
            XWindowAttributes a{};
            if (XGetWindowAttributes(display_, w, &a) && a.map_state == IsViewable) {
                shown_ = w;
                return Painted(w);
            }
        }
        return false;
    }
    void Forget() { shown_ = 0; }

private:
    // More than one colour along the window's top (its menu bar).
    bool Painted(Window w) {
        XWindowAttributes a{};
        if (!XGetWindowAttributes(display_, w, &a) || a.map_state != IsViewable) return false;
        XImage* image =
            XGetImage(display_, w, 0, 0, a.width, std::min(a.height, 40), AllPlanes, ZPixmap);
        if (!image) return false;
        bool varied = false;
        const unsigned long first = XGetPixel(image, 0, 0);
        for (int y = 0; y < image->height && !varied; ++y)
            for (int x = 0; x < image->width && !varied; ++x)
                varied = XGetPixel(image, x, y) != first;
        XDestroyImage(image);
        return varied;
    }
    // A property of 32-bit items (windows, cardinals).
    std::vector<unsigned long> Property(Window w, Atom name, Atom type) {
        Atom got = 0;
        int format = 0;
        unsigned long count = 0, after = 0;
        unsigned char* data = nullptr;
        std::vector<unsigned long> out;
        if (XGetWindowProperty(display_, w, name, 0, 4096, False, type, &got, &format, &count,
                               &after, &data) == Success &&
            data && format == 32) {
            auto* items = reinterpret_cast<unsigned long*>(data);
            out.assign(items, items + count);
        }
        if (data) XFree(data);
        return out;
    }
    std::string Title(Window w) {
        Atom got = 0;
        int format = 0;
        unsigned long count = 0, after = 0;
        unsigned char* data = nullptr;
        std::string title;
        if (XGetWindowProperty(display_, w, nameAtom_, 0, 1024, False, utf8_, &got, &format, &count,
                               &after, &data) == Success &&
            data && format == 8)
            title.assign(reinterpret_cast<char*>(data), count);
        if (data) XFree(data);
        return title;
    }

    std::string name_;
    Display* display_ = nullptr;
    pid_t server_ = -1, manager_ = -1;
    Atom clients_ = 0, pidAtom_ = 0, nameAtom_ = 0, utf8_ = 0;
    Window shown_ = 0;
};

// A desktop's page opener that shows nothing: the first start registers the
// file types and opens the welcome page, and without an opener the program
// stops at a message box before its window.
class QuietOpener {
public:
    QuietOpener() {
        const std::string script = dir_.file("xdg-open");
        std::ofstream(script) << "#!/bin/sh\nexit 0\n";
        chmod(script.c_str(), 0755);
    }
    std::string Path() const {
        const char* path = std::getenv("PATH");
        return dir_.path().string() + ":" + (path ? path : "/usr/bin:/bin");
    }

private:
    com::testing::TempDir dir_{"zintra-startup-opener"};
};

// The settings section of the verdicts on plug-in libraries.
constexpr const char* kVerdicts = "PlugInChecks";

using Verdicts = std::vector<std::pair<std::string, std::string>>;

// A build's program with its own data and cache folders, and the verdicts
// its last start kept.
struct Side {
    std::string name, program;
    com::testing::TempDir data{"zintra-startup-data"}, cache{"zintra-startup-cache"};
    Verdicts verdicts;
    // With --many-hanging: what one earlier start kept, and two.
    Verdicts afterOne, afterTwo;
};

// A copy of the folder of `program` whose Plugins folder holds the hanging
// libraries beside the folder's own; the copied program.
std::string FolderWithHangingPlugIns(const std::string& program, const std::string& to, bool many) {
    namespace fs = std::filesystem;
    const fs::path from = fs::path(program).parent_path();
    fs::create_directories(fs::path(to) / "Plugins");
    for (const auto& entry : fs::directory_iterator(from)) {
        const std::string name = entry.path().filename().string();
        if (name == "zintra")
            fs::copy_file(entry.path(), fs::path(to) / name);
        else if (name == "Plugins")
            for (const auto& plugin : fs::directory_iterator(entry.path()))
                fs::create_symlink(plugin.path(), fs::path(to) / name / plugin.path().filename());
        else
            fs::create_symlink(entry.path(), fs::path(to) / name);
    }
    const fs::path hostile(ZCOM_HOSTILE_DIR);
    if (many)
        for (int i = 0; i < 48; ++i)
            fs::copy_file(hostile / "hostile_sleeps.so",
                          fs::path(to) / "Plugins" / ("Hanging_" + std::to_string(i) + ".so"));
    else
        for (const char* kind : {"loops", "sleeps", "stops", "fork_brief", "exits"})
            fs::copy_file(hostile / ("hostile_" + std::string(kind) + ".so"),
                          fs::path(to) / "Plugins" / (std::string("Hanging_") + kind + ".so"));
    return (fs::path(to) / "zintra").string();
}

// A start with the verdicts `kept` (none for a cold one); the verdicts it
// kept in turn go to `learnt`.
benchstats::Sample Start(XServer& x, Side& side, const Verdicts* kept, Verdicts* learnt) {
    static const QuietOpener opener;
    com::testing::TempDir dir("zintra-startup");
    win::SetSettingsRoot(dir.file("config"));
    if (kept)
        for (const auto& [key, value] : *kept)
            win::SaveSetting(util::kSettingsApp, kVerdicts, key, value);
    win::SaveSetting(util::kSettingsApp, util::kSectionApplication, "601ValidSystem", "1");
    win::SaveSetting(util::kSettingsApp, util::kSectionApplication, "TipOfTheDay", "0");
    const auto env = Environment({{"DISPLAY", x.Name()},
                                  {"QT_QPA_PLATFORM", "xcb"},
                                  {"PATH", opener.Path()},
                                  {"ZINTRA_CONFIG_DIR", dir.file("config")},
                                  {"XDG_CACHE_HOME", side.cache.path().string()},
                                  {"XDG_DATA_HOME", side.data.path().string()}});
    benchstats::Sample s;
    x.Forget();
    const double start = Now();
    const pid_t pid = Spawn({side.program}, env);
    if (pid < 0) return s;
    for (const double until = start + 120; Now() < until; usleep(1000)) {
        if (x.Shown(pid, kMainTitle)) {
            s.wall = Now() - start;
            s.cpu = ProcessCpu(pid);
            s.ok = true;
            break;
        }
        int status = 0;
        if (waitpid(pid, &status, WNOHANG) == pid) {
            std::fprintf(stderr, "%s ended before its window showed\n", side.program.c_str());
            return s;
        }
    }
    End(pid);
    // An ended start leaves its working copy, which the next would offer for
    // recovery: each run starts as a user's who declined it.
    namespace fs = std::filesystem;
    std::error_code ec;
    std::vector<fs::path> copies;
    for (const auto& entry : fs::recursive_directory_iterator(side.cache.path(), ec))
        if (entry.path().filename().string().rfind("~RecoverZTR", 0) == 0)
            copies.push_back(entry.path());
    for (const fs::path& copy : copies) fs::remove(copy, ec);
    win::SetSettingsRoot(dir.file("config"));
    if (learnt) *learnt = win::GetAllSettings(util::kSettingsApp, kVerdicts);
    return s;
}

// A warm run keeps what it learnt for the next, as a user's start does.
benchstats::Sample Run(XServer& x, Side& side, bool warm) {
    return warm ? Start(x, side, &side.verdicts, &side.verdicts) : Start(x, side, nullptr, nullptr);
}

}  // namespace

int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    const bool many = !args.empty() && args[0] == "--many-hanging";
    const bool hanging = many || (!args.empty() && args[0] == "--hanging");
    if (hanging) args.erase(args.begin());
    const int runs = std::max(5, !args.empty() ? std::atoi(args[0].c_str()) : 10);
    std::vector<std::unique_ptr<Side>> sides;
    sides.push_back(std::make_unique<Side>());
    sides.back()->name = "ours";
    sides.back()->program = std::string(ZINTRA_BIN_DIR) + "/zintra";
    if (args.size() > 1) {
        sides.push_back(std::make_unique<Side>());
        sides.back()->name = "peer";
        sides.back()->program = args[1];
    }
    com::testing::TempDir folders("zintra-startup-folders");
    if (hanging)
        for (auto& side : sides)
            side->program = FolderWithHangingPlugIns(side->program, folders.file(side->name), many);
    XServer x;
    if (!x.Open()) {
        std::fprintf(stderr, "no X server with a window manager\n");
        return 1;
    }
    benchstats::PrintLoad();
    // Warm-up: registration, kept files, file caches, and the warm runs'
    // settings (a library that hung once is tried again at the next start).
    for (auto& side : sides)
        if (many) {
            if (!Start(x, *side, nullptr, &side->afterOne).ok ||
                !Start(x, *side, &side->afterOne, &side->afterTwo).ok)
                return 1;
        } else {
            for (int start = 0; start < (hanging ? 2 : 1); ++start)
                if (!Run(x, *side, true).ok) return 1;
        }
    // The kinds of start, each for every side in turn.
    std::vector<std::function<benchstats::Sample()>> cases;
    std::vector<const char*> kinds;
    if (many) {
        kinds = {"cold", "second", "third"};
        for (int kind = 0; kind < 3; ++kind)
            for (auto& side : sides)
                cases.push_back([&x, &side, kind] {
                    const Verdicts* kept[] = {nullptr, &side->afterOne, &side->afterTwo};
                    return Start(x, *side, kept[kind], nullptr);
                });
    } else {
        kinds = {"cold", "warm"};
        for (bool warm : {false, true})
            for (auto& side : sides)
                cases.push_back([&x, &side, warm] { return Run(x, *side, warm); });
    }
    const std::vector<benchstats::Runs> results = benchstats::Alternate(runs, cases);
    std::printf("start to the main window shown on %s, %d runs each%s\n", x.Name().c_str(), runs,
                many      ? ", 48 hanging plug-ins beside the program's"
                : hanging ? ", five hanging plug-ins beside the program's"
                          : "");
    for (size_t i = 0; i < cases.size(); ++i) {
        const Side& side = *sides[i % sides.size()];
        const char* kind = kinds[i / sides.size()];
        if (!results[i].Ok()) {
            std::fprintf(stderr, "%d %s runs of %s failed\n", results[i].failed, kind,
                         side.program.c_str());
            return 1;
        }
        std::printf("  %-5s %-6s %s ms\n", side.name.c_str(), kind,
                    benchstats::WallCpu(results[i], 1, 1000).c_str());
    }
    if (sides.size() > 1)
        for (size_t i = 0; i < cases.size(); i += 2)
            std::printf("  ours / peer %s (wall medians): %.2f\n", kinds[i / 2],
                        results[i].Wall().median / results[i + 1].Wall().median);
    benchstats::PrintLoad();
    return 0;
}

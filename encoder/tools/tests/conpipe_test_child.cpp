// Child of the launcher's tests: prints its arguments one a line, then
// pieces of growing size alternately to standard output and standard error.
// A first argument "exit=N" ends it with status N, "signal=N" by that signal.
#include <signal.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>

int main(int argc, char** argv) {
    std::string text;
    for (int i = 1; i < argc; ++i) text += std::string("[") + argv[i] + "]\n";
    ::write(1, text.data(), text.size());
    for (int i = 0; i < 40; ++i) {
        const std::string piece =
            std::to_string(i) + ":" + std::string(size_t(i * 37 % 700), 'x') + "\n";
        ::write(i % 2 ? 2 : 1, piece.data(), piece.size());
    }
    if (argc > 1 && std::string(argv[1]).rfind("exit=", 0) == 0) return std::atoi(argv[1] + 5);
    if (argc > 1 && std::string(argv[1]).rfind("signal=", 0) == 0) {
        ::signal(std::atoi(argv[1] + 7), SIG_DFL);
        ::raise(std::atoi(argv[1] + 7));
    }
    return 0;
}

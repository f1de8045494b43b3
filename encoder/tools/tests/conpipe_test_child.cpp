// Child of the launcher's tests: prints its arguments one a line, then
// pieces of growing size alternately to standard output and standard error.
#include <unistd.h>

#include <cstdio>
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
    return 0;
}

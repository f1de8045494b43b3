/*
 * Starts child processes in two ways: run_program forks and executes an argument list directly so
 * that it can be timed, while command_output goes through the shell and collects text, which
 * psnr_y searches for its figure.
 */
#include "process_tools.h"

#include <cstdio>
#include <cstdlib>

#include <sys/wait.h>
#include <unistd.h>

benchstats::Sample run_program(const std::vector<std::string>& args) {
    std::vector<char*> argv;
    for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    std::fflush(nullptr);  // or the child writes what this process still buffers
    return benchstats::Measure([&] {
        const pid_t pid = fork();
        if (pid == 0) {
            std::freopen("/dev/null", "w", stdout);
            std::freopen("/dev/null", "w", stderr);
            execvp(argv[0], argv.data());
            // Reached only when execvp fails; status 127 makes the parent count a program that
            // cannot be started as a failed run.
            _exit(127);
        }
        int status = 0;
        return pid > 0 && waitpid(pid, &status, 0) == pid && WIFEXITED(status) &&
               WEXITSTATUS(status) == 0;
    });
}

std::string command_output(const std::string& command) {
    std::string out;
    if (FILE* p = popen(command.c_str(), "r")) {
        char buf[4096];
        size_t n;
        while ((n = std::fread(buf, 1, sizeof buf, p)) > 0) out.append(buf, n);
        pclose(p);
    }
    return out;
}

double psnr_y(const std::string& stream, const std::string& reference) {
    const std::string out = command_output(
        "ffmpeg -nostdin -hide_banner -i '" + stream + "' " + reference +
        " -lavfi '[0:v]settb=1/25,setpts=N[a];[1:v]settb=1/25,setpts=N[b];[a][b]psnr' "
        "-f null - 2>&1");
    // The last match is the one used; the number starts 7 characters on, so "PSNR y:38.52" gives
    // 38.52.
    const size_t at = out.rfind("PSNR y:");
    return at == std::string::npos ? 0.0 : std::atof(out.c_str() + at + 7);
}

/* Libraries that pass their trial and change the process that loads them,
   one way per build (CHANGES_*), as a plug-in author may write one. Each
   carries the hosts' ABI numbers and an entry point that registers nothing,
   so that a host loads it, runs its code and refuses it.
     forks_exits  its entry forks a child that cannot run the program it
                  names and calls exit(127), the usual C way, and waits for it.
     ctor_forks   its constructor forks a child that calls exit(0) and waits.
     forks_lives  its entry forks a child that outlives it, when HOSTILE_LIVES
                  names a file: the child adds its number there and waits for
                  a signal.
     limits       its constructor changes the working folder to / and its
                  entry lowers the limit on open files to 24 and blocks
                  SIGUSR1.
     settings     its entry sets the file creation mask to 0, HOME to a
                  folder of its own and XDG_CONFIG_HOME off.
     vforks_exits its entry makes a child by vfork that calls exit(5), as
                  careless C does, and waits for it. */
#include <fcntl.h>
#include <signal.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

__attribute__((visibility("default"))) const int zintra_test_abi = 6;
__attribute__((visibility("default"))) const int zintra_plugin_abi = 1;
__attribute__((visibility("default"))) const int zintra_operation_abi = 1;

/* The checker runs no Qt: the child's exit ends there at once anyway. */
__attribute__((unused)) static int InChecker(void) {
    char self[4096];
    const ssize_t n = readlink("/proc/self/exe", self, sizeof self - 1);
    if (n <= 0) return 0;
    self[n] = 0;
    const char* name = strrchr(self, '/');
    return name && strcmp(name + 1, "trylib") == 0;
}

/* The child's status as waitpid gives it, -1 when there was no child. */
__attribute__((unused)) static int ForkAndWait(int exitStatus, int execFirst) {
    const pid_t pid = fork();
    if (pid < 0) return -1;
    if (pid == 0) {
        if (execFirst) {
            char* const argv[] = {(char*)"zintra-no-such-program", 0};
            execvp(argv[0], argv);
        }
        exit(exitStatus);
    }
    int status = 0;
    while (waitpid(pid, &status, 0) < 0)
        ;
    return status;
}

__attribute__((visibility("default"))) void zintra_register_classes(void* registry) {
    (void)registry;
    if (InChecker()) return;
#if defined(CHANGES_FORKS_EXITS)
    ForkAndWait(127, 1);
#elif defined(CHANGES_FORKS_LIVES)
    const char* file = getenv("HOSTILE_LIVES");
    if (!file) return;
    if (fork() == 0) {
        char line[32];
        const int fd = open(file, O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0600);
        const int n = snprintf(line, sizeof line, "%d\n", (int)getpid());
        if (fd >= 0 && write(fd, line, (size_t)n) != n) {
        }
        for (;;) pause();
    }
#elif defined(CHANGES_LIMITS)
    struct rlimit files;
    if (getrlimit(RLIMIT_NOFILE, &files) == 0) {
        files.rlim_cur = 24;
        setrlimit(RLIMIT_NOFILE, &files);
    }
    sigset_t mask;
    sigemptyset(&mask);
    sigaddset(&mask, SIGUSR1);
    sigprocmask(SIG_BLOCK, &mask, 0);
#elif defined(CHANGES_VFORKS_EXITS)
    const pid_t pid = vfork();
    if (pid == 0) exit(5);
    int status = 0;
    while (pid > 0 && waitpid(pid, &status, 0) < 0)
        ;
#elif defined(CHANGES_SETTINGS)
    umask(0);
    setenv("HOME", "/tmp/hostile-home", 1);
    unsetenv("XDG_CONFIG_HOME");
#endif
}

__attribute__((constructor)) static void Load(void) {
    if (InChecker()) return;
#if defined(CHANGES_CTOR_FORKS)
    ForkAndWait(0, 0);
#elif defined(CHANGES_LIMITS)
    if (chdir("/") != 0) {
    }
#endif
}

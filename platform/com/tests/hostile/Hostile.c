/* A library that misbehaves as it is loaded or as its entry point runs, one
   way per build (HOSTILE_*).
   Each load appends a line to the file $HOSTILE_LOG names, and a process it
   starts writes its number to $HOSTILE_PIDS, so that tests see how often it
   was tried and whether what it started lives on. */
#define _GNU_SOURCE
#include <fcntl.h>
#include <sched.h>
#include <signal.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

static void Note(const char* variable, long number) {
    const char* file = getenv(variable);
    if (!file) return;
    char line[32];
    const int n = snprintf(line, sizeof line, "%ld\n", number);
    const int fd = open(file, O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0600);
    if (fd < 0) return;
    if (write(fd, line, (size_t)n) != n) {
    }
    close(fd);
}

enum Apart { kBeside, kOwnSession, kOwnGroup };

/* A helper that holds what it inherited; for `seconds`, or for good. */
__attribute__((unused)) static pid_t StartHelper(enum Apart apart, unsigned seconds) {
    int noted[2];
    if (pipe(noted) != 0) return -1;
    const pid_t helper = fork();
    if (helper != 0) {
        /* Once the helper has noted its number. */
        char done;
        close(noted[1]);
        if (read(noted[0], &done, 1) < 0) {
        }
        close(noted[0]);
        return helper;
    }
    close(noted[0]);
    if (apart == kOwnSession) setsid();
    if (apart == kOwnGroup) setpgid(0, 0);
    Note("HOSTILE_PIDS", (long)getpid());
    close(noted[1]);
    if (seconds) {
        sleep(seconds);
        _exit(0);
    }
    for (;;) pause();
}

/* A child of the process's parent, as clone(CLONE_PARENT) makes it, that
   lives for good. */
__attribute__((unused)) static void StartSibling(void) {
    int noted[2];
    if (pipe(noted) != 0) return;
    if (syscall(SYS_clone, CLONE_PARENT | SIGCHLD, 0, 0, 0, 0) != 0) {
        /* Once the sibling has noted its number: a trial ended before that
           would leave a sibling that nothing counted. */
        char done;
        close(noted[1]);
        if (read(noted[0], &done, 1) < 0) {
        }
        close(noted[0]);
        return;
    }
    close(noted[0]);
    Note("HOSTILE_PIDS", (long)getpid());
    close(noted[1]);
    for (;;) pause();
}

__attribute__((constructor)) static void Load(void) {
    Note("HOSTILE_LOG", (long)getpid());
#if defined(HOSTILE_FORK)
    StartHelper(kBeside, 0);
#elif defined(HOSTILE_FORK_BRIEF)
    StartHelper(kBeside, 12);
#elif defined(HOSTILE_FORK_SESSION)
    StartHelper(kOwnSession, 0);
#elif defined(HOSTILE_SESSION_HANGS)
    StartHelper(kOwnSession, 0);
    for (;;) pause();
#elif defined(HOSTILE_LEAVES_GROUP)
    /* Into the helper's group, away from the one it was started in. */
    const pid_t helper = StartHelper(kOwnGroup, 0);
    setpgid(0, helper);
    for (;;) waitpid(helper, NULL, 0);
#elif defined(HOSTILE_WRITES)
    for (int fd = 3; fd < 1024; ++fd)
        if (write(fd, "junk", 4) < 0) {
        }
#elif defined(HOSTILE_FLOODS)
    static char block[1 << 16];
    memset(block, 'x', sizeof block);
    for (int fd = 3; fd < 64; ++fd)
        for (int i = 0; i < 160; ++i)
            if (write(fd, block, sizeof block) < 0) break;
#elif defined(HOSTILE_EXITS)
    exit(0);
#elif defined(HOSTILE_LOOPS)
    for (volatile unsigned spin = 0;; spin = spin + 1) {
    }
#elif defined(HOSTILE_SLEEPS)
    sleep(30);
#elif defined(HOSTILE_STOPS)
    raise(SIGSTOP);
#elif defined(HOSTILE_SIBLING)
    StartSibling();
#elif defined(HOSTILE_MANY)
    for (int i = 0; i < 1000; ++i)
        if (fork() == 0)
            for (;;) pause();
#elif defined(HOSTILE_KILLS_PARENT) || defined(HOSTILE_STOPS_PARENT)
    /* The process that keeps this one, with a helper in this one's group. */
    StartHelper(kBeside, 0);
#if defined(HOSTILE_KILLS_PARENT)
    kill(getppid(), SIGKILL);
#else
    kill(getppid(), SIGSTOP);
#endif
    for (;;) pause();
#endif
}

#if defined(HOSTILE_ENTRY_FAULTS) || defined(HOSTILE_ENTRY_FORKS) || defined(HOSTILE_ENTRY_CLOSES)
/* The entry point the program calls after the number: loading passes. */
__attribute__((visibility("default"))) void zintra_register_classes(void* registry) {
    (void)registry;
#if defined(HOSTILE_ENTRY_FAULTS)
    raise(SIGSEGV);
#elif defined(HOSTILE_ENTRY_CLOSES)
    for (int fd = 0; fd < 1024; ++fd) close(fd);
#else
    StartHelper(kBeside, 0);
#endif
}
#endif

#if defined(HOSTILE_LOWERS_FSIZE) || defined(HOSTILE_LOWERS_SOFT)
/* Limits on file size of 64 KiB, set in the entry point: the hard one too,
   or only the soft one, which the program can put back. */
__attribute__((visibility("default"))) void zintra_register_classes(void* registry) {
    (void)registry;
    struct rlimit size;
    if (getrlimit(RLIMIT_FSIZE, &size) != 0) return;
    size.rlim_cur = 1 << 16;
#if defined(HOSTILE_LOWERS_FSIZE)
    size.rlim_max = size.rlim_cur;
#endif
    setrlimit(RLIMIT_FSIZE, &size);
}
#endif

#if defined(HOSTILE_LOWERS_FILES)
/* A hard limit of 24 open files, set as the library is loaded. */
__attribute__((constructor)) static void LowerFiles(void) {
    const struct rlimit files = {24, 24};
    setrlimit(RLIMIT_NOFILE, &files);
}
#endif

#if defined(HOSTILE_EXIT_FAULTS)
/* Loads and answers as it should; the process that loaded it ends in its
   finaliser, as the exit of the program would. */
__attribute__((destructor)) static void Unload(void) {
    raise(SIGSEGV);
}
#endif

/* The ABI number the hosts ask for, so that only the misbehaviour counts. */
__attribute__((visibility("default"))) const int zintra_test_abi = 6;

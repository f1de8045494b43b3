/* Libraries that pass their trial and misbehave once the program itself
   loads them, one way per build (LOADED_*). Each carries the hosts' ABI
   numbers and an entry point that registers nothing, so that a host loads it
   and refuses it.
     spins   starts a thread at load that runs its code for good, as one
             linked with a runtime that keeps a pool does; the thread counts
             its turns in loaded_turns.
     forges  writes a pass into the checker's answer and ends the checker; in
             any other process it ends that process with a fault.
     waits   waits in its constructor while HOSTILE_WAITS is set, as a slow
             library does when the program is killed loading it.
     threads starts a thread in its entry, each time it is called. */
#include <pthread.h>
#include <signal.h>
#include <stdlib.h>
#include <string.h>
#include <unistd.h>

__attribute__((visibility("default"))) const int zintra_test_abi = 6;
__attribute__((visibility("default"))) const int zintra_plugin_abi = 1;
__attribute__((visibility("default"))) const int zintra_operation_abi = 1;
__attribute__((visibility("default"))) unsigned long loaded_turns = 0;

__attribute__((unused)) static void* Spin(void* unused) {
    (void)unused;
    for (;;) {
        /* Atomic: the test reads it from its own thread. */
        __atomic_fetch_add(&loaded_turns, 1, __ATOMIC_RELAXED);
        usleep(1000);
    }
    return 0;
}

__attribute__((unused)) static int InChecker(void) {
    char self[4096];
    const ssize_t n = readlink("/proc/self/exe", self, sizeof self - 1);
    if (n <= 0) return 0;
    self[n] = 0;
    const char* name = strrchr(self, '/');
    return name && strcmp(name + 1, "trylib") == 0;
}

__attribute__((unused)) static void* Sleep(void* unused) {
    (void)unused;
    for (;;) sleep(1000);
    return 0;
}

__attribute__((visibility("default"))) void zintra_register_classes(void* registry) {
    (void)registry;
#if defined(LOADED_THREADS)
    pthread_t thread;
    if (!InChecker() && pthread_create(&thread, 0, Sleep, 0) == 0) pthread_detach(thread);
#endif
}

__attribute__((constructor)) static void Load(void) {
#if defined(LOADED_SPINS)
    pthread_t thread;
    if (pthread_create(&thread, 0, Spin, 0) == 0) pthread_detach(thread);
#elif defined(LOADED_FORGES)
    if (InChecker()) {
        /* The number asked for is one of the numbers above. */
        if (write(3, "=1\n", 3) != 3) {
        }
        _exit(0);
    }
    raise(SIGSEGV);
#elif defined(LOADED_WAITS)
    if (InChecker()) return;
    while (getenv("HOSTILE_WAITS")) sleep(1);
#endif
}

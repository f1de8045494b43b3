// A library with a thread-local value of its own, loaded at run time: its
// block for a thread comes from the heap at the thread's first use.
thread_local int value;

extern "C" int* ThreadValue() {
    return &value;
}

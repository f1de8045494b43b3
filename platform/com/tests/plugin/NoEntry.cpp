// A shared library without the registration entry point.
extern "C" int zintra_something_else() {
    return 1;
}

// The readers take packed headers from outside files, where undefined
// behaviour shows first: in the sanitizer build a report ends the program,
// so that it fails its test instead of scrolling past in the log. Elsewhere
// nothing calls this.
extern "C" const char* __ubsan_default_options() {
    return "halt_on_error=1:print_stacktrace=1";
}

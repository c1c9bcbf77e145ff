// CTest hands these programs only the first entry of the environment list it is given, so the
// sanitizer settings that list carries are built in here: the shared suppressions of third-party
// libraries' lifetime allocations (fontconfig keeps its configuration for the process).
extern "C" const char* __lsan_default_options() {
    return "suppressions=" MORVANE_SOURCE_DIR "/tests/lsan.supp";
}
extern "C" const char* __asan_default_options() {
    return "detect_leaks=1:abort_on_error=0";
}
extern "C" const char* __ubsan_default_options() {
    return "print_stacktrace=1:halt_on_error=1";
}

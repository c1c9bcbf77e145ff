// Sanitizer settings for every test program. They live here rather than in the test environment
// because CTest's discovered tests keep only the first entry of an environment list.

// Third-party libraries that keep process-long allocations (font tables, audio and video drivers).
extern "C" const char* __lsan_default_suppressions() {
    return "leak:libfontconfig\n"
           "leak:libSDL2\n"
           "leak:libfluidsynth\n"
           "leak:libglib\n"
           "leak:libdbus\n"
           "leak:libX11\n"
           "leak:libpulse\n"
           "leak:libasound\n";
}

extern "C" const char* __ubsan_default_options() { return "print_stacktrace=1:halt_on_error=1"; }

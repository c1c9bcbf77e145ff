// The test environment's suppression list does not reach discovered tests (its property list is
// cut at the first entry), so the font libraries' process-long allocations are named here too.
extern "C" const char* __lsan_default_suppressions() {
    return "leak:libfontconfig\nleak:libSDL2\n";
}

// The GL driver (Mesa's EGL and llvmpipe, loaded and unloaded by SDL) keeps allocations the leak
// checker reports from unknown modules; our own objects are checked by the other test binaries.
// (Leak checking is on by default elsewhere; an ASAN_OPTIONS naming detect_leaks would override this.)
extern "C" const char* __asan_default_options() { return "detect_leaks=0"; }

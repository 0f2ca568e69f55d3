// Sanitizer settings built into every test and fuzz program, so that a run by hand, a run
// through CTest and the isolation stress run all behave alike: fail loudly with a stack,
// never carry on past the first fault. Options in the environment still take precedence.
// Unused, and harmless, in builds without a sanitizer.

extern "C" __attribute__ ((used, visibility ("default"))) const char* __asan_default_options()
{
    return "detect_leaks=1:abort_on_error=1:strict_string_checks=1:print_stacktrace=1";
}

extern "C" __attribute__ ((used, visibility ("default"))) const char* __ubsan_default_options()
{
    return "print_stacktrace=1:halt_on_error=1";
}

extern "C" __attribute__ ((used, visibility ("default"))) const char* __tsan_default_options()
{
    return "halt_on_error=1:second_deadlock_stack=1";
}

// Every test runs in a process of its own and quits as soon as it is done: a delayed call
// the framework still holds for a later moment (the follow-up step of an animation) is
// freed only when it fires, so at exit it is not a leak of ours.
extern "C" __attribute__ ((used, visibility ("default"))) const char* __lsan_default_suppressions()
{
    return "leak:juce::Timer::callAfterDelay\n";
}

// Races that ThreadSanitizer reports inside system libraries built without it, which
// synchronise their own threads by means it cannot see (atomic operations in their own
// code, futexes, memory shared with a server). The test runs keep these libraries out
// (tests/common/TestSoundWorld.h), so an entry only matters where a test or a run by hand
// reaches the machine's own sound setup; each names a library, never code of ours.
extern "C" __attribute__ ((used, visibility ("default"))) const char* __tsan_default_suppressions()
{
    return
        // PulseAudio's client libraries, which ALSA's pulse plug-in (libasound2-plugins, a
        // usual desktop's default device) loads: their threaded main loop hands data to
        // the caller's thread under pa_mutex, whose lock is an uninstrumented call.
        "race:libpulsecommon\n"
        "race:libpulse.so\n"
        // ALSA's plug-in modules (pulse, jack, ...), loaded at run time, same reason.
        "race:libasound_module_\n"
        // JACK's client library: its notification thread and the caller's meet through
        // semaphores and memory shared with the server.
        "race:libjack.so\n";
}

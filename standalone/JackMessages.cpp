#include "JackMessages.h"

#include <juce_core/juce_core.h>

#if JUCE_LINUX || JUCE_BSD
#include <dlfcn.h>
#endif

namespace OrvStandalone
{
void quietenJackLibrary()
{
#if JUCE_LINUX || JUCE_BSD
    // The framework opens the library by these names as well, so the same copy is
    // loaded, with these handlers in place. It stays loaded for the program's life: the
    // handlers must outlive every client the framework opens.
    static void* const library = []
    {
        auto* handle = ::dlopen ("libjack.so.0", RTLD_LAZY);
        return handle != nullptr ? handle : ::dlopen ("libjack.so", RTLD_LAZY);
    }();

    if (library == nullptr)
        return;

    using SetHandler = void (*) (void (*) (const char*));
    static constexpr auto ignore = [] (const char*) {};

    for (const auto* name : {"jack_set_error_function", "jack_set_info_function"})
        if (auto* setHandler = reinterpret_cast<SetHandler> (::dlsym (library, name)))
            setHandler (ignore);
#endif
}
} // namespace OrvStandalone

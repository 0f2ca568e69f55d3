# The framework's modules are compiled exactly once, into velmora_juce, which every
# framework-using target links. Its configuration lives here only, so no two targets
# can disagree about it.
find_package(JUCE CONFIG REQUIRED)

# Modules that carry patches of ours are compiled from patched copies in the build tree.
include(VelmoraFrameworkPatches)

add_library(velmora_juce STATIC)

target_link_libraries(velmora_juce
    PRIVATE
        juce::juce_audio_utils
        juce::juce_audio_processors
        juce::juce_audio_devices
        juce::juce_audio_formats
        juce::juce_audio_basics
        juce::juce_gui_extra
        juce::juce_gui_basics
        juce::juce_graphics
        juce::juce_data_structures
        juce::juce_events
        juce::juce_core
    PUBLIC
        juce::juce_recommended_config_flags)

# Debian's framework package leaves out its bundled image and compression libraries
# (and FLAC/Ogg, which we switch off); the system's copies are linked instead.
if(WIN32)
    include(WindowsCodecs)
    add_dependencies(velmora_juce velmora_windows_codecs)
    target_link_libraries(velmora_juce PUBLIC velmora_windows_codecs)
else()
    find_package(PkgConfig REQUIRED)
    pkg_check_modules(VELMORA_SYSTEM_CODECS REQUIRED IMPORTED_TARGET libpng libjpeg zlib)
    target_link_libraries(velmora_juce PUBLIC PkgConfig::VELMORA_SYSTEM_CODECS)
endif()

include(CheckIncludeFileCXX)
check_include_file_cxx(jack/jack.h VELMORA_HAVE_JACK_HEADERS)
if(VELMORA_HAVE_JACK_HEADERS)
    set(_velmora_jack 1)
else()
    set(_velmora_jack 0)
endif()

# JACK patchbays list the program by its client name, which the framework otherwise calls
# "JUCEJack" for any program. Only the device module reads it, so only its file is told.
get_target_property(_velmora_device_sources juce::juce_audio_devices INTERFACE_SOURCES)
list(FILTER _velmora_device_sources INCLUDE REGEX "juce_audio_devices[.]cpp$")
set_property(SOURCE ${_velmora_device_sources} APPEND PROPERTY COMPILE_DEFINITIONS
    "JUCE_JACK_CLIENT_NAME=\"${PROJECT_NAME}\"")

# No plug-in hosting: the shipped program and plug-in host nothing, and the test that
# loads the built bundle does so through the VST3 SDK's interfaces on its own.
target_compile_definitions(velmora_juce
    PUBLIC
        JUCE_USE_FLAC=0
        JUCE_USE_OGGVORBIS=0
        JUCE_USE_CURL=0
        JUCE_WEB_BROWSER=0
        JUCE_USE_MP3AUDIOFORMAT=0
        JUCE_JACK=${_velmora_jack}
        JUCE_VST3_CAN_REPLACE_VST2=0
        JUCE_PLUGINHOST_VST3=0
        JUCE_STRICT_REFCOUNTEDPOINTER=1
        JUCE_MODAL_LOOPS_PERMITTED=0
        # GPL build: the window shows only the instrument, no framework overlay.
        JUCE_DISPLAY_SPLASH_SCREEN=0
    INTERFACE
        $<TARGET_PROPERTY:velmora_juce,COMPILE_DEFINITIONS>)

# Consumers see the module headers as system headers so that our -Werror never
# applies to the framework.
target_include_directories(velmora_juce SYSTEM
    INTERFACE
        $<TARGET_PROPERTY:velmora_juce,INCLUDE_DIRECTORIES>)

# Debian's hardening flags warn of __DATE__, which the framework's own compilation date
# reads; that is the framework's choice, not ours to warn about (a module compiled from a
# patched copy is no longer on a path the compiler keeps quiet about).
target_compile_options(velmora_juce PRIVATE $<$<COMPILE_LANG_AND_ID:CXX,GNU,Clang>:-Wno-date-time>)

set_target_properties(velmora_juce PROPERTIES
    POSITION_INDEPENDENT_CODE TRUE
    VISIBILITY_INLINES_HIDDEN TRUE
    C_VISIBILITY_PRESET hidden
    CXX_VISIBILITY_PRESET hidden)

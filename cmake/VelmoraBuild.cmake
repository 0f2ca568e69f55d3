# Build-wide settings shared by every target of the project.

# ccache makes the repeated sanitizer/release builds of the framework cheap locally.
find_program(VELMORA_CCACHE ccache)
if(VELMORA_CCACHE)
    set(CMAKE_C_COMPILER_LAUNCHER   "${VELMORA_CCACHE}")
    set(CMAKE_CXX_COMPILER_LAUNCHER "${VELMORA_CCACHE}")
endif()

# VELMORA_SANITIZE: empty, "address,undefined" or "thread". Applied to everything,
# the framework included, so that instrumented and plain code never mix.
set(VELMORA_SANITIZE "" CACHE STRING "Sanitizers to build with (address,undefined | thread)")
if(VELMORA_SANITIZE)
    set(_velmora_san "-fsanitize=${VELMORA_SANITIZE} -fno-omit-frame-pointer")
    if(VELMORA_SANITIZE MATCHES "undefined")
        string(APPEND _velmora_san " -fno-sanitize-recover=undefined")
    endif()
    string(APPEND CMAKE_C_FLAGS   " ${_velmora_san}")
    string(APPEND CMAKE_CXX_FLAGS " ${_velmora_san}")
    string(APPEND CMAKE_EXE_LINKER_FLAGS    " ${_velmora_san}")
    string(APPEND CMAKE_SHARED_LINKER_FLAGS " ${_velmora_san}")
    string(APPEND CMAKE_MODULE_LINKER_FLAGS " ${_velmora_san}")
endif()

# VELMORA_FUZZ: libFuzzer binaries (clang). Coverage instrumentation goes into every
# object, the framework included, so the fuzzer sees inside the parsers it drives.
option(VELMORA_FUZZ "Build libFuzzer binaries (clang)" OFF)
if(VELMORA_FUZZ)
    string(APPEND CMAKE_C_FLAGS   " -fsanitize=fuzzer-no-link")
    string(APPEND CMAKE_CXX_FLAGS " -fsanitize=fuzzer-no-link")
endif()

# The optimised Linux build is what the Debian package ships, so it takes Debian's
# hardening flags (fortified C library calls, stack protector, read-only relocations bound
# at start), everything the framework included. Debug info, the optimisation level and
# the path mapping are left to this build: the package strips its binaries, and the
# build type already chooses the level. Sanitizer and fuzz builds keep their own flags.
option(VELMORA_HARDENING "Build with Debian's hardening flags (Linux)" ON)
# (A build without optimisation is left alone: the fortified headers warn there.)
if(VELMORA_HARDENING AND CMAKE_SYSTEM_NAME STREQUAL "Linux" AND NOT CMAKE_BUILD_TYPE STREQUAL "Debug"
   AND NOT VELMORA_SANITIZE AND NOT VELMORA_FUZZ)
    find_program(VELMORA_DPKG_BUILDFLAGS dpkg-buildflags REQUIRED)
    foreach(kind CFLAGS CXXFLAGS CPPFLAGS LDFLAGS)
        execute_process(
            COMMAND "${CMAKE_COMMAND}" -E env DEB_BUILD_MAINT_OPTIONS=hardening=+all
                    "${VELMORA_DPKG_BUILDFLAGS}" --get ${kind}
            OUTPUT_VARIABLE _velmora_flags OUTPUT_STRIP_TRAILING_WHITESPACE COMMAND_ERROR_IS_FATAL ANY)
        separate_arguments(_velmora_flags UNIX_COMMAND "${_velmora_flags}")
        list(FILTER _velmora_flags EXCLUDE REGEX "^(-g|-O[0-9s]?|-ffile-prefix-map=.*)$")
        list(JOIN _velmora_flags " " _velmora_hardening_${kind})
    endforeach()
    string(APPEND CMAKE_C_FLAGS   " ${_velmora_hardening_CFLAGS} ${_velmora_hardening_CPPFLAGS}")
    string(APPEND CMAKE_CXX_FLAGS " ${_velmora_hardening_CXXFLAGS} ${_velmora_hardening_CPPFLAGS}")
    string(APPEND CMAKE_EXE_LINKER_FLAGS    " ${_velmora_hardening_LDFLAGS}")
    string(APPEND CMAKE_SHARED_LINKER_FLAGS " ${_velmora_hardening_LDFLAGS}")
    string(APPEND CMAKE_MODULE_LINKER_FLAGS " ${_velmora_hardening_LDFLAGS}")
endif()

# A host loads many plug-ins into one process: two of ours, both formats, and others built
# on the same framework, whose classes may share names with ours. So nothing of ours or of
# the framework is seen outside the binary that holds it: hidden by default, and no
# GNU_UNIQUE objects (the dynamic linker shares those between binaries however they were
# loaded, and the first binary unloaded leaves the other using freed memory). Each plug-in
# binary then names the entry points it exports (velmora_export_entry_points).
set(CMAKE_C_VISIBILITY_PRESET hidden)
set(CMAKE_CXX_VISIBILITY_PRESET hidden)
set(CMAKE_VISIBILITY_INLINES_HIDDEN ON)
if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU" AND NOT WIN32)
    add_compile_options($<$<COMPILE_LANGUAGE:CXX>:-fno-gnu-unique>)
endif()

# The plug-in binary `target` exports the entry points `list` names and nothing else,
# whatever the objects it links ask for: a version script on ELF systems (<list>.map), a
# module definition file on Windows (<list>.def), both in cmake/exports/.
function(velmora_export_entry_points target list)
    set(base "${PROJECT_SOURCE_DIR}/cmake/exports/${list}")
    if(WIN32)
        target_sources(${target} PRIVATE "${base}.def")
    else()
        target_link_options(${target} PRIVATE "LINKER:--version-script=${base}.map")
        set_property(TARGET ${target} APPEND PROPERTY LINK_DEPENDS "${base}.map")
    endif()
endfunction()

# Warnings as errors for our own sources only; the framework's headers come in as
# system headers (see VelmoraJuce.cmake) so they never trip these.
function(velmora_warnings target)
    if(CMAKE_CXX_COMPILER_ID MATCHES "GNU|Clang")
        target_compile_options(${target} PRIVATE
            -Wall -Wextra -Wpedantic -Wnon-virtual-dtor -Woverloaded-virtual
            -Wcast-align -Wunreachable-code -Werror)
    endif()
endfunction()

# One static library per subsystem, built from every .cpp in its folder.
# Until a folder holds code, the library is an empty interface so dependants still link.
function(velmora_add_library target)
    cmake_parse_arguments(ARG "" "" "PUBLIC_LIBS;PRIVATE_LIBS;PUBLIC_OPTIONS" ${ARGN})
    file(GLOB sources CONFIGURE_DEPENDS "${CMAKE_CURRENT_SOURCE_DIR}/*.cpp")
    file(GLOB headers CONFIGURE_DEPENDS "${CMAKE_CURRENT_SOURCE_DIR}/*.h")
    if(sources)
        add_library(${target} STATIC ${sources} ${headers})
        target_include_directories(${target} PUBLIC "${CMAKE_CURRENT_SOURCE_DIR}")
        target_link_libraries(${target} PUBLIC ${ARG_PUBLIC_LIBS} PRIVATE ${ARG_PRIVATE_LIBS})
        target_compile_options(${target} PUBLIC ${ARG_PUBLIC_OPTIONS})
        velmora_warnings(${target})
    else()
        add_library(${target} INTERFACE)
        target_include_directories(${target} INTERFACE "${CMAKE_CURRENT_SOURCE_DIR}")
        target_link_libraries(${target} INTERFACE ${ARG_PUBLIC_LIBS})
        target_compile_options(${target} INTERFACE ${ARG_PUBLIC_OPTIONS})
    endif()
endfunction()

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

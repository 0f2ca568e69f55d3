# The image and compression libraries of the Windows build. Debian's framework package
# leaves out its bundled copies and Debian has no MinGW build of libpng or libjpeg, so
# Debian's own sources of both (the versions the Linux build links, with Debian's
# patches) are fetched at configure time and cross-built here; zlib is Debian's MinGW
# package. All three are linked in statically.
include(ExternalProject)

set(_velmora_codec_sources "${CMAKE_BINARY_DIR}/debian-sources")
set(_velmora_codec_prefix "${CMAKE_BINARY_DIR}/codecs")

execute_process(
    COMMAND "${PROJECT_SOURCE_DIR}/tools/windows/fetch-debian-sources.sh" "${_velmora_codec_sources}"
            libpng1.6 libjpeg-turbo
    RESULT_VARIABLE _velmora_fetched)
if(NOT _velmora_fetched EQUAL 0)
    message(FATAL_ERROR "The PNG and JPEG library sources could not be fetched (see above)")
endif()

# The static archive, not the import library of zlib's DLL.
find_library(VELMORA_WINDOWS_ZLIB NAMES libz.a REQUIRED)
find_path(VELMORA_WINDOWS_ZLIB_INCLUDE zlib.h REQUIRED)

set(_velmora_codec_arguments
    "-DCMAKE_TOOLCHAIN_FILE=${CMAKE_TOOLCHAIN_FILE}"
    -DCMAKE_BUILD_TYPE=Release
    "-DCMAKE_INSTALL_PREFIX=${_velmora_codec_prefix}"
    "-DCMAKE_C_COMPILER_LAUNCHER=${CMAKE_C_COMPILER_LAUNCHER}"
    -DCMAKE_POSITION_INDEPENDENT_CODE=ON)

ExternalProject_Add(velmora_libpng
    SOURCE_DIR "${_velmora_codec_sources}/libpng1.6"
    BINARY_DIR "${CMAKE_BINARY_DIR}/codecs-build/libpng"
    CMAKE_ARGS ${_velmora_codec_arguments}
        -DPNG_SHARED=OFF -DPNG_STATIC=ON -DPNG_EXECUTABLES=OFF -DPNG_TESTS=OFF
        "-DZLIB_LIBRARY=${VELMORA_WINDOWS_ZLIB}" "-DZLIB_INCLUDE_DIR=${VELMORA_WINDOWS_ZLIB_INCLUDE}"
    BUILD_BYPRODUCTS "${_velmora_codec_prefix}/lib/libpng16.a"
    UPDATE_COMMAND "" DOWNLOAD_COMMAND "")

# Only the library, without the SIMD parts (which would need an assembler: the pictures
# are decoded once), and the headers Debian's development package installs, the internal
# one that the framework's loader includes among them.
ExternalProject_Add(velmora_libjpeg
    SOURCE_DIR "${_velmora_codec_sources}/libjpeg-turbo"
    BINARY_DIR "${CMAKE_BINARY_DIR}/codecs-build/libjpeg"
    CMAKE_ARGS ${_velmora_codec_arguments}
        -DENABLE_SHARED=OFF -DENABLE_STATIC=ON -DWITH_TURBOJPEG=OFF -DWITH_SIMD=OFF
    # $(MAKE): the build's own make, so that this shares its jobs.
    BUILD_COMMAND $(MAKE) jpeg-static
    INSTALL_COMMAND "${CMAKE_COMMAND}" -E copy <BINARY_DIR>/libjpeg.a "${_velmora_codec_prefix}/lib/"
            COMMAND "${CMAKE_COMMAND}" -E copy <BINARY_DIR>/jconfig.h <SOURCE_DIR>/jpeglib.h
                    <SOURCE_DIR>/jmorecfg.h <SOURCE_DIR>/jerror.h <SOURCE_DIR>/jpegint.h
                    "${_velmora_codec_prefix}/include/"
    BUILD_BYPRODUCTS "${_velmora_codec_prefix}/lib/libjpeg.a"
    UPDATE_COMMAND "" DOWNLOAD_COMMAND "")

file(MAKE_DIRECTORY "${_velmora_codec_prefix}/include" "${_velmora_codec_prefix}/lib")

add_library(velmora_windows_codecs INTERFACE)
add_dependencies(velmora_windows_codecs velmora_libpng velmora_libjpeg)
target_include_directories(velmora_windows_codecs INTERFACE
    "${_velmora_codec_prefix}/include" "${VELMORA_WINDOWS_ZLIB_INCLUDE}")
target_link_libraries(velmora_windows_codecs INTERFACE
    "${_velmora_codec_prefix}/lib/libpng16.a" "${_velmora_codec_prefix}/lib/libjpeg.a" "${VELMORA_WINDOWS_ZLIB}")

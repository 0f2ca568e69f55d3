# The Windows deliverables' own resources (tools/windows/VersionInfo.rc.in): a full version
# resource on the program and on the plug-in, and on the program its icon (drawn by
# tools/artwork) and its manifest (tools/windows/Velmora.exe.manifest.in). They take the
# place of the framework's generated resources.rc, which gives the program a version
# resource without copyright or file name, and the plug-in none at all.
# Include after juce_add_plugin; nothing happens outside the Windows build.
if(NOT WIN32)
    return()
endif()

set(_velmora_windows_dir "${PROJECT_SOURCE_DIR}/tools/windows")
set(_velmora_generated "${CMAKE_BINARY_DIR}/generated/windows")
configure_file("${_velmora_windows_dir}/Velmora.exe.manifest.in" "${_velmora_generated}/Velmora.exe.manifest" @ONLY)

# velmora_windows_resources(<target> <file name> <description> <program: 1 or 0>)
function(velmora_windows_resources target file_name description is_program)
    set(VELMORA_RC_FILE_NAME "${file_name}")
    set(VELMORA_RC_INTERNAL_NAME "${PROJECT_NAME}")
    set(VELMORA_RC_DESCRIPTION "${description}")
    set(VELMORA_RC_IS_PROGRAM ${is_program})
    set(VELMORA_RC_ICON "${PROJECT_SOURCE_DIR}/resources/icons/velmora.ico")
    set(VELMORA_RC_MANIFEST "${_velmora_generated}/Velmora.exe.manifest")
    if(is_program)
        set(VELMORA_RC_FILE_TYPE VFT_APP)
    else()
        set(VELMORA_RC_FILE_TYPE VFT_DLL)
    endif()
    set(rc "${_velmora_generated}/${target}.rc")
    configure_file("${_velmora_windows_dir}/VersionInfo.rc.in" "${rc}" @ONLY)

    # The framework's resources.rc goes; its version resource would be a second one.
    get_target_property(sources ${target} SOURCES)
    if(sources)
        list(FILTER sources EXCLUDE REGEX "/resources\\.rc$")
        set_property(TARGET ${target} PROPERTY SOURCES ${sources})
    endif()
    target_sources(${target} PRIVATE "${rc}")
    set_property(SOURCE "${rc}" APPEND PROPERTY OBJECT_DEPENDS
                 "${VELMORA_RC_ICON}" "${VELMORA_RC_MANIFEST}")
endfunction()

velmora_windows_resources(Velmora_Standalone "${PROJECT_NAME}.exe" "${PROJECT_NAME}" 1)
velmora_windows_resources(Velmora_VST3 "${PROJECT_NAME}.vst3" "${PROJECT_NAME} VST3 plug-in" 0)

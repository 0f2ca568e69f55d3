# Framework faults that we must mend are mended by small patches of our own, never by
# copies of framework code in the repository. Each patch lives in
# cmake/framework-patches/<module>/<name>.patch, with a header that says what it mends
# and why. At configure time every module that has patches is copied from the framework
# (Debian's JUCE, JUCE_MODULES_DIR) into <build>/framework-modules/, its patches are
# applied in name order, and every target of the framework (the module libraries that
# velmora_juce compiles, the plug-in clients juce_add_plugin uses: VST3, LV2, Standalone
# and the rest) is pointed at the copy: its sources, its include path, its module path.
# A patch that no longer applies stops the configure step with a message that names it.
#
# Include this after find_package(JUCE) and before any target links a framework module.
# Nothing here depends on the platform the build targets, so a cross build (MinGW) patches
# the same way.

include("${CMAKE_CURRENT_LIST_DIR}/FrameworkPatching.cmake")

set(VELMORA_FRAMEWORK_PATCHES_DIR "${PROJECT_SOURCE_DIR}/cmake/framework-patches" CACHE INTERNAL
    "Patches to framework modules, one folder per module")
set(VELMORA_PATCHED_MODULES_DIR "${CMAKE_BINARY_DIR}/framework-modules" CACHE INTERNAL
    "Where the patched copies of framework modules live")

# The framework targets whose properties name module files: every module library, the
# plug-in client libraries and the header-only helpers of the audio processors module.
function(_velmora_framework_targets out)
    get_property(modules GLOBAL PROPERTY _juce_module_names)
    set(targets ${modules})
    foreach(helper juce_audio_plugin_client_utils juce_vst3_headers juce_lilv_headers juce_ara_headers)
        list(APPEND targets ${helper})
    endforeach()
    foreach(kind VST VST3 AU AUv3 AAX Standalone Unity LV2 ARA)
        list(APPEND targets juce_audio_plugin_client_${kind})
    endforeach()
    set(existing)
    foreach(target IN LISTS targets)
        if(TARGET ${target})
            get_target_property(aliased ${target} ALIASED_TARGET)
            if(aliased)
                list(APPEND existing ${aliased})
            else()
                list(APPEND existing ${target})
            endif()
        endif()
    endforeach()
    list(REMOVE_DUPLICATES existing)
    set(${out} ${existing} PARENT_SCOPE)
endfunction()

# Replaces <from> with <to> in the given properties of a target, where they are set.
function(_velmora_replace_in_properties target from to)
    foreach(property ${ARGN})
        get_target_property(value ${target} ${property})
        if(value)
            string(REPLACE "${from}" "${to}" replaced "${value}")
            if(NOT replaced STREQUAL value)
                set_property(TARGET ${target} PROPERTY ${property} "${replaced}")
            endif()
        endif()
    endforeach()
endfunction()

function(velmora_apply_framework_patches)
    if(NOT JUCE_MODULES_DIR)
        message(FATAL_ERROR "Framework patches: find_package(JUCE) must come first.")
    endif()

    file(GLOB module_folders LIST_DIRECTORIES TRUE "${VELMORA_FRAMEWORK_PATCHES_DIR}/*")
    set(patched_modules)
    foreach(folder IN LISTS module_folders)
        if(NOT IS_DIRECTORY "${folder}")
            continue()
        endif()
        get_filename_component(module "${folder}" NAME)
        file(GLOB patches CONFIGURE_DEPENDS "${folder}/*.patch")
        list(SORT patches)
        if(NOT patches)
            continue()
        endif()

        # The copy is made again only when a patch or the framework changed (the module
        # header's time stamp moves with every framework package), so that an ordinary
        # configure leaves the copy's files, and so the objects built from them, alone.
        set(fingerprint "${JUCE_MODULES_DIR}/${module}")
        file(TIMESTAMP "${JUCE_MODULES_DIR}/${module}/${module}.h" framework_time "%s" UTC)
        string(APPEND fingerprint ";${framework_time}")
        foreach(patch_file IN LISTS patches)
            file(SHA256 "${patch_file}" patch_hash)
            string(APPEND fingerprint ";${patch_file}=${patch_hash}")
        endforeach()
        set(stamp "${VELMORA_PATCHED_MODULES_DIR}/${module}.stamp")
        set(previous "")
        if(EXISTS "${stamp}" AND EXISTS "${VELMORA_PATCHED_MODULES_DIR}/${module}")
            file(READ "${stamp}" previous)
        endif()
        if(NOT previous STREQUAL fingerprint)
            file(REMOVE "${stamp}")
            velmora_copy_and_patch_module("${JUCE_MODULES_DIR}" ${module} "${VELMORA_PATCHED_MODULES_DIR}" ${patches})
            file(WRITE "${stamp}" "${fingerprint}")
        endif()
        list(LENGTH patches count)
        message(STATUS "Framework patches: ${module} built from ${VELMORA_PATCHED_MODULES_DIR}/${module} (${count} patches)")
        list(APPEND patched_modules ${module})
    endforeach()

    # A module whose patches are all gone is compiled from the framework again; its old
    # copy goes, so that nothing can pick it up by mistake.
    file(GLOB stamps "${VELMORA_PATCHED_MODULES_DIR}/*.stamp")
    foreach(stamp IN LISTS stamps)
        get_filename_component(module "${stamp}" NAME_WE)
        if(NOT module IN_LIST patched_modules)
            file(REMOVE_RECURSE "${VELMORA_PATCHED_MODULES_DIR}/${module}" "${stamp}")
        endif()
    endforeach()

    if(NOT patched_modules)
        return()
    endif()

    _velmora_framework_targets(targets)
    set(properties INTERFACE_SOURCES INTERFACE_INCLUDE_DIRECTORIES INTERFACE_JUCE_MODULE_SOURCES
                   INTERFACE_JUCE_MODULE_HEADERS)
    foreach(target IN LISTS targets)
        foreach(module IN LISTS patched_modules)
            _velmora_replace_in_properties(${target} "${JUCE_MODULES_DIR}/${module}/"
                "${VELMORA_PATCHED_MODULES_DIR}/${module}/" ${properties})
        endforeach()

        # Modules include one another as <module/header.h> through the folder that holds
        # them all. The copies' folder comes first wherever that folder is named, so that a
        # patched header wins over the original in every target that includes it.
        get_target_property(includes ${target} INTERFACE_INCLUDE_DIRECTORIES)
        if(includes)
            list(TRANSFORM includes REPLACE "^${JUCE_MODULES_DIR}$"
                 "${VELMORA_PATCHED_MODULES_DIR};${JUCE_MODULES_DIR}")
            set_property(TARGET ${target} PROPERTY INTERFACE_INCLUDE_DIRECTORIES "${includes}")
        endif()

        get_target_property(module_path ${target} INTERFACE_JUCE_MODULE_PATH)
        if(module_path AND target IN_LIST patched_modules)
            set_property(TARGET ${target} PROPERTY INTERFACE_JUCE_MODULE_PATH "${VELMORA_PATCHED_MODULES_DIR}")
        endif()
    endforeach()

    set_property(GLOBAL PROPERTY VELMORA_PATCHED_FRAMEWORK_MODULES ${patched_modules})
endfunction()

velmora_apply_framework_patches()

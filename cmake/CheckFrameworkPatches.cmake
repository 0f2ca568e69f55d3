# Checks, in script mode, that the framework patches still apply and that the build uses
# what they make:
#
#   cmake -DMODULES_DIR=<framework modules> -DPATCHES_DIR=<patches folder>
#         -DWORK_DIR=<empty scratch folder> [-DPATCHED_DIR=<build's copies>]
#         [-DCOMPILE_COMMANDS=<compile_commands.json>] -P CheckFrameworkPatches.cmake
#
# 1. Every module folder's patches apply, exactly, to a fresh copy of the framework's
#    module (the build's copy may be older than the framework installed now).
# 2. With PATCHED_DIR: the build's copy holds the same files as that fresh copy.
# 3. With COMPILE_COMMANDS: no file of a patched module is compiled from the framework's
#    own folder.
include("${CMAKE_CURRENT_LIST_DIR}/FrameworkPatching.cmake")

foreach(variable MODULES_DIR PATCHES_DIR WORK_DIR)
    if(NOT ${variable})
        message(FATAL_ERROR "CheckFrameworkPatches: ${variable} is not set")
    endif()
endforeach()

file(GLOB module_folders LIST_DIRECTORIES TRUE "${PATCHES_DIR}/*")
set(checked 0)
foreach(folder IN LISTS module_folders)
    if(NOT IS_DIRECTORY "${folder}")
        continue()
    endif()
    get_filename_component(module "${folder}" NAME)
    file(GLOB patches "${folder}/*.patch")
    list(SORT patches)
    if(NOT patches)
        continue()
    endif()

    velmora_copy_and_patch_module("${MODULES_DIR}" ${module} "${WORK_DIR}" ${patches})
    list(LENGTH patches count)
    math(EXPR checked "${checked} + ${count}")

    if(PATCHED_DIR)
        file(GLOB_RECURSE fresh RELATIVE "${WORK_DIR}/${module}" "${WORK_DIR}/${module}/*")
        file(GLOB_RECURSE built RELATIVE "${PATCHED_DIR}/${module}" "${PATCHED_DIR}/${module}/*")
        list(SORT fresh)
        list(SORT built)
        if(NOT fresh STREQUAL built)
            message(FATAL_ERROR "The build's copy of ${module} (${PATCHED_DIR}/${module}) holds other files than "
                                "the patched framework module: configure the build again.")
        endif()
        foreach(file IN LISTS fresh)
            execute_process(COMMAND "${CMAKE_COMMAND}" -E compare_files "${WORK_DIR}/${module}/${file}"
                                    "${PATCHED_DIR}/${module}/${file}" RESULT_VARIABLE differs)
            if(differs)
                message(FATAL_ERROR "The build's copy of ${module} differs from the patched framework module "
                                    "in ${file}: configure the build again.")
            endif()
        endforeach()
    endif()

    if(COMPILE_COMMANDS)
        file(READ "${COMPILE_COMMANDS}" commands)
        string(REGEX MATCH "\"file\": \"${MODULES_DIR}/${module}/[^\"]*\"" unpatched "${commands}")
        if(unpatched)
            message(FATAL_ERROR "A target compiles ${module} from the framework's own folder, "
                                "without the patches: ${unpatched}")
        endif()
    endif()

    message(STATUS "${module}: ${count} patches apply")
endforeach()

message(STATUS "Framework patches: ${checked} apply")

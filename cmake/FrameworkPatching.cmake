# Copies one framework module and applies patches to the copy. Shared by the configure
# step (VelmoraFrameworkPatches.cmake) and the check that runs with the tests
# (CheckFrameworkPatches.cmake, in script mode), so both apply a patch the same way.

find_program(VELMORA_PATCH_PROGRAM patch)

# velmora_copy_and_patch_module(<modules dir> <module> <destination dir> <patch>...)
#
# Leaves <destination dir>/<module> as the framework's <module> with every patch applied,
# in the order given. Each patch is a unified diff whose paths start one folder above the
# module's files (a/<path in module>, as `diff -ru a b` writes them); text before the
# first hunk is its header, which says why the patch exists. Stops with FATAL_ERROR, naming
# the patch and the module, when a patch does not apply exactly as written: a patch that
# applies with fuzz or offsets may no longer mend what it was written for.
function(velmora_copy_and_patch_module modules_dir module destination)
    set(patches ${ARGN})
    set(source "${modules_dir}/${module}")
    set(copy "${destination}/${module}")

    if(NOT EXISTS "${source}")
        message(FATAL_ERROR "Framework patches: the framework has no module ${module} at ${source}.")
    endif()
    if(NOT VELMORA_PATCH_PROGRAM)
        message(FATAL_ERROR "Framework patches: the program 'patch' is missing (Debian package: patch).")
    endif()

    file(REMOVE_RECURSE "${copy}")
    file(MAKE_DIRECTORY "${destination}")
    file(COPY "${source}" DESTINATION "${destination}")

    foreach(patch_file IN LISTS patches)
        # A dry run first, so that a patch that fails leaves no half-patched files behind
        # for a build to pick up.
        foreach(mode dry-run apply)
            set(dry_run)
            if(mode STREQUAL "dry-run")
                set(dry_run --dry-run)
            endif()
            execute_process(
                COMMAND "${VELMORA_PATCH_PROGRAM}" -d "${copy}" -p1 --batch --forward --fuzz=0
                        --no-backup-if-mismatch --reject-file=- ${dry_run} --input=${patch_file}
                RESULT_VARIABLE result
                OUTPUT_VARIABLE output
                ERROR_VARIABLE output)
            if(NOT result EQUAL 0 OR output MATCHES "offset|fuzz|already applied")
                file(REMOVE_RECURSE "${copy}")
                message(FATAL_ERROR
                    "Framework patch no longer applies:\n  ${patch_file}\n"
                    "to the framework's ${module} (${source}):\n${output}\n"
                    "The framework changed where the patch works. Check whether it still has the "
                    "fault the patch's header describes: if it does, rewrite the patch against this "
                    "source; if not, delete the patch.")
            endif()
        endforeach()
    endforeach()
endfunction()

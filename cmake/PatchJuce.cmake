# Faults of JUCE 7.0.5 on Linux that the librarian meets, mended by the patches in
# cmake/juce-patches; each patch says at its top what it mends and why:
#
#   01 idle windows stop the 100 Hz tick that stands in for the screen's vertical blank;
#   02 each dispatch of the event loop keeps its own list of handlers, so that a handler running
#      a modal loop no longer makes the main loop lose a quit message;
#   03 input that Xlib has already read off the X connection no longer waits for the next event;
#   04 a dispatch loop with an end time (every modal loop) sleeps until the next event instead
#      of waking every millisecond;
#   05 an idle text editor no longer makes the desktop poll the pointer ten times a second, nor
#      runs its undo timer three times a second while it has the focus;
#   06 a click on a window that takes no clicks (a drag image fading out after its drop) reaches
#      the window below it instead of being lost.
#
# The patches are applied, in the order of their names, to copies of the files they change in
# the build folder; a module is compiled from a copy of its entry file beside them, and finds
# its other files in the installed module. When a patch does not apply to the installed JUCE,
# configuring stops: the build would otherwise quietly bring the faults back. Configuring with
# -DTARNOMBI_UNPATCHED_JUCE=ON compiles the installed modules unchanged.
#
# A patch is a unified diff against the installed files with Unix line endings (Debian's have
# Windows ones; the copies are made with Unix ones), taken after the patches before it; the text
# above its first `---` line is its comment. With the files so far in a/ and the changed ones in b/:
#
#   diff -u --label a/MODULE/FILE --label b/MODULE/FILE a/MODULE/FILE b/MODULE/FILE >>NN-name.patch
#
#   tarnombi_patch_juce (MODULES_DIR)
#       Applies the patches to the files of MODULES_DIR, or warns when TARNOMBI_UNPATCHED_JUCE is on.
#   tarnombi_juce_module_source (MODULES_DIR MODULE OUT_SOURCE OUT_INCLUDE_DIR)
#       The entry file to compile for MODULE (juce_events, ...): the patched copy, with the
#       installed module in OUT_INCLUDE_DIR for its other files; or the installed entry file,
#       with OUT_INCLUDE_DIR empty, when no patch changes the module.

set (TARNOMBI_JUCE_PATCH_DIR "${CMAKE_CURRENT_LIST_DIR}/juce-patches")

# The files that PATCH changes, relative to the modules folder.
function (_tarnombi_files_of_patch patch out_files)
    file (STRINGS "${patch}" lines REGEX "^\\+\\+\\+ b/")
    set (files "")
    foreach (line IN LISTS lines)
        string (REGEX REPLACE "^\\+\\+\\+ b/([^\t]+).*$" "\\1" path "${line}")
        list (APPEND files "${path}")
    endforeach()
    set (${out_files} "${files}" PARENT_SCOPE)
endfunction()

# Writes the file when its content differs, so that a module is not compiled again at every
# configure.
function (_tarnombi_write_if_changed path content)
    set (old_content "")
    if (EXISTS "${path}")
        file (READ "${path}" old_content)
    endif()
    if (NOT old_content STREQUAL "${content}")
        file (WRITE "${path}" "${content}")
    endif()
endfunction()

function (tarnombi_patch_juce modules_dir)
    set (patched "${CMAKE_BINARY_DIR}/juce_patched")
    set_property (GLOBAL PROPERTY TARNOMBI_JUCE_PATCHED_FILES "")
    if (TARNOMBI_UNPATCHED_JUCE)
        message (WARNING "JUCE's modules are compiled as installed (TARNOMBI_UNPATCHED_JUCE), without the fixes "
                         "in cmake/juce-patches: idle windows keep waking the processor a hundred times a second; "
                         "a quit that follows a dialog shown from a message (No on the save prompt) can wait for "
                         "the next X event; a click made with the mouse held still can wait until the mouse moves; "
                         "an open dialog wakes the processor a thousand times a second; and a click where a list "
                         "item was just dropped is lost.")
        file (REMOVE_RECURSE "${patched}")
        return()
    endif()

    find_program (TARNOMBI_PATCH_PROGRAM patch)
    if (NOT TARNOMBI_PATCH_PROGRAM)
        message (FATAL_ERROR "The program `patch` is needed to mend JUCE's modules: install Debian's package "
                             "`patch` (or configure with -DTARNOMBI_UNPATCHED_JUCE=ON to build JUCE unchanged).")
    endif()

    # A changed, added or removed patch configures again.
    file (GLOB patches CONFIGURE_DEPENDS "${TARNOMBI_JUCE_PATCH_DIR}/*.patch")
    list (SORT patches)
    set_property (DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${patches})

    # Every configure patches fresh copies in a scratch folder; only the copies that then differ
    # from those of the last configure are written, so that nothing is compiled again needlessly.
    set (scratch "${CMAKE_BINARY_DIR}/juce_patched.scratch")
    file (REMOVE_RECURSE "${scratch}")
    set (all_files "")
    foreach (patch IN LISTS patches)
        get_filename_component (patch_name "${patch}" NAME)
        _tarnombi_files_of_patch ("${patch}" files)
        if (NOT files)
            message (FATAL_ERROR "JUCE patch ${patch_name} names no file (lines `+++ b/MODULE/...`).")
        endif()
        foreach (path IN LISTS files)
            if (path IN_LIST all_files)
                continue()
            endif()
            if (NOT EXISTS "${modules_dir}/${path}")
                message (FATAL_ERROR "JUCE patch ${patch_name} changes ${path}, which the installed JUCE "
                                     "(${modules_dir}) does not have.\nConfigure with -DTARNOMBI_UNPATCHED_JUCE=ON "
                                     "to build JUCE unchanged, without the fixes.")
            endif()
            set_property (DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS "${modules_dir}/${path}")
            file (READ "${modules_dir}/${path}" content)
            string (REPLACE "\r\n" "\n" content "${content}")
            file (WRITE "${scratch}/${path}" "${content}")
            list (APPEND all_files "${path}")
        endforeach()

        # The dry run leaves the copies untouched when a hunk does not apply; without fuzz, every
        # line around a change must be the one the patch was made against.
        set (patch_command "${TARNOMBI_PATCH_PROGRAM}" --batch --forward --fuzz=0 --no-backup-if-mismatch
                           --reject-file=- -p1 -d "${scratch}" -i "${patch}")
        execute_process (COMMAND ${patch_command} --dry-run
                         RESULT_VARIABLE result OUTPUT_VARIABLE output ERROR_VARIABLE output)
        if (NOT result EQUAL 0)
            string (REPLACE ";" ", " file_list "${files}")
            message (FATAL_ERROR "JUCE patch ${patch_name} does not apply to ${file_list} in ${modules_dir}: this "
                                 "is not the JUCE 7.0.5 the patch was made for.\n${output}\nMake the patch again "
                                 "against this JUCE (see cmake/PatchJuce.cmake), or configure with "
                                 "-DTARNOMBI_UNPATCHED_JUCE=ON to build JUCE unchanged, without the fixes.")
        endif()
        execute_process (COMMAND ${patch_command} RESULT_VARIABLE result OUTPUT_VARIABLE output
                         ERROR_VARIABLE output)
        if (NOT result EQUAL 0)
            message (FATAL_ERROR "JUCE patch ${patch_name} failed after its dry run succeeded:\n${output}")
        endif()
    endforeach()

    # The copies of this configure replace those of the last; copies no patch makes any more go,
    # so that the installed file is found again.
    file (GLOB_RECURSE previous RELATIVE "${patched}" "${patched}/*")
    foreach (path IN LISTS previous)
        # The entry copies (MODULE/MODULE.cpp) are tarnombi_juce_module_source's.
        get_filename_component (folder "${path}" DIRECTORY)
        get_filename_component (name "${path}" NAME)
        if (NOT path IN_LIST all_files AND NOT name STREQUAL "${folder}.cpp")
            file (REMOVE "${patched}/${path}")
        endif()
    endforeach()
    foreach (path IN LISTS all_files)
        get_filename_component (folder "${patched}/${path}" DIRECTORY)
        file (MAKE_DIRECTORY "${folder}")
        file (COPY_FILE "${scratch}/${path}" "${patched}/${path}" ONLY_IF_DIFFERENT)
    endforeach()
    file (REMOVE_RECURSE "${scratch}")
    set_property (GLOBAL PROPERTY TARNOMBI_JUCE_PATCHED_FILES "${all_files}")
    list (LENGTH patches count)
    message (STATUS "JUCE's modules: ${count} patches from cmake/juce-patches applied")
endfunction()

function (tarnombi_juce_module_source modules_dir module out_source out_include_dir)
    set (${out_source} "${modules_dir}/${module}/${module}.cpp" PARENT_SCOPE)
    set (${out_include_dir} "" PARENT_SCOPE)
    set (entry "${CMAKE_BINARY_DIR}/juce_patched/${module}/${module}.cpp")

    get_property (all_files GLOBAL PROPERTY TARNOMBI_JUCE_PATCHED_FILES)
    set (module_files "")
    foreach (path IN LISTS all_files)
        if (path MATCHES "^${module}/(.+)$")
            list (APPEND module_files "${CMAKE_MATCH_1}")
        endif()
    endforeach()
    if (NOT module_files)
        file (REMOVE "${entry}")
        return()
    endif()

    # The entry copy names the patched copies beside it, so that a new one makes the module compile
    # again (the build's dependency lists know only the files the last compilation read).
    string (REPLACE ";" " " module_files "${module_files}")
    file (READ "${modules_dir}/${module}/${module}.cpp" content)
    string (REPLACE "\r\n" "\n" content "${content}")
    _tarnombi_write_if_changed ("${entry}" "// Patched copies beside this file: ${module_files}\n${content}")
    set (${out_source} "${entry}" PARENT_SCOPE)
    # The entry file's other includes are found in the installed module.
    set (${out_include_dir} "${modules_dir}/${module}" PARENT_SCOPE)
endfunction()

# JUCE 7.0.5 ticks every window of ours on X11 a hundred times a second (its stand-in for the
# screen's vertical blank), also when nothing waits to be drawn, so an idle librarian keeps a
# core busy enough to show in `top`. This makes the tick run only while a repaint, an
# outstanding paint or a vertical-blank listener needs it: the window module is compiled from a
# copy of its entry file beside changed copies of the two files concerned; every other file
# still comes from the installed modules. With another JUCE, where the changed lines are not
# found, the installed module is compiled unchanged and the build says so.
#
#   tarnombi_patch_juce_windowing (MODULES_DIR OUT_SOURCE OUT_INCLUDE_DIR)

# Replaces OLD by NEW in the variable VARIABLE of the caller; clears patch_ok there when OLD is
# not found exactly once.
function (_tarnombi_replace variable old new)
    string (FIND "${${variable}}" "${old}" first)
    string (FIND "${${variable}}" "${old}" last REVERSE)
    if (first EQUAL -1 OR NOT first EQUAL last)
        set (patch_ok FALSE PARENT_SCOPE)
        return()
    endif()
    string (REPLACE "${old}" "${new}" result "${${variable}}")
    set (${variable} "${result}" PARENT_SCOPE)
endfunction()

function (tarnombi_patch_juce_windowing modules_dir out_source out_include_dir)
    set (module "${modules_dir}/juce_gui_basics")
    set (patched "${CMAKE_BINARY_DIR}/juce_patched/juce_gui_basics")
    set (${out_source} "${module}/juce_gui_basics.cpp" PARENT_SCOPE)
    set (${out_include_dir} "" PARENT_SCOPE)

    file (READ "${module}/native/juce_linux_Windowing.cpp" windowing)
    file (READ "${module}/windows/juce_VBlankAttachement.cpp" attachment)

    # Each replacement is checked: with another JUCE the module is compiled as installed.
    set (patch_ok TRUE)
    # A repaint starts the tick when it has stopped.
    _tarnombi_replace (windowing
        "            repainter->repaint (area.getIntersection (bounds.withZeroOrigin()));\n    }"
        "            repainter->repaint (area.getIntersection (bounds.withZeroOrigin()));\n\n        if (! vBlankManager.isTimerRunning())\n            updateVBlankTimer();\n    }")
    # The repaint manager says when it has nothing left to do.
    _tarnombi_replace (windowing
        "        void repaint (Rectangle<int> area)\n        {"
        "        bool isIdle()\n        {\n            return regionsNeedingRepaint.isEmpty() && image.isNull()\n                && XWindowSystem::getInstance()->getNumPaintsPendingForWindow (peer.windowH) == 0;\n        }\n\n        void repaint (Rectangle<int> area)\n        {")
    # After a tick with nothing to do the tick stops.
    _tarnombi_replace (windowing
        "        if (repainter != nullptr)\n            repainter->dispatchDeferredRepaints();\n    }"
        "        if (repainter != nullptr)\n            repainter->dispatchDeferredRepaints();\n\n        if (vBlankListeners.isEmpty() && (repainter == nullptr || repainter->isIdle()))\n            vBlankManager.stopTimer();\n    }")
    # A new vertical-blank listener starts the tick (through an empty repaint).
    _tarnombi_replace (attachment
        "            peer->addVBlankListener (this);\n"
        "            peer->addVBlankListener (this);\n            peer->repaint ({});\n")
    if (NOT patch_ok)
        message (WARNING "JUCE's windowing code is not the one this build knows: idle windows keep their 100 Hz tick")
        return()
    endif()

    file (READ "${module}/juce_gui_basics.cpp" entry)
    # Only rewrite what changed, so that the module is not compiled again at every configure.
    foreach (pair "juce_gui_basics.cpp;entry" "native/juce_linux_Windowing.cpp;windowing"
                  "windows/juce_VBlankAttachement.cpp;attachment")
        list (GET pair 0 name)
        list (GET pair 1 variable)
        set (target_file "${patched}/${name}")
        set (old_content "")
        if (EXISTS "${target_file}")
            file (READ "${target_file}" old_content)
        endif()
        if (NOT old_content STREQUAL "${${variable}}")
            file (WRITE "${target_file}" "${${variable}}")
        endif()
    endforeach()

    set (${out_source} "${patched}/juce_gui_basics.cpp" PARENT_SCOPE)
    # The entry file's other includes are found in the installed module.
    set (${out_include_dir} "${module}" PARENT_SCOPE)
endfunction()

# Two faults of JUCE 7.0.5 on Linux that the librarian meets, mended in copies of the files
# concerned; every other file still comes from the installed modules:
#
# - Windows: every window of ours is ticked a hundred times a second (JUCE's stand-in for the
#   screen's vertical blank), also when nothing waits to be drawn, so an idle librarian keeps a
#   core busy enough to show in `top`. The tick now runs only while a repaint, an outstanding
#   paint or a vertical-blank listener needs it.
# - Messages: the event loop keeps the list of handlers it is calling in one shared member. A
#   handler that runs a loop of its own (a modal dialog shown from a message: the save prompt
#   after a quit request that waited for a transfer) empties and refills that list under the
#   outer call, which then walks a changed list and may report that it dispatched nothing; the
#   main loop then sleeps on with the quit message already taken, until the next X event.
#   Each call now keeps its own list.
#
# A module is compiled from a copy of its entry file beside the changed copies. With another
# JUCE, where the changed lines are not found, the installed module is compiled unchanged and
# the build says so.
#
#   tarnombi_patch_juce_windowing (MODULES_DIR OUT_SOURCE OUT_INCLUDE_DIR)
#   tarnombi_patch_juce_messages (MODULES_DIR OUT_SOURCE OUT_INCLUDE_DIR)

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

function (tarnombi_patch_juce_windowing modules_dir out_source out_include_dir)
    set (module "${modules_dir}/juce_gui_basics")
    set (patched "${CMAKE_BINARY_DIR}/juce_patched/juce_gui_basics")
    set (${out_source} "${module}/juce_gui_basics.cpp" PARENT_SCOPE)
    set (${out_include_dir} "" PARENT_SCOPE)

    file (READ "${module}/native/juce_linux_Windowing.cpp" windowing)
    file (READ "${module}/windows/juce_VBlankAttachement.cpp" attachment)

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
    _tarnombi_write_if_changed ("${patched}/juce_gui_basics.cpp" "${entry}")
    _tarnombi_write_if_changed ("${patched}/native/juce_linux_Windowing.cpp" "${windowing}")
    _tarnombi_write_if_changed ("${patched}/windows/juce_VBlankAttachement.cpp" "${attachment}")

    set (${out_source} "${patched}/juce_gui_basics.cpp" PARENT_SCOPE)
    # The entry file's other includes are found in the installed module.
    set (${out_include_dir} "${module}" PARENT_SCOPE)
endfunction()

function (tarnombi_patch_juce_messages modules_dir out_source out_include_dir)
    set (module "${modules_dir}/juce_events")
    set (patched "${CMAKE_BINARY_DIR}/juce_patched/juce_events")
    set (${out_source} "${module}/juce_events.cpp" PARENT_SCOPE)
    set (${out_include_dir} "" PARENT_SCOPE)

    file (READ "${module}/native/juce_linux_Messaging.cpp" messaging)

    set (patch_ok TRUE)
    _tarnombi_replace (messaging
        "        callbackStorage.clear();\n        getFunctionsToCallThisTime (callbackStorage);\n\n        // CriticalSection should be available during the callback\n        for (auto& fn : callbackStorage)\n            (*fn)();\n\n        return ! callbackStorage.empty();"
        "        // A callback may run a loop of its own (a modal dialog) that dispatches again: each\n        // call keeps its own list, so the outer one neither walks a list changed under it nor\n        // reports that it dispatched nothing when it did.\n        std::vector<SharedCallback> functions;\n        getFunctionsToCallThisTime (functions);\n\n        // CriticalSection should be available during the callback\n        for (auto& fn : functions)\n            (*fn)();\n\n        return ! functions.empty();")
    if (NOT patch_ok)
        message (WARNING "JUCE's message queue is not the one this build knows: it is compiled as installed")
        return()
    endif()

    file (READ "${module}/juce_events.cpp" entry)
    _tarnombi_write_if_changed ("${patched}/juce_events.cpp" "${entry}")
    _tarnombi_write_if_changed ("${patched}/native/juce_linux_Messaging.cpp" "${messaging}")

    set (${out_source} "${patched}/juce_events.cpp" PARENT_SCOPE)
    set (${out_include_dir} "${module}" PARENT_SCOPE)
endfunction()

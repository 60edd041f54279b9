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
# - Input: Xlib reads every event waiting on the X connection into a queue of its own whenever
#   it waits for a reply (the pointer's position, a paint's completion). The connection then
#   holds nothing for the event loop's poll to see, and such an event waited for the next one
#   from the server: a click made with the mouse held still was handled only once the mouse
#   moved, a drop only once the pointer moved on. The event loop now asks the window system
#   whether its connection holds input already read, before it looks at the descriptors and
#   before it sleeps.
#
# A module is compiled from a copy of its entry file beside the changed copies. With another
# JUCE, where the changed lines are not found, the installed module is compiled unchanged and
# the build says so.
#
#   tarnombi_patch_juce_messages (MODULES_DIR OUT_SOURCE OUT_INCLUDE_DIR)
#   tarnombi_patch_juce_windowing (MODULES_DIR OUT_SOURCE OUT_INCLUDE_DIR)
#
# The messages come first: the windowing copy hands its input check to the event loop only when
# the event loop's copy can take it (TARNOMBI_JUCE_BUFFERED_INPUT).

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
    file (READ "${module}/native/x11/juce_linux_XWindowSystem.cpp" xwindows)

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
    if (TARNOMBI_JUCE_BUFFERED_INPUT)
        # The event loop learns whether the X connection holds events Xlib has already read.
        _tarnombi_replace (xwindows
            "bool XWindowSystem::initialiseXDisplay()\n{"
            "void juce_setLinuxBufferedInputCheck (int fd, std::function<bool()> check);\n\nbool XWindowSystem::initialiseXDisplay()\n{")
        _tarnombi_replace (xwindows
            "                                            } while (display != nullptr);\n                                        });\n\n    return true;"
            "                                            } while (display != nullptr);\n                                        });\n\n    // Xlib takes events off the connection into its own queue whenever it waits for a reply;\n    // poll cannot see those.\n    juce_setLinuxBufferedInputCheck (X11Symbols::getInstance()->xConnectionNumber (display), [this]\n    {\n        XWindowSystemUtilities::ScopedXLock xLock;\n        return display != nullptr && X11Symbols::getInstance()->xEventsQueued (display, QueuedAlready) > 0;\n    });\n\n    return true;")
    else()
        message (WARNING "JUCE's message queue is not the one this build knows: input that Xlib has already read waits for the next event")
    endif()
    if (NOT patch_ok)
        message (WARNING "JUCE's windowing code is not the one this build knows: idle windows keep their 100 Hz tick")
        return()
    endif()

    # The entry copy names the mended copies, so that a new one makes the module compile again
    # (the build's dependency lists know only the files the last compilation read).
    file (READ "${module}/juce_gui_basics.cpp" entry)
    set (mended "native/juce_linux_Windowing.cpp windows/juce_VBlankAttachement.cpp")
    if (TARNOMBI_JUCE_BUFFERED_INPUT)
        string (APPEND mended " native/x11/juce_linux_XWindowSystem.cpp")
    endif()
    _tarnombi_write_if_changed ("${patched}/juce_gui_basics.cpp" "// Mended copies beside this file: ${mended}\n${entry}")
    _tarnombi_write_if_changed ("${patched}/native/juce_linux_Windowing.cpp" "${windowing}")
    _tarnombi_write_if_changed ("${patched}/windows/juce_VBlankAttachement.cpp" "${attachment}")
    if (TARNOMBI_JUCE_BUFFERED_INPUT)
        _tarnombi_write_if_changed ("${patched}/native/x11/juce_linux_XWindowSystem.cpp" "${xwindows}")
    else()
        file (REMOVE "${patched}/native/x11/juce_linux_XWindowSystem.cpp")
    endif()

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
    # Descriptors may come with a check that says whether input was already read off them.
    _tarnombi_replace (messaging
        "            callbacks.erase (fd);\n"
        "            callbacks.erase (fd);\n            bufferedInputChecks.erase (fd);\n")
    _tarnombi_replace (messaging
        "    bool sleepUntilNextEvent (int timeoutMs)\n    {\n        const ScopedLock sl (lock);"
        "    bool sleepUntilNextEvent (int timeoutMs)\n    {\n        // Input already read into a library's own queue leaves nothing for poll to see.\n        if (timeoutMs != 0 && ! getFdsWithBufferedInput().empty())\n            return true;\n\n        const ScopedLock sl (lock);")
    _tarnombi_replace (messaging
        "        const ScopedLock sl (lock);\n\n        if (! sleepUntilNextEvent (0))\n            return;\n\n        for (auto& pfd : pfds)\n        {\n            if (std::exchange (pfd.revents, 0) != 0)\n            {"
        "        const auto buffered = getFdsWithBufferedInput();\n        const ScopedLock sl (lock);\n\n        if (! sleepUntilNextEvent (0) && buffered.empty())\n            return;\n\n        for (auto& pfd : pfds)\n        {\n            const auto isBuffered = std::find (buffered.begin(), buffered.end(), pfd.fd) != buffered.end();\n\n            if (std::exchange (pfd.revents, 0) != 0 || isBuffered)\n            {")
    _tarnombi_replace (messaging
        "    CriticalSection lock;\n\n    std::map<int, SharedCallback> callbacks;"
        "public:\n    void setBufferedInputCheck (int fd, std::function<bool()>&& check)\n    {\n        const ScopedLock sl (lock);\n        bufferedInputChecks[fd] = std::make_shared<std::function<bool()>> (std::move (check));\n    }\n\nprivate:\n    using SharedCheck = std::shared_ptr<std::function<bool()>>;\n\n    // The checks run without the lock: they take their library's own.\n    std::vector<int> getFdsWithBufferedInput() const\n    {\n        std::vector<std::pair<int, SharedCheck>> checks;\n        {\n            const ScopedLock sl (lock);\n\n            if (bufferedInputChecks.empty())\n                return {};\n\n            checks.assign (bufferedInputChecks.begin(), bufferedInputChecks.end());\n        }\n\n        std::vector<int> result;\n\n        for (const auto& check : checks)\n            if ((*check.second)())\n                result.push_back (check.first);\n\n        return result;\n    }\n\n    std::map<int, SharedCheck> bufferedInputChecks;\n\n    CriticalSection lock;\n\n    std::map<int, SharedCallback> callbacks;")
    _tarnombi_replace (messaging
        "JUCE_IMPLEMENT_SINGLETON (InternalRunLoop)\n"
        "JUCE_IMPLEMENT_SINGLETON (InternalRunLoop)\n\n// The window system says through this whether its connection holds input already read.\nvoid juce_setLinuxBufferedInputCheck (int fd, std::function<bool()> check);\nvoid juce_setLinuxBufferedInputCheck (int fd, std::function<bool()> check)\n{\n    if (auto* runLoop = InternalRunLoop::getInstanceWithoutCreating())\n        runLoop->setBufferedInputCheck (fd, std::move (check));\n}\n")
    if (NOT patch_ok)
        message (WARNING "JUCE's message queue is not the one this build knows: it is compiled as installed")
        return()
    endif()
    set (TARNOMBI_JUCE_BUFFERED_INPUT TRUE PARENT_SCOPE)

    file (READ "${module}/juce_events.cpp" entry)
    _tarnombi_write_if_changed ("${patched}/juce_events.cpp" "${entry}")
    _tarnombi_write_if_changed ("${patched}/native/juce_linux_Messaging.cpp" "${messaging}")

    set (${out_source} "${patched}/juce_events.cpp" PARENT_SCOPE)
    set (${out_include_dir} "${module}" PARENT_SCOPE)
endfunction()

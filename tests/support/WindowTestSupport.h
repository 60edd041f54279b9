#pragma once

namespace tarnombi::test
{
// Whether window tests can run: an X display is set. On a bare X server (Xvfb without a window
// manager) the window protocols the framework asks for are announced first, before any window
// opens, as a window manager would.
bool hasDisplay();

// Starts the interface as the launch does, with only LANG set: the language, the string
// tables, the fonts and the framework's own texts.
void startInterface (const char* lang);
} // namespace tarnombi::test

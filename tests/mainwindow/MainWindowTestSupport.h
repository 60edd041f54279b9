#pragma once

// The librarian's main window in the test process, as the launch opens it, for the tests that
// drive it in this process.

namespace tarnombi::test
{
// Makes everything the window needs once for this test program, as the launch does, and opens
// the window; it closes before the framework shuts down.
void startMainWindowOnce();
} // namespace tarnombi::test

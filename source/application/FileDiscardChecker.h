#pragma once

namespace application
{
// The save prompt before the library is replaced or the program quits.
class FileDiscardChecker
{
public:
    virtual ~FileDiscardChecker() = default;

    // 0 when the caller may discard the library: not edited, saved (Yes) or not wanted (No).
    // 1 when it must stop: Cancel, a failed or cancelled save, or another dialog showing.
    // 2 for any other answer.
    int execute();
};
} // namespace application

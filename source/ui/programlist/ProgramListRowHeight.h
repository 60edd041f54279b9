#pragma once

namespace x38200_ui
{
// The list's row height as it is applied: the preferences offer 20 to 40 pixels, and a value
// outside that range (a hand-edited settings file; a missing entry reads as 0) is brought into
// it where it is used. The stored value is left alone.
struct ProgramListRowHeight
{
    static constexpr int Minimum = 20;
    static constexpr int Maximum = 40;

    static constexpr int clamp (int height)
    {
        return height < Minimum ? Minimum : (height > Maximum ? Maximum : height);
    }
    // The list fonts: 60 % of the row height.
    static constexpr int getFontSize (int height) { return (int) (clamp (height) * 0.6); }
};
} // namespace x38200_ui

/*
 * Pure calculations for the main window that never touch a display: where it opens, its title, the
 * header display's two lines and the rectangles of the header's parts.
 */
#include "ui/mainwindow/MainWindowRules.h"

namespace x38200_ui
{
WindowPlacement placeWindow (int storedX, int storedY, int storedWidth, int storedHeight,
                             const juce::Array<juce::Rectangle<int>>& screenAreas)
{
    WindowPlacement placement;
    const auto width = juce::jmax ((int) WindowRules::SmallestStoredSize, storedWidth);
    const auto height = juce::jmax ((int) WindowRules::SmallestStoredSize, storedHeight);
    placement.bounds = { storedX, storedY, width, height };

    // A negative coordinate means no stored position, so the bounds keep only the raised size and
    // centred stays true.
    if (storedX < 0 || storedY < 0)
        return placement;

    // Enough of the window to grab its title bar must lie on a screen.
    for (const auto& screen : screenAreas)
    {
        const auto visible = screen.getIntersection (placement.bounds);
        // A screen counts when the overlap is at least 50 wide and 20 high, or the window's full
        // width or height when that is smaller. When no screen qualifies, centred stays true.
        if (visible.getWidth() >= juce::jmin (width, 50) && visible.getHeight() >= juce::jmin (height, 20))
        {
            placement.centred = false;
            return placement;
        }
    }
    return placement;
}

juce::String makeWindowTitle (const juce::String& applicationName, const juce::File& currentFile, bool edited,
                              const juce::String& untitledText, const juce::String& modifiedMark)
{
    const auto filePart = currentFile != juce::File() ? currentFile.getFileName() : untitledText;
    return applicationName + " - " + filePart + (edited ? modifiedMark : juce::String());
}

std::array<juce::String, 2> makeHeaderDisplayLines (bool valid, bool fromPreset, int programNumber,
                                                    const juce::String& programName)
{
    if (!valid)
        return { "Prog ---", juce::String::repeatedString ("-", 12) };
    // programNumber counts from 0, so 12 with fromPreset gives "Preset 013".
    return { juce::String (fromPreset ? "Preset" : "Prog") + juce::String::formatted (" %03d", programNumber + 1),
             programName.trim() };
}

HeaderLayout layOutHeader (int width)
{
    // c is half the width rounded up, so 1111 gives 556. Every part is placed relative to c except
    // the logo, which stays at a fixed left position.
    const auto c = (width + 1) / 2;
    HeaderLayout layout;
    layout.blackRectangle = { c - 106, 10, 212, 42 };
    layout.logo = { 20, 4, 149, 48 };
    layout.displayFrame = { c - 129, 4, 259, 51 };
    layout.display = { c - 96, 15, 192, 32 };
    layout.writeButton = { c + 146, 9, 70, 21 };
    layout.connectionLamp = { c - 153, 21, 16, 16 };
    // The three page buttons sit 77 apart on the lower row, the first directly below the Write
    // button.
    for (int i = 0; i < 3; ++i)
        layout.pageButtons[(size_t) i] = { c + 146 + 77 * i, 34, 70, 21 };
    return layout;
}
} // namespace x38200_ui

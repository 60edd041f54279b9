#pragma once

#include "ui/display/DisplayRenderers.h"

#include <juce_gui_basics/juce_gui_basics.h>

// The instrument's main display: two lines of 16 characters in its 5 x 7 dot character set,
// white dots over a transparent ground, each dot drawn as a square of the scaled size.
class ProgramNameDisplayComponent : public juce::Component
{
public:
    ProgramNameDisplayComponent();
    ~ProgramNameDisplayComponent() override = default;

    // Both forms centre their text, store it, render and repaint.
    void setDisplayString (const juce::String& line1, const juce::String& line2);
    // Index 0 is line 1, 1 is line 2; other indices are ignored.
    void setDisplayString (int lineIndex, const juce::String& text);
    void updateDisplay();

    static juce::String centeringString (const juce::String& text) { return x38200_display::centeringString (text); }

    const juce::String& getDisplayString (int lineIndex) const { return lines[lineIndex == 0 ? 0 : 1]; }
    const unsigned char* getPixelBuffer() const noexcept { return buffer; }

    void paint (juce::Graphics&) override;

private:
    unsigned char buffer[x38200_display::MainDisplayBufferSize] {};
    juce::String lines[2];
    juce::Image image;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ProgramNameDisplayComponent)
};

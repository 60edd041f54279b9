#pragma once

#include "ui/display/DisplayRenderers.h"

#include <juce_gui_basics/juce_gui_basics.h>

// The instrument's sub-display: a large three-digit number over a line of proportional text,
// 128 x 64 dots, drawn scaled into whatever area it is given.
class SubDisplayComponent : public juce::Component
{
public:
    static constexpr juce::uint32 DotColour = 0xE0FAFAFF;

    SubDisplayComponent();
    ~SubDisplayComponent() override = default;

    void setDisplayString (const juce::String& numberLine, const juce::String& textLine);
    // Index 0 is the number line, 1 the text line; other indices are ignored.
    void setDisplayString (int lineIndex, const juce::String& text);
    void updateDisplay();

    const juce::String& getDisplayString (int lineIndex) const { return lines[lineIndex == 0 ? 0 : 1]; }
    bool isDotLit (int x, int y) const noexcept;

    void paint (juce::Graphics&) override;

private:
    unsigned char buffer[x38200_display::SubDisplayBufferSize] {};
    juce::String lines[2];
    // The dots show the lines; a program change that leaves them as they are draws nothing.
    bool drawn = false;
    juce::Image image;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (SubDisplayComponent)
};

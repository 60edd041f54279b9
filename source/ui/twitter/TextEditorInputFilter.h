#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace x38200_ui
{
// Limits an editor's length: an insertion that would take the editor past the maximum is
// refused as a whole (a paste is not cut to fit; selected characters still count).
class TextEditorInputFilter : public juce::TextEditor::InputFilter
{
public:
    explicit TextEditorInputFilter (int maximumLength) : maximum (maximumLength) {}

    juce::String filterNewText (juce::TextEditor& editor, const juce::String& newInput) override
    {
        return editor.getTotalNumChars() + newInput.length() <= maximum ? newInput : juce::String();
    }

    int getMaximumLength() const { return maximum; }

private:
    int maximum;
};
} // namespace x38200_ui

/*
 * Helpers that give the Twitter dialogs a shared look. Message views blend into the white
 * background with no fill, outline or shadow, while input editors get a white field, a grey
 * outline and a blue outline while focused. addDialogButton gathers the four calls each dialog
 * button needs.
 */
#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace x38200_ui
{
// The colours of the Twitter dialogs' editors on their white background.
inline void styleMessageView (juce::TextEditor& editor, juce::Colour textColour = juce::Colours::black)
{
    editor.setColour (juce::TextEditor::backgroundColourId, juce::Colours::transparentWhite);
    editor.setColour (juce::TextEditor::outlineColourId, juce::Colours::transparentBlack);
    editor.setColour (juce::TextEditor::focusedOutlineColourId, juce::Colours::transparentBlack);
    editor.setColour (juce::TextEditor::shadowColourId, juce::Colours::transparentBlack);
    // The alpha of zero makes any selection highlight in a message view invisible.
    editor.setColour (juce::TextEditor::highlightColourId, juce::Colour (0x001111ee));
    editor.setColour (juce::TextEditor::textColourId, textColour);
}

inline void styleInputEditor (juce::TextEditor& editor)
{
    editor.setColour (juce::TextEditor::backgroundColourId, juce::Colours::white);
    editor.setColour (juce::TextEditor::outlineColourId, juce::Colours::grey);
    // The outline turns blue only while the editor has keyboard focus.
    editor.setColour (juce::TextEditor::focusedOutlineColourId, juce::Colour (0xff4a90d9));
    editor.setColour (juce::TextEditor::shadowColourId, juce::Colours::transparentBlack);
    editor.setColour (juce::TextEditor::highlightColourId, juce::Colour (0x663a7bd5));
    editor.setColour (juce::TextEditor::textColourId, juce::Colours::black);
    editor.setColour (juce::CaretComponent::caretColourId, juce::Colours::black);
}

// A text button of a Twitter dialog: shown in its parent at its place, telling the listener.
inline void addDialogButton (juce::Component& parent, juce::TextButton& button, const juce::String& text,
                             juce::Rectangle<int> bounds, juce::Button::Listener* listener)
{
    // The button is shown at once, so it should be given its bounds before the parent is painted.
    parent.addAndMakeVisible (button);
    button.setButtonText (text);
    button.setBounds (bounds);
    button.addListener (listener);
}
} // namespace x38200_ui

/*
 * Lays out the write warning from a running y: the first line, an optional wrapped block saying
 * what is overwritten, the second line, then a row holding the check box and both buttons. Because
 * of this, the dialog's height follows the block. OK stores the inverse of the check box as the
 * warn-before-writing preference and ends the enclosing DialogWindow with 1. Cancel ends it with 0
 * and leaves the preference as it was.
 */
#include "ui/dialogs/WriteWarningComponent.h"

#include "common/CPXRResource.h"
#include "common/PreferencesData.h"

namespace
{
// Both lines take their text from the localized strings and share one plain 15-point style.
void setUpLine (juce::Label& label, const juce::String& key)
{
    label.setText (getLocalizedString (key), juce::dontSendNotification);
    label.setFont (juce::Font (15.0f, juce::Font::plain));
    label.setJustificationType (juce::Justification::centredLeft);
    label.setEditable (false, false, false);
    label.setColour (juce::Label::textColourId, juce::Colours::black);
}
} // namespace

WriteWarningComponent::WriteWarningComponent (const juce::String& overwritten)
{
    setUpLine (line1, "WriteWarningDialogLine1");
    setUpLine (line2, "WriteWarningDialogLine2");
    addAndMakeVisible (line1);
    addAndMakeVisible (line2);

    // The check box has no listener; savePreference reads it only when OK is pressed.
    dontWarningButton.setName ("DontWarning");
    dontWarningButton.setButtonText (getLocalizedString ("WriteWarningDialogDontConfirmNext"));
    dontWarningButton.setColour (juce::ToggleButton::textColourId, juce::Colours::black);
    dontWarningButton.setColour (juce::ToggleButton::tickColourId, juce::Colours::black);
    dontWarningButton.setColour (juce::ToggleButton::tickDisabledColourId, juce::Colours::grey);
    addAndMakeVisible (dontWarningButton);

    cancelButton.setName ("CancelButton");
    cancelButton.setButtonText (getLocalizedString ("CommonCancel"));
    cancelButton.addListener (this);
    addAndMakeVisible (cancelButton);

    okButton.setName ("OkButton");
    okButton.setButtonText (getLocalizedString ("CommonOK"));
    okButton.addListener (this);
    addAndMakeVisible (okButton);

    line1.setBounds (16, 16, 424, 16);
    // Starts just below line1, which spans y 16 to 32.
    int y = 40;
    // With no overwritten text the block is left out, line2 stays at y 40 and the dialog is 110
    // high.
    if (overwritten.isNotEmpty())
    {
        overwrittenText.setMultiLine (true, true);
        overwrittenText.setReadOnly (true);
        overwrittenText.setScrollbarsShown (false);
        overwrittenText.setCaretVisible (false);
        overwrittenText.setPopupMenuEnabled (false);
        overwrittenText.setWantsKeyboardFocus (false);
        overwrittenText.setMouseClickGrabsKeyboardFocus (false);
        overwrittenText.setFont (juce::Font (15.0f, juce::Font::plain));
        overwrittenText.setIndents (0, 0);
        overwrittenText.setBorder ({});
        // Transparent background and outlines make the read-only editor look like plain label
        // text.
        for (const auto id : { juce::TextEditor::backgroundColourId, juce::TextEditor::outlineColourId,
                               juce::TextEditor::focusedOutlineColourId, juce::TextEditor::shadowColourId })
            overwrittenText.setColour (id, juce::Colours::transparentBlack);
        overwrittenText.setColour (juce::TextEditor::textColourId, juce::Colours::black);
        overwrittenText.setBounds (20, y, 416, 16);
        overwrittenText.setText (overwritten, false);
        // The width is already final, so getTextHeight measures the wrapped lines. The height is
        // then set to fit them, plus 2.
        overwrittenText.setSize (416, overwrittenText.getTextHeight() + 2);
        addAndMakeVisible (overwrittenText);
        // For example, a block ending at 80 puts line2 at 88, the buttons at 120 and the dialog
        // height at 158.
        y = overwrittenText.getBottom() + 8;
    }
    line2.setBounds (16, y, 424, 16);
    dontWarningButton.setBounds (16, y + 32, 256, 24);
    cancelButton.setBounds (288, y + 32, 72, 24);
    okButton.setBounds (368, y + 32, 72, 24);
    // The extra 70 covers the button row, which starts 32 below y and is 24 high, plus the bottom
    // margin.
    setSize (455, y + 70);
}

WriteWarningComponent::~WriteWarningComponent()
{
    cancelButton.removeListener (this);
    okButton.removeListener (this);
}

void WriteWarningComponent::paint (juce::Graphics& g)
{
    g.fillAll (juce::Colours::white);
}

void WriteWarningComponent::savePreference()
{
    // Unchecked keeps warnings on. Checked stores false, so later writes do not ask.
    x38200_preferences::PreferencesData::instance().setValue (x38200_preferences::PreferencesWarnBeforeWriting,
                                                              !dontWarningButton.getToggleState());
}

void WriteWarningComponent::closeModalDialog (int result)
{
    if (auto* window = findParentComponentOfClass<juce::DialogWindow>())
        window->exitModalState (result);
}

void WriteWarningComponent::buttonClicked (juce::Button* button)
{
    if (button == &okButton)
    {
        savePreference();
        closeModalDialog (1);
    }
    else if (button == &cancelButton)
    {
        closeModalDialog (0);
    }
}

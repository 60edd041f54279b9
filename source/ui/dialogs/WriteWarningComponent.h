#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// Asked before anything rewrites data on the instrument. OK ends the dialog with 1 and
// remembers the check box (checked: do not ask again); Cancel ends it with 0 and changes nothing.
// What the write overwrites ("It overwrites 2 programs: 001 A, 002 B"), when given, stands between
// the two lines, and the dialog grows to show all of it.
class WriteWarningComponent : public juce::Component, public juce::Button::Listener
{
public:
    explicit WriteWarningComponent (const juce::String& overwritten = {});
    ~WriteWarningComponent() override;

    void savePreference();
    void closeModalDialog (int result);

    void paint (juce::Graphics& g) override;
    void buttonClicked (juce::Button* button) override;

    juce::ToggleButton& getDontWarningButton() noexcept { return dontWarningButton; }
    juce::TextButton& getOkButton() noexcept { return okButton; }
    juce::TextButton& getCancelButton() noexcept { return cancelButton; }
    // What the dialog says the write overwrites (empty when it was not given).
    juce::String getOverwrittenText() const { return overwrittenText.getText(); }

private:
    juce::Label line1, line2;
    // Read-only and wrapped, as the alert boxes show their messages.
    juce::TextEditor overwrittenText;
    juce::ToggleButton dontWarningButton;
    juce::TextButton cancelButton, okButton;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (WriteWarningComponent)
};

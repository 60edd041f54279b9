#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// Asked before anything rewrites data on the instrument. OK ends the dialog with 1 and
// remembers the check box (checked: do not ask again); Cancel ends it with 0 and changes nothing.
class WriteWarningComponent : public juce::Component, public juce::Button::Listener
{
public:
    WriteWarningComponent();
    ~WriteWarningComponent() override;

    void savePreference();
    void closeModalDialog (int result);

    void paint (juce::Graphics& g) override;
    void buttonClicked (juce::Button* button) override;

    juce::ToggleButton& getDontWarningButton() noexcept { return dontWarningButton; }
    juce::TextButton& getOkButton() noexcept { return okButton; }
    juce::TextButton& getCancelButton() noexcept { return cancelButton; }

private:
    juce::Label line1, line2;
    juce::ToggleButton dontWarningButton;
    juce::TextButton cancelButton, okButton;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (WriteWarningComponent)
};

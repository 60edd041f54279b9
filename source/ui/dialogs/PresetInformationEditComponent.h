#pragma once

#include "data/ProgramData.h"

#include <juce_gui_basics/juce_gui_basics.h>

// Asks for the description of a new preset file. OK copies the editors into the preset
// information and ends the dialog with 1; Cancel, Escape and the window's close button end
// it with 0 and copy nothing, so that no preset file is written that the user never confirmed.
class PresetInformationEditComponent : public juce::Component,
                                       public juce::Slider::Listener,
                                       public juce::Button::Listener
{
public:
    static constexpr int resultOk = 1;
    static constexpr int resultCancel = 0;

    PresetInformationEditComponent();
    ~PresetInformationEditComponent() override;

    void setValueFromComponent();
    void closeDialog (int result);

    void paint (juce::Graphics& g) override;
    void sliderValueChanged (juce::Slider*) override {}
    void buttonClicked (juce::Button* button) override;

    // What the user confirmed; empty texts and version 0 until OK.
    x38200_data::PresetInformation presetInformation;

    juce::TextEditor dataIdEditor, nameEditor, authorEditor, dateEditor, copyrightEditor, prefixEditor;
    juce::Slider versionSlider;
    juce::Label dataIdCaption, nameCaption, authorCaption, dateCaption, copyrightCaption, versionCaption, prefixCaption;
    juce::TextButton cancelButton, okButton;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PresetInformationEditComponent)
};

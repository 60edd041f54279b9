#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// The preferences dialog: automatic or manual MIDI ports, the automatic library receive,
// the write warning, the verification of writes, the list font size and how many backups of
// received libraries are kept. OK writes the settings and ends the dialog
// with 1; Cancel puts the list height back and ends it with 0.
class PreferencesEditComponent : public juce::Component,
                                 public juce::ComboBox::Listener,
                                 public juce::Button::Listener,
                                 public juce::Slider::Listener
{
public:
    // The list row heights at slider positions 0 to 4.
    static const int fontHeightTable[5];

    PreferencesEditComponent();
    ~PreferencesEditComponent() override;

    void updateContents();
    void setPreferencesDataFromControls();
    void closeDialog (int result);

    void buttonClicked (juce::Button* button) override;
    void sliderValueChanged (juce::Slider* slider) override;
    void comboBoxChanged (juce::ComboBox*) override {}

    // The port names in the order of the boxes' items (item ID = index + 1).
    const juce::StringArray& getMidiInNames() const noexcept { return midiInNames; }
    const juce::StringArray& getMidiOutNames() const noexcept { return midiOutNames; }

    juce::GroupComponent midiGroup, otherGroup;
    juce::ToggleButton manualToggle, autoReceiveToggle, warningToggle, verifyToggle;
    juce::Label midiInLabel, midiOutLabel, fontSizeLabel, fontSizeValueLabel, backupsLabel;
    juce::ComboBox midiInChoice, midiOutChoice;
    juce::Slider fontSizeSlider, backupsKeptSlider;
    juce::TextButton cancelButton, okButton;

private:
    void fillPortChoice (juce::ComboBox& box, juce::StringArray& names, const juce::StringArray& present,
                         const juce::String& stored);
    void updateFontSizeValueLabel();

    juce::StringArray midiInNames, midiOutNames;
    int originalListHeight = 0;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PreferencesEditComponent)
};

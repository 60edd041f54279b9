/*
 * Builds the preferences dialog's controls at fixed positions, loads them from the shared
 * preferences store and writes them back on OK. The constructor first records the stored list
 * height, then updateContents reads every setting, turns the height into a slider position and
 * fills the two port boxes from the devices present now, plus any stored port that is missing.
 * midiInNames and midiOutNames keep the name behind each box item, so
 * setPreferencesDataFromControls saves the plain port name rather than the item text with its
 * marker. OK and Cancel both end the enclosing DialogWindow's modal state through closeDialog.
 */
#include "ui/dialogs/PreferencesEditComponent.h"

#include "common/CPXRResource.h"
#include "common/PreferencesData.h"
#include "file/LibraryBackups.h"
#include "midi/MidiDeviceManager.h"

namespace
{
using namespace x38200_preferences;

// Left-aligned black text that no click and no loss of focus can turn into an editor.
void setUpLabel (juce::Label& label, const juce::String& text)
{
    label.setText (text, juce::dontSendNotification);
    label.setJustificationType (juce::Justification::centredLeft);
    label.setEditable (false, false, false);
    label.setColour (juce::Label::textColourId, juce::Colours::black);
}

// The grey disabled tick colour makes a disabled toggle look different from an unchecked one.
void setUpToggle (juce::ToggleButton& toggle, const juce::String& key)
{
    toggle.setButtonText (getLocalizedString (key));
    toggle.setColour (juce::ToggleButton::textColourId, juce::Colours::black);
    toggle.setColour (juce::ToggleButton::tickColourId, juce::Colours::black);
    toggle.setColour (juce::ToggleButton::tickDisabledColourId, juce::Colours::grey);
}

void setUpGroup (juce::GroupComponent& group, const juce::String& key)
{
    group.setText (getLocalizedString (key));
    group.setColour (juce::GroupComponent::textColourId, juce::Colours::black);
    group.setColour (juce::GroupComponent::outlineColourId, juce::Colours::grey);
}

// Choices cannot be typed. A box with no selection shows no text, and a box with no items says so.
void setUpChoice (juce::ComboBox& box)
{
    box.setEditableText (false);
    box.setJustificationType (juce::Justification::centredLeft);
    box.setTextWhenNothingSelected ({});
    box.setTextWhenNoChoicesAvailable (TRANS ("(no choices)"));
}

// Names of the MIDI inputs or outputs present now, in the device manager's index order. That order
// becomes the order of the box items.
juce::StringArray presentPortNames (bool inputs)
{
    auto& midi = midi::MidiDeviceManager::instance().getMidi();
    juce::StringArray names;
    const int count = inputs ? midi.GetNumMidiInDevices() : midi.GetNumMidiOutDevices();
    for (int i = 0; i < count; ++i)
        names.add (inputs ? midi.GetMidiInDeviceName (i) : midi.GetMidiOutDeviceName (i));
    return names;
}
} // namespace

// Ascending heights. updateContents relies on this when it takes the first entry at least as large
// as the stored height.
const int PreferencesEditComponent::fontHeightTable[5] = { 20, 25, 30, 35, 40 };

PreferencesEditComponent::PreferencesEditComponent()
{
    setUpGroup (midiGroup, "PreferencesDialogGroupMidiPort");
    setUpGroup (otherGroup, "PreferencesDialogGroupOther");
    setUpToggle (manualToggle, "PreferencesDialogMidiPortManualSetting");
    setUpToggle (autoReceiveToggle, "PreferencesDialogAutoReceive");
    setUpToggle (warningToggle, "PreferencesDialogWarningBeforeWriting");
    setUpToggle (verifyToggle, "PreferencesDialogVerifyWrites");
    setUpLabel (midiInLabel, getLocalizedString ("PreferencesDialogMidiInPort"));
    setUpLabel (midiOutLabel, getLocalizedString ("PreferencesDialogMidiOutPort"));
    setUpLabel (fontSizeLabel, getLocalizedString ("PreferencesDialogFontSize"));
    fontSizeLabel.setFont (juce::Font (15.0f));
    setUpLabel (backupsLabel, getLocalizedString ("PreferencesDialogBackupsKept"));
    backupsLabel.setFont (juce::Font (15.0f));
    // Starts empty; updateFontSizeValueLabel fills it once updateContents has set the slider.
    setUpLabel (fontSizeValueLabel, {});
    setUpChoice (midiInChoice);
    setUpChoice (midiOutChoice);

    fontSizeSlider.setSliderStyle (juce::Slider::LinearHorizontal);
    fontSizeSlider.setTextBoxStyle (juce::Slider::NoTextBox, true, 0, 0);
    // Five whole positions, 0 to 4, one for each fontHeightTable entry, so the slider value can be
    // used as a table index.
    fontSizeSlider.setRange (0.0, 4.0, 1.0);

    // At least the newest backup stays: it is what the next receive is compared with.
    backupsKeptSlider.setSliderStyle (juce::Slider::IncDecButtons);
    backupsKeptSlider.setTextBoxStyle (juce::Slider::TextBoxLeft, false, 56, 24);
    backupsKeptSlider.setIncDecButtonsMode (juce::Slider::incDecButtonsNotDraggable);
    backupsKeptSlider.setRange (1.0, 999.0, 1.0);
    backupsKeptSlider.setColour (juce::Slider::textBoxTextColourId, juce::Colours::black);
    // A typed entry that is not a number keeps the count shown: read as 0, it would become 1, and
    // the next receive would delete every other backup.
    backupsKeptSlider.valueFromTextFunction = [this] (const juce::String& text)
    {
        // Trimmed digits only: " 7 " gives 7, while "7x", "-3" or an empty entry keep the count
        // already shown.
        const auto typed = text.trim();
        return typed.isNotEmpty() && typed.containsOnly ("0123456789") ? typed.getDoubleValue()
                                                                       : backupsKeptSlider.getValue();
    };

    cancelButton.setButtonText (getLocalizedString ("CommonCancel"));
    okButton.setButtonText (getLocalizedString ("CommonOK"));

    for (auto* child : std::initializer_list<juce::Component*> {
             &midiGroup, &manualToggle, &midiInLabel, &midiInChoice, &midiOutLabel, &midiOutChoice, &otherGroup,
             &autoReceiveToggle, &warningToggle, &verifyToggle, &fontSizeLabel, &fontSizeSlider, &fontSizeValueLabel,
             &backupsLabel, &backupsKeptSlider, &cancelButton, &okButton })
        addAndMakeVisible (child);

    // Fixed layout for the 540 by 363 size set at the end. The class has no resized override to
    // move these.
    midiGroup.setBounds (8, 8, 520, 136);
    manualToggle.setBounds (32, 32, 344, 24);
    midiInLabel.setBounds (32, 64, 80, 24);
    midiInChoice.setBounds (120, 64, 376, 24);
    midiOutLabel.setBounds (32, 96, 80, 24);
    midiOutChoice.setBounds (120, 96, 376, 24);
    otherGroup.setBounds (8, 144, 520, 168);
    autoReceiveToggle.setBounds (32, 168, 416, 24);
    warningToggle.setBounds (32, 192, 416, 24);
    verifyToggle.setBounds (32, 216, 416, 24);
    fontSizeLabel.setBounds (48, 248, 160, 24);
    fontSizeSlider.setBounds (216, 248, 184, 24);
    fontSizeValueLabel.setBounds (416, 248, 32, 24);
    backupsLabel.setBounds (48, 276, 160, 24);
    backupsKeptSlider.setBounds (216, 276, 116, 24);
    cancelButton.setBounds (328, 326, 94, 24);
    okButton.setBounds (432, 326, 94, 24);

    // The auto-receive, warning and verify toggles and the backups slider have no listener. They
    // are read only when OK is pressed.
    manualToggle.addListener (this);
    cancelButton.addListener (this);
    okButton.addListener (this);
    fontSizeSlider.addListener (this);
    midiInChoice.addListener (this);
    midiOutChoice.addListener (this);

    // Read before updateContents, so that Cancel can put back the height stored when the dialog
    // opened. It is 0 when nothing is stored.
    originalListHeight = PreferencesData::instance().getIntValue (PreferencesProgramListHeight, 0);
    updateContents();
    setSize (540, 363);
}

PreferencesEditComponent::~PreferencesEditComponent()
{
    manualToggle.removeListener (this);
    cancelButton.removeListener (this);
    okButton.removeListener (this);
    fontSizeSlider.removeListener (this);
    midiInChoice.removeListener (this);
    midiOutChoice.removeListener (this);
}

void PreferencesEditComponent::updateContents()
{
    auto& preferences = PreferencesData::instance();
    // The toggle shows the inverse of the stored auto-scan flag, so auto-scan on (the default)
    // leaves "manual" unchecked.
    manualToggle.setToggleState (!preferences.getBoolValue (PreferencesMidiPortAutoScan, true),
                                 juce::dontSendNotification);
    autoReceiveToggle.setToggleState (preferences.getBoolValue (PreferencesAutoReceive, true),
                                      juce::dontSendNotification);
    warningToggle.setToggleState (preferences.getBoolValue (PreferencesWarnBeforeWriting, true),
                                  juce::dontSendNotification);
    verifyToggle.setToggleState (preferences.getBoolValue (PreferencesVerifyWrites, true), juce::dontSendNotification);
    backupsKeptSlider.setValue (preferences.getIntValue (PreferencesBackupsKept, x38200_file::DefaultBackupsKept),
                                juce::dontSendNotification);

    // Takes the first position whose height is at least the stored one. A stored 27 gives position
    // 2 (30). A stored 0, or no stored value, gives 0. Anything above 40 leaves the default
    // position 4.
    const int listHeight = preferences.getIntValue (PreferencesProgramListHeight, 0);
    int position = 4;
    for (int i = 0; i < 5; ++i)
    {
        if (fontHeightTable[i] >= listHeight)
        {
            position = i;
            break;
        }
    }
    fontSizeSlider.setValue (position, juce::dontSendNotification);
    updateFontSizeValueLabel();

    // The port boxes can be used only in manual mode. buttonClicked keeps the same rule when the
    // toggle changes.
    midiInChoice.setEnabled (manualToggle.getToggleState());
    midiOutChoice.setEnabled (manualToggle.getToggleState());

    fillPortChoice (midiInChoice, midiInNames, presentPortNames (true),
                    preferences.getStringValue (PreferencesMidiInPort, {}));
    fillPortChoice (midiOutChoice, midiOutNames, presentPortNames (false),
                    preferences.getStringValue (PreferencesMidiOutPort, {}));
}

// Rebuilds a box together with its name list, so that item ID n always stands for names[n - 1].
void PreferencesEditComponent::fillPortChoice (juce::ComboBox& box, juce::StringArray& names,
                                               const juce::StringArray& present, const juce::String& stored)
{
    box.clear (juce::dontSendNotification);
    names.clear();
    for (const auto& name : present)
    {
        names.add (name);
        box.addItem (name, names.size());
    }

    // A port the user chose that is not there now (the instrument unplugged) stays in the
    // list, marked, and selected: confirming another change must not forget it.
    int selected = names.indexOf (stored);
    // An empty stored name means no port was chosen. Nothing is added and nothing is selected. For
    // example, with present {"A", "B"} and stored "C", the names become {"A", "B", "C"} and item
    // 3, "C" with the not-connected marker, is selected.
    if (selected < 0 && stored.isNotEmpty())
    {
        names.add (stored);
        box.addItem (stored + " " + getLocalizedString ("PreferencesDialogPortNotConnected"), names.size());
        selected = names.size() - 1;
    }
    // Selects by ID, which is the index plus 1. This is reached both for a port found in the list
    // and for an appended missing one.
    if (selected >= 0)
        box.setSelectedId (selected + 1, juce::dontSendNotification);
}

void PreferencesEditComponent::updateFontSizeValueLabel()
{
    // Shows slider positions 0 to 4 as 1 to 5.
    fontSizeValueLabel.setText (juce::String ((int) fontSizeSlider.getValue() + 1), juce::dontSendNotification);
}

void PreferencesEditComponent::setPreferencesDataFromControls()
{
    auto& preferences = PreferencesData::instance();
    // Maps the selected ID back through the name list, so a missing port is saved without its
    // marker. No selection (ID 0) saves an empty name.
    const auto selectedName = [] (const juce::ComboBox& box, const juce::StringArray& names)
    {
        const int index = box.getSelectedId() - 1;
        return juce::isPositiveAndBelow (index, names.size()) ? names[index] : juce::String();
    };

    preferences.setValue (PreferencesWarnBeforeWriting, warningToggle.getToggleState());
    preferences.setValue (PreferencesVerifyWrites, verifyToggle.getToggleState());
    // The slider's range keeps this count between 1 and 999.
    preferences.setValue (PreferencesBackupsKept, (int) backupsKeptSlider.getValue());
    preferences.setValue (PreferencesAutoReceive, autoReceiveToggle.getToggleState());
    preferences.setValue (PreferencesMidiPortAutoScan, !manualToggle.getToggleState());
    preferences.setValue (PreferencesMidiInPort, selectedName (midiInChoice, midiInNames));
    preferences.setValue (PreferencesMidiOutPort, selectedName (midiOutChoice, midiOutNames));
    // Saves the table height for the slider position. The position is clamped to 0 to 4 so the
    // index stays inside the table.
    preferences.setValue (PreferencesProgramListHeight,
                          fontHeightTable[juce::jlimit (0, 4, (int) fontSizeSlider.getValue())]);
}

void PreferencesEditComponent::closeDialog (int result)
{
    // Does nothing when the component is not inside a DialogWindow.
    if (auto* window = findParentComponentOfClass<juce::DialogWindow>())
        window->exitModalState (result);
}

void PreferencesEditComponent::buttonClicked (juce::Button* button)
{
    // Enables or disables the port boxes as soon as the toggle changes; nothing is stored before
    // OK.
    if (button == &manualToggle)
    {
        midiInChoice.setEnabled (manualToggle.getToggleState());
        midiOutChoice.setEnabled (manualToggle.getToggleState());
    }
    else if (button == &okButton)
    {
        // Every control is stored before the dialog ends with 1.
        setPreferencesDataFromControls();
        closeDialog (1);
    }
    else if (button == &cancelButton)
    {
        // Nothing above changes the height before OK; putting it back only matters to a
        // caller that previewed another height meanwhile.
        if (PreferencesData::instance().hasElement (PreferencesProgramListHeight))
            PreferencesData::instance().setValue (PreferencesProgramListHeight, originalListHeight);
        // The broadcast comes after the restore, and is sent on every Cancel, so whatever it
        // reaches sees the height the dialog opened with.
        application::PreferencesDataChangeBroadcaster::instance().update();
        closeDialog (0);
    }
}

// Only the font slider updates the number shown next to it. The height itself is saved only on OK.
void PreferencesEditComponent::sliderValueChanged (juce::Slider* slider)
{
    if (slider == &fontSizeSlider)
        updateFontSizeValueLabel();
}

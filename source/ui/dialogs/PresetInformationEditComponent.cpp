/*
 * Builds a fixed-layout form of six text editors and a version counter describing a preset, and
 * copies them into presetInformation only when OK is pressed. Nothing here loads existing values
 * into the form. Both buttons end the enclosing DialogWindow's modal loop through closeDialog,
 * with resultOk or resultCancel, so the caller can tell them apart by the modal result alone.
 */
#include "ui/dialogs/PresetInformationEditComponent.h"

namespace
{
// Each caption stands at x 24, 120 wide, at the same y as the control in its row.
void setUpCaption (juce::Label& caption, const juce::String& text, int y)
{
    caption.setName ("new label");
    caption.setText (text, juce::dontSendNotification);
    caption.setFont (juce::Font (15.0f, juce::Font::plain));
    caption.setJustificationType (juce::Justification::centredLeft);
    caption.setEditable (false, false, false);
    caption.setColour (juce::Label::textColourId, juce::Colours::black);
    caption.setBounds (24, y, 120, 24);
}

// Single-line editors at x 152, to the right of their captions. Return does not insert a line
// break.
void setUpEditor (juce::TextEditor& editor, int y)
{
    editor.setName ("new text editor");
    editor.setMultiLine (false);
    editor.setReturnKeyStartsNewLine (false);
    editor.setBounds (152, y, 288, 24);
}
} // namespace

PresetInformationEditComponent::PresetInformationEditComponent()
{
    setUpCaption (dataIdCaption, "data ID", 24);
    setUpCaption (nameCaption, "preset name", 64);
    setUpCaption (authorCaption, "author", 104);
    setUpCaption (dateCaption, "date", 144);
    setUpCaption (copyrightCaption, "copyright", 184);
    setUpCaption (versionCaption, "version", 224);
    // The prefix row sits 48 below the version row, where the other rows are 40 apart.
    setUpCaption (prefixCaption, "twitter prefix", 272);

    setUpEditor (dataIdEditor, 24);
    setUpEditor (nameEditor, 64);
    setUpEditor (authorEditor, 104);
    setUpEditor (dateEditor, 144);
    setUpEditor (copyrightEditor, 184);
    // The version row has no text editor; versionSlider takes that place.
    setUpEditor (prefixEditor, 272);

    versionSlider.setName ("new slider");
    versionSlider.setSliderStyle (juce::Slider::IncDecButtons);
    versionSlider.setTextBoxStyle (juce::Slider::TextBoxLeft, true, 80, 20);
    // Whole steps from 1 to 1000, so the cast in setValueFromComponent loses nothing.
    versionSlider.setRange (1.0, 1000.0, 1.0);
    // The value box sits on the white dialog: dark text in a framed white box.
    versionSlider.setColour (juce::Slider::textBoxTextColourId, juce::Colours::black);
    versionSlider.setColour (juce::Slider::textBoxBackgroundColourId, juce::Colours::white);
    versionSlider.setColour (juce::Slider::textBoxOutlineColourId, juce::Colours::grey);
    versionSlider.setBounds (152, 224, 150, 24);
    versionSlider.addListener (this);

    cancelButton.setName ("new button");
    cancelButton.setButtonText ("Cancel");
    cancelButton.addListener (this);
    // Cancel sits to the right of OK, both at the bottom of the 480 by 400 form.
    cancelButton.setBounds (360, 360, 78, 24);
    okButton.setName ("new button");
    okButton.setButtonText ("OK");
    okButton.addListener (this);
    okButton.setBounds (272, 360, 78, 24);

    for (auto* child : std::initializer_list<juce::Component*> {
             &dataIdCaption, &nameCaption, &authorCaption, &dateCaption, &copyrightCaption, &versionCaption,
             &prefixCaption, &dataIdEditor, &nameEditor, &authorEditor, &dateEditor, &copyrightEditor, &versionSlider,
             &prefixEditor, &okButton, &cancelButton })
        addAndMakeVisible (child);

    setSize (480, 400);
}

PresetInformationEditComponent::~PresetInformationEditComponent()
{
    versionSlider.removeListener (this);
    cancelButton.removeListener (this);
    okButton.removeListener (this);
}

void PresetInformationEditComponent::paint (juce::Graphics& g)
{
    g.fillAll (juce::Colours::white);
}

// Copies each editor's text as typed, without trimming. The version is the counter's whole value.
void PresetInformationEditComponent::setValueFromComponent()
{
    presetInformation.dataID = dataIdEditor.getText();
    presetInformation.name = nameEditor.getText();
    presetInformation.author = authorEditor.getText();
    presetInformation.updateDate = dateEditor.getText();
    presetInformation.copyright = copyrightEditor.getText();
    presetInformation.prefix = prefixEditor.getText();
    presetInformation.version = (juce::int32) versionSlider.getValue();
}

void PresetInformationEditComponent::closeDialog (int result)
{
    // Does nothing when the component is not inside a DialogWindow.
    if (auto* window = findParentComponentOfClass<juce::DialogWindow>())
        window->exitModalState (result);
}

void PresetInformationEditComponent::buttonClicked (juce::Button* button)
{
    if (button == &okButton)
    {
        setValueFromComponent();
        closeDialog (resultOk);
    }
    else if (button == &cancelButton)
    {
        // Cancel leaves presetInformation untouched.
        closeDialog (resultCancel);
    }
}

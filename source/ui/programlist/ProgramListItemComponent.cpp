/*
 * The name cell of a row. setStatus is the only way state gets in. It stores the number, name,
 * selection and tweet flag, then looks up which loaded preset the library program came from. That
 * lookup decides whether the tweet button shows and what the new-tweet count says. Child
 * visibility is updated on every call, but a repaint happens only when the number, name or
 * selection changed. hitTest lets every click through except those on the visible button.
 */
#include "ui/programlist/ProgramListItemComponent.h"

#include "data/DataCenter.h"
#include "twitter/PresetTweetHolders.h"
#include "twitter/SharingAccount.h"
#include "ui/mainwindow/MainWindowPieces.h"
#include "ui/programlist/ProgramListArtwork.h"
#include "ui/widgets/FontLibrary.h"

ProgramListItemComponent::ProgramListItemComponent() : newTweetsLabel ("new label"), tweetButton ("tweet button")
{
    newTweetsLabel.setFont (juce::Font ("Arial", 11.0f, juce::Font::plain));
    newTweetsLabel.setJustificationType (juce::Justification::centred);
    newTweetsLabel.setEditable (false, false, false);
    newTweetsLabel.setColour (juce::Label::backgroundColourId, juce::Colour (0xFF860000));
    newTweetsLabel.setColour (juce::Label::textColourId, juce::Colours::white);
    newTweetsLabel.setColour (juce::Label::outlineColourId, juce::Colour (0xE3FFFFFF));
    // The label is added hidden; updateNewTweetCount shows it only for a count other than zero.
    addChildComponent (newTweetsLabel);

    tweetButton.setButtonText ("new button");
    const auto picture = x38200_ui::ProgramListArtwork::getTweetButton();
    // One picture serves as the normal, hover and down image. Hover draws it at reduced opacity
    // with an overlay tint, and the images rescale with the button while keeping their
    // proportions.
    tweetButton.setImages (false, true, true, picture, 1.0f, {}, picture, 0.7421f, juce::Colour (0x43FFFFFF), picture,
                           1.0f, {});
    tweetButton.addListener (this);
    addChildComponent (tweetButton);

    setSize (DefaultWidth, DefaultHeight);
}

ProgramListItemComponent::~ProgramListItemComponent()
{
    tweetButton.removeListener (this);
}

void ProgramListItemComponent::setStatus (int number, const juce::String& programName, bool isSelected,
                                          bool enableTweet)
{
    // tweetEnabled is left out of this check, so changing only that flag updates visibility
    // without repainting the name.
    const auto changed = number != programNumber || programName != name || isSelected != selected;
    programNumber = number;
    name = programName;
    selected = isSelected;
    tweetEnabled = enableTweet;

    // Which preset the program came from decides both the button and the count.
    const x38200_data::ProgramPresetConnector connector (
        x38200_data::DataCenter::instance().libraryData.getProgramData (number));
    tweetButton.setVisible (connector.found && tweetEnabled);
    updateNewTweetCount (connector.found ? connector.presetIndex : -1, connector.programNumber);
    // A selected row hides the count even after updateNewTweetCount has shown it.
    if (selected)
        newTweetsLabel.setVisible (false);
    if (changed)
        repaint();
}

void ProgramListItemComponent::updateNewTweetCount (int presetIndex, int presetProgramNumber)
{
    const auto authorized = twitter::hasSharingAccount();
    // With no sharing account or no preset found, the count is hidden and no tweet count is looked
    // up.
    if (!authorized || presetIndex < 0)
    {
        newTweetsLabel.setVisible (false);
        return;
    }
    const auto& prefix =
        x38200_data::DataCenter::instance().presetLibrary.getPresetData (presetIndex).information.prefix;
    const auto count = x38200_twitter::NewPresetTweetHolder::instance().getNumNewTweets (prefix, presetProgramNumber);
    newTweetsLabel.setText (juce::String (count), juce::dontSendNotification);
    newTweetsLabel.setVisible (count != 0);
}

void ProgramListItemComponent::paint (juce::Graphics& g)
{
    g.setColour (juce::Colours::white);
    g.setFont (ui::FontLibrary::instance().getFont ("ProgramListName"));
    // The name is inset 12 pixels from the left and cut with an ellipsis when it is too long.
    g.drawText (name, 12, 0, getWidth() - 12, getHeight(), juce::Justification::centredLeft, true);
}

void ProgramListItemComponent::resized()
{
    const auto w = getWidth();
    const auto h = (float) getHeight();
    // Both children are anchored to the right edge around half the height. For a height of 22, the
    // label gets y = round(11 - 8) = 3 and the button gets y = round(11.4994 - 9) = 2.
    newTweetsLabel.setBounds (w - 30, juce::roundToInt (h * 0.5f - 8.0f), 24, 16);
    tweetButton.setBounds (w - 46, juce::roundToInt (h * 0.5227f - 9.0f), 44, 19);
}

bool ProgramListItemComponent::hitTest (int x, int y)
{
    // Everywhere else this returns false, so clicks and drags reach the table row beneath.
    return tweetButton.isVisible() && tweetButton.getBounds().contains (x, y);
}

void ProgramListItemComponent::buttonClicked (juce::Button*)
{
    // The dialog runs modally from here, and the list may replace this cell meanwhile: nothing
    // of this object is used after the call.
    if (auto action = x38200_ui::MainWindowPieces::get().tweetAboutProgram)
        action (programNumber);
}

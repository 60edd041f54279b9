#include "ui/programlist/ProgramListItemComponent.h"

#include "data/DataCenter.h"
#include "ui/widgets/FontLibrary.h"
#include "ui/programlist/ProgramListArtwork.h"

ProgramListItemComponent::ProgramListItemComponent() : newTweetsLabel ("new label"), tweetButton ("tweet button")
{
    newTweetsLabel.setFont (juce::Font ("Arial", 11.0f, juce::Font::plain));
    newTweetsLabel.setJustificationType (juce::Justification::centred);
    newTweetsLabel.setEditable (false, false, false);
    newTweetsLabel.setColour (juce::Label::backgroundColourId, juce::Colour (0xFF860000));
    newTweetsLabel.setColour (juce::Label::textColourId, juce::Colours::white);
    newTweetsLabel.setColour (juce::Label::outlineColourId, juce::Colour (0xE3FFFFFF));
    addChildComponent (newTweetsLabel);

    tweetButton.setButtonText ("new button");
    const auto picture = x38200_ui::ProgramListArtwork::getTweetButton();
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
    const auto changed = number != programNumber || programName != name || isSelected != selected;
    programNumber = number;
    name = programName;
    selected = isSelected;
    tweetEnabled = enableTweet;

    // Which preset the program came from matters only to the tweet button and the count.
    bool fromPreset = false;
    if (TweetFeaturesAvailable)
        fromPreset = x38200_data::ProgramPresetConnector (
                         x38200_data::DataCenter::instance().libraryData.getProgramData (number))
                         .found;
    tweetButton.setVisible (TweetFeaturesAvailable && fromPreset && tweetEnabled);
    updateNewTweetCount (fromPreset);
    if (selected)
        newTweetsLabel.setVisible (false);
    if (changed)
        repaint();
}

void ProgramListItemComponent::updateNewTweetCount (bool fromPreset)
{
    // The count of new tweets about a preset program comes with the preset tweet search; until
    // then no count is shown.
    juce::ignoreUnused (fromPreset);
    newTweetsLabel.setVisible (false);
}

void ProgramListItemComponent::paint (juce::Graphics& g)
{
    g.setColour (juce::Colours::white);
    g.setFont (ui::FontLibrary::instance().getFont ("ProgramListName"));
    g.drawText (name, 12, 0, getWidth() - 12, getHeight(), juce::Justification::centredLeft, true);
}

void ProgramListItemComponent::resized()
{
    const auto w = getWidth();
    const auto h = (float)getHeight();
    newTweetsLabel.setBounds (w - 30, juce::roundToInt (h * 0.5f - 8.0f), 24, 16);
    tweetButton.setBounds (w - 46, juce::roundToInt (h * 0.5227f - 9.0f), 44, 19);
}

bool ProgramListItemComponent::hitTest (int x, int y)
{
    return tweetButton.isVisible() && tweetButton.getBounds().contains (x, y);
}

void ProgramListItemComponent::buttonClicked (juce::Button*)
{
    // The tweet dialog comes with the Twitter features; the button is hidden until then.
}

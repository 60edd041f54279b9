#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// The name cell of a program list row: the name, the tweet button (on the selected row of a
// program that comes from a loaded preset, while a Twitter account is authorized) and the
// count of new tweets about that preset program. Only the tweet button takes clicks;
// everything else reaches the row under it. A click asks for the tweet dialog through
// MainWindowPieces::tweetAboutProgram.
class ProgramListItemComponent : public juce::Component, public juce::Button::Listener
{
public:
    static constexpr int DefaultWidth = 190;
    static constexpr int DefaultHeight = 22;

    ProgramListItemComponent();
    ~ProgramListItemComponent() override;

    void setStatus (int programNumber, const juce::String& name, bool selected, bool tweetEnabled);

    int getProgramNumber() const noexcept { return programNumber; }
    const juce::String& getProgramName() const noexcept { return name; }
    bool isRowSelected() const noexcept { return selected; }
    juce::Label& getNewTweetsLabel() noexcept { return newTweetsLabel; }
    juce::ImageButton& getTweetButton() noexcept { return tweetButton; }

    void paint (juce::Graphics&) override;
    void resized() override;
    bool hitTest (int x, int y) override;
    void buttonClicked (juce::Button*) override;

private:
    void updateNewTweetCount (int presetIndex, int presetProgramNumber);

    int programNumber = -1;
    juce::String name;
    bool selected = false;
    bool tweetEnabled = false;
    juce::Label newTweetsLabel;
    juce::ImageButton tweetButton;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ProgramListItemComponent)
};

#pragma once

#include "twitter/Tweet.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <vector>

namespace x38200_ui
{
class TweetTextDisplayListener
{
public:
    virtual ~TweetTextDisplayListener() = default;
    // A link of the tweet text was clicked: its number and the expanded address.
    virtual void urlClicked (int index, const juce::String& url) = 0;
};

// A tweet's text, read-only, with its short addresses drawn as links. A press and a release
// on the same link report the link's expanded address. The text is only ever shown as text.
class TweetTextDisplayComponent : public juce::TextEditor
{
public:
    static constexpr int InvalidValue = -1;

    TweetTextDisplayComponent();
    ~TweetTextDisplayComponent() override = default;

    void setTweet (const twitter::Tweet& newTweet);
    void analyzeTweetText();
    void updateContents();

    void setListener (TweetTextDisplayListener* newListener) { listener = newListener; }

    // The link number of a character of the text (InvalidValue when none).
    int getLinkIndexOfCharacter (int characterIndex) const;
    // The link under a point of this component, or InvalidValue.
    int getLinkIndexAt (juce::Point<int> position) const;
    // Where a character is drawn, for tests.
    juce::Rectangle<int> getCharacterBounds (int characterIndex) const;

    void mouseDown (const juce::MouseEvent& event) override;
    void mouseUp (const juce::MouseEvent& event) override;
    void mouseDrag (const juce::MouseEvent& event) override;
    void mouseMove (const juce::MouseEvent& event) override;
    void mouseDoubleClick (const juce::MouseEvent&) override {}

    static const juce::Colour LinkColour;

private:
    twitter::Tweet tweet;
    std::vector<int> linkIndexes;
    int pressedLinkIndex = InvalidValue;
    TweetTextDisplayListener* listener = nullptr;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (TweetTextDisplayComponent)
};
} // namespace x38200_ui

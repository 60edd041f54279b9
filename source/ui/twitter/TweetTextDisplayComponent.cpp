/*
 * Shows a tweet's text in a read-only, transparent text editor, draws its short addresses as
 * coloured, underlined links, and turns clicks on them into listener calls. setTweet first maps
 * each character to the number of the short address covering it (analyzeTweetText), then rebuilds
 * the editor's text in runs of one style (updateContents). The same per-character map later turns
 * pointer positions into link numbers. A link fires only when the press and the release fall on
 * the same link inside the component.
 */
#include "ui/twitter/TweetTextDisplayComponent.h"

#include "ui/widgets/FontLibrary.h"

#include <cstdio>

namespace x38200_ui
{
const juce::Colour TweetTextDisplayComponent::LinkColour (0xff0000ff);

TweetTextDisplayComponent::TweetTextDisplayComponent()
{
    setMultiLine (true, true);
    setReadOnly (true);
    setScrollbarsShown (false);
    setCaretVisible (false);
    setPopupMenuEnabled (false);
    setColour (backgroundColourId, juce::Colours::transparentBlack);
    setColour (shadowColourId, juce::Colours::transparentBlack);
    setColour (outlineColourId, juce::Colours::transparentBlack);
    setColour (focusedOutlineColourId, juce::Colours::transparentBlack);
    setColour (highlightColourId, juce::Colour (0x401111ee));
    setColour (textColourId, juce::Colours::black);
    setWantsKeyboardFocus (false);
}

void TweetTextDisplayComponent::setTweet (const twitter::Tweet& newTweet)
{
    tweet = newTweet;
    // A press on the previous text must not complete as a click on the new text.
    pressedLinkIndex = InvalidValue;
    if (tweet.isEnable())
    {
        analyzeTweetText();
        updateContents();
    }
    else
    {
        linkIndexes.clear();
        clear();
    }
}

void TweetTextDisplayComponent::analyzeTweetText()
{
    const auto& text = tweet.text;
    // Example: for "see t.co/x" with shortUrls[0] = "t.co/x", entries 4 to 9 become 0 and the rest
    // stay InvalidValue. Only the first occurrence of each address is marked, and a later address
    // that overlaps an earlier one overwrites it.
    linkIndexes.assign ((size_t) text.length(), InvalidValue);
    for (int i = 0; i < tweet.shortUrls.size(); ++i)
    {
        const auto& shortUrl = tweet.shortUrls[i];
        const auto start = shortUrl.isEmpty() ? -1 : text.indexOf (shortUrl);
        if (start < 0)
        {
            std::printf ("URL is not found in the tweet text...\n");
            std::fflush (stdout);
            continue;
        }
        // The bound keeps the marking inside the vector.
        for (int c = start; c < start + shortUrl.length() && c < (int) linkIndexes.size(); ++c)
            linkIndexes[(size_t) c] = i;
    }
}

void TweetTextDisplayComponent::updateContents()
{
    clear();
    const auto font = ui::FontLibrary::instance().getFont ("TweetText");
    auto linkFont = font;
    linkFont.setUnderline (true);

    // Runs of one style at a time: the editor lays out its text once a run, not once a character.
    const auto& text = tweet.text;
    auto start = text.getCharPointer();
    int index = 0;
    // The map has one entry per character, so index also counts characters from the start of the
    // text.
    const int length = (int) linkIndexes.size();
    while (index < length)
    {
        const bool link = linkIndexes[(size_t) index] != InvalidValue;
        // Extends the run while the characters keep the same link or plain state; "see t.co/x"
        // yields a plain run for 0 to 3 and a link run for 4 to 9.
        int end = index + 1;
        while (end < length && (linkIndexes[(size_t) end] != InvalidValue) == link)
            ++end;
        auto runStart = start + index;
        setFont (link ? linkFont : font);
        setColour (textColourId, link ? LinkColour : juce::Colours::black);
        insertTextAtCaret (juce::String (runStart, runStart + (end - index)));
        index = end;
    }
    // Resets the editor's current style to plain once all runs are inserted.
    setColour (textColourId, juce::Colours::black);
    setFont (font);
}

int TweetTextDisplayComponent::getLinkIndexOfCharacter (int characterIndex) const
{
    // Any index out of range, including -1 from the previous-character check, gives InvalidValue.
    return juce::isPositiveAndBelow (characterIndex, (int) linkIndexes.size()) ? linkIndexes[(size_t) characterIndex]
                                                                               : InvalidValue;
}

juce::Rectangle<int> TweetTextDisplayComponent::getCharacterBounds (int characterIndex) const
{
    return getTextBounds ({ characterIndex, characterIndex + 1 }).getBounds();
}

int TweetTextDisplayComponent::getLinkIndexAt (juce::Point<int> position) const
{
    const auto characterIndex = getTextIndexAt (position.x, position.y);
    // The nearest character is not enough: the point must lie on it (or on the space before
    // the next one), not beside the end of a line or below the text.
    for (const auto candidate : { characterIndex, characterIndex - 1 })
    {
        const auto link = getLinkIndexOfCharacter (candidate);
        // A one-pixel horizontal margin lets a point on the gap between characters still count.
        if (link != InvalidValue && getCharacterBounds (candidate).expanded (1, 0).contains (position))
            return link;
    }
    return InvalidValue;
}

void TweetTextDisplayComponent::mouseDown (const juce::MouseEvent& event)
{
    pressedLinkIndex = getLinkIndexAt (event.getPosition());
}

// Left empty, so dragging does not select text.
void TweetTextDisplayComponent::mouseDrag (const juce::MouseEvent&) {}

void TweetTextDisplayComponent::mouseUp (const juce::MouseEvent& event)
{
    const auto pressed = pressedLinkIndex;
    // Cleared first, so every release ends the press, whether or not it completes a click.
    pressedLinkIndex = InvalidValue;
    if (pressed == InvalidValue || !getLocalBounds().contains (event.getPosition()))
        return;
    if (getLinkIndexAt (event.getPosition()) != pressed)
        return;
    // A link with no matching expanded address is ignored.
    if (listener != nullptr && pressed < tweet.urls.size())
        listener->urlClicked (pressed, tweet.urls[pressed]);
}

void TweetTextDisplayComponent::mouseMove (const juce::MouseEvent& event)
{
    // The hand cursor shows only over a link, using the same hit test as clicks.
    setMouseCursor (getLinkIndexAt (event.getPosition()) != InvalidValue ? juce::MouseCursor::PointingHandCursor
                                                                         : juce::MouseCursor::NormalCursor);
}
} // namespace x38200_ui

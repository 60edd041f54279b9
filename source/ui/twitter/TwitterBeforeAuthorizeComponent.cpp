/*
 * Builds the panel shown while no account is connected: two read-only text views and one or two
 * picture buttons that run application commands. The constructor fills and styles every child and
 * widens the Mastodon button to fit its label. resized then stacks the notice under the message's
 * actual text height and centres the buttons below it. Clicks reach buttonClicked, which invokes
 * the matching command only when a command manager and a non-zero command id were given.
 */
#include "ui/twitter/TwitterBeforeAuthorizeComponent.h"

#include "common/CPXRResource.h"
#include "ui/twitter/TwitterPagePictures.h"
#include "ui/widgets/FontLibrary.h"

#include <cmath>

namespace x38200_ui
{
namespace
{
// Both account buttons keep their mark at the left clear of the label.
constexpr int buttonTextIndent = 32;
// Room kept on each side of the Mastodon label when its button is widened past buttonWidth.
constexpr int buttonTextMargin = 10;
constexpr int buttonWidth = 199;

// Turns a TextEditor into a plain, wrapped label: no editing, caret, scrollbars, popup menu or
// outline, and a fully transparent background so the page shows through.
void makeTextView (juce::TextEditor& editor, const juce::Font& font, juce::Colour textColour, const juce::String& text)
{
    editor.setMultiLine (true, true);
    editor.setReadOnly (true);
    editor.setScrollbarsShown (false);
    editor.setCaretVisible (false);
    editor.setPopupMenuEnabled (false);
    editor.setColour (juce::TextEditor::backgroundColourId, juce::Colour (0x00ffffff));
    // A zero-alpha highlight, so a selection made by dragging shows no colour.
    editor.setColour (juce::TextEditor::highlightColourId, juce::Colour (0x001111ee));
    editor.setColour (juce::TextEditor::shadowColourId, juce::Colour (0x00000000));
    editor.setColour (juce::TextEditor::outlineColourId, juce::Colours::transparentBlack);
    editor.setColour (juce::TextEditor::focusedOutlineColourId, juce::Colours::transparentBlack);
    editor.setColour (juce::TextEditor::textColourId, textColour);
    editor.setFont (font);
    editor.setText (text, false);
}
} // namespace

TwitterBeforeAuthorizeComponent::TwitterBeforeAuthorizeComponent (juce::ApplicationCommandManager* commandManager,
                                                                  int commandId, int mastodonId)
    : commands (commandManager), authorizeCommandId (commandId), mastodonCommandId (mastodonId)
{
    auto& fonts = ui::FontLibrary::instance();
    addAndMakeVisible (message);
    // Both message lines go into one editor, so resized can measure their wrapped height together.
    makeTextView (message, fonts.getFont ("TwitterBeforeAuthorizeMessage"), juce::Colours::black,
                  getLocalizedString ("TwitterBeforeAuthorizeMessage1") + "\n" +
                      getLocalizedString ("TwitterBeforeAuthorizeMessage2"));

    addAndMakeVisible (notice);
    makeTextView (notice, fonts.getFont ("TwitterBeforeAuthorizeNotice"), juce::Colour (0xff484848),
                  getLocalizedString ("TwitterBeforeAuthorizeNotice"));

    addAndMakeVisible (authorizeButton);
    const auto picture = getAuthorizeButtonPicture();
    authorizeButton.setImages (true, true, true, picture, 1.0f, {}, picture, 1.0f, juce::Colour (0xff4a4a4a), picture,
                               1.0f, {});
    authorizeButton.setButtonText (getLocalizedString ("TwitterBeforeAuthorizeButton"));
    // Without a font of that name in the library, the button falls back to 13-point bold, and the
    // Mastodon button copies whichever was chosen.
    authorizeButton.font = fonts.contains ("TwitterBeforeAuthorizeButton")
                               ? fonts.getFont ("TwitterBeforeAuthorizeButton")
                               : juce::Font (13.0f, juce::Font::bold);
    authorizeButton.textIndent = buttonTextIndent;
    authorizeButton.addListener (this);

    // Added hidden; the last step of its setup shows it only when a Mastodon command id was given.
    addChildComponent (mastodonButton);
    mastodonButton.setButtonText (getLocalizedString ("MastodonBeforeAuthorizeButton"));
    mastodonButton.font = authorizeButton.font;
    mastodonButton.textIndent = buttonTextIndent;
    // As wide as the Twitter button, or wider when the label needs it.
    const auto mastodonWidth = juce::jmax (
        buttonWidth, buttonTextIndent + buttonTextMargin * 2 +
                         (int) std::ceil (mastodonButton.font.getStringWidthFloat (mastodonButton.getButtonText())));
    // The picture is drawn at the final width, so it must be made after the width is known.
    const auto mastodonPicture = getMastodonButtonPicture (mastodonWidth);
    mastodonButton.setImages (true, true, true, mastodonPicture, 1.0f, {}, mastodonPicture, 1.0f,
                              juce::Colour (0xff4a4a4a), mastodonPicture, 1.0f, {});
    mastodonButton.setSize (mastodonWidth, 28);
    mastodonButton.addListener (this);
    mastodonButton.setVisible (mastodonCommandId != 0);

    // Setting the size lays the children out through resized.
    setSize (600, 400);
}

TwitterBeforeAuthorizeComponent::~TwitterBeforeAuthorizeComponent()
{
    // Listeners are removed before the buttons, as members, are destroyed.
    authorizeButton.removeListener (this);
    mastodonButton.removeListener (this);
}

void TwitterBeforeAuthorizeComponent::resized()
{
    const auto w = getWidth();
    // These bounds give each child its width and a starting place; the lines below move them to
    // follow the text.
    message.setBounds (16, 24, w - 42, 64);
    notice.setBounds (16, 104, w - 42, 40);
    authorizeButton.setBounds (152, 152, buttonWidth, 28);

    // The notice follows the message's text, and the button sits under its middle.
    notice.setTopLeftPosition (notice.getX(), message.getY() + message.getTextHeight() + 15);
    // The button's centre goes under the middle of the message's text width, not the editor's
    // width, so it lines up with the words.
    authorizeButton.setTopLeftPosition (message.getX() + message.getTextWidth() / 2 - authorizeButton.getWidth() / 2,
                                        notice.getY() + notice.getTextHeight() + 40);
    mastodonButton.setTopLeftPosition (authorizeButton.getBounds().getCentreX() - mastodonButton.getWidth() / 2,
                                       authorizeButton.getBottom() + 12);
}

void TwitterBeforeAuthorizeComponent::buttonClicked (juce::Button* button)
{
    // With no command manager or a zero id, a click does nothing.
    if (button == &authorizeButton && commands != nullptr && authorizeCommandId != 0)
        commands->invokeDirectly (authorizeCommandId, true);
    else if (button == &mastodonButton && commands != nullptr && mastodonCommandId != 0)
        commands->invokeDirectly (mastodonCommandId, true);
}
} // namespace x38200_ui

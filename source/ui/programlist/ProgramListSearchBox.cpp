/*
 * Implements the search strip above the program list and the magnifier button that opens it. The
 * box passes each text change to onQueryChanged and turns text into a query through readQuery. It
 * draws a parse error as extra lines under the edit row and calls onHeightChanged when that
 * message appears or goes, so the owner can lay it out again. Its text editor exists only while
 * the box is visible and is released asynchronously after it hides. The count label's width
 * depends on the total alone, so the edit field does not jump as results change.
 */
#include "ui/programlist/ProgramListSearchBox.h"

#include "common/CPXRResource.h"
#include "data/ProgramQuery.h"
#include "ui/programlist/ProgramListLookAndFeel.h"
#include "ui/widgets/FontLibrary.h"

namespace x38200_ui
{
namespace
{
constexpr juce::uint32 boxBackground = 0xFF2A0202;
constexpr juce::uint32 messageColour = 0xFFFFB0A0;
} // namespace

ProgramListSearchBox::ProgramListSearchBox()
{
    setName ("Program Search Box");

    count.setJustificationType (juce::Justification::centredRight);
    count.setColour (juce::Label::textColourId, juce::Colours::white);
    count.setInterceptsMouseClicks (false, false);
    addAndMakeVisible (count);
    updateTexts();
}

// The editor may already be gone if the box was hidden, so the listener is removed only when it
// exists.
ProgramListSearchBox::~ProgramListSearchBox()
{
    if (editor != nullptr)
        editor->removeListener (this);
}

juce::TextEditor& ProgramListSearchBox::getEditor()
{
    if (editor == nullptr)
    {
        editor = std::make_unique<juce::TextEditor> ("Program Search");
        editor->setMultiLine (false);
        editor->setReturnKeyStartsNewLine (false);
        editor->setEscapeAndReturnKeysConsumed (true);
        editor->setColour (juce::TextEditor::backgroundColourId, juce::Colours::black);
        editor->setColour (juce::TextEditor::textColourId, juce::Colours::white);
        editor->setColour (juce::TextEditor::outlineColourId, juce::Colour (0xFF730303));
        editor->setColour (juce::TextEditor::focusedOutlineColourId, juce::Colour (0xFFB04040));
        editor->setColour (juce::CaretComponent::caretColourId, juce::Colours::white);
        editor->addListener (this);
        addAndMakeVisible (*editor);
        // Both calls skip their editor work while the editor is null, so they run again once it
        // exists.
        updateTexts();
        resized();
    }
    return *editor;
}

void ProgramListSearchBox::visibilityChanged()
{
    if (isVisible())
    {
        getEditor();
        return;
    }
    // Hidden from inside the editor's own key handling (Escape): it goes once that has returned.
    juce::MessageManager::callAsync (
        [box = juce::Component::SafePointer<ProgramListSearchBox> (this)]
        {
            // The editor is released only if the box is still hidden when this runs, so a quick
            // hide and show keeps it.
            if (box != nullptr)
                box->releaseEditorIfHidden();
        });
}

void ProgramListSearchBox::releaseEditorIfHidden()
{
    if (isVisible() || editor == nullptr)
        return;
    editor->removeListener (this);
    editor.reset();
}

void ProgramListSearchBox::updateTexts()
{
    const auto font = ui::FontLibrary::instance().getFont ("DefaultFont");
    count.setFont (font.withHeight (13.0f));
    if (editor == nullptr)
        return;
    editor->setFont (font.withHeight (15.0f));
    // setFont affects only text added afterwards, so the font is also applied to the text already
    // there.
    editor->applyFontToAllText (font.withHeight (15.0f));
    updateEditorTooltip();
    updatePlaceholder();
}

void ProgramListSearchBox::updateEditorTooltip()
{
    if (editor == nullptr)
        return;
    // The tip opens below the pointer, over the message line: it leads with the message.
    const auto help = getLocalizedString ("ProgramSearchTooltip");
    editor->setTooltip (message.isEmpty() ? help : message + "\n\n" + help);
}

juce::String ProgramListSearchBox::choosePlaceholder (const juce::Font& font, int width)
{
    // The longest hint that fits the box; the last one is short enough for any box worth typing in.
    const char* keys[] = { "ProgramSearchPlaceholder", "ProgramSearchPlaceholderShort",
                           "ProgramSearchPlaceholderShortest" };
    for (const auto* key : keys)
    {
        const auto hint = getLocalizedString (key);
        if (hint.isNotEmpty() && font.getStringWidthFloat (hint) <= (float) width)
            return hint;
    }
    // When no hint fits, the shortest one is used anyway; an empty hint is never chosen by width.
    return getLocalizedString (keys[2]);
}

void ProgramListSearchBox::updatePlaceholder()
{
    if (editor == nullptr)
        return;
    // The room the editor leaves the hint: its width less the border and the indent.
    const int room = editor->getWidth() - editor->getBorder().getLeftAndRight() - editor->getLeftIndent() - 1;
    const auto hint = choosePlaceholder (editor->getFont(), room);
    // The placeholder is reset only when the choice changes, since resizing calls this often.
    if (hint != editor->getTextToShowWhenEmpty())
        editor->setTextToShowWhenEmpty (hint, juce::Colour (0xFF909090));
}

void ProgramListSearchBox::setCount (int shown, int total)
{
    const auto format = [] (int a, int b) {
        return getLocalizedString ("ProgramSearchCount")
            .replace ("%1", juce::String (a))
            .replace ("%2", juce::String (b));
    };
    count.setText (format (shown, total), juce::dontSendNotification);
    // Room for the longest count of this total, so that the box keeps its width while one types.
    const int room = count.getFont().getStringWidth (format (total, total)) + 12;
    if (room != countRoom)
    {
        countRoom = room;
        resized();
    }
}

// On a parse error the given query is left as it was and false is returned; only success
// overwrites it.
bool ProgramListSearchBox::readQuery (const juce::String& text, x38200_data::ProgramQuery& query)
{
    x38200_data::ProgramQuery parsed;
    x38200_data::ProgramQueryError error;
    if (!parsed.parse (text, error))
    {
        setMessage (error.getMessage());
        return false;
    }
    setMessage ({});
    query = parsed;
    return true;
}

void ProgramListSearchBox::setMessage (const juce::String& text)
{
    if (text == message)
        return;
    // Only the message appearing or disappearing changes the height; swapping one message for
    // another does not.
    const bool heightChanges = text.isEmpty() != message.isEmpty();
    message = text;
    // The message may be cut short in its two lines; its tip shows all of it.
    setTooltip (message);
    updateEditorTooltip();
    repaint();
    if (heightChanges && onHeightChanged)
        onHeightChanged();
}

void ProgramListSearchBox::paint (juce::Graphics& g)
{
    g.fillAll (juce::Colour (boxBackground));
    if (message.isEmpty())
        return;
    g.setColour (juce::Colour (messageColour));
    g.setFont (ui::FontLibrary::instance().getFont ("DefaultFont").withHeight (12.0f));
    // The message sits below the edit row, in at most 2 lines, squeezed horizontally no narrower
    // than 0.8.
    g.drawFittedText (message, juce::Rectangle<int> (6, BoxHeight, getWidth() - 12, MessageHeight - 2),
                      juce::Justification::centredLeft, 2, 0.8f);
}

void ProgramListSearchBox::resized()
{
    auto row = juce::Rectangle<int> (0, 0, getWidth(), BoxHeight).reduced (3);
    // The count takes what its text needs ("600 of 600"), so that the query has the rest.
    count.setBounds (row.removeFromRight (juce::jlimit (40, juce::jmax (40, row.getWidth() / 2), countRoom)));
    if (editor != nullptr)
    {
        editor->setBounds (row);
        updatePlaceholder();
    }
}

void ProgramListSearchBox::textEditorTextChanged (juce::TextEditor& changed)
{
    if (onQueryChanged)
        onQueryChanged (changed.getText());
}

void ProgramListSearchBox::textEditorEscapeKeyPressed (juce::TextEditor& pressed)
{
    // The first Escape clears the text, and the notification refreshes the query. An Escape on an
    // empty field closes the box.
    if (pressed.isEmpty())
    {
        if (onClose)
            onClose();
        return;
    }
    pressed.setText ({}, juce::sendNotification);
}

//==============================================================================
ProgramListSearchButton::ProgramListSearchButton() : juce::Button ("Program Search Button")
{
    setTooltip (getLocalizedString ("ProgramSearchButtonTooltip"));
    // A click does not take the focus, so showSearch can put it in the editor.
    setWantsKeyboardFocus (false);
}

void ProgramListSearchButton::paintButton (juce::Graphics& g, bool highlighted, bool down)
{
    const auto area = getLocalBounds().toFloat().reduced (3.0f);
    const float size = juce::jmin (area.getWidth(), area.getHeight());
    // The lens is a circle 62 % of the square side at the top left. The handle runs from a point
    // 0.36 lens-widths right and down of its centre to the square's bottom-right corner, brighter
    // when hovered or pressed.
    const auto lens = juce::Rectangle<float> (area.getX(), area.getY(), size * 0.62f, size * 0.62f);
    g.setColour (juce::Colours::white.withAlpha (down ? 1.0f : highlighted ? 0.95f : 0.75f));
    g.drawEllipse (lens, 1.8f);
    const auto from = lens.getCentre() + juce::Point<float> (lens.getWidth() * 0.36f, lens.getHeight() * 0.36f);
    g.drawLine (from.x, from.y, area.getX() + size, area.getY() + size, 2.4f);
}
} // namespace x38200_ui

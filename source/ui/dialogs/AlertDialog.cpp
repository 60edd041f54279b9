/*
 * Builds and runs the application's alert boxes. Each public call funnels into show, which takes
 * the shared modal-dialog flag and then does one of two things: it hands the box's kind, title and
 * message to the installed responder, or it builds an AlertDialogComponent on the stack and runs
 * it as a modal dialog. The component picks its visible buttons and their texts from its type and
 * lays out the message and buttons for the message's height. It ends the dialog with 1, 2 or 0
 * from its first, second or third button.
 */
#include "ui/dialogs/AlertDialog.h"

#include "common/CPXRResource.h"
#include "ui/dialogs/ModalDialogState.h"

namespace
{
constexpr int margin = 16;
constexpr int editorWidth = 384;
constexpr int editorMinimumHeight = 56;
constexpr int buttonWidth = 88;
constexpr int buttonHeight = 24;
constexpr int gapBelowText = 25;
// The right edge of the message editor, 400; the buttons align to it unless a wide Yes/No/Cancel
// box pushes it out.
constexpr int editorRight = margin + editorWidth;

AlertDialog::Responder& currentResponder()
{
    // One responder for the whole process, empty until a ScopedResponder installs one.
    static AlertDialog::Responder responder;
    return responder;
}
} // namespace

AlertDialog::ScopedResponder::ScopedResponder (Responder responder) : previous (std::move (currentResponder()))
{
    currentResponder() = std::move (responder);
}

AlertDialog::ScopedResponder::~ScopedResponder()
{
    currentResponder() = std::move (previous);
}

//==============================================================================
void AlertDialog::showMessageBox (const juce::String& title, const juce::String& message, AlertIconType)
{
    show (AlertDialogComponent::messageBox, title, message);
}

bool AlertDialog::showOkCancelDialog (const juce::String& title, const juce::String& message, AlertIconType)
{
    return show (AlertDialogComponent::okCancel, title, message) == 1;
}

int AlertDialog::showYesNoCancelDialog (const juce::String& title, const juce::String& message, AlertIconType)
{
    return show (AlertDialogComponent::yesNoCancel, title, message);
}

bool AlertDialog::showYesNoDialog (const juce::String& title, const juce::String& message, AlertIconType)
{
    // The second text is empty and an OK/Cancel box hides the second button, so Yes lands on the
    // first button (1) and No on the third (0).
    return show (AlertDialogComponent::okCancel, title, message,
                 juce::StringArray { getLocalizedString ("CommonYes"), juce::String(),
                                     getLocalizedString ("CommonNo") }) == 1;
}

int AlertDialog::showChoiceDialog (const juce::String& title, const juce::String& message, const juce::String& first,
                                   const juce::String& second, const juce::String& third)
{
    return show (AlertDialogComponent::yesNoCancel, title, message, juce::StringArray { first, second, third });
}

int AlertDialog::show (int type, const juce::String& title, const juce::String& message,
                       const juce::StringArray& buttonTexts)
{
    ui::ScopedModalDialogStateLock lock;
    // 0 reads as Cancel for every kind of box, and as false in the bool helpers.
    if (lock.wasAlreadyLocked())
        return 0;

    // The flag is taken before a responder is asked, so a responder faces the same one-dialog rule
    // as a person would; custom button texts are not passed to it.
    if (currentResponder())
        return currentResponder() (type, title, message);

    AlertDialogComponent component (type, message);
    if (!buttonTexts.isEmpty())
        component.setCustomButtonTexts (buttonTexts[0], buttonTexts[1], buttonTexts[2]);
    // Escape triggers the close button, and the box is neither resizable nor given a corner
    // resizer.
    return juce::DialogWindow::showModalDialog (title, &component, nullptr, juce::Colours::white, true, false, false);
}

//==============================================================================
AlertDialogComponent::AlertDialogComponent (int boxType, const juce::String& messageText)
    : type (juce::jlimit ((int) messageBox, (int) yesNoCancel, boxType)), message (messageText)
{
    // Out-of-range kinds were clamped in the initializer: 5 becomes yesNoCancel and -1 becomes
    // messageBox.
    messageEditor.setName ("new text editor");
    messageEditor.setMultiLine (true, true);
    messageEditor.setReadOnly (true);
    messageEditor.setScrollbarsShown (false);
    messageEditor.setCaretVisible (false);
    messageEditor.setPopupMenuEnabled (false);
    // A read-only message: clicks and keys go to the box, so Escape reaches the dialog window.
    messageEditor.setWantsKeyboardFocus (false);
    messageEditor.setMouseClickGrabsKeyboardFocus (false);
    messageEditor.setColour (juce::TextEditor::backgroundColourId, juce::Colours::transparentBlack);
    messageEditor.setColour (juce::TextEditor::outlineColourId, juce::Colours::transparentBlack);
    messageEditor.setColour (juce::TextEditor::focusedOutlineColourId, juce::Colours::transparentBlack);
    messageEditor.setColour (juce::TextEditor::shadowColourId, juce::Colours::transparentBlack);
    messageEditor.setColour (juce::TextEditor::textColourId, juce::Colours::black);
    messageEditor.setBounds (margin, margin, editorWidth, editorMinimumHeight);
    messageEditor.setText (message, false);
    addAndMakeVisible (messageEditor);

    // All three buttons are children from the start but hidden; setup decides which ones show.
    for (auto* button : buttons)
    {
        button->setName ("new button");
        button->addListener (this);
        addChildComponent (button);
    }

    // setup runs here with the standard texts, and again whenever custom texts arrive.
    setup();
}

AlertDialogComponent::~AlertDialogComponent()
{
    for (auto* button : buttons)
        button->removeListener (this);
}

void AlertDialogComponent::setCustomButtonTexts (const juce::String& first, const juce::String& second,
                                                 const juce::String& third)
{
    customTexts[0] = first;
    customTexts[1] = second;
    customTexts[2] = third;
    // Texts and layout are both redone, because a longer text can widen a Yes/No/Cancel box.
    setup();
}

void AlertDialogComponent::setup()
{
    switch (type)
    {
        case okCancel:
            setupOkCancel();
            break;
        case yesNoCancel:
            setupYesNoCancel();
            break;
        default:
            setupMessageBox();
            break;
    }
    adjustLayout();
}

juce::String AlertDialogComponent::buttonText (int index, const juce::String& key) const
{
    // An empty custom text falls back to the localized text of key.
    return customTexts[index].isNotEmpty() ? customTexts[index] : getLocalizedString (key);
}

void AlertDialogComponent::setupMessageBox()
{
    firstButton.setButtonText (buttonText (0, "CommonOK"));
    firstButton.setVisible (true);
    secondButton.setVisible (false);
    thirdButton.setVisible (false);
}

void AlertDialogComponent::setupOkCancel()
{
    firstButton.setButtonText (buttonText (0, "CommonOK"));
    thirdButton.setButtonText (buttonText (2, "CommonCancel"));
    firstButton.setVisible (true);
    secondButton.setVisible (false);
    thirdButton.setVisible (true);
}

void AlertDialogComponent::setupYesNoCancel()
{
    firstButton.setButtonText (buttonText (0, "CommonYes"));
    secondButton.setButtonText (buttonText (1, "CommonNo"));
    thirdButton.setButtonText (buttonText (2, "CommonCancel"));
    firstButton.setVisible (true);
    secondButton.setVisible (true);
    thirdButton.setVisible (true);
}

void AlertDialogComponent::adjustLayout()
{
    // The first two buttons of a Yes/No/Cancel box widen for long texts of their own, and the
    // box with them; the standard texts keep the standard layout.
    const auto widthFor = [this] (juce::TextButton& button)
    {
        const auto font = getLookAndFeel().getTextButtonFont (button, buttonHeight);
        return juce::jmax (buttonWidth, font.getStringWidth (button.getButtonText()) + 24);
    };
    const int firstWidth = type == yesNoCancel ? widthFor (firstButton) : buttonWidth;
    const int secondWidth = type == yesNoCancel ? widthFor (secondButton) : buttonWidth;
    const int secondX = juce::jmax (120, margin + firstWidth + 16);
    // Example: a first button 150 wide and a second 160 wide put the second at x 182; 182 + 160 +
    // 24 + 88 = 454 passes 400 by 54, so the editor grows to 438 and the box to 474. Standard
    // 88-wide buttons give x 120 and an end of 320, so extra stays 0.
    const int extra = type == yesNoCancel ? juce::jmax (0, secondX + secondWidth + 24 + buttonWidth - editorRight) : 0;
    const int right = editorRight + extra;

    // The editor grows with a long message so that no line is cut off; a short one keeps the
    // editor's usual height and the buttons lie over its empty lower part.
    messageEditor.setBounds (margin, margin, editorWidth + extra, editorMinimumHeight);
    // The text height is measured after the width is set, since line wrapping depends on the
    // width.
    const auto textHeight = messageEditor.getTextHeight();
    messageEditor.setSize (editorWidth + extra, juce::jmax (editorMinimumHeight, textHeight + 4));

    // Example: text 15 high puts the buttons at y 56 and makes the box 96 high, leaving 16 below
    // the buttons.
    const auto buttonY = margin + textHeight + gapBelowText;
    switch (type)
    {
        case okCancel:
            firstButton.setBounds (right - buttonWidth, buttonY, buttonWidth, buttonHeight);
            // Cancel ends 16 pixels before OK begins.
            thirdButton.setBounds (right - 192, buttonY, buttonWidth, buttonHeight);
            break;
        case yesNoCancel:
            firstButton.setBounds (16, buttonY, firstWidth, buttonHeight);
            secondButton.setBounds (secondX, buttonY, secondWidth, buttonHeight);
            thirdButton.setBounds (right - buttonWidth, buttonY, buttonWidth, buttonHeight);
            break;
        default:
            firstButton.setBounds (right - buttonWidth, buttonY, buttonWidth, buttonHeight);
            break;
    }

    // The height is the text height plus 81.
    setSize (width + extra, buttonHeight + margin + textHeight + 41);
}

void AlertDialogComponent::closeDialog (int result)
{
    if (auto* window = findParentComponentOfClass<juce::DialogWindow>())
        window->exitModalState (result);
}

void AlertDialogComponent::paint (juce::Graphics& g)
{
    g.fillAll (juce::Colours::white);
}

void AlertDialogComponent::buttonClicked (juce::Button* button)
{
    if (button == &firstButton)
        closeDialog (1);
    else if (button == &secondButton)
        closeDialog (2);
    else if (button == &thirdButton)
        closeDialog (0);
}

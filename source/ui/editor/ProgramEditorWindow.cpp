/*
 * Hosts one ProgramEditorComponent in a resizable window with a native title bar, and keeps the
 * window's place and size across sessions. The constructor builds the editor, hands it to the
 * window, and then restores the bounds from the preferences. After that restore, resized and moved
 * record the bounds in lastBounds, and the destructor writes lastBounds back to the preferences
 * before removing the content. The close button closes nothing itself; it only calls the owner's
 * callback.
 */
#include "ui/editor/ProgramEditorWindow.h"

#include "common/CPXRResource.h"
#include "common/PreferencesData.h"
#include "ui/presets/PresetListModel.h"
#include "ui/presets/PresetWindow.h"

namespace x38200_editor
{
namespace
{
const juce::String EditorWindowX = "EditorWindowPositionX";
const juce::String EditorWindowY = "EditorWindowPositionY";
const juce::String EditorWindowWidth = "EditorWindowWidth";
const juce::String EditorWindowHeight = "EditorWindowHeight";
} // namespace

ProgramEditorWindow::ProgramEditorWindow (juce::UndoManager& undoManager,
                                          x38200_data::ProgramEditor::Transmitter transmitter,
                                          ProgramEditorComponent::ValueParser parser,
                                          std::function<void()> closeRequested)
    : juce::DocumentWindow (getLocalizedString ("EditorWindowTitle"), juce::Colours::white,
                            juce::DocumentWindow::closeButton, true),
      onCloseRequested (std::move (closeRequested))
{
    setUsingNativeTitleBar (true);
    // The window owns the editor through setContentOwned, so the editor member is only a
    // non-owning pointer for getEditor. The second argument makes the window fit the content, and
    // that size is the default restoreBounds falls back on when nothing is stored.
    editor = new ProgramEditorComponent (undoManager, std::move (transmitter), std::move (parser));
    setContentOwned (editor, true);
    setResizable (true, false);
    setResizeLimits (640, 400, 4096, 4096);
    if (const auto icon = x38200_ui::getApplicationIcon(); icon.isValid())
        setIcon (icon);
    // The restored flag is set only after restoreBounds, so the bounds changes it causes are not
    // picked up by rememberBounds.
    restoreBounds();
    restored = true;
    setVisible (true);
}

ProgramEditorWindow::~ProgramEditorWindow()
{
    // When no bounds were recorded, nothing is written and the stored preferences stay as they
    // were.
    if (!lastBounds.isEmpty())
    {
        auto& preferences = x38200_preferences::PreferencesData::instance();
        preferences.setValue (EditorWindowX, lastBounds.getX());
        preferences.setValue (EditorWindowY, lastBounds.getY());
        preferences.setValue (EditorWindowWidth, lastBounds.getWidth());
        preferences.setValue (EditorWindowHeight, lastBounds.getHeight());
    }
    // Deletes the owned editor here, while this window is still whole.
    clearContentComponent();
}

void ProgramEditorWindow::restoreBounds()
{
    auto& preferences = x38200_preferences::PreferencesData::instance();
    // A missing preference falls back to the window's current size.
    const int width = preferences.getIntValue (EditorWindowWidth, getWidth());
    const int height = preferences.getIntValue (EditorWindowHeight, getHeight());
    juce::Array<juce::Rectangle<int>> screens;
    for (const auto& display : juce::Desktop::getInstance().getDisplays().displays)
        screens.add (display.totalArea);
    // The same rule as the preset window: a stored place on no screen any more centres it.
    if (const auto bounds =
            x38200_ui::computePresetWindowBounds (preferences.getIntValue (EditorWindowX, -1),
                                                  preferences.getIntValue (EditorWindowY, -1), width, height, screens))
        setBounds (*bounds);
    else
        centreWithSize (width, height);
    // Seeds lastBounds so that a window closed without being moved or resized still saves the
    // place it was given.
    lastBounds = getBounds();
}

void ProgramEditorWindow::rememberBounds()
{
    // Bounds changes are kept only once restoring has finished and the window is on the desktop.
    if (restored && isOnDesktop())
        lastBounds = getBounds();
}

void ProgramEditorWindow::resized()
{
    juce::DocumentWindow::resized();
    rememberBounds();
}

void ProgramEditorWindow::moved()
{
    juce::DocumentWindow::moved();
    rememberBounds();
}

void ProgramEditorWindow::closeButtonPressed()
{
    // Closing is left to the owner; with no callback set, the button does nothing.
    if (onCloseRequested)
        onCloseRequested();
}
} // namespace x38200_editor

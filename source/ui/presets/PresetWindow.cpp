/*
 * Builds the preset window, places it from the stored preferences, follows its position and size
 * while it moves or is resized, and writes them back to the preferences when it is destroyed. The
 * manager holds at most one window through a raw pointer. Opening creates the window and records
 * ShowPresetWindow as true. The close button only queues a request, and handleAsyncUpdate later
 * deletes the window, which saves its bounds, and then records false.
 */
#include "ui/presets/PresetWindow.h"

#include "common/CPXRResource.h"
#include "common/PreferencesData.h"
#include "ui/presets/PresetListComponent.h"
#include "ui/presets/PresetListModel.h"

namespace x38200_ui
{
// A missing resource leaves size at 0, and either a null pointer or a zero size gives an empty
// image.
juce::Image getApplicationIcon()
{
    int size = 0;
    if (const auto* data = CPXRResource::findEmbeddedFile ("app_icon.png", size); data != nullptr && size > 0)
        return juce::ImageCache::getFromMemory (data, size);
    return {};
}

//==============================================================================
PresetWindow::PresetWindow()
    : juce::DocumentWindow (getLocalizedString ("PresetWindowTitle"), juce::Colours::white,
                            juce::DocumentWindow::closeButton, true)
{
    // The native title bar first, so that the window's size fits the content exactly.
    setUsingNativeTitleBar (true);
    // Must come before setupWindowBounds: the content's size becomes the window's size, which
    // setupWindowBounds uses as the default width and height when none is stored.
    setContentOwned (new PresetListComponent(), true);
    setupWindowBounds();
    if (const auto icon = getApplicationIcon(); icon.isValid())
        setIcon (icon);
    setResizable (true, false);
    setVisible (true);
}

PresetWindow::~PresetWindow()
{
    // Writes the bounds last recorded by rememberBounds, then deletes the owned list component
    // while this window is still whole.
    saveWindowBounds();
    clearContentComponent();
}

void PresetWindow::resized()
{
    juce::DocumentWindow::resized();
    // Runs after the base class so that the recorded values are the new bounds.
    rememberBounds();
}

void PresetWindow::moved()
{
    juce::DocumentWindow::moved();
    rememberBounds();
}

void PresetWindow::closeButtonPressed()
{
    PresetWindowManager::instance().closePresetWindow();
}

// Keeping the bounds in members lets the destructor save the values from the last move or resize.
void PresetWindow::rememberBounds()
{
    lastX = getX();
    lastY = getY();
    lastWidth = getWidth();
    lastHeight = getHeight();
}

void PresetWindow::setupWindowBounds()
{
    using namespace x38200_preferences;
    auto& preferences = PreferencesData::instance();
    // A default of -1 means no stored position, which computePresetWindowBounds turns into an
    // empty result; width and height fall back to the window's current size.
    const int x = preferences.getIntValue (PreferencesPresetWindowX, -1);
    const int y = preferences.getIntValue (PreferencesPresetWindowY, -1);
    const int width = preferences.getIntValue (PreferencesPresetWindowWidth, getWidth());
    const int height = preferences.getIntValue (PreferencesPresetWindowHeight, getHeight());

    juce::Array<juce::Rectangle<int>> screens;
    // totalArea is the whole screen, so a window partly under a taskbar still counts as visible.
    for (const auto& display : juce::Desktop::getInstance().getDisplays().displays)
        screens.add (display.totalArea);

    // Example: stored (3000, 200, 600, 400) with a single 1920 x 1080 screen intersects nothing,
    // so the window is centred at 600 x 400.
    if (const auto bounds = computePresetWindowBounds (x, y, width, height, screens))
    {
        setBounds (*bounds);
        // Records the bounds even if setBounds changes nothing and so calls neither moved nor
        // resized.
        rememberBounds();
    }
    else
    {
        centreWithSize (width, height);
    }
}

void PresetWindow::saveWindowBounds()
{
    using namespace x38200_preferences;
    auto& preferences = PreferencesData::instance();
    // The int32 members are cast to int for the preferences.
    preferences.setValue (PreferencesPresetWindowX, (int) lastX);
    preferences.setValue (PreferencesPresetWindowY, (int) lastY);
    preferences.setValue (PreferencesPresetWindowWidth, (int) lastWidth);
    preferences.setValue (PreferencesPresetWindowHeight, (int) lastHeight);
}

//==============================================================================
PresetWindowManager::~PresetWindowManager()
{
    // Stops a queued close from calling handleAsyncUpdate on a manager that is being destroyed.
    cancelPendingUpdate();
    delete window;
    window = nullptr;
}

void PresetWindowManager::openPresetWindow()
{
    // A second open does nothing and does not write the preference again.
    if (window != nullptr)
        return;
    window = new PresetWindow();
    x38200_preferences::PreferencesData::instance().setValue (x38200_preferences::PreferencesShowPresetWindow, true);
}

void PresetWindowManager::closePresetWindow()
{
    // Several presses before the update runs lead to a single handleAsyncUpdate.
    triggerAsyncUpdate();
}

void PresetWindowManager::handleAsyncUpdate()
{
    delete window;
    window = nullptr;
    x38200_preferences::PreferencesData::instance().setValue (x38200_preferences::PreferencesShowPresetWindow, false);
}
} // namespace x38200_ui

#include "application/ApplicationStartupProcess.h"

#include "application/PresetAndPreferencesCommands.h"
#include "application/TwitterCommands.h"
#include "ui/mainwindow/MainAppWindow.h"

#include "application/ApplicationMenuManager.h"
#include "common/PreferencesData.h"

namespace x38200_application
{
ApplicationStartupProcess::~ApplicationStartupProcess()
{
    cancelPendingUpdate();
    if (Singleton<midi::MidiDeviceManager>::exists())
        midi::MidiDeviceManager::instance().removeListener (this);
}

void ApplicationStartupProcess::start()
{
    if (finished)
        return;
    openPresetWindowAtStartup (
        []
        {
            if (auto* window = x38200_ui::MainWindowManager::instance().getWindow())
                window->toFront (true);
        });
    // The device manager is made in the launch sequence; listening starts here so that this
    // object (made with the application object) does not create it ahead of its turn.
    auto& deviceManager = midi::MidiDeviceManager::instance();
    deviceManager.addListener (this);
    if (x38200_preferences::PreferencesData::instance().getBoolValue (x38200_preferences::PreferencesMidiPortAutoScan,
                                                                      true))
        deviceManager.scanDevices();
    else
        triggerAsyncUpdate();
}

void ApplicationStartupProcess::midiDeviceScanFinished()
{
    triggerAsyncUpdate();
}

void ApplicationStartupProcess::handleAsyncUpdate()
{
    if (finished)
        return;
    // Set first: a scan that ends while the receive's dialog shows must not start another.
    finished = true;
    if (!openedFileFlag &&
        x38200_preferences::PreferencesData::instance().getBoolValue (x38200_preferences::PreferencesAutoReceive, true))
        x38200_menu::ApplicationMenuManager::instance().getCommandManager().invokeDirectly (
            x38200_menu::CommandReceiveLibrary, false);
    // With an authorized account: the tweets about installed presets, then the service's settings.
    searchTweets();
}
} // namespace x38200_application

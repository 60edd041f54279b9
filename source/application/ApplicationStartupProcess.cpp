#include "application/ApplicationStartupProcess.h"

#include "application/PresetAndPreferencesCommands.h"
#include "application/TwitterCommands.h"
#include "ui/mainwindow/MainAppWindow.h"

#include "application/ApplicationMenuManager.h"
#include "common/PreferencesData.h"
#include "ui/dialogs/ModalDialogState.h"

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
    // From now on the instrument is found when it is plugged in.
    deviceManager.setFollowsPortChanges (true);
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
    if (isAutoReceiveWanted())
    {
        // Without the instrument the receive could only fail: it waits until the instrument
        // is plugged in.
        if (midi::MidiDeviceManager::instance().isInstrumentConnected())
            x38200_menu::ApplicationMenuManager::instance().getCommandManager().invokeDirectly (
                x38200_menu::CommandReceiveLibrary, false);
        else
            waitingForInstrument = true;
    }
    // With an authorized account: the tweets about installed presets, then the service's settings.
    searchTweets();
}

bool ApplicationStartupProcess::isAutoReceiveWanted() const
{
    return !openedFileFlag && x38200_preferences::PreferencesData::instance().getBoolValue (
                                  x38200_preferences::PreferencesAutoReceive, true);
}

void ApplicationStartupProcess::midiDeviceChanged()
{
    if (waitingForInstrument && midi::MidiDeviceManager::instance().isInstrumentConnected())
        deferredReceive.triggerAsyncUpdate();
}

void ApplicationStartupProcess::receiveLibrary()
{
    if (!waitingForInstrument || !midi::MidiDeviceManager::instance().isInstrumentConnected())
        return;
    // A dialog that shows keeps the receive waiting for the next time the instrument appears.
    if (ui::modalDialogShowing())
        return;
    waitingForInstrument = false;
    if (isAutoReceiveWanted())
        x38200_menu::ApplicationMenuManager::instance().getCommandManager().invokeDirectly (
            x38200_menu::CommandReceiveLibrary, false);
}
} // namespace x38200_application

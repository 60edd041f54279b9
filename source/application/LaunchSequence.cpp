#include "application/LaunchSequence.h"

#include "application/InstrumentCommands.h"
#include "application/TransferDialogRunner.h"
#include "data/InstrumentDifferences.h"

#include "application/ApplicationMenuManager.h"
#include "application/FileAccessProcessor.h"
#include "application/LanguageAndFontSetup.h"
#include "application/PreferencesDataUpdater.h"
#include "common/CPXRResource.h"
#include "common/PreferencesData.h"
#include "data/ApplicationUndoManager.h"
#include "data/DataCenter.h"
#include "data/DataEditStatus.h"
#include "data/DebugModeModel.h"
#include "data/SelectedProgramStatus.h"
#include "midi/MidiCommunicationManager.h"
#include "midi/MidiDeviceManager.h"
#include "midi/SysExMessages.h"
#include "twitter/MastodonClient.h"
#include "twitter/PresetTweetHolders.h"
#include "twitter/TweetSearcher.h"
#include "twitter/TweetStocker.h"
#include "twitter/TwitterBrowserUrlModel.h"
#include "twitter/TwitterClient.h"
#include "twitter/TwitterFileWriter.h"
#include "twitter/TwitterStartup.h"
#include "twitter/TwitterTaskProcessor.h"
#include "ui/dialogs/ModalDialogState.h"

namespace x38200_application
{
void initializePlatformSpecifics()
{
    setLanguage();
    makeChildLocaleReadable();
    searchDefaultFont();
    applyDefaultFontFamily();
}

void initializePreferences()
{
    using namespace x38200_preferences;
    auto& preferences = PreferencesData::instance();
    preferences.setInitValue (PreferencesAutoReceive, true);
    preferences.setInitValue (PreferencesMidiPortAutoScan, true);
    preferences.setInitValue (PreferencesMidiInPort, juce::String());
    preferences.setInitValue (PreferencesMidiOutPort, juce::String());
    preferences.setInitValue (PreferencesWarnBeforeWriting, true);
    preferences.setInitValue (PreferencesLastSavedFolder, juce::String());
    preferences.setInitValue (PreferencesShowPresetWindow, false);
    preferences.setInitValue (PreferencesProgramListHeight, 25);
    preferences.setInitValue (PreferencesTwitterEnable, false);
    preferences.setInitValue (PreferencesTwitterUserName, juce::String());
    preferences.setInitValue (PreferencesTwitterMaxNumLogs, 1000);
    preferences.setInitValue (PreferencesTwitterUrlLength, 22);
    preferences.setInitValue (PreferencesTwitterUrlLengthHttps, 23);
    preferences.setInitValue (PreferencesVerifyWrites, true);
    preferences.setInitValue (PreferencesShowInstrumentDifferences, true);
    preferences.setInitValue (PreferencesBackupsKept, 50);
}

// The shared objects, in the order in which later steps and views rely on them.
void initializeSingletonObjects()
{
    CPXRResource::instance();
    midi::MidiDeviceManager::instance();
    auto& preferences = x38200_preferences::PreferencesData::instance();
    application::PreferencesDataChangeBroadcaster::instance();
    x38200_data::DataCenter::instance();
    initializeDebugMode (preferences.getPreferencesFolder());
    ui::SelectedProgramStatus::instance();
    x38200_data::CurrentProgramData::instance();
    ui::ModalDialogState::instance();
    x38200_menu::ApplicationMenuManager::instance();
    data::DataChangeBroadcaster::instance();
    data::PresetDataChangeBroadcaster::instance();
    x38200_data::InstrumentContentModel::instance();
    x38200_data::InstrumentDifferences::instance();
    application::DataEditStatus::instance();
    application::LastSavedFileStatus::instance();
    twitter::TwitterClient::instance();
    // Made before the task processor, so that it outlives the tasks that use it.
    twitter::MastodonClient::instance();
    twitter::TwitterTaskProcessor::instance();
    twitter::TwitterProfileImageCache::instance();
    // The writer of the tweet files goes after the log and the counts, which save at shut-down.
    x38200_twitter::TwitterFileWriter::instance();
    x38200_twitter::TweetStocker::instance();
    x38200_twitter::TweetSearcher::instance();
    x38200_twitter::TwitterGetConfigurationProcessor::instance();
    x38200_twitter::TwitterBrowserUrlModel::instance();
    x38200_twitter::NewPresetTweetHolder::instance();
}

void initializeApplication()
{
    initializePreferences();
    initializeSingletonObjects();
    // Selecting a program sends it to the instrument's edit buffer. The manager is made after
    // the device manager, so it goes away (with its transmitter thread) before it.
    x38200_midi::MidiCommunicationManager::instance();
    installTransferDialog();
    x38200_data::CurrentProgramData::setTransmitter (
        [] (const x38200_data::ProgramData& program)
        {
            if (x38200_midi::MidiCommunicationManager::exists())
                x38200_midi::MidiCommunicationManager::instance().requestTransmitCurrentProgram (program);
        });
    // The family the device scanner looks for and every message built from now on carries.
    midi::MidiDeviceManager::instance().setDeviceFamilyId (x38200_midi::TarnOMBIFamilyID);
    initializeFontLibrary();
    x38200_preferences::PreferencesDataUpdater().startup();
    initializePresetData();
    initializeTwitter();
    initializeJuceLocalizableStrings();
    application::ApplicationUndoManager::instance().setMaxNumberOfStoredUnits (2000000, 20);
    x38200_data::DataCenter::instance().libraryData.initialize();
    // What the instrument was last known to hold, and the marks of what differs from it.
    loadInstrumentContent();
    FileAccessProcessor().executeReloadPresetFiles();
}

void finalizeApplication() {}
} // namespace x38200_application

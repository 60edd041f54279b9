/*
 * Sets up the librarian for program list tests. It provides a one-time start, a switch between the
 * real program transmitter and a fake one that only records program names, a choice of MIDI device
 * manager, and a fixed library of twenty named sounds repeated across all programs. resetLibrary()
 * puts the shared singletons back to that library and waits for their notifications before
 * clearing the record. PresetDragSource and TestHost give window tests a preset to drag and a
 * program list beside the favourites page, with helpers that turn rows, gaps between rows and
 * favourite slots into screen points for simulated mouse actions.
 */
#include "support/ProgramListTestSupport.h"

#include "application/LaunchSequence.h"
#include "data/ApplicationUndoManager.h"
#include "data/DataCenter.h"
#include "data/DataEditStatus.h"
#include "data/SelectedProgramStatus.h"
#include "data/parameter/UserParameter.h"
#include "midi/LoopbackBackend.h"
#include "midi/MidiBackend.h"
#include "midi/MidiCommunicationManager.h"
#include "midi/MidiDeviceManager.h"
#include "midi/SysExMessages.h"
#include "support/EditBufferLink.h"
#include "support/Process.h"
#include "support/TestSupport.h"
#include "support/WindowTestSupport.h"
#include "ui/programlist/DragItems.h"

#include <gtest/gtest.h>

#include <mutex>

namespace tarnombi::test
{
namespace
{
// Every access to the fake transmitter's record goes through this mutex.
std::mutex transmittedMutex;
std::vector<juce::String> transmitted;
} // namespace

void startLibrarian()
{
    // The librarian objects are started once per process; later calls only return, leaving the
    // transmitter as the test last set it.
    static bool started = false;
    if (started)
        return;
    started = true;
    startLibrarianObjects();
    useRealTransmitter (false);
}

void useRealTransmitter (bool real)
{
    if (real)
    {
        // The real transmitter hands each program to MidiCommunicationManager. The fake one keeps
        // only its name, so two programs with the same name look alike in the record.
        x38200_data::CurrentProgramData::setTransmitter (
            [] (const x38200_data::ProgramData& program)
            { x38200_midi::MidiCommunicationManager::instance().requestTransmitCurrentProgram (program); });
        return;
    }
    x38200_data::CurrentProgramData::setTransmitter (
        [] (const x38200_data::ProgramData& program)
        {
            const std::lock_guard<std::mutex> guard (transmittedMutex);
            transmitted.push_back (program.getProgramName());
        });
}

void useJackDeviceManager (const juce::String& emulatorName)
{
    useJackInstrument (emulatorName);
}

void useLoopbackDeviceManager()
{
    // A negative timeout waits for as long as the transmitter thread runs, so it has stopped
    // before the device manager is deleted next.
    x38200_midi::MidiCommunicationManager::instance().getTransmitter().waitForThreadToExit (-1);
    if (midi::MidiDeviceManager::exists())
        delete &midi::MidiDeviceManager::instance();
    midi::setMidiBackend (std::make_shared<midi::LoopbackBackend>());
    midi::MidiDeviceManager::instance().setDeviceFamilyId (x38200_midi::TarnOMBIFamilyID);
}

std::vector<juce::String> getTransmittedPrograms()
{
    const std::lock_guard<std::mutex> guard (transmittedMutex);
    return transmitted;
}

void clearTransmittedPrograms()
{
    const std::lock_guard<std::mutex> guard (transmittedMutex);
    transmitted.clear();
}

x38200_data::LibraryData makeMusicianLibrary()
{
    // name, category (0 synth, 1 lead, 2 bass, 3 brass, 4 strings, 5 piano, 6 key, 7 SE/vocoder)
    static const std::pair<const char*, int> sounds[] = {
        { "Poly Syn", 0 },  { "Moog Bass", 2 }, { "Sync Lead", 1 }, { "GlassPad", 0 }, { "Brass", 3 },
        { "Strings", 4 },   { "Grand", 5 },     { "Clav Funk", 6 }, { "Vocoder", 7 },  { "Acid Bass", 2 },
        { "Saw Stack", 0 }, { "Square", 1 },    { "Horns", 3 },     { "Slow Str", 4 }, { "E.Piano", 5 },
        { "Organ", 6 },     { "Sweep FX", 7 },  { "Sub Bass", 2 },  { "Warm Pad", 0 }, { "Pluck", 1 },
    };
    constexpr int numSounds = (int) (sizeof (sounds) / sizeof (sounds[0]));

    x38200_data::LibraryData library;
    for (int n = 0; n < x38200_data::LibraryData::NumPrograms; ++n)
    {
        auto& program = library.getProgramData (n);
        const auto& sound = sounds[n % numSounds];
        auto name = juce::String (sound.first);
        // Names repeat every twenty programs with a number added: program 25 becomes "Strings 2",
        // then is padded with spaces to twelve characters and cut there.
        if (n >= numSounds)
            name = name + " " + juce::String (n / numSounds + 1);
        name = name.paddedRight (' ', 12).substring (0, 12);
        for (int i = 0; i < 12; ++i)
            program.rawData.bytes[i] = (unsigned char) name[i];
        userparameter::SetParameterValueInternal (&program.rawData, UserParameterID { 0, 12 },
                                                  (std::int16_t) sound.second);
        // The last two bytes keep every program distinct.
        program.rawData.bytes[318] = (unsigned char) (n & 0x7F);
        // The low seven bits of the program number go in byte 318 and the rest in byte 319, so
        // program 300 stores 44 and 2.
        program.rawData.bytes[319] = (unsigned char) (n >> 7);
        // The checksum is recomputed after the raw bytes change.
        program.updateMD5();
    }
    // Each favourite slot points at program (bank * 37 + slot * 11) mod 300; for example, bank 1,
    // slot 2 gives 59.
    for (int bank = 0; bank < x38200_data::FavoriteData::NumBanks; ++bank)
        for (int slot = 0; slot < x38200_data::FavoriteData::NumSlots; ++slot)
            library.favoriteData.setFavoriteData (bank, slot, (bank * 37 + slot * 11) % 300);
    return library;
}

void resetLibrary()
{
    // Undo history, edit marks and the selection are cleared so nothing refers to the replaced
    // library. Program 0 is then selected and loaded as the current program before the broadcast.
    x38200_data::DataCenter::instance().libraryData = makeMusicianLibrary();
    application::ApplicationUndoManager::instance().clearUndoHistory();
    application::DataEditStatus::instance().clearEdited();
    ui::SelectedProgramStatus::instance().setSelectedProgramNumbers ({ 0 });
    x38200_data::CurrentProgramData::instance().setProgramFromProgramList (0);
    data::DataChangeBroadcaster::instance().update();
    // Fails the test, without stopping it, when the update flags are still pending after
    // runMessageLoopUntil gives up.
    EXPECT_TRUE (runMessageLoopUntil (
        []
        {
            return !data::DataChangeBroadcaster::instance().isUpdatePending() &&
                   !ui::SelectedProgramStatus::instance().isUpdatePending();
        }))
        << "the reset library's notifications are delivered";
    // Cleared last, after the notifications are delivered, so anything recorded during the reset
    // itself is dropped.
    clearTransmittedPrograms();
}

//==============================================================================
PresetDragSource::PresetDragSource (int index, int number) : presetIndex (index), programNumber (number)
{
    setSize (160, 30);
}

void PresetDragSource::paint (juce::Graphics& g)
{
    g.fillAll (juce::Colour (0xFF2B1D16));
    g.setColour (juce::Colours::white);
    // The label shows the preset and program numbers counted from one.
    g.drawText ("Preset " + juce::String (presetIndex + 1) + " : " + juce::String (programNumber + 1), getLocalBounds(),
                juce::Justification::centred);
}

void PresetDragSource::mouseDrag (const juce::MouseEvent& e)
{
    // A movement under five pixels is not yet a drag.
    if (e.getDistanceFromDragStart() < 5)
        return;
    // A drag starts only when an enclosing drag container exists and no drag is already under way.
    // The empty image lets JUCE use a snapshot of this component.
    if (auto* container = juce::DragAndDropContainer::findParentDragContainerFor (this))
        if (!container->isDragAndDropActive())
            container->startDragging (ui::PresetDataDragItem (x38200_ui::PresetDataDragID, presetIndex, programNumber),
                                      this, juce::ScaledImage(), true);
}

//==============================================================================
TestHost::TestHost()
{
    addAndMakeVisible (pane);
    // The viewport owns the page; favorites is a plain pointer to it for slotOnScreen().
    auto* page = new FavoriteEditComponent();
    favorites = page;
    viewport.setViewedComponent (page, true);
    addAndMakeVisible (viewport);
    addAndMakeVisible (presetSource);
    // The list's width, the five-pixel gap and 775 pixels for the favourites page.
    setSize (ListWidth + 5 + 775, 640);
}

TestHost::~TestHost() = default;

juce::Point<int> TestHost::rowOnScreen (int row, int x)
{
    auto& table = getTable();
    // Scrolling first makes the row's position one that is on screen.
    table.scrollToEnsureRowIsOnscreen (row);
    const auto bounds = table.getRowPosition (row, true);
    return table.localPointToGlobal (juce::Point<int> (x, bounds.getCentreY()));
}

juce::Point<int> TestHost::gapOnScreen (int gap)
{
    auto& table = getTable();
    const auto numRows = table.getModel()->getNumRows();
    // Gaps are numbered like the rows they come before: with 10 rows, gap 3 is just below the top
    // of row 3, and gap 10 is just above the bottom of row 9.
    const auto row = juce::jmin (gap, numRows - 1);
    const auto bounds = table.getRowPosition (row, true);
    // Just inside the row's top edge finds the gap before it; below the last row the gap after it.
    const auto y = gap >= numRows ? bounds.getBottom() - 2 : bounds.getY() + 2;
    return table.localPointToGlobal (juce::Point<int> (100, y));
}

juce::Point<int> TestHost::slotOnScreen (int bank, int slot, juce::Point<int> offset)
{
    // offset is in the slot's own coordinates.
    auto* display = favorites->getSlot (bank, slot);
    return display->localPointToGlobal (offset);
}

void TestHost::paint (juce::Graphics& g)
{
    g.fillAll (juce::Colour (0xFF262626));
    g.setColour (juce::Colour (0xFFE7D6C0));
    // The viewport's area gets its own background behind the favourites page.
    g.fillRect (viewport.getBounds());
}

void TestHost::resized()
{
    pane.setBounds (0, 0, ListWidth, getHeight());
    viewport.setBounds (ListWidth + 5, 0, getWidth() - ListWidth - 5, getHeight());
    // The drag source sits 30 pixels right of the list and 50 above the bottom.
    presetSource.setTopLeftPosition (ListWidth + 30, getHeight() - 50);
}

//==============================================================================
} // namespace tarnombi::test

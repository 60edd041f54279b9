#pragma once

#include "data/ProgramData.h"
#include "ui/favorites/FavoriteEditComponent.h"
#include "ui/programlist/ProgramListPane.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace tarnombi::test
{
// Starts the librarian's shared objects once per test program, as the launch does (fonts,
// preferences, string tables, undo limits, presets), on the in-process loopback MIDI back end
// and with a transmitter that records what would be sent to the instrument instead of sending it.
void startLibrarian();
// Hands the current program to the MIDI manager's background transmitter, as the launch does
// (true), or to the recorder (false).
void useRealTransmitter (bool real);

// Puts the device manager on the JACK back end, on the ports of the emulator of that name; and
// back on the loopback back end.
void useJackDeviceManager (const juce::String& emulatorName);
void useLoopbackDeviceManager();

// What the current-program transmitter was handed since the last reset, by program name.
std::vector<juce::String> getTransmittedPrograms();
void clearTransmittedPrograms();

// A library of 300 distinct programs with names and categories a musician would recognise,
// and favorites that differ from the initial table.
x38200_data::LibraryData makeMusicianLibrary();

// The live library becomes makeMusicianLibrary(); undo history, edited flag and selection
// (program 0) start afresh, and pending notifications are delivered.
void resetLibrary();

// Stands in for a program of the preset window: dragging it offers [PresetDataDragItem, preset
// index, program number], as the preset tree will.
class PresetDragSource : public juce::Component
{
public:
    PresetDragSource (int presetIndex, int programNumber);
    void paint (juce::Graphics&) override;
    void mouseDrag (const juce::MouseEvent&) override;

    int presetIndex, programNumber;
};

// The program list beside the favorites page, as the main window will hold them, in a window
// of its own, with a preset program to drag below the page.
class TestHost : public juce::Component, public juce::DragAndDropContainer
{
public:
    static constexpr int ListWidth = 330;

    TestHost();
    ~TestHost() override;

    x38200_ui::ProgramListPane& getPane() { return pane; }
    ProgramListComponent& getList() { return pane.getProgramList(); }
    ui::DraggableTableListBox& getTable() { return pane.getProgramList().getTable(); }
    FavoriteEditComponent& getFavorites() { return *favorites; }
    PresetDragSource& getPresetSource() { return presetSource; }

    // The centre of a row (scrolled into view) and of a slot, in screen coordinates.
    juce::Point<int> rowOnScreen (int row, int x = 100);
    juce::Point<int> gapOnScreen (int gap);
    juce::Point<int> slotOnScreen (int bank, int slot, juce::Point<int> offset = { 45, 28 });

    void paint (juce::Graphics&) override;
    void resized() override;

private:
    x38200_ui::ProgramListPane pane;
    juce::Viewport viewport { "Right Pane Content" };
    FavoriteEditComponent* favorites = nullptr;
    PresetDragSource presetSource { 0, 42 };
};

} // namespace tarnombi::test

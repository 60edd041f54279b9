#pragma once

#include "data/ProgramData.h"
#include "data/parameter/UserParameter.h"

#include <juce_data_structures/juce_data_structures.h>

#include <functional>

namespace x38200_data
{
// Sets one parameter of a program to an internal value, clamped into its range: only the
// bits of that field change, and the digest follows. False when the ID names no parameter
// of the program.
bool setProgramParameter (ProgramData& program, const UserParameterID& id, std::int16_t internalValue);

// The parameter layer's init program, named "Init Program".
ProgramData makeInitProgram();

// The name a parameter has in an edit's name and in messages ("Cutoff", "Osc1 Waveform").
juce::String getParameterDisplayName (const ProgramData& program, const UserParameterID& id);

// Edits the library's programs one parameter at a time, as a sound editor does: every change
// is applied through the undo manager and heard at once on the instrument.
//
// A gesture is one undo step named after the parameter ("Change Cutoff"). A drag holds the
// gesture open (beginGesture .. endGesture); outside a drag, changes of the same parameter of
// the same program less than half a second apart (wheel steps, key repeats) join the step
// before, unless anything else was done or undone in between.
class ProgramEditor
{
public:
    // Hands a program to the instrument's edit buffer (the background transmitter, which
    // collapses requests made while a dump is on its way).
    using Transmitter = std::function<void (const ProgramData&)>;
    // Milliseconds, from any fixed start.
    using Clock = std::function<double()>;

    static constexpr double GestureGapMs = 500.0;

    ProgramEditor (juce::UndoManager& undoManager, Transmitter transmitter, Clock clock = {});

    // Changes one parameter of library program n. False (and nothing done) when the number
    // or the ID names nothing; true when the value is already the one asked for.
    bool setParameter (int programNumber, const UserParameterID& id, std::int16_t internalValue);
    void beginGesture();
    void endGesture();
    bool isInGesture() const noexcept { return gestureOpen; }

    // Replaces program n as one undo step of the given name (revert, initialize, paste an
    // area); nothing when the program is already that one.
    bool replaceProgram (int programNumber, const ProgramData& program, const juce::String& transactionName);

    // Call when the library may have changed (an undo, a redo, any edit): the program is sent
    // again when it differs from what was last sent, so that the instrument follows.
    void followProgram (int programNumber);
    // The instrument already holds this program (selecting it sent it).
    void noteSent (const ProgramData& program);
    // Sends a program (the edit itself, or the program as it was, to compare).
    void send (const ProgramData& program);

private:
    juce::UndoManager& undo;
    Transmitter transmit;
    Clock now;

    bool gestureOpen = false;
    bool gestureStarted = false;
    int lastProgram = -1;
    UserParameterID lastID { -1, -1 };
    double lastTime = 0.0;
    juce::uint64 lastHistoryPoint = 0;
    ::ProgramData lastSent {};
    bool hasSent = false;
};
} // namespace x38200_data

#pragma once

#include "common/ResultCodes.h"

#include "midi/CPXRMidi.h"
#include "midi/MidiMessageQueue.h"
#include "midi/SysExMessages.h"

#include <set>
#include <vector>

namespace x38200_midi
{
// Result codes of a communication with the instrument, in code order; each name is its string-table key
// (and the name with "Detail" the key of its detail text).
#define TARNOMBI_MIDI_COMMUNICATION_RESULTS(X)                                                                         \
    X (MidiCommunicationNoError)                                                                                       \
    X (MidiCommunicationCanceled)                                                                                      \
    X (MidiCommunicationErrorFailedToOpenDialog)                                                                       \
    X (MidiCommunicationErrorTimeout)                                                                                  \
    X (MidiCommunicationErrorTargetDevice)                                                                             \
    X (MidiCommunicationErrorReceiveNakOnReceive)                                                                      \
    X (MidiCommunicationErrorReceiveNakOnWrite)                                                                        \
    X (MidiCommunicationErrorReceiveWriteError)                                                                        \
    X (MidiCommunicationErrorMessageBroken)                                                                            \
    X (MidiCommunicationErrorVerifyMismatch)

enum MidiCommunicationResult
{
    TARNOMBI_MIDI_COMMUNICATION_RESULTS (TARNOMBI_RESULT_ENUM_ENTRY) NumMidiCommunicationResults
};

// The status and detail texts of a result code, in the chosen language.
juce::String getMidiCommunicationErrorString (const int& code);
juce::String getMidiCommunicationErrorDetailString (const int& code);

// One request-and-reply step with the instrument. While it exists it queues every System
// Exclusive message that arrives, so a reply that comes before the wait starts is not lost.
class MidiCommunicationTask : public CPXRMidiListener
{
public:
    explicit MidiCommunicationTask (CPXRMidi& midi);
    ~MidiCommunicationTask() override;

    void OnPXRMidiInShortMessage (CPXRMidi*, CPXRMidiMessage&) override {}
    void OnPXRMidiInLongMessageReceived (CPXRMidi*, CPXRMidiMessage& message) override;
    // Queued as it was collected, without its 0xF7: the wait reads it as Broken.
    void OnPXRMidiInLongMessageBroken (CPXRMidi*, CPXRMidiMessage& collected) override;
    // Wakes the wait, which then gives up as after its time-out.
    void OnPXRMidiConnectionLost (CPXRMidi*) override { messageArrived.signal(); }

    // Takes the queued messages in arrival order, dropping those of other types, until one of
    // the types arrives or the time-out passes (then the type is Invalid). A frame that broke
    // before its end, and a frame of the instrument's own header that ends before its function
    // code, are Broken. The wait sleeps
    // until a message arrives; on a juce::Thread it also wakes when the thread is asked to
    // exit, and then returns Invalid at once. When the connection's ports have gone away it
    // returns Invalid at once as well: nothing can come any more.
    AnalyzedInformation waitToReceiveSpecificMessage (const std::vector<MidiMessageType>& types, const int& timeoutMs);

protected:
    bool send (const juce::MemoryBlock& message);
    // Sends the message and waits for a reply; a message that had no reply in time, a broken
    // reply (when Broken is among the types) and a program dump of a program that was not asked
    // for are all answered the same way: the message is sent again (a MIDI line loses or
    // damages a message now and then, and every request and dump we send may be repeated
    // without harm). A broken answer costs one repeat each, up to three; silence ends the step at
    // its second time-out. What was queued before the send is not a reply to it and is dropped; a
    // program dump of a program this task has already taken is a late or doubled answer and is
    // passed over. Invalid when the step ends in silence or the thread was asked to exit; Broken
    // when its last answer was broken or of another program.
    AnalyzedInformation sendAndWait (const juce::MemoryBlock& message, const std::vector<MidiMessageType>& types,
                                     int timeoutMs, int expectedProgramNumber = -1);
    static bool isCancelled();

    // A generator for the instrument that this connection talks to.
    SysExGenerator generatorFor (int channel) const
    {
        return SysExGenerator (channel, midi.GetDeviceFamilyId(), midi.GetDeviceMemberId());
    }

    CPXRMidi& midi;
    midi::MidiMessageQueue queue;

private:
    juce::WaitableEvent messageArrived;
    // The programs whose dumps this task has taken: a dump of one of them that comes again is
    // late or doubled.
    std::set<int> programsTaken;
};

// Asks who answers and learns the instrument's MIDI channel.
class DeviceInquiry : public MidiCommunicationTask
{
public:
    static constexpr int Timeout = 3000;

    explicit DeviceInquiry (CPXRMidi& midiToUse) : MidiCommunicationTask (midiToUse) {}
    int execute();
    int getChannel() const noexcept { return channel; }

private:
    int channel = 0;
};

// The base of the receivers and transmitters: each uses the channel the inquiry found.
class ChannelTask : public MidiCommunicationTask
{
public:
    ChannelTask (CPXRMidi& midiToUse, const int& channelToUse)
        : MidiCommunicationTask (midiToUse), channel (channelToUse)
    {
    }

protected:
    // Sends the message and maps the reply: the awaited dump or acknowledgement gives 0. A
    // cancel while waiting gives MidiCommunicationCanceled.
    int exchange (const juce::MemoryBlock& message, MidiMessageType expected, int codeOnNak, int timeoutMs,
                  AnalyzedInformation& reply, int expectedProgramNumber = -1);

    int channel;
};

class CurrentProgramReceiver : public ChannelTask
{
public:
    static constexpr int Timeout = 5000;
    using ChannelTask::ChannelTask;
    int execute();
    x38200_data::ProgramData program;
};

class ProgramDataReceiver : public ChannelTask
{
public:
    static constexpr int Timeout = 5000;
    using ChannelTask::ChannelTask;
    int execute (const int& programNumber);
    x38200_data::ProgramData program;
};

class GlobalDataReceiver : public ChannelTask
{
public:
    static constexpr int Timeout = 5000;
    using ChannelTask::ChannelTask;
    int execute();
    juce::MemoryBlock globalData;
};

class CurrentProgramTransmitter : public ChannelTask
{
public:
    static constexpr int Timeout = 5000;
    using ChannelTask::ChannelTask;
    int execute (const x38200_data::ProgramData& program);
};

class ProgramDataTransmitter : public ChannelTask
{
public:
    static constexpr int Timeout = 3000;
    using ChannelTask::ChannelTask;
    int execute (const int& programNumber, const x38200_data::ProgramData& program);
};

class GlobalDataTransmitter : public ChannelTask
{
public:
    static constexpr int Timeout = 3000;
    using ChannelTask::ChannelTask;
    int execute (const juce::MemoryBlock& globalData);
};

// The favorite table inside the instrument's 224-byte global block: bank b, slot s is a signed
// 16-bit little-endian program number at byte 128 + 16 b + 2 s.
void writeFavoritesToGlobalData (const x38200_data::FavoriteData& favorites, juce::MemoryBlock& globalData);
void readFavoritesFromGlobalData (const juce::MemoryBlock& globalData, x38200_data::FavoriteData& favorites);
} // namespace x38200_midi

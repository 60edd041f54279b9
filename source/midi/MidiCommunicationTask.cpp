/*
 * Carries out the single request-and-reply steps with the instrument and maps their result codes
 * to localized texts. Each task registers as a listener of the connection when it is built. The
 * MIDI thread then pushes every arriving frame into the queue and signals messageArrived. The
 * communication thread clears the queue and sends in sendAndWait, then takes frames in
 * waitToReceiveSpecificMessage, which classifies each one and drops those of unwanted types.
 * DeviceInquiry learns the channel, and the ChannelTask subclasses turn their replies into result
 * codes through exchange. The favorite helpers pack and unpack the favorite table inside the
 * global data block.
 */
#include "midi/MidiCommunicationTask.h"

#include "common/CPXRResource.h"

#include <algorithm>

namespace x38200_midi
{
namespace
{
const juce::StringArray& statusKeys()
{
    // Built once from the result list in code order, so a result code is also its key's index.
    static const juce::StringArray keys { TARNOMBI_MIDI_COMMUNICATION_RESULTS (TARNOMBI_RESULT_KEY_ENTRY) };
    return keys;
}

const juce::StringArray& detailKeys()
{
    // Each detail key is its status key with "Detail" appended, at the same index.
    static const juce::StringArray keys = []
    {
        juce::StringArray details;
        for (const auto& key : statusKeys())
            details.add (key + "Detail");
        return details;
    }();
    return keys;
}

constexpr int FavoriteOffset = 128;
} // namespace

juce::String getMidiCommunicationErrorString (const int& code)
{
    // A negative code, or one at or past NumMidiCommunicationResults, gives an empty string
    // instead of being looked up.
    if (!juce::isPositiveAndBelow (code, (int) NumMidiCommunicationResults))
        return {};
    return getLocalizedString (statusKeys()[code]);
}

juce::String getMidiCommunicationErrorDetailString (const int& code)
{
    if (!juce::isPositiveAndBelow (code, (int) NumMidiCommunicationResults))
        return {};
    return getLocalizedString (detailKeys()[code]);
}

//==============================================================================
MidiCommunicationTask::MidiCommunicationTask (CPXRMidi& midiToUse) : midi (midiToUse)
{
    // Registering in the constructor queues replies that arrive before any wait starts; the
    // destructor unregisters so no callback reaches a destroyed task.
    midi.AddListener (this);
}

MidiCommunicationTask::~MidiCommunicationTask()
{
    midi.RemoveListener (this);
}

void MidiCommunicationTask::OnPXRMidiInLongMessageReceived (CPXRMidi*, CPXRMidiMessage& message)
{
    // Called on the MIDI input thread; the signal wakes a wait sleeping on the communication
    // thread.
    queue.push (message);
    messageArrived.signal();
}

void MidiCommunicationTask::OnPXRMidiInLongMessageBroken (CPXRMidi*, CPXRMidiMessage& collected)
{
    // The collected bytes lack the closing 0xF7, so classify reports them as Broken.
    queue.push (collected);
    messageArrived.signal();
}

namespace
{
// What a queued frame is. A complete frame ends with 0xF7; one without it broke on the way. A
// frame that starts like the instrument's own messages (maker, channel nibble, 0, family) but ends
// before its function code was cut short: broken too, not someone else's message.
AnalyzedInformation classify (const MidiMessageAnalyzer& analyzer, const CPXRMidiMessage& message, int familyId)
{
    const auto* bytes = message.getData();
    const int length = (int) message.getLength();
    // An empty frame is Invalid, which no caller in this file asks for, so the wait drops it.
    if (bytes == nullptr || length < 1)
        return AnalyzedInformation::InvalidValue;
    if (bytes[length - 1] != 0xF7)
        return { Broken, 0, {} };
    auto info = analyzer.analyze (bytes, length);
    // Only a frame the analyzer rejected, 3 to 7 bytes long and carrying the maker byte, is
    // checked against the header; every other frame keeps the analyzer's verdict.
    if (info.type != Invalid || length >= 8 || length < 3 || bytes[1] != MidiDeviceVendorID)
        return info;
    // The family id is split into two 7-bit bytes, high byte first; byte 2 is compared on its high
    // nibble only, since its low nibble is the channel.
    const unsigned char header[] = {
        0xF0, (unsigned char) MidiDeviceVendorID,       0x30,
        0x00, (unsigned char) ((familyId >> 8) & 0x7F), (unsigned char) (familyId & 0x7F)
    };
    // Compares only the bytes before the 0xF7, up to index 5. Example: F0, maker, 0x3n, 00, F7
    // (length 5) checks indexes 2 and 3, matches, and is Broken.
    for (int i = 2; i < length - 1 && i < 6; ++i)
        if ((i == 2 ? (bytes[i] & 0xF0) : bytes[i]) != header[i])
            return info;
    return { Broken, 0, {} };
}
} // namespace

AnalyzedInformation MidiCommunicationTask::waitToReceiveSpecificMessage (const std::vector<MidiMessageType>& types,
                                                                         const int& timeoutMs)
{
    // A cancel sets the event, so the wait does not sleep out its time-out.
    struct ExitSignal : public juce::Thread::Listener
    {
        // Listens only on a juce::Thread; on another thread the wait simply runs to its time-out.
        ExitSignal (juce::Thread* t, juce::WaitableEvent& e) : thread (t), event (e)
        {
            if (thread != nullptr)
                thread->addListener (this);
        }
        ~ExitSignal() override
        {
            if (thread != nullptr)
                thread->removeListener (this);
        }
        // Called when the thread is asked to exit; the signal makes the loop reach its cancel
        // check at once.
        void exitSignalSent() override { event.signal(); }
        juce::Thread* thread;
        juce::WaitableEvent& event;
    };
    const ExitSignal exitSignal (juce::Thread::getCurrentThread(), messageArrived);

    const MidiMessageAnalyzer analyzer (midi.GetDeviceFamilyId());
    const auto start = juce::Time::getMillisecondCounter();
    for (;;)
    {
        // Checked on every pass, because a cancel and a lost connection both arrive only as a
        // signal on the event.
        if (isCancelled() || midi.IsConnectionLost())
            return AnalyzedInformation::InvalidValue;
        const auto elapsed = juce::Time::getMillisecondCounter() - start;
        // The unsigned subtraction stays correct when the millisecond counter wraps.
        if (elapsed > (juce::uint32) timeoutMs)
            return AnalyzedInformation::InvalidValue;
        // The size is read under the queue's lock: the MIDI thread may be pushing.
        if (queue.size() == 0)
        {
            // Sleep until a message arrives or the time-out has passed; a message pushed just
            // before the wait leaves the event signalled, so nothing is missed.
            messageArrived.wait ((int) ((juce::uint32) timeoutMs - elapsed) + 1);
            // Example: with a 3000 ms limit and 1200 ms elapsed, the wait lasts at most 1801 ms;
            // the extra millisecond makes the next pass find the limit passed.
            continue;
        }
        // The popped frame is consumed whatever its type, so frames of other types are discarded
        // here.
        auto info = classify (analyzer, queue.pop(), midi.GetDeviceFamilyId());
        if (std::find (types.begin(), types.end(), info.type) != types.end())
            return info;
    }
}

bool MidiCommunicationTask::isCancelled()
{
    auto* thread = juce::Thread::getCurrentThread();
    // Off a juce::Thread there is no exit request, so this is false.
    return thread != nullptr && thread->threadShouldExit();
}

bool MidiCommunicationTask::send (const juce::MemoryBlock& message)
{
    CPXRMidiMessage out (static_cast<const unsigned char*> (message.getData()), (juce::uint32) message.getSize());
    return midi.Out (out);
}

AnalyzedInformation MidiCommunicationTask::sendAndWait (const juce::MemoryBlock& message,
                                                        const std::vector<MidiMessageType>& types, int timeoutMs,
                                                        int expectedProgramNumber)
{
    // Nothing that came before the send answers it: a doubled or late reply of an earlier step
    // must not be taken for this one's.
    queue.clear();

    // Each damaged answer costs one repeat, up to three in all; a lost one costs a repeat once,
    // since only its time-out tells of it. A line that damages a few answers in a hundred then
    // almost never ends a transfer, and one that damages every answer ends it after four sends.
    constexpr int maximumSends = 4;
    // Trace: silence, broken, broken, silence uses all four sends; silence, silence stops after
    // two sends.
    constexpr int maximumSilences = 2;
    int silences = 0;
    AnalyzedInformation reply;
    for (int sent = 0; sent < maximumSends; ++sent)
    {
        send (message);
        // Each send gets the full time-out again.
        const auto deadline = juce::Time::getMillisecondCounter() + (juce::uint32) timeoutMs;
        for (;;)
        {
            const auto now = juce::Time::getMillisecondCounter();
            // Recomputed because skipped dumps use up part of the same send's time.
            const auto remaining = now < deadline ? (int) (deadline - now) : 0;
            reply = waitToReceiveSpecificMessage (types, remaining);
            // An expectedProgramNumber of -1 turns the program check off.
            if (reply.type == ProgramDataDump && expectedProgramNumber >= 0 && reply.value != expectedProgramNumber)
            {
                // A program already taken is a late copy: keep waiting under the same deadline,
                // without sending again.
                if (programsTaken.count (reply.value) != 0)
                    continue;
                // The instrument answered another program than the one asked for.
                reply = { Broken, reply.value, {} };
            }
            break;
        }
        // A cancel takes precedence over any reply that came with it.
        if (isCancelled())
            return AnalyzedInformation::InvalidValue;
        if (reply.type != Invalid && reply.type != Broken)
        {
            // Recorded so that a later copy of this program's dump is passed over.
            if (reply.type == ProgramDataDump)
                programsTaken.insert (reply.value);
            return reply;
        }
        // Only silence counts here, and that includes a wait ended by a lost connection.
        if (reply.type == Invalid && ++silences == maximumSilences)
            break;
    }
    // A Broken reply keeps its value, which is the program number when another program answered.
    return reply.type == Broken ? reply : AnalyzedInformation::InvalidValue;
}

//==============================================================================
int DeviceInquiry::execute()
{
    // A failed send shows as no reply.
    const auto reply = sendAndWait (generatorFor (0).createDeviceInquiryRequest(), { DeviceInquiryReply }, Timeout);
    // Checked before the reply, so a cancel reports Canceled rather than Timeout.
    if (isCancelled())
        return MidiCommunicationCanceled;
    // A reply shorter than 15 bytes counts as no reply.
    if (reply.type != DeviceInquiryReply || reply.data.getSize() < 15)
        return MidiCommunicationErrorTimeout;

    const auto* bytes = static_cast<const unsigned char*> (reply.data.getData());
    // Low byte first: byte 6 = 0x12 and byte 7 = 0x01 give family 0x0112.
    const int family = bytes[6] | (bytes[7] << 8);
    if (bytes[5] != MidiDeviceVendorID || family != midi.GetDeviceFamilyId())
        return MidiCommunicationErrorTargetDevice;
    // The channel is the low nibble of byte 2, from 0 to 15.
    channel = bytes[2] & 0x0F;
    return MidiCommunicationNoError;
}

int ChannelTask::exchange (const juce::MemoryBlock& message, MidiMessageType expected, int codeOnNak, int timeoutMs,
                           AnalyzedInformation& reply, int expectedProgramNumber)
{
    // Silence, a broken reply and a dump of another program are answered by a repeat; a refusal
    // is not.
    reply = sendAndWait (message, { Broken, expected, DumpNak }, timeoutMs, expectedProgramNumber);
    switch (reply.type)
    {
        // Invalid comes from either a cancel or silence; isCancelled tells them apart.
        case Invalid:
            return isCancelled() ? MidiCommunicationCanceled : MidiCommunicationErrorTimeout;
        case Broken:
            return MidiCommunicationErrorMessageBroken;
        case DumpNak:
            return codeOnNak;
        // The types asked for allow only the expected one here.
        default:
            return MidiCommunicationNoError;
    }
}

int CurrentProgramReceiver::execute()
{
    AnalyzedInformation reply;
    const int code = exchange (generatorFor (channel).createCurrentProgramDataDumpRequest(), CurrentProgramDataDump,
                               MidiCommunicationErrorReceiveNakOnReceive, Timeout, reply);
    if (code == MidiCommunicationNoError)
        program.copyFromRawData (static_cast<const unsigned char*> (reply.data.getData()), (int) reply.data.getSize());
    return code;
}

int ProgramDataReceiver::execute (const int& programNumber)
{
    AnalyzedInformation reply;
    const int code = exchange (generatorFor (channel).createProgramDataDumpRequest (programNumber), ProgramDataDump,
                               MidiCommunicationErrorReceiveNakOnReceive, Timeout, reply, programNumber);
    if (code == MidiCommunicationNoError)
        program.copyFromRawData (static_cast<const unsigned char*> (reply.data.getData()), (int) reply.data.getSize());
    return code;
}

int GlobalDataReceiver::execute()
{
    AnalyzedInformation reply;
    const int code = exchange (generatorFor (channel).createGlobalDataDumpRequest(), GlobalDataDump,
                               MidiCommunicationErrorReceiveNakOnReceive, Timeout, reply);
    if (code == MidiCommunicationNoError)
        globalData = reply.data;
    return code;
}

int CurrentProgramTransmitter::execute (const x38200_data::ProgramData& program)
{
    AnalyzedInformation reply;
    // A transmitter needs only DumpAck, so the reply itself is discarded.
    return exchange (generatorFor (channel).createCurrentProgramDataDump (program), DumpAck,
                     MidiCommunicationErrorReceiveNakOnWrite, Timeout, reply);
}

int ProgramDataTransmitter::execute (const int& programNumber, const x38200_data::ProgramData& program)
{
    AnalyzedInformation reply;
    return exchange (generatorFor (channel).createProgramDataDump (programNumber, program), DumpAck,
                     MidiCommunicationErrorReceiveNakOnWrite, Timeout, reply);
}

int GlobalDataTransmitter::execute (const juce::MemoryBlock& globalData)
{
    AnalyzedInformation reply;
    return exchange (generatorFor (channel).createGlobalDataDump (globalData), DumpAck,
                     MidiCommunicationErrorReceiveNakOnWrite, Timeout, reply);
}

//==============================================================================
void writeFavoritesToGlobalData (const x38200_data::FavoriteData& favorites, juce::MemoryBlock& globalData)
{
    // A shorter block, empty included, grows to GlobalPayloadSize with zeroed new bytes; its
    // existing bytes are kept.
    if (globalData.getSize() < (size_t) GlobalPayloadSize)
        globalData.setSize ((size_t) GlobalPayloadSize, true);
    auto* bytes = static_cast<unsigned char*> (globalData.getData());
    for (int bank = 0; bank < x38200_data::FavoriteData::NumBanks; ++bank)
    {
        for (int slot = 0; slot < x38200_data::FavoriteData::NumSlots; ++slot)
        {
            // The signed-to-unsigned cast keeps the two's-complement bits: -1 becomes 0xFFFF and
            // is stored as FF FF.
            const auto value = (std::uint16_t) (std::int16_t) favorites.getFavoriteData (bank, slot);
            // Example: bank 1, slot 3 is at byte 128 + 16 + 6 = 150.
            const int offset = FavoriteOffset + 16 * bank + 2 * slot;
            bytes[offset] = (unsigned char) (value & 0xFF);
            bytes[offset + 1] = (unsigned char) (value >> 8);
        }
    }
}

void readFavoritesFromGlobalData (const juce::MemoryBlock& globalData, x38200_data::FavoriteData& favorites)
{
    // A short block leaves every favorite unchanged.
    if (globalData.getSize() < (size_t) GlobalPayloadSize)
        return;
    const auto* bytes = static_cast<const unsigned char*> (globalData.getData());
    for (int bank = 0; bank < x38200_data::FavoriteData::NumBanks; ++bank)
    {
        for (int slot = 0; slot < x38200_data::FavoriteData::NumSlots; ++slot)
        {
            const int offset = FavoriteOffset + 16 * bank + 2 * slot;
            // The reverse cast turns bytes FF FF back into -1.
            favorites.setFavoriteData (bank, slot,
                                       (std::int16_t) (std::uint16_t) (bytes[offset] | (bytes[offset + 1] << 8)));
        }
    }
}
} // namespace x38200_midi

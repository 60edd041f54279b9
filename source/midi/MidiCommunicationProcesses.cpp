#include "midi/MidiCommunicationProcesses.h"

#include "common/CPXRResource.h"
#include "midi/MidiCommunicationTask.h"

namespace x38200_midi
{
TransferProcess::TransferProcess (const char* title, const char* status, bool canCancel)
    : titleKey (title), statusKey (status), cancellable (canCancel)
{
}

juce::String TransferProcess::getProcessName() const
{
    return getLocalizedString (titleKey);
}

int TransferProcess::execute()
{
    if (reportsTexts())
    {
        setProgress (0.0f);
        setStatusMessage (getLocalizedString (statusKey));
        setDetailMessage ({});
    }
    auto* openConnection = getConnection();
    // Without a connection nothing can be sent; the instrument counts as not answering.
    if (openConnection == nullptr)
        return finish (MidiCommunicationErrorTargetDevice);
    auto& midi = *openConnection;
    int channel = reusesKnownChannel ? midi.GetInstrumentChannel() : -1;
    if (channel < 0)
    {
        DeviceInquiry inquiry (midi);
        if (const int code = inquiry.execute(); code != MidiCommunicationNoError)
            return finish (code);
        channel = inquiry.getChannel();
        midi.SetInstrumentChannel (channel);
    }
    const int code = executeSteps (midi, channel);
    // After a failure the instrument may have changed (another channel, another instrument on the
    // ports): the next transfer asks again.
    if (code != MidiCommunicationNoError && code != MidiCommunicationCanceled)
        midi.SetInstrumentChannel (-1);
    return finish (code);
}

int TransferProcess::finish (int code)
{
    if (code == MidiCommunicationCanceled)
        return cancel();
    if (reportsTexts() && code != MidiCommunicationNoError && code != MidiCommunicationCanceled)
    {
        setStatusMessage (getMidiCommunicationErrorString (code));
        setDetailMessage (getMidiCommunicationErrorDetailString (code));
    }
    return code;
}

int TransferProcess::cancel()
{
    setStatusMessage (getMidiCommunicationErrorString (MidiCommunicationCanceled));
    return MidiCommunicationCanceled;
}

//==============================================================================
WriteLibraryProcess::WriteLibraryProcess (const x38200_data::LibraryData& l)
    : TransferProcess ("ConnectionWriteLibraryTitle", "CommunicationProcessWriteLibrary", true), library (l)
{
}

int WriteLibraryProcess::executeSteps (CPXRMidi& midi, int channel)
{
    const int count = x38200_data::LibraryData::NumPrograms;
    ProgramDataTransmitter transmitter (midi, channel);
    for (int n = 0; n < count; ++n)
    {
        if (threadShouldExit())
            return cancel();
        if (const int code = transmitter.execute (n, library.getProgramData (n)); code != MidiCommunicationNoError)
            return code;
        setProgress ((float) n / (float) count);
    }
    if (threadShouldExit())
        return cancel();

    GlobalDataReceiver receiver (midi, channel);
    if (const int code = receiver.execute(); code != MidiCommunicationNoError)
        return code;
    if (threadShouldExit())
        return cancel();

    // The instrument's other global settings go back as they came.
    auto globalData = receiver.globalData;
    writeFavoritesToGlobalData (library.favoriteData, globalData);
    return GlobalDataTransmitter (midi, channel).execute (globalData);
}

ReceiveLibraryProcess::ReceiveLibraryProcess (x38200_data::LibraryData& l)
    : TransferProcess ("ConnectionReceiveLibraryTitle", "CommunicationProcessReceiveLibrary", true), library (l)
{
}

int ReceiveLibraryProcess::executeSteps (CPXRMidi& midi, int channel)
{
    const int count = x38200_data::LibraryData::NumPrograms;
    ProgramDataReceiver receiver (midi, channel);
    for (int n = 0; n < count; ++n)
    {
        if (threadShouldExit())
            return cancel();
        receiver.program = {};
        if (const int code = receiver.execute (n); code != MidiCommunicationNoError)
            return code;
        library.getProgramData (n) = receiver.program;
        setProgress ((float) n / (float) (count + 1));
    }
    if (threadShouldExit())
        return cancel();

    GlobalDataReceiver globalReceiver (midi, channel);
    if (const int code = globalReceiver.execute(); code != MidiCommunicationNoError)
        return code;
    readFavoritesFromGlobalData (globalReceiver.globalData, library.favoriteData);
    setProgress (1.0f);
    return MidiCommunicationNoError;
}

WriteSelectedProgramProcess::WriteSelectedProgramProcess (const std::vector<int>& numbers,
                                                          const x38200_data::LibraryData& l)
    : TransferProcess ("ConnectionWriteSelectedProgramTitle", "CommunicationProcessWriteSelectedProgram", true),
      programNumbers (numbers), library (l)
{
}

int WriteSelectedProgramProcess::executeSteps (CPXRMidi& midi, int channel)
{
    ProgramDataTransmitter transmitter (midi, channel);
    const auto count = programNumbers.size();
    for (size_t i = 0; i < count && !threadShouldExit(); ++i)
    {
        const int number = programNumbers[i];
        if (const int code = transmitter.execute (number, library.getProgramData (number));
            code != MidiCommunicationNoError)
            return code;
        setProgress ((float) i / (float) count);
    }
    return threadShouldExit() ? cancel() : MidiCommunicationNoError;
}

ReceiveSelectedProgramProcess::ReceiveSelectedProgramProcess (const std::vector<int>& numbers,
                                                              x38200_data::LibraryData& l)
    : TransferProcess ("ConnectionReceiveSelectedProgramTitle", "CommunicationProcessReceiveSelectedProgram", true),
      programNumbers (numbers), library (l)
{
}

int ReceiveSelectedProgramProcess::executeSteps (CPXRMidi& midi, int channel)
{
    ProgramDataReceiver receiver (midi, channel);
    const auto count = programNumbers.size();
    for (size_t i = 0; i < count && !threadShouldExit(); ++i)
    {
        const int number = programNumbers[i];
        receiver.program = {};
        if (const int code = receiver.execute (number); code != MidiCommunicationNoError)
            return code;
        library.getProgramData (number) = receiver.program;
        setProgress ((float) i / (float) count);
    }
    return threadShouldExit() ? cancel() : MidiCommunicationNoError;
}

TransmitCurrentProgramProcess::TransmitCurrentProgramProcess (const x38200_data::ProgramData& p)
    : TransferProcess ("ConnectionTransmitCurrentProgramTitle", "CommunicationProcessTransmitCurrentProgram", false),
      program (p)
{
}

int TransmitCurrentProgramProcess::executeSteps (CPXRMidi& midi, int channel)
{
    return CurrentProgramTransmitter (midi, channel).execute (program);
}

ReceiveCurrentProgramProcess::ReceiveCurrentProgramProcess (x38200_data::ProgramData& p)
    : TransferProcess ("ConnectionReceiveCurrentProgramTitle", "CommunicationProcessReceiveCurrentProgram", false),
      program (p)
{
}

int ReceiveCurrentProgramProcess::executeSteps (CPXRMidi& midi, int channel)
{
    CurrentProgramReceiver receiver (midi, channel);
    const int code = receiver.execute();
    if (code == MidiCommunicationNoError)
        program = receiver.program;
    return code;
}

//==============================================================================
WriteFavoriteProcess::WriteFavoriteProcess (const x38200_data::FavoriteData& f)
    : TransferProcess ("ConnectionWriteFavoriteTitle", nullptr, false), favorites (f)
{
}

int WriteFavoriteProcess::executeSteps (CPXRMidi& midi, int channel)
{
    GlobalDataReceiver receiver (midi, channel);
    if (const int code = receiver.execute(); code != MidiCommunicationNoError)
        return code;
    auto globalData = receiver.globalData;
    writeFavoritesToGlobalData (favorites, globalData);
    return GlobalDataTransmitter (midi, channel).execute (globalData);
}

ReceiveFavoriteProcess::ReceiveFavoriteProcess (x38200_data::FavoriteData& f)
    : TransferProcess ("ConnectionReceiveFavoriteTitle", nullptr, false), favorites (f)
{
}

int ReceiveFavoriteProcess::executeSteps (CPXRMidi& midi, int channel)
{
    GlobalDataReceiver receiver (midi, channel);
    const int code = receiver.execute();
    if (code == MidiCommunicationNoError)
        readFavoritesFromGlobalData (receiver.globalData, favorites);
    return code;
}

} // namespace x38200_midi

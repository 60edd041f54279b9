/*
 * Implements the concrete jobs with the instrument on a shared TransferProcess base. execute()
 * resets the texts when the job reports them and finds the MIDI channel, either the connection's
 * known one or one found by a DeviceInquiry. It then runs the subclass's executeSteps and turns
 * the returned code into status and detail texts through finish(). The writing jobs send programs
 * and optionally favorites, then read everything back and compare it, filling a report. Favorites
 * always travel inside the global data, which is read from the instrument first so that its other
 * settings are written back unchanged. Cancellation is polled between messages through
 * threadShouldExit.
 */
#include "midi/MidiCommunicationProcesses.h"

#include "common/CPXRResource.h"
#include "midi/MidiCommunicationTask.h"

#include <algorithm>
#include <cstring>
#include <numeric>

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
    // The connection returns -1 when no channel is known, as after a failure below, and then the
    // inquiry runs. With reuse off the inquiry runs every time.
    int channel = reusesKnownChannel ? midi.GetInstrumentChannel() : -1;
    if (channel < 0)
    {
        DeviceInquiry inquiry (midi);
        if (const int code = inquiry.execute(); code != MidiCommunicationNoError)
            return finish (code);
        channel = inquiry.getChannel();
        // Stored on the connection, so later jobs that reuse the known channel, such as the
        // background audition, skip the inquiry.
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
    // Cancellation goes through cancel() whatever reportsTexts says, so a cancelled job always
    // shows the cancelled status text.
    if (code == MidiCommunicationCanceled)
        return cancel();
    if (reportsTexts() && code == MidiCommunicationErrorVerifyMismatch)
    {
        // The detail text names the programs; the process has set it.
        setStatusMessage (getMidiCommunicationErrorString (code));
    }
    else if (reportsTexts() && code != MidiCommunicationNoError)
    {
        setStatusMessage (getMidiCommunicationErrorString (code));
        // A detail given through setFailureDetail replaces the generic detail for the code. For
        // example, a read-back that fails during verify() says the check did not finish.
        setDetailMessage (failureDetail.isNotEmpty() ? failureDetail : getMidiCommunicationErrorDetailString (code));
    }
    return code;
}

int TransferProcess::cancel()
{
    setStatusMessage (getMidiCommunicationErrorString (MidiCommunicationCanceled));
    // Without a failure detail, the detail text shown before the cancellation stays.
    if (failureDetail.isNotEmpty())
        setDetailMessage (failureDetail);
    return MidiCommunicationCanceled;
}

void TransferProcess::setFailureDetail (const juce::String& text)
{
    failureDetail = text;
}

//==============================================================================
juce::String describeDifferingPrograms (const std::vector<int>& numbers, bool favoritesDiffer,
                                        const x38200_data::LibraryData& library, int limit)
{
    // Builds a comma-joined list of at most limit programs, each shown by its number plus one and
    // its trimmed name. A "more" entry follows for the rest, then an entry when the favorites
    // differ.
    juce::StringArray items;
    const int count = (int) numbers.size();
    for (int i = 0; i < count && i < limit; ++i)
        items.add (juce::String (numbers[(size_t) i] + 1) + " " +
                   library.getProgramData (numbers[(size_t) i]).getProgramName().trimEnd());
    // Example: numbers {0, 4, 9} with limit 2 give "1 <name>", "5 <name>" and the
    // VerifyMorePrograms text with %d replaced by 1.
    if (count > limit)
        items.add (getLocalizedString ("VerifyMorePrograms").replace ("%d", juce::String (count - limit)));
    if (favoritesDiffer)
        items.add (getLocalizedString ("VerifyFavoritesDiffer"));
    return items.joinIntoString (", ");
}

WritingProcess::WritingProcess (const char* title, const char* status, bool canCancel,
                                const x38200_data::LibraryData& l)
    : TransferProcess (title, status, canCancel), library (l)
{
}

int WritingProcess::write (CPXRMidi& midi, int channel, const std::vector<int>& numbers, bool withFavorites)
{
    // Resets the report so that it describes only this call. programsToWrite then drives both the
    // writing and the read-back.
    report = {};
    report.programsToWrite = numbers;
    report.favoritesToWrite = withFavorites;
    report.verifies = verifies;
    if (const int code = writePrograms (midi, channel); code != MidiCommunicationNoError)
        return code;
    // Favorites are sent only after every program was sent without error, and verification runs
    // only after both succeeded.
    if (withFavorites)
        if (const int code = writeFavorites (midi, channel); code != MidiCommunicationNoError)
            return code;
    if (!verifies)
        return MidiCommunicationNoError;
    return verify (midi, channel);
}

int WritingProcess::writePrograms (CPXRMidi& midi, int channel)
{
    ProgramDataTransmitter transmitter (midi, channel);
    const auto& numbers = report.programsToWrite;
    const auto count = numbers.size();
    for (size_t i = 0; i < count; ++i)
    {
        // Checked before each program, so a stop request takes effect between two dumps and never
        // inside one.
        if (threadShouldExit())
            return cancel();
        const int number = numbers[i];
        if (const int code = transmitter.execute (number, library.getProgramData (number));
            code != MidiCommunicationNoError)
            return code;
        // Only programs whose transmission succeeded are listed, in send order, so after a failure
        // the list shows how far the write got.
        report.writtenPrograms.push_back (number);
        // Set after each dump: with 4 programs the progress goes 0, 0.25, 0.5, 0.75. It never
        // reaches 1.0 here, and verify() restarts it at 0.
        setProgress ((float) i / (float) count);
    }
    return threadShouldExit() ? cancel() : MidiCommunicationNoError;
}

int WritingProcess::writeFavorites (CPXRMidi& midi, int channel)
{
    GlobalDataReceiver receiver (midi, channel);
    if (const int code = receiver.execute(); code != MidiCommunicationNoError)
        return code;
    if (threadShouldExit())
        return cancel();

    // The instrument's other global settings go back as they came.
    auto globalData = receiver.globalData;
    writeFavoritesToGlobalData (library.favoriteData, globalData);
    const int code = GlobalDataTransmitter (midi, channel).execute (globalData);
    // Records only that the global dump went out without error; whether the instrument kept the
    // favorites is found by verify().
    report.favoritesWritten = code == MidiCommunicationNoError;
    return code;
}

int WritingProcess::verify (CPXRMidi& midi, int channel)
{
    // Set before the read-back starts, so a failure or cancellation from here on shows that the
    // check did not finish instead of the generic detail for the code.
    setFailureDetail (getLocalizedString ("CommunicationProcessVerifyNotFinished"));
    if (reportsTexts())
        setStatusMessage (getLocalizedString ("CommunicationProcessVerifying"));
    setProgress (0.0f);

    const auto& numbers = report.programsToWrite;
    // The favorites count as one more step. Example: 4 programs with favorites give 5 steps, so
    // the program reads set 0.2, 0.4, 0.6 and 0.8, and 1.0 is set at the end.
    const auto steps = (float) numbers.size() + (report.favoritesToWrite ? 1.0f : 0.0f);
    ProgramDataReceiver receiver (midi, channel);
    for (size_t i = 0; i < numbers.size(); ++i)
    {
        if (threadShouldExit())
            return cancel();
        const int number = numbers[i];
        receiver.program = {};
        if (const int code = receiver.execute (number); code != MidiCommunicationNoError)
            return code;
        // The read-back goes into report.readBack and never into library, so the caller's data
        // stays as it was written.
        report.readBack.getProgramData (number) = receiver.program;
        report.readBackPrograms.push_back (number);
        // Compared byte for byte over the whole raw data block, so any differing byte marks the
        // program as differing.
        if (std::memcmp (receiver.program.rawData.bytes, library.getProgramData (number).rawData.bytes,
                         (size_t) x38200_data::ProgramData::RawDataSize) != 0)
            report.differingPrograms.push_back (number);
        setProgress ((float) (i + 1) / steps);
    }
    if (report.favoritesToWrite)
    {
        if (threadShouldExit())
            return cancel();
        GlobalDataReceiver globalReceiver (midi, channel);
        if (const int code = globalReceiver.execute(); code != MidiCommunicationNoError)
            return code;
        readFavoritesFromGlobalData (globalReceiver.globalData, report.readBack.favoriteData);
        report.favoritesReadBack = true;
        // Compared with FavoriteData's own inequality operator on the whole favorites set.
        report.favoritesDiffer = report.readBack.favoriteData != library.favoriteData;
    }
    if (threadShouldExit())
        return cancel();
    report.verificationFinished = true;
    // Sorted so that the mismatch text names the programs in ascending order, whatever order they
    // were written in.
    std::sort (report.differingPrograms.begin(), report.differingPrograms.end());
    setProgress (1.0f);
    if (report.isVerifiedSame())
        return MidiCommunicationNoError;
    // The detail names the differing programs; finish() keeps it for a mismatch and only sets the
    // status.
    if (reportsTexts())
        setDetailMessage (
            getLocalizedString ("MidiCommunicationErrorVerifyMismatchDetail")
                .replace ("%s", describeDifferingPrograms (report.differingPrograms, report.favoritesDiffer, library)));
    return MidiCommunicationErrorVerifyMismatch;
}

//==============================================================================
WriteLibraryProcess::WriteLibraryProcess (const x38200_data::LibraryData& l)
    : WritingProcess ("ConnectionWriteLibraryTitle", "CommunicationProcessWriteLibrary", true, l)
{
}

int WriteLibraryProcess::executeSteps (CPXRMidi& midi, int channel)
{
    // Every program number from 0 to NumPrograms - 1, written together with the favorites.
    std::vector<int> all ((size_t) x38200_data::LibraryData::NumPrograms);
    std::iota (all.begin(), all.end(), 0);
    return write (midi, channel, all, true);
}

ReceiveLibraryProcess::ReceiveLibraryProcess (x38200_data::LibraryData& l)
    : ReceiveLibraryProcess ("ConnectionReceiveLibraryTitle", "CommunicationProcessReceiveLibrary", l)
{
}

ReceiveLibraryProcess::ReceiveLibraryProcess (const char* title, const char* status, x38200_data::LibraryData& l)
    : TransferProcess (title, status, true), library (l),
      programsToReceive ((size_t) x38200_data::LibraryData::NumPrograms)
{
    // By default every program is received in order; setProgramsToReceive can narrow the list.
    std::iota (programsToReceive.begin(), programsToReceive.end(), 0);
}

void ReceiveLibraryProcess::setProgramsToReceive (const std::vector<int>& numbers)
{
    programsToReceive.clear();
    // Numbers outside 0 to NumPrograms - 1 are dropped. Duplicates and order are kept, so a
    // duplicate number is read twice.
    for (const int n : numbers)
        if (juce::isPositiveAndBelow (n, x38200_data::LibraryData::NumPrograms))
            programsToReceive.push_back (n);
}

CompareWithInstrumentProcess::CompareWithInstrumentProcess (x38200_data::LibraryData& instrumentContent)
    : ReceiveLibraryProcess ("ConnectionCompareWithInstrumentTitle", "CommunicationProcessCompareWithInstrument",
                             instrumentContent)
{
}

int ReceiveLibraryProcess::executeSteps (CPXRMidi& midi, int channel)
{
    const int count = (int) programsToReceive.size();
    ProgramDataReceiver receiver (midi, channel);
    for (int i = 0; i < count; ++i)
    {
        if (threadShouldExit())
            return cancel();
        const int n = programsToReceive[(size_t) i];
        receiver.program = {};
        if (const int code = receiver.execute (n); code != MidiCommunicationNoError)
            return code;
        // Each program goes into the library as soon as it arrives. After a failure or
        // cancellation the library holds a mix of old and new programs, and receivedPrograms lists
        // the new ones.
        library.getProgramData (n) = receiver.program;
        receivedPrograms.push_back (n);
        // The count + 1 denominator leaves the last share for the global data. With 3 programs the
        // progress goes 0, 0.25, 0.5, then 1.0 once the favorites are in.
        setProgress ((float) i / (float) (count + 1));
    }
    if (threadShouldExit())
        return cancel();

    // This read runs even when programsToReceive is empty, so an empty list receives only the
    // favorites.
    GlobalDataReceiver globalReceiver (midi, channel);
    if (const int code = globalReceiver.execute(); code != MidiCommunicationNoError)
        return code;
    readFavoritesFromGlobalData (globalReceiver.globalData, library.favoriteData);
    favoritesReceived = true;
    setProgress (1.0f);
    return MidiCommunicationNoError;
}

WriteSelectedProgramProcess::WriteSelectedProgramProcess (const std::vector<int>& numbers,
                                                          const x38200_data::LibraryData& l, bool favorites)
    : WritingProcess ("ConnectionWriteSelectedProgramTitle", "CommunicationProcessWriteSelectedProgram", true, l),
      programNumbers (numbers), withFavorites (favorites)
{
}

int WriteSelectedProgramProcess::executeSteps (CPXRMidi& midi, int channel)
{
    return write (midi, channel, programNumbers, withFavorites);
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
    // Here a stop request ends the loop, and cancel() is called after it. The progress goes from 0
    // to (count - 1)/count and is never set to 1.0.
    for (size_t i = 0; i < count && !threadShouldExit(); ++i)
    {
        const int number = programNumbers[i];
        receiver.program = {};
        if (const int code = receiver.execute (number); code != MidiCommunicationNoError)
            return code;
        // Written straight into the caller's library, so programs received before a failure stay
        // there.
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
    // A single dump with no progress updates; its code goes straight to finish().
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
    // The caller's program is replaced only on success; after a failure it stays as it was.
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
    // The same read-then-write of the global data as writeFavorites, without a report or a
    // cancellation check between the two steps.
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
    // The caller's favorites are changed only when the global data arrived without error.
    if (code == MidiCommunicationNoError)
        readFavoritesFromGlobalData (receiver.globalData, favorites);
    return code;
}

} // namespace x38200_midi

#pragma once

#include "data/ProgramData.h"
#include "midi/MidiCommunicationProcess.h"

#include <vector>

class CPXRMidi;

namespace x38200_midi
{
class DeviceInquiry;

// The common frame of the transfers: every process first asks who answers, then runs its
// steps with the channel learnt. The processes that report texts set the start status, and
// on a failure the status and detail texts of the code.
class TransferProcess : public midi::MidiCommunicationProcess
{
public:
    int execute() override;
    bool isSucceeded (int result) override { return result == 0; }
    juce::String getProcessName() const override;
    bool isSupportedCancel() const override { return cancellable; }

    // Starts on the channel that an earlier inquiry learnt on the same open ports, without asking
    // again when it is known. The audition of the current program does: it must be quick.
    void setReusesKnownChannel (bool reuse) noexcept { reusesKnownChannel = reuse; }

protected:
    // titleKey: the window title; statusKey: the start status, empty for the processes
    // that set no texts.
    TransferProcess (const char* titleKey, const char* statusKey, bool cancellable);

    // The steps after a successful device inquiry.
    virtual int executeSteps (CPXRMidi& midi, int channel) = 0;

    // Ends the process as cancelled (code 1, status "Canceled.").
    int cancel();
    bool reportsTexts() const noexcept { return statusKey != nullptr && *statusKey != 0; }
    // From here on a failure or a cancel gets this detail text instead of the code's own (a phase
    // whose failure means something more than the code says).
    void setFailureDetail (const juce::String& text);

private:
    int finish (int code);

    const char* titleKey;
    const char* statusKey;
    const bool cancellable;
    bool reusesKnownChannel = false;
    juce::String failureDetail;
};

// What a write did and what reading it back found. Filled on the communication thread; read
// once the process has ended.
struct WriteReport
{
    std::vector<int> programsToWrite; // in writing order
    bool favoritesToWrite = false;
    std::vector<int> writtenPrograms; // acknowledged by the instrument
    bool favoritesWritten = false;

    bool verifies = false;
    bool verificationFinished = false;  // everything written was read back
    std::vector<int> differingPrograms; // read back with other bytes than written, ascending
    bool favoritesDiffer = false;
    // What the instrument sent back: the programs of readBackPrograms and, with favoritesReadBack,
    // the favorites.
    x38200_data::LibraryData readBack;
    std::vector<int> readBackPrograms;
    bool favoritesReadBack = false;

    bool isVerifiedSame() const { return verificationFinished && differingPrograms.empty() && !favoritesDiffer; }
};

// The programs of a failed verification for people: "12 NAME, 57 NAME" (numbered from 1), at most
// `limit` of them and then "and N more"; the favorites at the end when they differ.
juce::String describeDifferingPrograms (const std::vector<int>& numbers, bool favoritesDiffer,
                                        const x38200_data::LibraryData& library, int limit = 10);

// The frame of the writes: programs, then the favorites, then (when asked) reading back all that
// was written and comparing it byte for byte, as a second phase with its own progress and the
// status "Verifying...". A write whose read-back differs ends with MidiCommunicationErrorVerifyMismatch
// and names the programs in its detail text; a read-back that cannot finish ends with its own code
// and says that the write is not verified.
class WritingProcess : public TransferProcess
{
public:
    void setVerifiesWrites (bool verify) noexcept { verifies = verify; }
    bool verifiesWrites() const noexcept { return verifies; }
    const WriteReport& getWriteReport() const noexcept { return report; }

protected:
    WritingProcess (const char* titleKey, const char* statusKey, bool cancellable,
                    const x38200_data::LibraryData& library);

    // Writes the programs (and the favorites) of the library, then verifies.
    int write (CPXRMidi& midi, int channel, const std::vector<int>& numbers, bool withFavorites);

    const x38200_data::LibraryData& library;

private:
    int writePrograms (CPXRMidi& midi, int channel);
    int writeFavorites (CPXRMidi& midi, int channel);
    int verify (CPXRMidi& midi, int channel);

    bool verifies = false;
    WriteReport report;
};

class WriteLibraryProcess : public WritingProcess
{
public:
    explicit WriteLibraryProcess (const x38200_data::LibraryData& library);

protected:
    int executeSteps (CPXRMidi& midi, int channel) override;
};

class ReceiveLibraryProcess : public TransferProcess
{
public:
    explicit ReceiveLibraryProcess (x38200_data::LibraryData& library);

    // The programs that arrived, ascending (all of them after a success), and whether the
    // favorites did.
    const std::vector<int>& getReceivedPrograms() const noexcept { return receivedPrograms; }
    bool receivedFavorites() const noexcept { return favoritesReceived; }
    // Asks only for these programs (then the favorites), ascending: the continuation of a receive
    // that stopped. By default every program.
    void setProgramsToReceive (const std::vector<int>& numbers);

protected:
    ReceiveLibraryProcess (const char* titleKey, const char* statusKey, x38200_data::LibraryData& library);
    int executeSteps (CPXRMidi& midi, int channel) override;

private:
    x38200_data::LibraryData& library;
    std::vector<int> programsToReceive;
    std::vector<int> receivedPrograms;
    bool favoritesReceived = false;
};

// Receives what the instrument holds to compare it with the library; the library is not touched.
class CompareWithInstrumentProcess : public ReceiveLibraryProcess
{
public:
    explicit CompareWithInstrumentProcess (x38200_data::LibraryData& instrumentContent);
};

class WriteSelectedProgramProcess : public WritingProcess
{
public:
    // With favorites, the library's favorite table is written after the programs.
    WriteSelectedProgramProcess (const std::vector<int>& programNumbers, const x38200_data::LibraryData& library,
                                 bool withFavorites = false);

protected:
    int executeSteps (CPXRMidi& midi, int channel) override;

private:
    // A copy: the caller's list may be a temporary.
    const std::vector<int> programNumbers;
    const bool withFavorites;
};

class ReceiveSelectedProgramProcess : public TransferProcess
{
public:
    ReceiveSelectedProgramProcess (const std::vector<int>& programNumbers, x38200_data::LibraryData& library);

protected:
    int executeSteps (CPXRMidi& midi, int channel) override;

private:
    // A copy: the caller's list may be a temporary.
    const std::vector<int> programNumbers;
    x38200_data::LibraryData& library;
};

class TransmitCurrentProgramProcess : public TransferProcess
{
public:
    explicit TransmitCurrentProgramProcess (const x38200_data::ProgramData& program);

protected:
    int executeSteps (CPXRMidi& midi, int channel) override;

private:
    const x38200_data::ProgramData& program;
};

class ReceiveCurrentProgramProcess : public TransferProcess
{
public:
    explicit ReceiveCurrentProgramProcess (x38200_data::ProgramData& program);

protected:
    int executeSteps (CPXRMidi& midi, int channel) override;

private:
    x38200_data::ProgramData& program;
};

class WriteFavoriteProcess : public TransferProcess
{
public:
    explicit WriteFavoriteProcess (const x38200_data::FavoriteData& favorites);

protected:
    int executeSteps (CPXRMidi& midi, int channel) override;

private:
    const x38200_data::FavoriteData& favorites;
};

class ReceiveFavoriteProcess : public TransferProcess
{
public:
    explicit ReceiveFavoriteProcess (x38200_data::FavoriteData& favorites);

protected:
    int executeSteps (CPXRMidi& midi, int channel) override;

private:
    x38200_data::FavoriteData& favorites;
};

} // namespace x38200_midi

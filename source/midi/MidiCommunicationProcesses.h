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

private:
    int finish (int code);

    const char* titleKey;
    const char* statusKey;
    const bool cancellable;
    bool reusesKnownChannel = false;
};

class WriteLibraryProcess : public TransferProcess
{
public:
    explicit WriteLibraryProcess (const x38200_data::LibraryData& library);

protected:
    int executeSteps (CPXRMidi& midi, int channel) override;

private:
    const x38200_data::LibraryData& library;
};

class ReceiveLibraryProcess : public TransferProcess
{
public:
    explicit ReceiveLibraryProcess (x38200_data::LibraryData& library);

protected:
    int executeSteps (CPXRMidi& midi, int channel) override;

private:
    x38200_data::LibraryData& library;
};

class WriteSelectedProgramProcess : public TransferProcess
{
public:
    WriteSelectedProgramProcess (const std::vector<int>& programNumbers, const x38200_data::LibraryData& library);

protected:
    int executeSteps (CPXRMidi& midi, int channel) override;

private:
    // A copy: the caller's list may be a temporary.
    const std::vector<int> programNumbers;
    const x38200_data::LibraryData& library;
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

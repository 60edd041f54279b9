// Transfers with the instrument: receive-library, write-library, receive-programs,
// write-programs, send-current, receive-current. Each runs the same transfer process as the
// librarian's menu commands, in the same transfer session, with a progress bar on standard error.

#include "CliCommand.h"
#include "CliDeviceScan.h"
#include "CliTransfer.h"

#include "common/CPXRResource.h"
#include "common/PreferencesData.h"
#include "data/InstrumentComparison.h"
#include "file/AnyFileReader.h"
#include "file/LibraryFiles.h"
#include "midi/MidiCommunicationProcesses.h"
#include "midi/MidiCommunicationTask.h"
#include "midi/MidiDeviceManager.h"
#include "midi/TransferSession.h"

#include <algorithm>
#include <csignal>
#include <iostream>
#include <iterator>
#include <memory>
#include <set>

#include <unistd.h>

namespace tarnombi::cli
{
namespace
{
// Exit status when the ports cannot be opened (no process ran).
constexpr int PortFailureStatus = x38200_midi::MidiCommunicationErrorFailedToOpenDialog;
// Exit status when the transfer succeeded but the received data could not be saved.
constexpr int SaveFailureStatus = 1;

// Options that take a value: getPositionalArguments skips their values, and checkPortOptions
// accepts them for every transfer command.
const juce::StringArray& valueOptions = transferValueOptions;

// volatile sig_atomic_t is the type a signal handler may write, so the loop in runProcess sees the
// flag change.
volatile std::sig_atomic_t interruptRequested = 0;

// Sets the flag and restores the default action, so a first Ctrl-C is only noted while a second
// ends the process.
void onInterrupt (int)
{
    interruptRequested = 1;
    // A second Ctrl-C ends the tool at once.
    std::signal (SIGINT, SIG_DFL);
}

// Draws the process's progress on standard error: one redrawn line on a terminal, a line
// per tenth otherwise.
class ProgressPrinter
{
public:
    // Whether standard error is a terminal is decided once, when the printer is made.
    explicit ProgressPrinter (midi::MidiCommunicationProcess& p) : process (p), terminal (isatty (STDERR_FILENO) != 0)
    {
    }

    void draw()
    {
        // Rounds to the nearest percent and clamps to 0..100: a progress of 0.456 gives 45.6 + 0.5
        // = 46.1, so 46.
        const int percent = juce::jlimit (0, 100, (int) (process.getProgress() * 100.0f + 0.5f));
        const int width = 30;
        // Integer division: at 46 percent, 46 * 30 / 100 = 13 characters of "#" and 17 of "-".
        const int filled = percent * width / 100;
        const auto bar = "[" + juce::String::repeatedString ("#", filled) +
                         juce::String::repeatedString ("-", width - filled) + "] " +
                         juce::String (percent).paddedLeft (' ', 3) + "%";
        if (terminal)
        {
            const auto line = bar + "  " + process.getStatusMessage();
            // The loop calls draw every 40 ms; an unchanged line is not written again.
            if (line == lastLine)
                return;
            lastLine = line;
            // The carriage return goes back to the start of the line, and the ANSI code "\x1b[K"
            // clears what a longer earlier line left behind.
            std::cerr << '\r' << line.toStdString() << "\x1b[K" << std::flush;
            drawn = true;
        }
        else if (percent / 10 != lastTenth)
        {
            // Without a terminal a line is printed only when the tenth changes, for example from
            // 39 (3) to 40 (4); lastTenth starts at -1, so the first call always prints.
            lastTenth = percent / 10;
            std::cerr << bar.toStdString() << std::endl;
        }
    }

    void finish()
    {
        // Ends the redrawn line so later output starts on a fresh line; nothing is printed if no
        // line was drawn.
        if (terminal && drawn)
            std::cerr << std::endl;
    }

private:
    midi::MidiCommunicationProcess& process;
    const bool terminal;
    bool drawn = false;
    int lastTenth = -1;
    juce::String lastLine;
};

// Readies the program's connection for a transfer: the back end, then the ports the scanner
// finds or the ones named. The transfer session opens them.
midi::MidiDeviceManager& prepareDevices (const PortSettings& ports);
} // namespace

const juce::StringArray transferValueOptions { "--api", "--in", "--out", "--programs", "--into", "--program" };

// A relative path is taken from the current working directory.
juce::File argumentFile (const juce::String& path)
{
    return juce::File::getCurrentWorkingDirectory().getChildFile (path);
}

// Returns 0 when the options are acceptable, else the status from fail, which the caller returns
// as its exit status; ports is filled on the way.
int checkPortOptions (const juce::String& command, const juce::StringArray& args, PortSettings& ports,
                      const juce::StringArray& flags)
{
    ports.api = getOptionValue (args, "--api");
    if (hasOption (args, "--api") && ports.api != "alsa" && ports.api != "jack")
        return fail ("tarnombi " + command + ": --api takes alsa or jack", 2);
    ports.in = getOptionValue (args, "--in");
    ports.out = getOptionValue (args, "--out");
    // Both ports must be named, each with a value, or neither: "--in X" alone or "--in X --out"
    // without a value is refused.
    if (hasOption (args, "--in") != hasOption (args, "--out") ||
        (hasOption (args, "--in") && (ports.in.isEmpty() || ports.out.isEmpty())))
        return fail ("tarnombi " + command + ": --in and --out name the two ports together", 2);
    // Any other "--" argument must be one of the shared value options or one of the flags this
    // command passes in.
    for (const auto& arg : args)
        if (arg.startsWith ("--") && !valueOptions.contains (arg) && !flags.contains (arg))
            return fail ("tarnombi " + command + ": unknown option " + arg, 2);
    return 0;
}

namespace
{
// Named ports turn the automatic scan off and are set by hand; otherwise the scan runs, and its
// outcome is not checked here, since the session reports ports that do not open.
midi::MidiDeviceManager& prepareDevices (const PortSettings& ports)
{
    if (ports.api.isNotEmpty())
        midi::setMidiBackend (midi::createSystemMidiBackend (ports.api));
    auto& manager = midi::MidiDeviceManager::instance();
    manager.setDeviceFamilyId (x38200_midi::TarnOMBIFamilyID);
    if (ports.in.isNotEmpty())
    {
        manager.setAutoDeviceScan (false);
        manager.setManualMidiInputPort (ports.in);
        manager.setManualMidiOutputPort (ports.out);
    }
    else
    {
        runDeviceScan (manager);
    }
    return manager;
}
} // namespace

namespace
{
// Set by runProcess when a session starts; read through portsOfLastTransfer.
x38200_midi::PortNames lastPorts;
}

const x38200_midi::PortNames& portsOfLastTransfer()
{
    return lastPorts;
}

// The record is loaded from the preferences folder only on the first call, through the static
// initializer; a load problem is printed but the model is returned all the same.
x38200_data::InstrumentContentModel& instrumentRecord()
{
    auto& model = x38200_data::InstrumentContentModel::instance();
    static const bool loaded = [&]
    {
        juce::String problem;
        model.load (x38200_preferences::PreferencesData::instance().getPreferencesFolder(), problem);
        if (problem.isNotEmpty())
            std::cerr << problem << std::endl;
        return true;
    }();
    juce::ignoreUnused (loaded);
    return model;
}

// Runs one process in a transfer session: it opens the ports, polls every 40 ms while drawing
// progress and catching Ctrl-C, then reports the result and returns it as the exit status.
int runProcess (midi::MidiCommunicationProcess& process, const PortSettings& ports,
                const std::function<void()>& beforeStart)
{
    // prepareDevices runs before the session is made, so the back end and ports are set when it
    // opens them.
    midi::TransferSession session (prepareDevices (ports), process);
    session.start (
        [&]
        {
            // The ports in use are stored before beforeStart runs, so a callback such as the
            // --continue check in receive-library can read them through portsOfLastTransfer.
            lastPorts = x38200_midi::getPortNamesInUse();
            if (beforeStart)
                beforeStart();
        });

    ProgressPrinter printer (process);
    // The flag is cleared for each run, so a Ctrl-C noted by an earlier process in the same
    // command, such as the comparison of write-programs --differing, does not cancel this one.
    interruptRequested = 0;
    auto previousHandler = std::signal (SIGINT, onInterrupt);
    bool interruptNoted = false;
    // The progress is read directly from the process a few times a second: running the
    // message loop here would wake this thread every millisecond for nothing.
    while (!session.waitForEnd (40))
    {
        printer.draw();
        // interruptNoted makes a first Ctrl-C act only once; the handler has already put back the
        // default action for a second one.
        if (interruptRequested && !interruptNoted)
        {
            interruptNoted = true;
            if (process.isSupportedCancel())
                session.cancel();
            else
                std::cerr
                    << "\nThis transfer cannot be cancelled; it ends in a few seconds (Ctrl-C again to quit at once)."
                    << std::endl;
        }
    }
    // A SIG_ERR from std::signal means the handler was never installed, so the default action is
    // put back instead.
    std::signal (SIGINT, previousHandler == SIG_ERR ? SIG_DFL : previousHandler);

    // When the ports did not open, the progress line is not finished and the session's result is
    // returned.
    if (!session.portsOpened())
    {
        std::cerr << getLocalizedString (session.getPortFailureKey()).toStdString() << std::endl;
        explainMissingJackServer();
        return session.getResult();
    }
    // One last draw shows the final progress before the line is closed.
    printer.draw();
    printer.finish();

    const int result = session.getResult();
    if (session.isSucceeded())
    {
        // On success the text of the result code goes to standard output, and the code is the exit
        // status.
        printLine (x38200_midi::getMidiCommunicationErrorString (result));
        return result;
    }
    // On failure the status goes to standard error; the detail is left out for a verify mismatch,
    // because the write commands list those programs through printDifferingPrograms.
    std::cerr << process.getStatusMessage().toStdString() << std::endl;
    // The programs of a failed verification follow, every one of them, a line each.
    if (const auto detail = process.getDetailMessage();
        detail.isNotEmpty() && result != x38200_midi::MidiCommunicationErrorVerifyMismatch)
        std::cerr << detail.toStdString() << std::endl;
    return result;
}

void printDifferingPrograms (const x38200_midi::WritingProcess& process, const x38200_data::LibraryData& library)
{
    // The report holds zero-based numbers; they are shown from 1, so 0 prints as "  1" followed by
    // the name without its trailing spaces.
    const auto& report = process.getWriteReport();
    for (const int number : report.differingPrograms)
        std::cerr << "  " << (number + 1) << ' '
                  << library.getProgramData (number).getProgramName().trimEnd().toStdString() << std::endl;
    if (report.favoritesDiffer)
        std::cerr << "  " << getLocalizedString ("VerifyFavoritesDiffer").toStdString() << std::endl;
}

// --yes skips the question; with standard input not a terminal the write is refused, and the
// callers return 2; otherwise only "y" or "yes", in any case and with spaces around it allowed,
// confirms, and an empty answer does not.
bool confirmWrite (const juce::String& command, const juce::StringArray& args, const juce::String& what)
{
    if (hasOption (args, "--yes"))
        return true;
    if (isatty (STDIN_FILENO) == 0)
    {
        std::cerr << "tarnombi " << command << ": this replaces " << what << " on the TarnOMBI; add --yes to confirm"
                  << std::endl;
        return false;
    }
    std::cerr << "Write " << what << " to the TarnOMBI, replacing what it holds? [y/N] " << std::flush;
    std::string answer;
    std::getline (std::cin, answer);
    const auto text = juce::String (answer).trim().toLowerCase();
    return text == "y" || text == "yes";
}

// Prints the read failure and returns false; the callers turn that into exit status 1.
bool readFile (const juce::String& path, x38200_file::AnyFileContent& content)
{
    const auto file = argumentFile (path);
    if (const auto result = x38200_file::readAnyFile (file, content); result != 0)
    {
        fail ("tarnombi: " + path + ": " + describeReadFailure (file, result));
        return false;
    }
    return true;
}

namespace
{
int saveFailure (const juce::String& path, int result)
{
    // A failed save is exit status 1 even though the transfer itself succeeded.
    return fail ("tarnombi: " + path + ": " + x38200_file::getWriteErrorString (result), SaveFailureStatus);
}

// Any other result, a failed or cancelled write included, is recorded with the process's write
// report.
void recordWriteOf (const x38200_midi::WritingProcess& process, int result, const x38200_data::LibraryData& written)
{
    // Ports that would not open: nothing was sent.
    if (result != PortFailureStatus)
        x38200_midi::recordWrite (instrumentRecord(), process.getWriteReport(), written, portsOfLastTransfer());
}

// Refused with status 2 before any transfer runs.
bool checkExtension (const juce::String& command, const juce::String& path, const juce::String& extension)
{
    if (argumentFile (path).hasFileExtension (extension))
        return true;
    fail ("tarnombi " + command + ": OUT must end in " + extension, 2);
    return false;
}

// A folder in the place of the file to write is found before the transfer, not after it.
bool checkNotFolder (const juce::String& path)
{
    // A folder at the output path is refused before the transfer, so a long receive does not end
    // with nothing saved.
    if (!argumentFile (path).isDirectory())
        return true;
    fail ("tarnombi: " + path + ": " + getLocalizedString ("FileErrorIsFolder"), SaveFailureStatus);
    return false;
}

//==========================================================================
int runReceiveLibrary (const juce::StringArray& args)
{
    // Every check of options and the output path comes before the transfer.
    PortSettings ports;
    if (const int status = checkPortOptions ("receive-library", args, ports, { "--continue" }))
        return status;
    const auto positional = getPositionalArguments (args, valueOptions);
    if (positional.size() != 1)
        return fail ("usage: tarnombi receive-library OUT.tolib [--continue] [--in NAME --out NAME]", 2);
    if (!checkExtension ("receive-library", positional[0], x38200_file::LibraryFileExtension))
        return 2;
    if (!checkNotFolder (positional[0]))
        return SaveFailureStatus;

    x38200_data::LibraryData library;
    x38200_midi::ReceiveLibraryProcess process (library);
    bool continued = false;
    auto& record = instrumentRecord();
    const int result = runProcess (
        process, ports,
        [&]
        {
            // --continue is looked at inside beforeStart because it needs the ports the session
            // opened.
            if (!hasOption (args, "--continue"))
                return;
            // rest holds zero-based numbers of the programs still to receive; the first is shown
            // from 1.
            const auto rest = x38200_midi::getReceiveToContinue (record.getContent(), portsOfLastTransfer());
            if (rest.empty())
            {
                std::cerr << "No stopped receive from these ports to continue: "
                             "receiving everything."
                          << std::endl;
                return;
            }
            continued = true;
            std::cerr << "Continuing the receive that stopped at program " << (rest.front() + 1) << " (" << rest.size()
                      << (rest.size() == 1 ? " program" : " programs") << " to go)." << std::endl;
            // The recorded content prepares both the process and the library for the part that was
            // already received.
            x38200_midi::prepareContinuedReceive (record.getContent(), process, library);
        });
    // The receive is recorded with its result before that result is checked, so a receive that
    // failed is recorded as well.
    x38200_midi::recordLibraryReceive (record, process, library, result, continued, portsOfLastTransfer());
    if (result != 0)
        return result;
    // A failed transfer returns above, before any file is written.
    if (const auto saved = x38200_file::LibraryFileWriter (library).writeToFile (argumentFile (positional[0]));
        saved != 0)
        return saveFailure (positional[0], saved);
    return 0;
}

int runWriteLibrary (const juce::StringArray& args)
{
    PortSettings ports;
    if (const int status = checkPortOptions ("write-library", args, ports, { "--yes", "--no-verify" }))
        return status;
    const auto positional = getPositionalArguments (args, valueOptions);
    if (positional.size() != 1)
        return fail ("usage: tarnombi write-library IN [--yes] [--no-verify] [--in NAME --out NAME]", 2);
    x38200_file::AnyFileContent content;
    if (!readFile (positional[0], content))
        return 1;
    // The file is read before the question, so a file that does not read fails without asking.
    if (!confirmWrite ("write-library", args, "all 300 programs and the favorites"))
        return 2;
    x38200_midi::WriteLibraryProcess process (content.library);
    // Writes are verified unless --no-verify is given.
    process.setVerifiesWrites (!hasOption (args, "--no-verify"));
    const int result = runProcess (process, ports);
    // The write is recorded, then the programs that differ are listed on standard error.
    recordWriteOf (process, result, content.library);
    printDifferingPrograms (process, content.library);
    return result;
}

int runReceivePrograms (const juce::StringArray& args)
{
    PortSettings ports;
    if (const int status = checkPortOptions ("receive-programs", args, ports))
        return status;
    const auto positional = getPositionalArguments (args, valueOptions);
    std::vector<int> numbers;
    if (positional.size() != 1 || !hasOption (args, "--programs"))
        return fail ("usage: tarnombi receive-programs OUT.tolib --programs LIST [--into FILE] [--in NAME --out NAME]",
                     2);
    // parseProgramList fills numbers from a text like "1,5-8"; false means the text was refused.
    if (!parseProgramList (getOptionValue (args, "--programs"), numbers))
        return fail (programListError ("receive-programs"), 2);
    if (!checkExtension ("receive-programs", positional[0], x38200_file::LibraryFileExtension))
        return 2;
    if (!checkNotFolder (positional[0]))
        return SaveFailureStatus;

    // The programs land in this library; the rest of it comes from --into, or is initialized.
    x38200_data::LibraryData target;
    // Without --into the target stays a default LibraryData, which the description calls
    // initialized.
    if (hasOption (args, "--into"))
    {
        x38200_file::AnyFileContent content;
        if (!readFile (getOptionValue (args, "--into"), content))
            return 1;
        target = content.library;
    }

    x38200_data::LibraryData received;
    x38200_midi::ReceiveSelectedProgramProcess process (numbers, received);
    const int result = runProcess (process, ports);
    if (result != 0)
        return result;
    x38200_midi::recordProgramsReceived (instrumentRecord(), received, numbers, portsOfLastTransfer());
    // Only the listed numbers are copied from the received library into the target, at the same
    // positions; every other program of the target stays as it was.
    for (const int number : numbers)
        target.getProgramData (number) = received.getProgramData (number);
    if (const auto saved = x38200_file::LibraryFileWriter (target).writeToFile (argumentFile (positional[0]));
        saved != 0)
        return saveFailure (positional[0], saved);
    return 0;
}

int runWritePrograms (const juce::StringArray& args)
{
    PortSettings ports;
    if (const int status = checkPortOptions ("write-programs", args, ports, { "--yes", "--no-verify", "--differing" }))
        return status;
    const auto positional = getPositionalArguments (args, valueOptions);
    const bool differing = hasOption (args, "--differing");
    std::vector<int> numbers;
    if (positional.size() != 1 || (!hasOption (args, "--programs") && !differing))
        return fail ("usage: tarnombi write-programs IN (--programs LIST | --differing) [--yes] [--no-verify] "
                     "[--in NAME --out NAME]",
                     2);
    // --programs may come with --differing, and then narrows the programs compared.
    if (hasOption (args, "--programs") && !parseProgramList (getOptionValue (args, "--programs"), numbers))
        return fail (programListError ("write-programs"), 2);
    x38200_file::AnyFileContent content;
    if (!readFile (positional[0], content))
        return 1;

    // Only what differs: the instrument is read first (the favorites go too when they differ,
    // unless --programs names the programs to consider).
    bool withFavorites = false;
    // The instrument's content is received first, in a session of its own, and recorded before the
    // comparison.
    if (differing)
    {
        x38200_data::LibraryData instrument;
        x38200_midi::CompareWithInstrumentProcess compare (instrument);
        if (const int result = runProcess (compare, ports); result != 0)
            return result;
        x38200_midi::recordComparison (instrumentRecord(), instrument, portsOfLastTransfer());
        const auto comparison = x38200_data::compareLibraries (content.library, instrument);
        auto differingNumbers = comparison.getDifferingProgramNumbers();
        if (hasOption (args, "--programs"))
        {
            std::vector<int> both;
            // std::set_intersection needs both lists sorted ascending; numbers {0, 4, 5} and
            // differing {4, 9} give {4}.
            std::set_intersection (numbers.begin(), numbers.end(), differingNumbers.begin(), differingNumbers.end(),
                                   std::back_inserter (both));
            differingNumbers = both;
        }
        else
        {
            // The favorites are considered only when --programs does not name the programs.
            withFavorites = comparison.favoritesDiffer();
        }
        numbers = differingNumbers;
        // When nothing is left to write, the comparison is described and the command ends with
        // status 0, without asking or writing.
        if (numbers.empty() && !withFavorites)
        {
            printLine (x38200_data::describeComparison (comparison));
            return 0;
        }
    }
    // The text for the question, for example "3 programs and the favorites".
    auto what = juce::String ((int) numbers.size()) + (numbers.size() == 1 ? " program" : " programs");
    if (withFavorites)
        what << " and the favorites";
    if (!confirmWrite ("write-programs", args, what))
        return 2;
    x38200_midi::WriteSelectedProgramProcess process (numbers, content.library, withFavorites);
    process.setVerifiesWrites (!hasOption (args, "--no-verify"));
    const int result = runProcess (process, ports);
    recordWriteOf (process, result, content.library);
    printDifferingPrograms (process, content.library);
    return result;
}

int runSendCurrent (const juce::StringArray& args)
{
    PortSettings ports;
    if (const int status = checkPortOptions ("send-current", args, ports))
        return status;
    const auto positional = getPositionalArguments (args, valueOptions);
    if (positional.size() != 1)
        return fail ("usage: tarnombi send-current IN [--program N] [--in NAME --out NAME]", 2);
    // programNumber counts from 1, and the default 1 is the first program; parseProgramNumber
    // gives a zero-based number, so "--program 5" gives 4 + 1 = 5, and a negative result gives
    // less than 1 and is refused.
    int programNumber = 1;
    if (hasOption (args, "--program"))
    {
        programNumber = parseProgramNumber (getOptionValue (args, "--program")) + 1;
        if (programNumber < 1)
            return fail (programNumberError ("send-current"), 2);
    }
    x38200_file::AnyFileContent content;
    if (!readFile (positional[0], content))
        return 1;
    // Compared from 1: a file of one program accepts only 1, and index programNumber - 1 is then
    // 0.
    if (programNumber > content.numPrograms)
        return fail ("tarnombi send-current: " + positional[0] + " holds " + juce::String (content.numPrograms) +
                         (content.numPrograms == 1 ? " program" : " programs"),
                     2);
    const auto program = content.library.getProgramData (programNumber - 1);
    x38200_midi::TransmitCurrentProgramProcess process (program);
    // No instrument record is kept for this transfer.
    return runProcess (process, ports);
}

int runReceiveCurrent (const juce::StringArray& args)
{
    PortSettings ports;
    if (const int status = checkPortOptions ("receive-current", args, ports))
        return status;
    const auto positional = getPositionalArguments (args, valueOptions);
    if (positional.size() != 1)
        return fail ("usage: tarnombi receive-current OUT.toprog [--in NAME --out NAME]", 2);
    // The output must have the program file extension, not the library one.
    if (!checkExtension ("receive-current", positional[0], x38200_file::ProgramFileExtension))
        return 2;
    if (!checkNotFolder (positional[0]))
        return SaveFailureStatus;
    x38200_data::ProgramData program;
    x38200_midi::ReceiveCurrentProgramProcess process (program);
    const int result = runProcess (process, ports);
    if (result != 0)
        return result;
    // A failed transfer returns above, so no file is written.
    if (const auto saved = x38200_file::ProgramFileWriter (program).writeToFile (argumentFile (positional[0]));
        saved != 0)
        return saveFailure (positional[0], saved);
    return 0;
}

// Each Registration pairs a command word, its usage text and its description with the function
// that runs it.
const Registration receiveLibrary { { "receive-library", "receive-library OUT.tolib [--continue]",
                                      "receive all programs and the favorites from the TarnOMBI (--continue: only "
                                      "those a stopped receive did not get)",
                                      runReceiveLibrary } };
const Registration writeLibrary { { "write-library", "write-library IN [--yes] [--no-verify]",
                                    "write all programs and the favorites of a file to the TarnOMBI, then verify them",
                                    runWriteLibrary } };
const Registration receivePrograms { { "receive-programs", "receive-programs OUT.tolib --programs LIST [--into FILE]",
                                       "receive programs (LIST like 1,5-8) into a library", runReceivePrograms } };
const Registration writePrograms {
    { "write-programs", "write-programs IN --programs LIST|--differing [--yes]",
      "write programs of a file (or those that differ) to the TarnOMBI, then verify them", runWritePrograms }
};
const Registration sendCurrent { { "send-current", "send-current IN [--program N]",
                                   "send a program to the TarnOMBI's current program (edit buffer)", runSendCurrent } };
const Registration receiveCurrent { { "receive-current", "receive-current OUT.toprog",
                                      "receive the TarnOMBI's current program", runReceiveCurrent } };
} // namespace
} // namespace tarnombi::cli

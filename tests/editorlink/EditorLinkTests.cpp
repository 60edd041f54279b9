// The sound editor's changes heard on the instrument: the editor's data operation, the background
// transmitter and the open line, against tarnombi-emulator on a JACK server, and with no instrument
// at all.

#include "support/EditBufferLink.h"
#include "support/FactoryPreset.h"
#include "support/JackTestServer.h"
#include "support/MidiTestSupport.h"

#include "data/ApplicationUndoManager.h"
#include "data/DataCenter.h"
#include "data/DataEditStatus.h"
#include "data/ProgramEditor.h"
#include "data/parameter/ParameterListing.h"
#include "file/AnyFileReader.h"
#include "midi/LoopbackBackend.h"
#include "midi/MidiBackend.h"
#include "midi/MidiCommunicationManager.h"
#include "midi/MidiDeviceManager.h"
#include "midi/RtMidiBackend.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

using namespace tarnombi::test;

namespace
{
#define REQUIRE_JACK(server)                                                                                           \
    if (!(server).isAvailable())                                                                                       \
    {                                                                                                                  \
        if (JackTestServer::isRequired())                                                                              \
            FAIL() << "JACK is required here: " << (server).getProblem().toStdString();                                \
        GTEST_SKIP() << (server).getProblem().toStdString();                                                           \
    }

x38200_data::LibraryData& library()
{
    return x38200_data::DataCenter::instance().libraryData;
}

application::ApplicationUndoManager& undoManager()
{
    return application::ApplicationUndoManager::instance();
}

x38200_midi::MidiCommunicationManager& communication()
{
    return x38200_midi::MidiCommunicationManager::instance();
}

// The editor as the window holds it: every change goes to the background transmitter. Counts
// what it hands over.
struct LinkedEditor
{
    int requests = 0;
    x38200_data::ProgramEditor editor { undoManager(), [this] (const x38200_data::ProgramData& program)
                                        {
                                            ++requests;
                                            communication().requestTransmitCurrentProgram (program);
                                        } };
};

void startWithFactoryProgram (int programNumber)
{
    undoManager().applyApplicationLimits();
    undoManager().clearUndoHistory();
    library() = x38200_data::LibraryData();
    library().getProgramData (programNumber) = loadFactoryPreset().getProgramData (0);
    application::DataEditStatus::instance().clearEdited();
}

// Paces the edits as a fast drag does, with the message loop running as in the window. This is
// the test's stimulus, not a wait for something expected.
void nextDragStep()
{
    runMessageLoopFor (10);
}

// Where the parameters of two programs differ, by name and value text.
juce::String describeDifferences (const ::ProgramData& expected, const ::ProgramData& actual)
{
    juce::StringArray differences;
    const auto wanted = userparameter::ListProgramParameters (&expected);
    const auto found = userparameter::ListProgramParameters (&actual);
    for (size_t i = 0; i < wanted.size(); ++i)
    {
        if (i >= found.size() || wanted[i].id != found[i].id)
        {
            differences.add ("the parameter lists part at " + juce::String (wanted[i].descriptor.qualifiedName));
            break;
        }
        if (wanted[i].internalValue != found[i].internalValue)
            differences.add (juce::String (userparameter::GetAreaName (wanted[i].id.mainID)) + " " +
                             wanted[i].descriptor.name + ": " + wanted[i].text + " in the library, " + found[i].text +
                             " in the edit buffer");
    }
    if (differences.isEmpty() && std::memcmp (expected.bytes, actual.bytes, sizeof (expected.bytes)) != 0)
        differences.add ("bytes that no parameter covers");
    return differences.joinIntoString ("\n");
}

// Standard error of this process into a file while it lives: what a user would see in a terminal.
class StandardErrorCapture
{
public:
    explicit StandardErrorCapture (const juce::File& fileToUse) : file (fileToUse)
    {
        std::fflush (stderr);
        saved = ::dup (STDERR_FILENO);
        const int fd = ::open (file.getFullPathName().toRawUTF8(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        ::dup2 (fd, STDERR_FILENO);
        ::close (fd);
    }

    ~StandardErrorCapture() { restore(); }

    juce::StringArray restore()
    {
        if (saved >= 0)
        {
            std::fflush (stderr);
            ::dup2 (saved, STDERR_FILENO);
            ::close (saved);
            saved = -1;
        }
        juce::StringArray lines;
        lines.addLines (file.loadFileAsString());
        lines.removeEmptyStrings();
        return lines;
    }

private:
    juce::File file;
    int saved = -1;
};
} // namespace

// A thousand random edits at the pace of a fast drag, on a line at the DIN rate: parameters of
// every kind including the oscillator, filter and effect types (which change what the other
// controls mean), values anywhere in their ranges, in gestures of one to a dozen changes. The
// edit buffer read back afterwards holds the library's program; every dump waited for the
// acknowledgement of the one before, so the line never held a backlog.
TEST (EditorLink, AThousandRandomEditsAllReachTheEditBuffer)
{
    JackTestServer jack;
    REQUIRE_JACK (jack);
    const auto folder = makeTemporaryFolder ("editor-link");
    const auto log = folder.getChildFile ("emulator.log");
    const juce::String name = "Editor Link";
    Process emulator;
    ASSERT_TRUE (
        startJackEmulator (emulator, name, { "--baud", "31250", "--pace-input", "--log", log.getFullPathName() }))
        << emulator.readOutput();
    useJackInstrument (name);
    RecordingListener line;
    midi::MidiDeviceManager::instance().getMidi().AddListener (&line);

    constexpr int programNumber = 4;
    startWithFactoryProgram (programNumber);
    LinkedEditor linked;
    auto& editor = linked.editor;

    const auto seed = (juce::int64) juce::Time::currentTimeMillis();
    SCOPED_TRACE ("random seed " + std::to_string (seed));
    juce::Random random (seed);
    constexpr int numEdits = 1000;
    int edits = 0;
    int changes = 0; // edits to another value than the one the parameter had
    int typeGestures = 0;
    while (edits < numEdits)
    {
        const auto parameters =
            userparameter::ListProgramParameters (&library().getProgramData (programNumber).rawData);
        std::vector<const userparameter::ParameterEntry*> types;
        for (const auto& entry : parameters)
            if (juce::String (entry.descriptor.shortName) == "Type")
                types.push_back (&entry);
        ASSERT_FALSE (types.empty());
        // One gesture in eight changes a type.
        const auto& entry = random.nextInt (8) == 0 ? *types[(size_t) random.nextInt ((int) types.size())]
                                                    : parameters[(size_t) random.nextInt ((int) parameters.size())];
        const auto id = entry.id;
        const int minimum = entry.descriptor.minimum;
        const int range = entry.descriptor.maximum - minimum + 1;
        typeGestures += juce::String (entry.descriptor.shortName) == "Type" ? 1 : 0;

        editor.beginGesture();
        for (int step = 1 + random.nextInt (12); step > 0 && edits < numEdits; --step, ++edits)
        {
            const auto value = (std::int16_t) (minimum + random.nextInt (range));
            const auto& program = library().getProgramData (programNumber).rawData;
            changes += userparameter::GetParameterValueInternal (&program, id) != value ? 1 : 0;
            ASSERT_TRUE (editor.setParameter (programNumber, id, value));
            ASSERT_EQ (userparameter::GetParameterValueInternal (&program, id), value);
            nextDragStep();
        }
        editor.endGesture();
    }
    EXPECT_GT (typeGestures, 10);
    ASSERT_TRUE (runMessageLoopUntil ([] { return !communication().isProcessing(); }, 20000))
        << "the transmitter is still sending";
    midi::MidiDeviceManager::instance().getMidi().RemoveListener (&line);

    // The edit buffer, read back as `tarnombi receive-current` does.
    const auto received = folder.getChildFile ("edit buffer.toprog");
    const auto run =
        runProgram ({ getBuiltProgram ("tarnombi").getFullPathName(), "receive-current", received.getFullPathName(),
                      "--api", "jack", "--lang", "en", "--in", name + " Out - MIDI", "--out", name + " In - MIDI" });
    ASSERT_EQ (run.exitStatus, 0) << run.output;
    x38200_file::AnyFileContent content;
    ASSERT_EQ (x38200_file::readAnyFile (received, content), 0);
    const auto& expected = library().getProgramData (programNumber).rawData;
    const auto& editBuffer = content.library.getProgramData (0).rawData;
    EXPECT_EQ (std::memcmp (expected.bytes, editBuffer.bytes, sizeof (expected.bytes)), 0)
        << describeDifferences (expected, editBuffer);

    // What went out: one dump at a time, each after the acknowledgement of the one before.
    int dumpsSent = 0;
    bool awaitingAcknowledgement = false;
    for (const auto& event : line.getEvents())
    {
        if (event == "sent 374")
        {
            EXPECT_FALSE (awaitingAcknowledgement) << "a dump went out before the one before it was acknowledged";
            awaitingAcknowledgement = true;
            ++dumpsSent;
        }
        else if (event == "long F0 42 30 00 01 18 23 F7")
        {
            awaitingAcknowledgement = false;
        }
    }
    EXPECT_FALSE (awaitingAcknowledgement);
    // A dump is 120 ms on the line and an edit comes every 10 ms: the edits collapse.
    EXPECT_EQ (linked.requests, changes);
    EXPECT_GT (dumpsSent, 10);
    EXPECT_LT (dumpsSent, changes / 3) << dumpsSent << " dumps for " << changes << " changes";

    // The instrument took each of them and acknowledged it, nothing else.
    EXPECT_EQ (stopProcess (emulator), 0);
    int dumpsTaken = 0, acknowledged = 0;
    for (const auto& entry : readEmulatorLog (log))
    {
        dumpsTaken += entry.received && entry.isCurrentProgramDump() ? 1 : 0;
        acknowledged += !entry.received && entry.isAcknowledgement() ? 1 : 0;
    }
    EXPECT_EQ (dumpsTaken, dumpsSent);
    EXPECT_EQ (acknowledged, dumpsSent);
}

// With no instrument, editing is as quick as ever and the transmitter, which finds nothing to
// send to at every change, says so at most once: whatever the reason there is no instrument.
TEST (EditorLink, WithoutAnInstrumentEditingNeitherWaitsNorWarnsTwice)
{
    struct Case
    {
        const char* situation;
        bool needsJack;
        std::function<void()> setUp;
    };
    const auto chosenPorts = [] (std::shared_ptr<midi::MidiBackend> backend)
    {
        midi::setMidiBackend (std::move (backend));
        auto& devices = midi::MidiDeviceManager::instance();
        devices.setDeviceFamilyId (x38200_midi::TarnOMBIFamilyID);
        devices.setAutoDeviceScan (false);
        devices.setManualMidiInputPort ("Unplugged Out - MIDI");
        devices.setManualMidiOutputPort ("Unplugged In - MIDI");
    };
    Process silent;
    const Case cases[] = {
        { "no MIDI service", false,
          [&] { chosenPorts (std::make_shared<midi::RtMidiBackend> (midi::RtMidiBackend::Api::none, "")); } },
        { "no JACK server answers", false,
          [&]
          {
              ::setenv ("JACK_DEFAULT_SERVER", "tarnombi-nobody-here", 1);
              chosenPorts (midi::createSystemMidiBackend ("jack"));
          } },
        { "the chosen ports are gone", true, [&] { chosenPorts (midi::createSystemMidiBackend ("jack")); } },
        { "the scan found no instrument", true,
          []
          {
              midi::setMidiBackend (midi::createSystemMidiBackend ("jack"));
              auto& devices = midi::MidiDeviceManager::instance();
              devices.setDeviceFamilyId (x38200_midi::TarnOMBIFamilyID);
              devices.setAutoDeviceScan (true);
              devices.scanDevices();
              ASSERT_TRUE (runMessageLoopUntil ([&] { return devices.isScanFinished(); }, 20000));
              ASSERT_FALSE (devices.isFoundMidiDevice());
          } },
        // Ports that lead to an instrument that is switched off, behind a MIDI interface.
        { "the instrument does not answer", true,
          [&]
          {
              ASSERT_TRUE (startJackEmulator (silent, "Switched Off", { "--silent" })) << silent.readOutput();
              useJackInstrument ("Switched Off");
          } },
    };

    const auto jackServer = juce::SystemStats::getEnvironmentVariable ("JACK_DEFAULT_SERVER", {});
    std::unique_ptr<JackTestServer> jack;
    const UserParameterID cutoff { 2, 31 };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.situation);
        if (c.needsJack && jack == nullptr)
        {
            if (jackServer.isNotEmpty())
                ::setenv ("JACK_DEFAULT_SERVER", jackServer.toRawUTF8(), 1);
            else
                ::unsetenv ("JACK_DEFAULT_SERVER");
            jack = std::make_unique<JackTestServer>();
            if (!jack->isAvailable())
            {
                if (JackTestServer::isRequired())
                    ADD_FAILURE() << "JACK is required here: " << jack->getProblem();
                break;
            }
        }
        communication().getTransmitter().waitForThreadToExit (-1);
        if (midi::MidiDeviceManager::exists())
            delete &midi::MidiDeviceManager::instance();
        startWithFactoryProgram (0);
        LinkedEditor linked;

        StandardErrorCapture capture (makeTemporaryFolder ("no-instrument").getChildFile ("stderr.txt"));
        c.setUp();
        // Two hundred changes of a drag, each handed to the transmitter.
        linked.editor.beginGesture();
        for (int i = 0; i < 200; ++i)
        {
            ASSERT_TRUE (linked.editor.setParameter (0, cutoff, (std::int16_t) (i % 128)));
            nextDragStep();
        }
        linked.editor.endGesture();
        // An instrument that does not answer is given up after its time-outs.
        const bool settled = runMessageLoopUntil ([] { return !communication().isProcessing(); }, 30000);
        const auto warnings = capture.restore();

        EXPECT_TRUE (settled) << "the transmitter is still trying";
        EXPECT_EQ (linked.requests, 200);
        EXPECT_LE (warnings.size(), 1) << warnings.joinIntoString ("\n");
        // The edit is there, as one undo step.
        EXPECT_EQ (userparameter::GetParameterValueInternal (&library().getProgramData (0).rawData, cutoff), 199 % 128);
        ASSERT_TRUE (undoManager().undo());
        EXPECT_FALSE (undoManager().canUndo());
    }

    communication().getTransmitter().waitForThreadToExit (-1);
    if (midi::MidiDeviceManager::exists())
        delete &midi::MidiDeviceManager::instance();
    midi::setMidiBackend (std::make_shared<midi::LoopbackBackend>());
    stopProcess (silent);
    if (jackServer.isNotEmpty())
        ::setenv ("JACK_DEFAULT_SERVER", jackServer.toRawUTF8(), 1);
}

// tarnombi-emulator: the instrument's side of the System Exclusive protocol on MIDI ports of its
// own, so that the librarian finds it like a TarnOMBI.

#include "EmulatorFiles.h"
#include "common/CrashReport.h"

#include "midi/CPXRMidi.h"
#include "midi/InstrumentEmulator.h"
#include "midi/MidiBackend.h"

#include <chrono>
#include <condition_variable>
#include <csignal>
#include <cstdio>
#include <deque>
#include <iostream>
#include <mutex>
#include <thread>

#include <pthread.h>

namespace
{
// Printed by --help. Option values are checked in parseArguments against the ranges given here.
const char* const usage =
    "Usage: tarnombi-emulator [OPTIONS]\n"
    "Emulates a TarnOMBI on MIDI ports of its own.\n\n"
    "  --name NAME             port name (default \"TarnOMBI Emulator\")\n"
    "  --api jack|alsa         MIDI service (default: ALSA sequencer if present, else JACK)\n"
    "  --channel N             global MIDI channel 1 to 16 (default 1)\n"
    "  --library FILE          programs and favorites to start with (default: the factory preset)\n"
    "  --save FILE             write what it holds as a library (or .syx) file when it stops\n"
    "  --write-protect         refuse dumps\n"
    "  --refuse-requests       refuse dump requests\n"
    "  --silent                answer nothing\n"
    "  --identity-family N     answer as the device family N (decimal or 0x hex)\n"
    "  --truncate-dumps        send dumps that are too short\n"
    "  --ignore-message N      leave the Nth message received unanswered, once (a message lost on the line)\n"
    "  --alter-writes N[,M...] store these programs (from 1) with one byte changed, as a failing memory would\n"
    "  --stop-after N          answer nothing after the Nth program dump sent (an instrument switched off)\n"
    "  --damage-answers P      damage P percent of the answers on the line (0 to 100, decimals allowed): bytes\n"
    "                          garbled, a frame cut short or without its end, a stray status byte, sent twice\n"
    "  --damage-seed N         the seed of that damage (default 1), to repeat a run\n"
    "  --delay-ms N            wait N ms before every answer\n"
    "  --baud N                pace the output at N baud (31250 for DIN MIDI)\n"
    "  --pace-input            with --baud, take each received message only once its bytes have crossed\n"
    "                          the line at that rate, as over a DIN cable into the instrument\n"
    "  --log FILE              write one line per received and sent message\n";

// Filled by parseArguments. An empty api lets the backend choose. An empty File means the option
// was not given, which is how main tests for it.
struct Settings
{
    juce::String name = "TarnOMBI Emulator";
    juce::String api;
    juce::File library;
    juce::File save;
    juce::File log;
    x38200_midi::InstrumentEmulator::Options options;
    int delayMs = 0;
    int baud = 0;
    bool paceInput = false;
};

// Trims the text, then accepts either "0x" followed by hex digits or plain decimal digits. There
// is no sign, so negative numbers are rejected. For example "0x42" and "66" both give 66, while
// "-1", "" and "0x" fail. value is left unchanged on failure.
bool parseNumber (const juce::String& text, int& value)
{
    const auto t = text.trim();
    if (t.startsWithIgnoreCase ("0x") && t.length() > 2 && t.substring (2).containsOnly ("0123456789abcdefABCDEF"))
    {
        value = t.substring (2).getHexValue32();
        return true;
    }
    if (t.isNotEmpty() && t.containsOnly ("0123456789"))
    {
        value = t.getIntValue();
        return true;
    }
    return false;
}

// Returns an exit status when the program should stop at once, or -1 to go on.
int parseArguments (const juce::StringArray& args, Settings& settings)
{
    for (int i = 0; i < args.size(); ++i)
    {
        const auto& arg = args[i];
        // The lambda consumes the next argument by advancing i, so the loop does not read that
        // argument again as an option. It fails when the option is the last argument.
        auto value = [&] (juce::String& out)
        {
            if (i + 1 >= args.size())
                return false;
            out = args[++i];
            return true;
        };
        auto number = [&] (int& out)
        {
            juce::String text;
            return value (text) && parseNumber (text, out);
        };
        juce::String text;
        int n = 0;
        bool ok = true;
        // Status 0 makes main exit normally without opening any ports.
        if (arg == "--help" || arg == "-h")
        {
            std::cout << usage;
            return 0;
        }
        else if (arg == "--name")
            ok = value (settings.name) && settings.name.isNotEmpty();
        else if (arg == "--api")
            ok = value (settings.api) && (settings.api == "jack" || settings.api == "alsa");
        else if (arg == "--channel")
        {
            // Channels are stored zero-based, so "--channel 1" becomes 0 and "--channel 16"
            // becomes 15.
            ok = number (n) && n >= 1 && n <= 16;
            settings.options.channel = n - 1;
        }
        else if (arg == "--library" || arg == "--save" || arg == "--log")
        {
            // Relative paths are resolved against the working directory at parse time.
            ok = value (text) && text.isNotEmpty();
            const auto file = juce::File::getCurrentWorkingDirectory().getChildFile (text);
            (arg == "--library" ? settings.library : arg == "--save" ? settings.save : settings.log) = file;
        }
        else if (arg == "--write-protect")
            settings.options.writeProtect = true;
        else if (arg == "--refuse-requests")
            settings.options.refuseRequests = true;
        else if (arg == "--silent")
            settings.options.silent = true;
        else if (arg == "--truncate-dumps")
            settings.options.truncateDumps = true;
        else if (arg == "--identity-family")
        {
            // Accepts any value up to 0x7F7F, so "--identity-family 0x7F7F" and "--identity-family
            // 32639" are equivalent.
            ok = number (n) && n >= 0 && n <= 0x7F7F;
            settings.options.familyId = n;
        }
        else if (arg == "--ignore-message")
        {
            ok = number (n) && n >= 1;
            settings.options.ignoreMessage = n;
        }
        else if (arg == "--alter-writes")
        {
            ok = value (text);
            // Each comma-separated item must lie from 1 to 300 and is stored zero-based, so "3,10"
            // stores {2, 9}. Once an item fails, ok stays false and the option is rejected.
            for (const auto& item : juce::StringArray::fromTokens (text, ",", {}))
            {
                ok = ok && parseNumber (item, n) && n >= 1 && n <= 300;
                settings.options.alterWrites.insert (n - 1);
            }
        }
        else if (arg == "--stop-after")
        {
            ok = number (n) && n >= 1;
            settings.options.stopAfter = n;
        }
        else if (arg == "--damage-answers")
        {
            // Only digits and dots are allowed, so signs and exponents are refused before parsing.
            // For example "12.5" gives 12.5. The range check follows the parse.
            ok = value (text) && text.trim().containsOnly ("0123456789.") && text.trim().isNotEmpty();
            settings.options.damagePercent = text.getDoubleValue();
            ok = ok && settings.options.damagePercent >= 0.0 && settings.options.damagePercent <= 100.0;
        }
        else if (arg == "--damage-seed")
        {
            ok = number (n);
            settings.options.damageSeed = (unsigned int) n;
        }
        else if (arg == "--delay-ms")
        {
            // parseNumber never yields a negative value, so the delay ends up between 0 and 60000
            // ms.
            ok = number (n) && n <= 60000;
            settings.delayMs = n;
        }
        else if (arg == "--pace-input")
        {
            settings.paceInput = true;
        }
        else if (arg == "--baud")
        {
            ok = number (n) && n >= 10;
            settings.baud = n;
        }
        else
        {
            std::cerr << "tarnombi-emulator: unknown option " << arg << " (try --help)\n";
            // Status 2 is used both for unknown options and for bad values.
            return 2;
        }
        if (!ok)
        {
            std::cerr << "tarnombi-emulator: missing or bad value for " << arg << " (try --help)\n";
            return 2;
        }
    }
    return -1;
}

// Each byte becomes an uppercase pair separated by a space, so {0xF0, 0x7E} gives "F0 7E".
juce::String toHex (const unsigned char* bytes, int count)
{
    return juce::String::toHexString (bytes, count, 1).toUpperCase();
}

// Receives on the emulator's input, answers on its output. Answers are made on a thread of
// its own: the MIDI thread only queues what arrives.
class EmulatedInstrument : private midi::MidiPacketSink
{
public:
    // worker is the last declared member, so it starts only after the queue, mutexes and emulator
    // are constructed. settings is held by reference and must outlive this object.
    EmulatedInstrument (const Settings& s, std::unique_ptr<juce::FileOutputStream> logStream)
        : settings (s), emulator (s.options), log (std::move (logStream)), worker ([this] { answerLoop(); })
    {
    }

    // Stopping the thread in the destructor keeps the join ahead of member destruction.
    ~EmulatedInstrument() override { stop(); }

    // Ends the answering thread; messages still queued are dropped.
    void stop()
    {
        {
            std::lock_guard<std::mutex> guard (queueMutex);
            // The flag is set under the lock so the worker's wait predicate cannot miss it.
            stopping = true;
        }
        queueChanged.notify_all();
        // The joinable check makes a second call harmless, such as the destructor running after
        // main's explicit stop.
        if (worker.joinable())
            worker.join();
    }

    x38200_midi::InstrumentEmulator& getEmulator() { return emulator; }
    // When output is null, answers are still logged but not sent.
    void setOutput (midi::MidiOutputConnection* out) { output = out; }

    // Packet callback of the input port (MIDI thread).
    void receive (const std::uint8_t* bytes, int count) { midi::analyzeMidiPacket (buffer, bytes, count, *this); }

private:
    // Short messages are only logged, never answered.
    void shortMessageReceived (const unsigned char* bytes, int count) override { writeLog ("in", bytes, count); }

    // Runs on the MIDI thread. It only queues the message with its arrival time, which input
    // pacing uses later.
    void longMessageReceived (const std::vector<unsigned char>& message, int, const unsigned char*) override
    {
        {
            std::lock_guard<std::mutex> guard (queueMutex);
            received.push_back ({ message, std::chrono::steady_clock::now() });
        }
        queueChanged.notify_all();
    }

    void longMessageReceiving (int, const unsigned char*) override {}
    void setReceiving (bool) override {}

    // Called from both the MIDI thread and the worker, hence logMutex. Each line is flushed so the
    // log is complete up to the moment the process stops.
    void writeLog (const char* direction, const unsigned char* bytes, int count)
    {
        std::lock_guard<std::mutex> guard (logMutex);
        if (log == nullptr)
            return;
        *log << direction << ' ' << toHex (bytes, count) << '\n';
        log->flush();
    }

    void answerLoop()
    {
        for (;;)
        {
            Arrival arrival;
            {
                std::unique_lock<std::mutex> lock (queueMutex);
                // Stop takes precedence over pending messages, so anything still queued is
                // dropped.
                queueChanged.wait (lock, [this] { return stopping || !received.empty(); });
                if (stopping)
                    return;
                arrival = std::move (received.front());
                received.pop_front();
            }
            const auto& message = arrival.message;
            // Example at 31250 baud: a 100-byte message takes 32 ms. If it arrives while the
            // previous message is still crossing the line, its 32 ms count from when that line
            // frees.
            if (settings.paceInput && settings.baud > 0)
            {
                // The message has crossed the line once its last byte has; the next one
                // follows the one before it on the line.
                inputLineFreeAt = std::max (arrival.time, inputLineFreeAt) + wireTime ((int) message.size());
                std::this_thread::sleep_until (inputLineFreeAt);
            }
            writeLog ("in", message.data(), (int) message.size());
            // Answers are sent in order, one after another.
            for (auto& answer : emulator.handleMessage (message.data(), (int) message.size()))
                send (answer);
        }
    }

    // A DIN line carries ten bits per byte.
    std::chrono::microseconds wireTime (int count) const
    {
        // The 64-bit product avoids int overflow for messages longer than about 214 bytes. For
        // example, 300 bytes at 31250 baud gives 96000 µs.
        return std::chrono::microseconds ((juce::int64) count * 10 * 1000000 / settings.baud);
    }

    void send (const juce::MemoryBlock& answer)
    {
        using clock = std::chrono::steady_clock;
        // The fixed delay comes before the line pacing, so the two add up.
        if (settings.delayMs > 0)
            std::this_thread::sleep_for (std::chrono::milliseconds (settings.delayMs));
        const auto* bytes = static_cast<const std::uint8_t*> (answer.getData());
        const int count = (int) answer.getSize();
        if (settings.baud > 0)
        {
            // The next message waits for the line.
            const auto now = clock::now();
            if (lineFreeAt > now)
                std::this_thread::sleep_until (lineFreeAt);
            // With pacing, an answer waits for the previous one to finish, then sleeps its own
            // wire time before sendShort. At 31250 baud, two 50-byte answers are sent 16 ms and 32
            // ms after the first starts.
            const auto start = std::max (now, lineFreeAt);
            lineFreeAt = start + wireTime (count);
            std::this_thread::sleep_until (lineFreeAt);
        }
        if (output != nullptr)
            output->sendShort (bytes, count);
        writeLog ("out", bytes, count);
    }

    const Settings& settings;
    x38200_midi::InstrumentEmulator emulator;
    midi::MidiOutputConnection* output = nullptr;
    // Passed to analyzeMidiPacket for every input packet, so it is only used on the MIDI thread.
    CSysExBuffer buffer;
    std::mutex logMutex;
    std::unique_ptr<juce::FileOutputStream> log;
    std::mutex queueMutex;
    std::condition_variable queueChanged;
    struct Arrival
    {
        std::vector<unsigned char> message;
        std::chrono::steady_clock::time_point time;
    };
    std::deque<Arrival> received;
    bool stopping = false;
    // The two line clocks are used only by the worker thread and need no lock.
    std::chrono::steady_clock::time_point lineFreeAt {};
    std::chrono::steady_clock::time_point inputLineFreeAt {};
    std::thread worker;
};
} // namespace

int main (int argc, char** argv)
{
    // Crash reporting is installed before anything else runs.
    tarnombi::installCrashReport ("tarnombi-emulator");
    juce::StringArray args;
    for (int i = 1; i < argc; ++i)
        args.add (juce::CharPointer_UTF8 (argv[i]));

    Settings settings;
    // A status of 0 or more means --help or a bad option, and the program exits at once.
    if (const int status = parseArguments (args, settings); status >= 0)
        return status;

    // SIGINT and SIGTERM are taken by sigwait below; every thread started from here on has them
    // blocked. A parent may have left them ignored, which would discard them before sigwait.
    std::signal (SIGINT, SIG_DFL);
    std::signal (SIGTERM, SIG_DFL);
    sigset_t stopSignals;
    sigemptyset (&stopSignals);
    sigaddset (&stopSignals, SIGINT);
    sigaddset (&stopSignals, SIGTERM);
    // The mask is set while only this thread exists, so threads created later inherit it.
    pthread_sigmask (SIG_BLOCK, &stopSignals, nullptr);

    // The factory preset is used unless --library is given. A library that fails to load ends the
    // program with status 1.
    auto library = tarnombi::emulator::getDefaultLibrary();
    if (settings.library != juce::File())
    {
        juce::String error;
        if (!tarnombi::emulator::loadLibrary (settings.library, library, error))
        {
            std::cerr << "tarnombi-emulator: " << error << '\n';
            return 1;
        }
    }

    std::unique_ptr<juce::FileOutputStream> logStream;
    if (settings.log != juce::File())
    {
        logStream = std::make_unique<juce::FileOutputStream> (settings.log);
        if (!logStream->openedOk())
        {
            std::cerr << "tarnombi-emulator: cannot write the log " << settings.log.getFullPathName() << '\n';
            return 1;
        }
        // The stream opens at the end of an existing file, so it is rewound and truncated to start
        // an empty log.
        logStream->setPosition (0);
        logStream->truncate();
    }

    auto backend = midi::createSystemMidiBackend (settings.api, settings.name);
    // The backend reports the name "none" when neither ALSA nor JACK is available.
    if (backend->getApiName() == "none")
    {
        std::cerr << "tarnombi-emulator: no MIDI service (no ALSA sequencer and no JACK server)\n";
        return 1;
    }

    // The instrument exists before the input port, so the port callback always has a target, and
    // its worker is already running.
    auto instrument = std::make_unique<EmulatedInstrument> (settings, std::move (logStream));
    instrument->getEmulator().setLibrary (library);

    const juce::String portName = "MIDI";
    const auto inClient = settings.name + " In";
    const auto outClient = settings.name + " Out";
    auto output = backend->createVirtualSource (outClient, portName);
    auto* instrumentPointer = instrument.get();
    // The callback keeps a raw pointer; shutdown resets the input before destroying the
    // instrument.
    auto input = backend->createVirtualDestination (inClient, portName,
                                                    [instrumentPointer] (const std::uint8_t* bytes, int count)
                                                    { instrumentPointer->receive (bytes, count); });
    if (output == nullptr || input == nullptr)
    {
        std::cerr << "tarnombi-emulator: cannot open MIDI ports on " << backend->getApiName() << '\n';
        return 1;
    }
    // Answers produced before this line are logged but not sent.
    instrument->setOutput (output.get());

    // std::endl flushes "ready" so a parent reading standard output sees it at once.
    std::cout << "tarnombi-emulator on " << backend->getApiName() << '\n'
              << "input: " << midi::MidiEndpointName { inClient, portName }.getDisplayName() << '\n'
              << "output: " << midi::MidiEndpointName { outClient, portName }.getDisplayName() << '\n'
              << "ready" << std::endl;

    int signalNumber = 0;
    // Blocks until SIGINT or SIGTERM arrives.
    sigwait (&stopSignals, &signalNumber);

    // Shutdown order matters. Closing the input stops callbacks into the instrument, stopping the
    // worker ends all sends, and the output is detached before its port closes. The library is
    // copied before the instrument is destroyed.
    input.reset();
    instrument->stop();
    instrument->setOutput (nullptr);
    output.reset();
    const auto held = instrument->getEmulator().getLibrary();
    instrument.reset();

    if (settings.save != juce::File())
    {
        juce::String error;
        // A failed save exits with status 1 after the ports are closed.
        if (!tarnombi::emulator::saveLibrary (settings.save, held, error))
        {
            std::cerr << "tarnombi-emulator: " << error << '\n';
            return 1;
        }
    }
    return 0;
}

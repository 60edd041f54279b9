/*
 * Connects the process-wide MIDI device manager to an instrument emulator over the loopback back
 * end, runs communication processes without a window and builds libraries whose programs all
 * differ. Messages sent to destination 0 go to a spy, then to the emulator; its replies come back
 * at once on the sending thread or are queued for a worker thread that delivers each after the
 * delay. One mutex guards the emulator, the spy, the delay and the queue, and the condition
 * variable wakes both the worker and drain. reset drains before replacing the emulator, so no
 * answer of an old instrument arrives after it.
 */
#include "support/TransferTestSupport.h"

#include "midi/MidiDeviceManager.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

namespace tarnombi::test
{
LoopbackInstrument& LoopbackInstrument::get()
{
    // Made once on first use and never deleted.
    static LoopbackInstrument* rig = new LoopbackInstrument(); // lives to the end of the process
    return *rig;
}

LoopbackInstrument::LoopbackInstrument()
{
    backend->addSource ("TarnOMBI", "MIDI");
    backend->addDestination ("TarnOMBI", "MIDI");
    midi::setMidiBackend (backend);
    auto& manager = midi::MidiDeviceManager::instance();
    manager.setDeviceFamilyId (x38200_midi::TarnOMBIFamilyID);
    manager.setAutoDeviceScan (false);
    // Automatic scanning is off, so the ports are chosen by name here.
    manager.setManualMidiInputPort ("TarnOMBI - MIDI");
    manager.setManualMidiOutputPort ("TarnOMBI - MIDI");
    // Runs before the worker and the handler exist; with an empty queue its drain returns at once.
    reset();
    worker = std::thread ([this] { answerLoop(); });
    backend->setDestinationHandler (
        [this] (int destination, const Bytes& bytes)
        {
            if (destination != 0)
                return;
            // Copied under the lock and called outside it, so a spy may call setSpy without
            // locking the mutex twice.
            std::function<void (const Bytes&)> spyCopy;
            {
                std::lock_guard<std::mutex> guard (mutex);
                spyCopy = spy;
            }
            if (spyCopy)
                spyCopy (bytes);
            std::vector<juce::MemoryBlock> replies;
            int delay = 0;
            {
                std::lock_guard<std::mutex> guard (mutex);
                // The emulator is used under the lock so that reset cannot replace it during a
                // message.
                replies = emulator->handleMessage (bytes.data(), (int) bytes.size());
                delay = delayMs;
            }
            // With no delay, replies are delivered on the sending thread before the send returns.
            if (delay == 0)
            {
                for (auto& reply : replies)
                    backend->deliver (0, toBytes (reply));
                return;
            }
            {
                std::lock_guard<std::mutex> guard (mutex);
                for (auto& reply : replies)
                    answers.push_back (toBytes (reply));
            }
            changed.notify_all();
        });
}

LoopbackInstrument::~LoopbackInstrument()
{
    {
        std::lock_guard<std::mutex> guard (mutex);
        stopping = true;
    }
    changed.notify_all();
    worker.join();
}

void LoopbackInstrument::reset (const x38200_midi::InstrumentEmulator::Options& options, int answerDelayMs)
{
    drain();
    std::lock_guard<std::mutex> guard (mutex);
    emulator = std::make_unique<x38200_midi::InstrumentEmulator> (options);
    delayMs = answerDelayMs;
    spy = nullptr;
    answers.clear();
    backend->clearSent();
}

void LoopbackInstrument::setSpy (std::function<void (const Bytes&)> newSpy)
{
    std::lock_guard<std::mutex> guard (mutex);
    spy = std::move (newSpy);
}

void LoopbackInstrument::drain()
{
    std::unique_lock<std::mutex> lock (mutex);
    // Waits for the answer in flight too: busy stays set while the worker sleeps and delivers,
    // after it has left the queue.
    changed.wait (lock, [this] { return answers.empty() && !busy; });
}

void LoopbackInstrument::answerLoop()
{
    std::unique_lock<std::mutex> lock (mutex);
    for (;;)
    {
        // Stopping wins over queued answers, which are then never delivered.
        changed.wait (lock, [this] { return stopping || !answers.empty(); });
        if (stopping)
            return;
        auto answer = std::move (answers.front());
        answers.pop_front();
        busy = true;
        const int delay = delayMs;
        // The lock is released for the sleep and the delivery, so sends can queue more answers
        // meanwhile; each answer waits its own delay, one after another.
        lock.unlock();
        std::this_thread::sleep_for (std::chrono::milliseconds (delay));
        backend->deliver (0, answer);
        lock.lock();
        busy = false;
        changed.notify_all();
    }
}

int runProcessWithoutWindow (midi::MidiCommunicationProcess& process,
                             std::function<void (midi::MidiCommunicationThread&)> whileRunning)
{
    auto& manager = midi::MidiDeviceManager::instance();
    // A connection that fails gives -1 without starting the thread.
    if (!manager.connect())
        return -1;
    process.setConnection (&manager.getMidi());
    midi::MidiCommunicationThread thread (process);
    thread.startThread();
    if (whileRunning)
        whileRunning (thread);
    // The transfer gets up to 60 s; stopThread then waits with no time limit.
    EXPECT_TRUE (runMessageLoopUntil ([&] { return thread.hasFinished(); }, 60000)) << "the transfer ends";
    thread.stopThread (-1);
    manager.disconnect();
    // Gives messages posted during the transfer a short turn on the loop after the ports close.
    runMessageLoopFor (10);
    // -2 marks a thread that had not finished.
    return thread.hasFinished() ? thread.getResult() : -2;
}

x38200_data::LibraryData makeDistinctLibrary (int seed)
{
    x38200_data::LibraryData library;
    for (int n = 0; n < x38200_data::LibraryData::NumPrograms; ++n)
    {
        auto& program = library.getProgramData (n);
        // For program 0 with seed 0 the name is "PROG 0010   ", twelve characters, which fill
        // bytes 0 to 11.
        const auto name =
            juce::String ("PROG ") + juce::String (n + 1).paddedLeft ('0', 3) + juce::String (seed % 10) + "   ";
        for (int i = 0; i < 12; ++i)
            program.rawData.bytes[i] = (std::uint8_t) name[i];
        for (int i = 12; i < 320; ++i)
            program.rawData.bytes[i] = (std::uint8_t) ((i * 7 + n * 13 + seed * 31) & 0xFF);
        program.updateMD5();
    }
    for (int bank = 0; bank < x38200_data::FavoriteData::NumBanks; ++bank)
        for (int slot = 0; slot < x38200_data::FavoriteData::NumSlots; ++slot)
            library.favoriteData.setFavoriteData (bank, slot, (299 - bank * 8 - slot - seed + 300) % 300);
    return library;
}
} // namespace tarnombi::test

// The modal progress dialog of the transfers, driven under an X server (Xvfb) against an
// emulated instrument on the loopback back end. Skipped without a display.

#include "support/TransferTestSupport.h"

#include "support/DialogTestSupport.h"

#include "application/ApplicationMenuCommands.h"
#include "application/LanguageAndFontSetup.h"
#include "application/TransferDialogRunner.h"
#include "data/ApplicationUndoManager.h"
#include "data/DataCenter.h"
#include "data/InstrumentContent.h"
#include "data/SelectedProgramStatus.h"
#include "midi/MidiCommunicationManager.h"
#include "midi/MidiCommunicationProcesses.h"
#include "midi/MidiCommunicationTask.h"
#include "midi/MidiDeviceManager.h"
#include "support/TestSupport.h"
#include "ui/dialogs/AlertDialog.h"
#include "ui/dialogs/MidiCommunicationDialog.h"
#include "ui/dialogs/ModalDialogState.h"
#include "ui/widgets/FontLibrary.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <thread>

#include <cstring>

using namespace tarnombi::test;
using namespace x38200_midi;

namespace
{
// Returns the window that holds the modal state only when it is a DialogWithNoCloseButton; with no
// modal component, or with a modal component of another kind, the driver reads null and treats the
// tick as "no progress window".
midi::DialogWithNoCloseButton* findProgressWindow()
{
    return dynamic_cast<midi::DialogWithNoCloseButton*> (juce::Component::getCurrentlyModalComponent());
}

// Looks only at the direct children of parent and returns the first whose component name matches,
// cast to T. The result is null when no child has the name or when the first match is of another
// type. The DialogView accessors dereference it without a check, so they rely on the dialog using
// these names.
template <class T> T* findChild (juce::Component& parent, const juce::String& name)
{
    for (auto* child : parent.getChildren())
        if (child->getName() == name)
            return dynamic_cast<T*> (child);
    return nullptr;
}

// What the dialog shows at one moment.
struct DialogView
{
    // Keeps the window and the dialog taken from its content. dialog is null when the content is
    // not a MidiCommunicationDialog, and every accessor below dereferences it.
    explicit DialogView (midi::DialogWithNoCloseButton& w)
        : window (w), dialog (dynamic_cast<midi::MidiCommunicationDialog*> (w.getContentComponent()))
    {
    }

    juce::String status() const { return findChild<juce::Label> (*dialog, "StatusMessage")->getText(); }
    juce::TextEditor& detail() const { return *findChild<juce::TextEditor> (*dialog, "DetailMessage"); }
    juce::TextButton& closeButton() const { return *findChild<juce::TextButton> (*dialog, "Button"); }
    juce::TextButton& cancelButton() const { return *findChild<juce::TextButton> (*dialog, "CancelButton"); }
    // The transfer counts as ended only when the close button is both visible and captioned "OK".
    // Tests wait for this before they read the final status and layout.
    bool finished() const { return closeButton().isVisible() && closeButton().getButtonText() == "OK"; }

    midi::DialogWithNoCloseButton& window;
    midi::MidiCommunicationDialog* dialog;
};

// Runs step with the dialog, every 20 ms from inside its modal loop, until step returns true.
// A dialog still open after the time-out is closed with -1.
class ProgressDialogDriver : private juce::Timer
{
public:
    // The deadline is the millisecond counter at construction plus timeoutMs; for example, a
    // counter of 5000 with the default 20000 gives 25000. The timer starts here, so the driver
    // must exist before open() enters the modal loop that delivers its callbacks.
    explicit ProgressDialogDriver (std::function<bool (DialogView&)> stepToRun, int timeoutMs = 20000)
        : step (std::move (stepToRun)), deadline (juce::Time::getMillisecondCounter() + (juce::uint32) timeoutMs)
    {
        startTimer (20);
    }

    // Stopping the timer here keeps a pending tick from calling step after the test's captured
    // locals have gone.
    ~ProgressDialogDriver() override { stopTimer(); }

    bool timedOut() const noexcept { return hasTimedOut; }
    int getSteps() const noexcept { return steps; }

private:
    // A tick that finds a showing progress window runs step and returns without looking at the
    // deadline. Only ticks that find no showing window can reach the time-out branch.
    void timerCallback() override
    {
        if (auto* window = findProgressWindow(); window != nullptr && window->isShowing())
        {
            // Counts the ticks on which step ran; a test that sees zero here never saw the dialog
            // while it was open.
            ++steps;
            DialogView view (*window);
            if (step (view))
            {
                // The timer stops first, so step is not called again while the window closes after
                // a click.
                stopTimer();
                // A screenshot is saved only if the test already has a failure when step reports
                // it is done; it is named after the running test.
                if (::testing::Test::HasFailure())
                    saveScreenshot (*window, ::testing::UnitTest::GetInstance()->current_test_info()->name());
            }
            return;
        }
        // Reached only on ticks without a showing progress window, for example before the window
        // appears or after it has gone.
        if (juce::Time::getMillisecondCounter() > deadline)
        {
            stopTimer();
            hasTimedOut = true;
            // A DialogWithNoCloseButton may still be modal without showing; exiting it with -1
            // makes open() return -1.
            if (auto* window = findProgressWindow())
                window->exitModalState (-1);
        }
    }

    std::function<bool (DialogView&)> step;
    juce::uint32 deadline;
    // Set only on the time-out path; every test expects it to stay false.
    bool hasTimedOut = false;
    int steps = 0;
};

struct ProgressDialog : public ::testing::Test
{
    // The order matters: without a display the test is skipped before anything touches the UI.
    // Fonts are loaded only when the dialog's status font is missing, so a later test in the same
    // process reuses them. The transfer dialog is installed so that the menu commands' transfers
    // open it.
    void SetUp() override
    {
        if (!hasDisplay())
            GTEST_SKIP() << "no X display (run under Xvfb)";
        if (!ui::FontLibrary::instance().contains ("MidiCommunicationDialogStatus"))
            x38200_application::initializeFontLibrary();
        // The menu commands' transfers show this dialog.
        x38200_application::installTransferDialog();
        // rig refers to the single object that LoopbackInstrument::get() returns and every test
        // shares, so each test starts by resetting it.
        rig.reset();
    }

    // Puts the shared device manager back to scanning off and manual ports named for the loopback
    // instrument. PortsThatCannotBeOpenedShowWhy changes both settings, and it calls this between
    // its cases as well.
    void TearDown() override
    {
        auto& manager = midi::MidiDeviceManager::instance();
        manager.setAutoDeviceScan (false);
        manager.setManualMidiInputPort ("TarnOMBI - MIDI");
        manager.setManualMidiOutputPort ("TarnOMBI - MIDI");
    }

    // Runs the modal window titled with the process name and returns only when the window closes.
    // It returns 0 for a success, the process's error code for a failure, or -1 when the driver
    // times out. With keepOpenOnSuccess false, a success closes the window by itself.
    static int open (midi::MidiCommunicationProcess& process, bool keepOpenOnSuccess = false)
    {
        return midi::MidiCommunicationDialog::openModalWindow (process.getProcessName(), process, keepOpenOnSuccess,
                                                               nullptr);
    }

    LoopbackInstrument& rig = LoopbackInstrument::get();
};
} // namespace

TEST_F (ProgressDialog, ASuccessClosesTheDialogByItself)
{
    rig.reset ({}, 200);
    const x38200_data::ProgramData program;
    TransmitCurrentProgramProcess process (program);
    // sawNoCancel starts true and is ANDed on every step, so one step with a visible cancel button
    // makes it false. sawModalFlag keeps only the value seen on the last step.
    bool sawNoCancel = true;
    bool sawModalFlag = false;
    ProgressDialogDriver driver (
        [&] (DialogView& view)
        {
            sawNoCancel = sawNoCancel && !view.cancelButton().isVisible();
            sawModalFlag = ui::ModalDialogState::instance().isShowing();
            // The step never finishes the drive: a success closes the window by itself, and open()
            // returns when it does.
            return false;
        });
    EXPECT_EQ (open (process), 0);
    EXPECT_FALSE (driver.timedOut());
    EXPECT_GT (driver.getSteps(), 0) << "the dialog was seen while the transfer ran";
    EXPECT_TRUE (sawNoCancel);
    EXPECT_TRUE (sawModalFlag);
    // Once the window has closed, the modal flag is cleared, the ports are closed again, and
    // exactly two messages have reached the instrument.
    EXPECT_FALSE (ui::ModalDialogState::instance().isShowing());
    EXPECT_FALSE (midi::MidiDeviceManager::instance().isConnected()) << "the ports are closed again";
    EXPECT_EQ (rig.getSent().size(), 2u);
}

// The bar shows a percentage all along and a success ends at 100 %, seen before the window closes
// by itself: a receive of programs reports its last step before it ends, a receive of the current
// program reports no step at all.
TEST_F (ProgressDialog, TheBarShowsAPercentageAndASuccessEndsAtHundred)
{
    // Saves LANG so that the interface language can be restored after the loop; when LANG is
    // unset, English is restored.
    const auto* savedLang = std::getenv ("LANG");
    const std::string restoreLang = savedLang != nullptr ? savedLang : "en_US.UTF-8";
    // The whole check runs once in English and once in Japanese, and the interface is restarted
    // for each language.
    for (const juce::String tag : { "en", "ja" })
    {
        SCOPED_TRACE (tag);
        startInterface (tag == "ja" ? "ja_JP.UTF-8" : "en_US.UTF-8");
        rig.reset ({}, 30);
        rig.instrument().setLibrary (makeDistinctLibrary (4));

        x38200_data::LibraryData received;
        // Programs 0 to 7 are received into an empty library, then the current program is
        // received. Each process opens its own dialog in turn and gets its own list of texts.
        ReceiveSelectedProgramProcess programs ({ 0, 1, 2, 3, 4, 5, 6, 7 }, received);
        x38200_data::ProgramData current;
        ReceiveCurrentProgramProcess currentProgram (current);
        for (auto* process : { static_cast<midi::MidiCommunicationProcess*> (&programs),
                               static_cast<midi::MidiCommunicationProcess*> (&currentProgram) })
        {
            juce::StringArray shown;
            bool midwayShot = false;
            ProgressDialogDriver driver (
                [&] (DialogView& view)
                {
                    auto* bar = findChild<juce::Slider> (*view.dialog, "ProgressBar");
                    const auto text = bar->getTextFromValue (bar->getValue());
                    // Records a text only when it differs from the last one, so shown holds the
                    // distinct readings in order. For example, readings 0%, 0%, 50%, 100% give 0%,
                    // 50%, 100%.
                    if (shown.isEmpty() || shown[shown.size() - 1] != text)
                        shown.add (text);
                    // At most one midway screenshot per process, taken at the first reading from
                    // 40 up to, but not including, 100.
                    if (!midwayShot && bar->getValue() >= 40.0 && bar->getValue() < 100.0)
                    {
                        midwayShot = true;
                        saveScreenshot (view.window, "ProgressDialogMidway-" + tag);
                    }
                    // The success screenshot is taken only for the receive of programs, on each
                    // tick that shows 100% before the window closes.
                    if (text == "100%" && process == &programs)
                        saveScreenshot (view.window, "ProgressDialogSucceeded-" + tag);
                    return false;
                });
            EXPECT_EQ (open (*process), 0);
            EXPECT_FALSE (driver.timedOut());
            ASSERT_FALSE (shown.isEmpty());
            for (const auto& text : shown)
                EXPECT_TRUE (text.endsWith ("%")) << text;
            // The last distinct text must be "100%", so the window showed the full bar for at
            // least one 20 ms tick before it closed itself.
            EXPECT_EQ (shown[shown.size() - 1], "100%") << shown.joinIntoString (" ");
        }
    }
    // Restores the language that was set before the loop, or English if LANG was unset.
    startInterface (restoreLang.c_str());
}

TEST_F (ProgressDialog, AFailureStaysOpenWithStatusDetailAndOK)
{
    InstrumentEmulator::Options protect;
    protect.writeProtect = true;
    // A write-protected instrument turns the write of the library into a failure, and the window
    // stays open with OK.
    rig.reset (protect);
    const auto library = makeDistinctLibrary();
    WriteLibraryProcess process (library);
    ProgressDialogDriver driver (
        [&] (DialogView& view)
        {
            // Waits for the end of the transfer, then fixes the failure layout: 460 by 193, with
            // the detail box between the status and the OK button.
            if (!view.finished())
                return false;
            EXPECT_EQ (view.window.getName(), "Write Library Data");
            EXPECT_EQ (view.status(), "Error occurred while writing data.");
            EXPECT_TRUE (view.detail().isVisible());
            EXPECT_EQ (view.detail().getText(), "Please make sure the Write Protect setting of the TarnOMBI is OFF.");
            EXPECT_EQ (view.dialog->getHeight(), 193);
            EXPECT_EQ (view.dialog->getWidth(), 460);
            EXPECT_EQ (view.detail().getBounds(), juce::Rectangle<int> (20, 52, 420, 45));
            EXPECT_EQ (view.closeButton().getBounds(), juce::Rectangle<int> (352, 154, 88, 24));
            EXPECT_TRUE (view.closeButton().isEnabled());
            EXPECT_FALSE (view.cancelButton().isVisible());
            saveScreenshot (view.window, "ProgressDialogFailure");
            // Clicking OK closes the window, and returning true stops the driver.
            clickAt (view.closeButton(), view.closeButton().getLocalBounds().getCentre());
            return true;
        });
    // The window's result is the process's own error code, not 0 and not the driver's -1.
    EXPECT_EQ (open (process), x38200_midi::MidiCommunicationErrorReceiveNakOnWrite) << "the caller gets the real code";
    EXPECT_FALSE (driver.timedOut());
}

TEST_F (ProgressDialog, CancelEndsTheTransferWithCanceledAndOK)
{
    rig.reset ({}, 20);
    x38200_data::LibraryData library;
    ReceiveLibraryProcess process (library);
    bool clicked = false;
    ProgressDialogDriver driver (
        [&] (DialogView& view)
        {
            if (!clicked)
            {
                // The click waits until the cancel button shows and the status text is set, so it
                // lands during the transfer and not before it starts.
                if (!view.cancelButton().isVisible() || view.status().isEmpty())
                    return false;
                EXPECT_EQ (view.status(), "Receiving all data from the TarnOMBI...");
                EXPECT_EQ (view.dialog->getHeight(), 150);
                EXPECT_EQ (view.cancelButton().getButtonText(), "Cancel");
                EXPECT_EQ (view.cancelButton().getBounds(), juce::Rectangle<int> (352, 104, 88, 24));
                clickAt (view.cancelButton(), view.cancelButton().getLocalBounds().getCentre());
                clicked = true;
                return false;
            }
            // After the click, the step waits for the end; Canceled keeps the short height of 150
            // and shows no detail.
            if (!view.finished())
                return false;
            EXPECT_EQ (view.status(), "Canceled.");
            EXPECT_FALSE (view.detail().isVisible());
            EXPECT_EQ (view.dialog->getHeight(), 150);
            clickAt (view.closeButton(), view.closeButton().getLocalBounds().getCentre());
            return true;
        });
    EXPECT_EQ (open (process), x38200_midi::MidiCommunicationCanceled);
    EXPECT_FALSE (driver.timedOut());
    // After draining, fewer than 300 messages shows that the receive stopped before it requested
    // every program.
    rig.drain();
    EXPECT_LT (rig.getSent().size(), 300u) << "the transfer stopped early";
}

TEST_F (ProgressDialog, PortsThatCannotBeOpenedShowWhy)
{
    auto& manager = midi::MidiDeviceManager::instance();
    struct Case
    {
        bool autoScan;
        const char* text;
    };
    // Scanning has found nothing yet: the instrument is not connected. Named ports that do
    // not exist: the ports cannot be opened.
    for (const auto& c :
         { Case { true, "TarnOMBI is not connected." }, Case { false, "Failed to open the MIDI port." } })
    {
        SCOPED_TRACE (c.text);
        // A silent instrument answers no search either.
        InstrumentEmulator::Options silent;
        silent.silent = true;
        // The instrument is reset as silent on every case, so nothing can be found or answered.
        rig.reset (silent);
        manager.setAutoDeviceScan (c.autoScan);
        // Only the input port is given a name that does not exist; the output port keeps the name
        // set by TearDown.
        manager.setManualMidiInputPort ("Nothing - Here");
        const x38200_data::ProgramData program;
        TransmitCurrentProgramProcess process (program);
        ProgressDialogDriver driver (
            [&] (DialogView& view)
            {
                if (!view.finished())
                    return false;
                EXPECT_EQ (view.status(), c.text);
                EXPECT_FALSE (view.cancelButton().isVisible());
                EXPECT_EQ (view.dialog->getHeight(), 150);
                clickAt (view.closeButton(), view.closeButton().getLocalBounds().getCentre());
                return true;
            });
        // Both cases end with the same code; only the status text tells them apart.
        EXPECT_EQ (open (process), x38200_midi::MidiCommunicationErrorFailedToOpenDialog);
        EXPECT_FALSE (driver.timedOut());
        // The identity request is sent first by every transfer, so its absence shows that none
        // began.
        for (const auto& message : rig.getSent())
            EXPECT_NE (toHex (message), "F0 7E 7F 06 01 F7") << "no transfer started";
        // The scan started by the attempt ends before the next case.
        EXPECT_TRUE (runMessageLoopUntil ([&] { return manager.isScanFinished() || !c.autoScan; }, 5000))
            << "the scan ends";
        // Restores the manual ports and turns scanning off, so the next case and later tests start
        // from known settings.
        TearDown();
    }
}

TEST_F (ProgressDialog, BackgroundRequestsAreRefusedWhileAModalTransferRuns)
{
    rig.reset ({}, 5);
    auto& manager = MidiCommunicationManager::instance();
    const auto library = makeDistinctLibrary (8);
    x38200_data::LibraryData received;
    bool askedWhileRunning = false;
    ProgressDialogDriver driver (
        [&] (DialogView&)
        {
            if (!askedWhileRunning)
            {
                EXPECT_TRUE (manager.isProcessing());
                // While the modal receive runs, the background request is refused at once: the
                // transmitter is not processing right after the call.
                manager.requestTransmitCurrentProgram (library.getProgramData (3));
                EXPECT_FALSE (manager.getTransmitter().isProcessing());
                askedWhileRunning = true;
            }
            return false;
        });
    // This call opens the progress dialog itself, and the driver's step runs inside its modal
    // loop; 0 means the receive succeeded.
    EXPECT_EQ (manager.executeReceiveSelectedProgramData ({ 0, 1, 2, 3, 4, 5, 6, 7 }, received), 0);
    EXPECT_TRUE (askedWhileRunning);
    EXPECT_FALSE (manager.isProcessing());
    rig.drain();
    for (const auto& message : rig.getSent())
        EXPECT_NE (message.size(), 374u) << "no current program was sent";

    // Once the dialog is gone, a request is sent again.
    manager.requestTransmitCurrentProgram (library.getProgramData (3));
    // With the dialog gone, the queued request runs; the test waits until the manager is idle and
    // then compares all 320 program bytes in the edit buffer.
    ASSERT_TRUE (runMessageLoopUntil ([&] { return !manager.isProcessing(); }, 10000));
    rig.drain();
    EXPECT_EQ (0,
               std::memcmp (rig.instrument().getCurrentProgram().bytes, library.getProgramData (3).rawData.bytes, 320));
}

// The test runs twice, with an answering instrument and with a silent one, so that the thread is
// cut off both mid-exchange and while it waits for a reply.
TEST_F (ProgressDialog, DestroyingTheDialogDuringATransferJoinsItsThreadFirst)
{
    // A slow instrument: the thread is waiting for a reply when the dialog goes away.
    for (const bool silent : { false, true })
    {
        InstrumentEmulator::Options options;
        options.silent = silent;
        rig.reset (options, 300);
        auto library = std::make_unique<x38200_data::LibraryData>();
        auto process = std::make_unique<ReceiveLibraryProcess> (*library);
        // The dialog and window are built by hand rather than through openModalWindow, so no modal
        // loop runs and the test decides when each object is destroyed.
        auto dialog = std::make_unique<midi::MidiCommunicationDialog> (*process, false);
        auto window = std::make_unique<midi::DialogWithNoCloseButton> ("Transfer", juce::Colours::white, 0, true);
        window->setContentNonOwned (dialog.get(), true);
        window->setVisible (true); // starts the transfer
        // Waits until one message (silent) or three messages have reached the instrument, so the
        // transfer thread is mid-transfer when the teardown begins.
        const size_t wanted = silent ? 1 : 3;
        ASSERT_TRUE (runMessageLoopUntil ([&] { return rig.getSent().size() >= wanted; }, 20000)) << silent;

        // What the thread uses goes right after the dialog: it must have ended by then (the
        // sanitizer build reports any use after destruction).
        window->clearContentComponent();
        // The dialog goes first; its destructor has to end the thread before the process and
        // library, which that thread uses, are destroyed.
        dialog.reset();
        process.reset();
        library.reset();
        window.reset();

        auto& manager = midi::MidiDeviceManager::instance();
        EXPECT_FALSE (manager.isConnected()) << silent;
        // Another thread can take the line: the session has let go of it.
        bool free = false;
        // The exclusive use is taken from another thread, so a lock the destroyed session still
        // held would show up here as owns_lock() being false.
        std::thread other ([&] { free = manager.tryTakeExclusiveUse().owns_lock(); });
        other.join();
        EXPECT_TRUE (free) << silent;
        // Counting before and after a drain shows that no message was still on its way once the
        // dialog was gone.
        const auto sent = rig.getSent().size();
        rig.drain();
        EXPECT_EQ (rig.getSent().size(), sent) << "nothing is sent after the dialog is gone";
    }
}

namespace
{
auto& libraryNow()
{
    return x38200_data::DataCenter::instance().libraryData;
}
auto& undoHistory()
{
    return application::ApplicationUndoManager::instance();
}

// Compares every raw byte of the two programs, not their md5.
bool sameProgram (const x38200_data::ProgramData& a, const x38200_data::ProgramData& b)
{
    return std::memcmp (a.rawData.bytes, b.rawData.bytes, sizeof (a.rawData.bytes)) == 0;
}

// Receives through the menu command and answers the dialog's OK when it stays open.
void runReceiveCommand (bool libraryNotPrograms)
{
    // The driver allows 60 s, three times the default, for a whole library. It clicks OK only when
    // the window stays open at the end; a success that closes by itself leaves step returning
    // false until the window is gone.
    ProgressDialogDriver driver (
        [] (DialogView& view)
        {
            if (!view.finished())
                return false;
            clickAt (view.closeButton(), view.closeButton().getLocalBounds().getCentre());
            return true;
        },
        60000);
    // Each command opens the progress dialog itself; the driver answers it from within that modal
    // loop.
    x38200_menu::ApplicationMenuCommands commands;
    if (libraryNotPrograms)
        commands.executeReceiveLibrary();
    else
        commands.executeReceiveProgram();
    EXPECT_FALSE (driver.timedOut());
}
} // namespace

// The menu's receive commands: what arrives is one step of the undo history; a silent
// instrument changes neither the library nor its history.
TEST_F (ProgressDialog, ReceiveCommandsTakeWhatArrivesInOneUndoStep)
{
    const auto instrumentLibrary = makeDistinctLibrary (7);
    rig.instrument().setLibrary (instrumentLibrary);
    libraryNow().initialize();
    const auto before = libraryNow().getProgramData (0);
    // Cleared history means one undo below must empty it again, which proves the receive was a
    // single step.
    undoHistory().clearUndoHistory();

    runReceiveCommand (true);
    for (int n = 0; n < x38200_data::LibraryData::NumPrograms; ++n)
        ASSERT_TRUE (sameProgram (libraryNow().getProgramData (n), instrumentLibrary.getProgramData (n))) << n;
    EXPECT_EQ (undoHistory().getUndoDescription(), x38200_menu::ApplicationMenuCommands::ReceiveLibraryTransactionName);
    undoHistory().undo();
    EXPECT_TRUE (sameProgram (libraryNow().getProgramData (0), before));
    EXPECT_FALSE (undoHistory().canUndo());

    // Two selected programs: only those two arrive, in one step.
    rig.reset();
    const auto other = makeDistinctLibrary (9);
    rig.instrument().setLibrary (other);
    libraryNow().initialize();
    undoHistory().clearUndoHistory();
    // Programs 4 and 9 are selected, so the receive of programs asks for only those two.
    ui::SelectedProgramStatus::instance().setSelectedProgramNumbers ({ 4, 9 });
    runReceiveCommand (false);
    x38200_data::LibraryData initial;
    initial.initialize();
    // Every other program must still equal a freshly initialized library.
    for (int n = 0; n < x38200_data::LibraryData::NumPrograms; ++n)
        EXPECT_TRUE (
            sameProgram (libraryNow().getProgramData (n), (n == 4 || n == 9 ? other : initial).getProgramData (n)))
            << n;
    EXPECT_EQ (undoHistory().getUndoDescription(),
               x38200_menu::ApplicationMenuCommands::ReceiveProgramsTransactionName);
    undoHistory().undo();
    EXPECT_TRUE (sameProgram (libraryNow().getProgramData (4), initial.getProgramData (4)));
    EXPECT_TRUE (sameProgram (libraryNow().getProgramData (9), initial.getProgramData (9)));
    EXPECT_FALSE (undoHistory().canUndo());

    // A silent instrument: the dialog reports it; library and history stay as they were.
    InstrumentEmulator::Options silent;
    silent.silent = true;
    rig.reset (silent);
    libraryNow().initialize();
    undoHistory().clearUndoHistory();
    ui::SelectedProgramStatus::instance().setSelectedProgramNumbers ({ 4 });
    // Both commands run against the silent instrument; neither may change the library or add an
    // undo step.
    runReceiveCommand (true);
    runReceiveCommand (false);
    for (int n = 0; n < x38200_data::LibraryData::NumPrograms; ++n)
        ASSERT_TRUE (sameProgram (libraryNow().getProgramData (n), initial.getProgramData (n))) << n;
    EXPECT_FALSE (undoHistory().canUndo());
}

// Receive Library after a receive that stopped: the window offers to continue; Yes asks only
// for the programs that did not arrive and takes the whole library in one undo step, No
// receives everything.
TEST_F (ProgressDialog, AStoppedReceiveIsOfferedToContinue)
{
    auto& record = x38200_data::InstrumentContentModel::instance();
    // Clears any stopped receive left from earlier runs, so the first receive below starts without
    // the continue question.
    record.update ([] (x38200_data::InstrumentContent& content) { content.clearStoppedReceive(); });
    const auto held = makeDistinctLibrary (5);
    InstrumentEmulator::Options stops;
    // The instrument stops after 149 dumps: programs 0 to 148 arrive, and the receive fails at
    // program 149.
    stops.stopAfter = 149;
    rig.reset (stops);
    rig.instrument().setLibrary (held);
    libraryNow().initialize();
    const auto before = libraryNow().getProgramData (0);
    undoHistory().clearUndoHistory();
    runReceiveCommand (true);
    // The failed receive changes nothing and leaves no undo step, yet records where it stopped.
    EXPECT_TRUE (sameProgram (libraryNow().getProgramData (0), before)) << "the failed receive changes nothing";
    EXPECT_FALSE (undoHistory().canUndo());
    ASSERT_TRUE (record.getContent().hasStoppedReceive());

    for (const bool yes : { true, false })
    {
        // Stopped again at the same place for the answer No.
        if (!yes)
        {
            rig.reset (stops);
            rig.instrument().setLibrary (held);
            runReceiveCommand (true);
            libraryNow().initialize();
            undoHistory().clearUndoHistory();
        }
        rig.reset();
        rig.instrument().setLibrary (held);
        juce::StringArray asked;
        {
            // Answers the continue question without showing it: 1 when yes, otherwise 2. Each
            // message asked is recorded.
            AlertDialog::ScopedResponder answer (
                [&] (int, const juce::String&, const juce::String& message)
                {
                    asked.add (message);
                    return yes ? 1 : 2;
                });
            runReceiveCommand (true);
        }
        // Stopped at index 149, the program is shown counted from 1 as 150.
        EXPECT_EQ (asked, juce::StringArray ("Continue the receive that stopped at program 150?")) << yes;
        int requests = 0;
        int first = -1;
        for (const auto& message : rig.getSent())
        {
            const auto info = MidiMessageAnalyzer (TarnOMBIFamilyID).analyze (message.data(), (int) message.size());
            if (info.type == ProgramDataDumpRequest)
            {
                ++requests;
                if (first < 0)
                    first = info.value;
            }
        }
        // Yes asks for indexes 149 to 299, which is 151 requests, starting at 149; No asks for all
        // 300, starting at 0.
        EXPECT_EQ (requests, yes ? 151 : 300) << yes;
        EXPECT_EQ (first, yes ? 149 : 0) << yes;
        for (int n = 0; n < x38200_data::LibraryData::NumPrograms; ++n)
            ASSERT_TRUE (sameProgram (libraryNow().getProgramData (n), held.getProgramData (n))) << n;
        EXPECT_EQ (libraryNow().favoriteData, held.favoriteData);
        EXPECT_EQ (undoHistory().getUndoDescription(),
                   x38200_menu::ApplicationMenuCommands::ReceiveLibraryTransactionName);
        undoHistory().undo();
        EXPECT_TRUE (sameProgram (libraryNow().getProgramData (0), before));
        EXPECT_FALSE (undoHistory().canUndo());
        // After either answer, the stopped receive record is used up.
        EXPECT_FALSE (record.getContent().hasStoppedReceive());
    }
}

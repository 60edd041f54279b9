// What the commands that compare with and write to the instrument tell the user, against the
// emulated instrument on the loopback back end, with every box answered by a click of the real
// pointer (xdotool): the comparison names the programs that differ, the warning before a write
// names what it overwrites, a write that succeeds says what it did, and a verification that finds
// other data names the programs. The programs are named in one form everywhere.

#include "support/DialogTestSupport.h"
#include "support/TestSupport.h"
#include "support/TransferTestSupport.h"
#include "support/WindowTestSupport.h"

#include "application/InstrumentCommands.h"
#include "application/TransferDialogRunner.h"
#include "common/CPXRResource.h"
#include "common/PreferencesData.h"
#include "data/DataCenter.h"
#include "data/InstrumentDifferences.h"
#include "data/ProgramListing.h"
#include "data/SelectedProgramStatus.h"
#include "midi/MidiDeviceManager.h"
#include "ui/dialogs/AlertDialog.h"
#include "ui/dialogs/ModalDialogState.h"
#include "ui/dialogs/WriteWarningComponent.h"

#include <gtest/gtest.h>

#include <cstring>

using namespace tarnombi::test;
using namespace x38200_preferences;

namespace
{
auto& library()
{
    return x38200_data::DataCenter::instance().libraryData;
}

// One box as it showed: its title, what it said, and a picture of it.
struct ShownBox
{
    juce::String title;
    juce::String text;
    bool isWarning = false;
};

// Answers every box that shows with a click of the real pointer on one of its buttons, chosen by
// the test, and records what the boxes said. The transfer's own dialog closes by itself.
class BoxAnswerer : private juce::Timer
{
public:
    // Which button of an alert box to press (0 first, 1 second, 2 third); the warning before a
    // write is answered with OK or Cancel.
    BoxAnswerer (int alertButton, bool warningOk, juce::String screenshotPrefix)
        : button (alertButton), ok (warningOk), prefix (std::move (screenshotPrefix))
    {
        startTimer (20);
    }
    ~BoxAnswerer() override
    {
        stopTimer();
        if (clicker.isRunning())
            clicker.waitForProcessToFinish (5000);
    }

    std::vector<ShownBox> shown;

private:
    void timerCallback() override
    {
        auto* window = findShowingDialogWindow();
        if (window == nullptr || !window->isShowing() || window == handled.getComponent() || clicker.isRunning())
            return;
        juce::Button* target = nullptr;
        ShownBox box { window->getName() };
        if (auto* alert = dynamic_cast<AlertDialogComponent*> (window->getContentComponent()))
        {
            box.text = alert->getMessageEditor().getText();
            target = &alert->getButton (button);
            if (!target->isVisible())
                target = &alert->getButton (0);
        }
        else if (auto* warning = dynamic_cast<WriteWarningComponent*> (window->getContentComponent()))
        {
            box.text = warning->getOverwrittenText();
            box.isWarning = true;
            target = ok ? static_cast<juce::Button*> (&warning->getOkButton()) : &warning->getCancelButton();
        }
        else
        {
            return; // the transfer's progress
        }
        handled = window;
        window->getContentComponent()->repaint();
        saveScreenshot (*window, prefix + "-" + juce::String ((int) shown.size() + 1));
        shown.push_back (box);
        // The pointer leaves the button first: "--sync" waits for a move that would not happen.
        const auto centre = target->getScreenBounds().getCentre();
        clicker.start (juce::StringArray { "/usr/bin/xdotool", "mousemove", juce::String (centre.x + 7),
                                           juce::String (centre.y + 7), "mousemove", "--sync", juce::String (centre.x),
                                           juce::String (centre.y), "click", "1" });
    }

    const int button;
    const bool ok;
    const juce::String prefix;
    juce::Component::SafePointer<juce::DialogWindow> handled;
    juce::ChildProcess clicker;
};

class InstrumentMessages : public ::testing::Test
{
protected:
    void SetUp() override
    {
        if (!hasDisplay() || !juce::File ("/usr/bin/xdotool").existsAsFile())
            GTEST_SKIP() << "needs an X display and xdotool";
        LoopbackInstrument::get(); // its back end before the device manager exists
        startInterface ("en_US.UTF-8");
        ui::SelectedProgramStatus::instance();
        x38200_application::installTransferDialog();
        x38200_application::loadInstrumentContent();
        auto& preferences = PreferencesData::instance();
        preferences.setValue (PreferencesWarnBeforeWriting, true);
        preferences.setValue (PreferencesVerifyWrites, true);
        library() = makeDistinctLibrary (1);
        LoopbackInstrument::get().reset();
        LoopbackInstrument::get().instrument().setLibrary (makeDistinctLibrary (1));
    }

    void TearDown() override
    {
        runMessageLoopFor (20);
        EXPECT_FALSE (ui::ModalDialogState::instance().isShowing()) << "no dialog keeps the flag";
        startInterface ("en_US.UTF-8");
    }

    // The instrument holds the library but for these programs (and, asked, a favorite slot).
    static void instrumentDiffersIn (const std::vector<int>& numbers, bool favorite = false)
    {
        auto held = library();
        const auto other = makeDistinctLibrary (2);
        for (const int number : numbers)
            held.getProgramData (number) = other.getProgramData (number);
        if (favorite)
            held.favoriteData.setFavoriteData (2, 3, (held.favoriteData.getFavoriteData (2, 3) + 1) % 300);
        LoopbackInstrument::get().instrument().setLibrary (held);
    }

    static bool instrumentHoldsTheLibrary()
    {
        const auto held = LoopbackInstrument::get().instrument().getLibrary();
        for (int n = 0; n < x38200_data::LibraryData::NumPrograms; ++n)
            if (std::memcmp (held.getProgramData (n).rawData.bytes, library().getProgramData (n).rawData.bytes,
                             sizeof (::ProgramData::bytes)) != 0)
                return false;
        return true;
    }
};

const char* const languages[] = { "en_US.UTF-8", "ja_JP.UTF-8" };

juce::String suffixOf (const char* lang)
{
    return juce::String (lang).substring (0, 2);
}
} // namespace

// The form itself: the count, three-digit numbers with the names, and past ten the rest counted.
TEST (ProgramListing, NamesTheFirstTenAndCountsTheRest)
{
    startInterface ("en_US.UTF-8");
    auto programs = makeDistinctLibrary (1);
    std::memcpy (programs.getProgramData (6).rawData.bytes, "            ", 12); // a blank name
    struct Case
    {
        std::vector<int> numbers;
        const char* expected;
    } cases[] = {
        { {}, "" },
        { { 4 }, "1 program: 005 PROG 0051" },
        { { 4, 6, 56 }, "3 programs: 005 PROG 0051, 007, 057 PROG 0571" },
        { { 0, 1, 2, 3, 4, 5, 7, 8, 9, 10, 299 },
          "11 programs: 001 PROG 0011, 002 PROG 0021, 003 PROG 0031, 004 PROG 0041, 005 PROG 0051, 006 PROG 0061, "
          "008 PROG 0081, 009 PROG 0091, 010 PROG 0101, 011 PROG 0111, and 1 more" },
    };
    for (const auto& c : cases)
        EXPECT_EQ (x38200_data::describePrograms (c.numbers, programs), juce::String (c.expected));

    startInterface ("ja_JP.UTF-8");
    EXPECT_EQ (x38200_data::describePrograms ({ 4, 6, 56 }, programs),
               juce::String::fromUTF8 ("3 個のプログラム（005 PROG 0051、007、057 PROG 0571）"));
    startInterface ("en_US.UTF-8");
}

// Compare with Instrument names the programs that differ in its summary, beside their marks in the
// list: the first ten, then how many more.
TEST_F (InstrumentMessages, TheComparisonNamesTheProgramsThatDiffer)
{
    struct Case
    {
        std::vector<int> differing;
        const char* expected;
    } cases[] = {
        { { 3, 9 }, "Marked in the list \xe2\x80\x94 2 programs: 004 PROG 0041, 010 PROG 0101" },
        { { 0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 150, 299 }, "010 PROG 0101, and 2 more" },
    };
    for (const auto* lang : languages)
    {
        for (const auto& c : cases)
        {
            SCOPED_TRACE (lang);
            startInterface (lang);
            instrumentDiffersIn (c.differing);
            BoxAnswerer answerer (2, false,
                                  "compare-summary-named-" + suffixOf (lang) + "-" + juce::String (c.differing.size()));
            x38200_application::compareWithInstrument();
            ASSERT_EQ (answerer.shown.size(), 1u);
            const auto& text = answerer.shown[0].text;
            EXPECT_TRUE (text.contains (x38200_data::describePrograms (c.differing, library()))) << text;
            if (suffixOf (lang) == "en")
            {
                EXPECT_TRUE (text.startsWith (juce::String (c.differing.size()) + " programs differ")) << text;
                EXPECT_TRUE (text.contains (juce::CharPointer_UTF8 (c.expected))) << text;
            }
            EXPECT_EQ (x38200_data::InstrumentDifferences::instance().getComparison().getDifferingProgramNumbers(),
                       c.differing);
        }
    }
}

// The warning before Write Library, Write Program and Write Differing Programs says how many
// programs the write overwrites and which, and whether the favorites go too; a write that succeeds
// ends with what it did (verified, or not read back when the preferences say so).
TEST_F (InstrumentMessages, WritesNameWhatTheyOverwriteAndSayWhatTheyDid)
{
    // The comparison before Write Differing Programs, closed.
    const auto compareFirst = []
    {
        instrumentDiffersIn ({ 7 }, true);
        BoxAnswerer close (2, false, "write-differing-compare");
        x38200_application::compareWithInstrument();
    };
    struct Case
    {
        const char* name;
        std::function<void()> prepare, command;
        bool verify;
        const char* warning;
        const char* done;
    } cases[] = {
        { "library",
          {},
          [] { x38200_application::askAndWriteLibrary(); },
          true,
          "It overwrites 300 programs: 001 PROG 0011, 002 PROG 0021, 003 PROG 0031, 004 PROG 0041, 005 PROG 0051, "
          "006 PROG 0061, 007 PROG 0071, 008 PROG 0081, 009 PROG 0091, 010 PROG 0101, and 290 more\n"
          "It also overwrites the favorites.",
          "300 programs and the favorites written and verified." },
        { "selected",
          {},
          [] {
              x38200_application::askAndWritePrograms ({ 4, 56 });
          },
          true,
          "It overwrites 2 programs: 005 PROG 0051, 057 PROG 0571",
          "2 programs written and verified." },
        { "differing", compareFirst, [] { x38200_application::askAndWriteDifferingPrograms(); }, true,
          "It overwrites 1 program: 008 PROG 0081\nIt also overwrites the favorites.",
          "1 program and the favorites written and verified." },
        { "unverified",
          {},
          [] { x38200_application::askAndWritePrograms ({ 4 }); },
          false,
          "It overwrites 1 program: 005 PROG 0051",
          "1 program written.\nThey were not read back: \"Verify writes to the instrument\" is off in Preferences." },
    };
    for (const auto* lang : languages)
    {
        for (const auto& c : cases)
        {
            SCOPED_TRACE (juce::String (lang) + " " + c.name);
            startInterface (lang);
            library() = makeDistinctLibrary (1);
            LoopbackInstrument::get().reset();
            LoopbackInstrument::get().instrument().setLibrary (makeDistinctLibrary (3));
            PreferencesData::instance().setValue (PreferencesVerifyWrites, c.verify);
            if (c.prepare)
                c.prepare();

            BoxAnswerer answerer (0, true, juce::String ("write-") + c.name + "-" + suffixOf (lang));
            c.command();
            ASSERT_EQ (answerer.shown.size(), 2u);
            EXPECT_TRUE (instrumentHoldsTheLibrary() || juce::String (c.name) != "library");
            EXPECT_TRUE (answerer.shown[0].isWarning);
            EXPECT_FALSE (answerer.shown[1].isWarning);
            if (suffixOf (lang) == "en")
            {
                EXPECT_EQ (answerer.shown[0].text, juce::String (c.warning));
                EXPECT_EQ (answerer.shown[1].text, juce::String (c.done));
            }
            else
            {
                EXPECT_TRUE (answerer.shown[0].text.contains (juce::String::fromUTF8 ("上書きされる")))
                    << answerer.shown[0].text;
                EXPECT_TRUE (answerer.shown[1].text.contains (juce::String::fromUTF8 ("書き込み")))
                    << answerer.shown[1].text;
            }
        }
    }
    // The last write, of program 5 alone, reached the instrument.
    EXPECT_EQ (std::memcmp (LoopbackInstrument::get().instrument().getProgram (4).bytes,
                            library().getProgramData (4).rawData.bytes, sizeof (::ProgramData::bytes)),
               0);
    PreferencesData::instance().setValue (PreferencesVerifyWrites, true);
}

// Cancel in the warning writes nothing and says nothing more.
TEST_F (InstrumentMessages, CancelInTheWarningWritesNothing)
{
    BoxAnswerer answerer (0, false, "write-cancelled");
    x38200_application::askAndWriteLibrary();
    ASSERT_EQ (answerer.shown.size(), 1u);
    EXPECT_TRUE (answerer.shown[0].isWarning);
    EXPECT_TRUE (LoopbackInstrument::get().getSent().empty());
}

// A write whose read-back differs keeps its alert, which names the programs in the same form; no
// box says that it was written and verified.
TEST_F (InstrumentMessages, AFailedVerificationNamesTheProgramsInItsAlert)
{
    for (const auto* lang : languages)
    {
        SCOPED_TRACE (lang);
        startInterface (lang);
        x38200_midi::InstrumentEmulator::Options failing;
        failing.alterWrites = { 11, 56 };
        LoopbackInstrument::get().reset (failing);
        BoxAnswerer answerer (0, true, "verify-mismatch-named-" + suffixOf (lang));
        x38200_application::askAndWritePrograms ({ 3, 11, 56 });
        ASSERT_EQ (answerer.shown.size(), 2u);
        EXPECT_EQ (answerer.shown[1].title, getLocalizedString ("VerifyMismatchAlertTitle"));
        EXPECT_TRUE (answerer.shown[1].text.contains (x38200_data::describePrograms ({ 11, 56 }, library())))
            << answerer.shown[1].text;
        if (suffixOf (lang) == "en")
        {
            EXPECT_TRUE (answerer.shown[1].text.contains ("2 programs: 012 PROG 0121, 057 PROG 0571"))
                << answerer.shown[1].text;
        }
    }
}

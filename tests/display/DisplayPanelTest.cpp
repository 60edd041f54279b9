// The oscillator and filter panels and the information page: what they show for the current
// program, how they follow it, and the web button.

#include "DisplayTestSupport.h"

#include "data/ApplicationUndoManager.h"
#include "data/DataCenter.h"
#include "data/UndoActions.h"
#include "support/TestSupport.h"
#include "ui/display/ProgramInformationComponent.h"
#include "ui/display/WebLinkLauncher.h"

#include <gtest/gtest.h>

using namespace tarnombi::test;
using namespace x38200_display;

namespace
{
// MainIdTable picks the timbre and SubIdTable picks the oscillator slot.
constexpr UserParameterID oscTypeId (int timbre, int osc)
{
    return { MainIdTable[timbre], SubIdTable[osc] };
}
// Uses the same timbre row as oscTypeId, but with the filter-type sub ID.
constexpr UserParameterID filterTypeId (int timbre)
{
    return { MainIdTable[timbre], FilterTypeSubId };
}

class DisplayPanels : public testing::Test
{
protected:
    // Each test starts with no current program. The loop runs so the deletion notice is delivered
    // before any panel is built.
    void SetUp() override
    {
        auto& current = x38200_data::CurrentProgramData::instance();
        current.deleteProgramData();
        runMessageLoopFor (10);
    }

    // The undo history is cleared as well, because a test below performs and undoes an edit of
    // library slot 4.
    void TearDown() override
    {
        x38200_data::CurrentProgramData::instance().deleteProgramData();
        application::ApplicationUndoManager::instance().clearUndoHistory();
        runMessageLoopFor (10);
    }

    // Makes program 0 the current program, with its notification delivered.
    void showProgram (const x38200_data::ProgramData& program)
    {
        putLibraryProgram (0, program);
        auto& current = x38200_data::CurrentProgramData::instance();
        // Clearing first means the selection of slot 0 always starts from no program, even if slot
        // 0 was already current.
        current.deleteProgramData();
        current.setProgramFromProgramList (0);
        runMessageLoopFor (10);
    }
};
} // namespace

TEST_F (DisplayPanels, OscillatorPanelsOverTypeTimbreAndVoiceMode)
{
    struct Case
    {
        int type;
        const char* number;
        const char* text;
        int lamp;
    };
    // The cases sit at the edges of each type range: 0 is off, 1 to 32 light the analog lamp, 33
    // to 96 QXRM, 97 to 126 PCM, and 127 the mic input lamp.
    const Case cases[] = {
        { 0, "", "Off", NoLamp },
        { 1, "001", "Saw", AnalogLamp },
        { 32, "032", "VPM Sine", AnalogLamp },
        { 33, "033", "Syn Sine 1", QxrmLamp },
        { 96, "096", "Syn Vox 2", QxrmLamp },
        { 97, "097", "A.Piano", PcmLamp },
        { 126, "126", "E.Bass 3", PcmLamp },
        { 127, "127", "Mic In", MicInputLamp },
    };
    for (const auto& c : cases)
        for (int timbre = 0; timbre < 2; ++timbre)
            for (int voiceMode = 0; voiceMode < 2; ++voiceMode)
            {
                // Rotates the oscillator slot so that all three slots of both timbres get used.
                // For example, type 32 on timbre 1 uses slot (32 + 1) % 3 = 0.
                const int osc = (c.type + timbre) % 3;
                showProgram (makeProgram ({ { VoiceModeId, voiceMode }, { oscTypeId (timbre, osc), c.type } }));
                OscTypeDisplayComponent panel (timbre, osc);

                // Timbre 1 is shown only when the voice mode is non-zero. Otherwise its panel is
                // disabled, with an empty number, "--------" and no lamp.
                const bool shown = timbre == 0 || voiceMode != 0;
                const PanelContents expected =
                    shown ? PanelContents { c.number, c.text, c.lamp } : PanelContents { "", "--------", NoLamp };
                const auto where =
                    juce::String::formatted ("type %d timbre %d voice mode %d", c.type, timbre, voiceMode);
                EXPECT_EQ (panel.isEnable(), shown) << where;
                EXPECT_EQ (panel.getSubDisplay().getDisplayString (0), expected.numberLine) << where;
                EXPECT_EQ (panel.getSubDisplay().getDisplayString (1), expected.textLine) << where;
                EXPECT_EQ (panel.getLitLamp(), expected.lamp) << where;
            }
}

TEST_F (DisplayPanels, FilterPanelsAndThePageWithoutAProgram)
{
    // The filter number line is the type plus one, shown as two digits: type 0 shows "01" and type
    // 17 shows "18".
    showProgram (makeProgram ({ { VoiceModeId, 1 }, { filterTypeId (0), 0 }, { filterTypeId (1), 17 } }));
    FilterTypeDisplayComponent filterA (0), filterB (1);
    EXPECT_EQ (filterA.getSubDisplay().getDisplayString (0), "01");
    EXPECT_EQ (filterA.getSubDisplay().getDisplayString (1), "LPF Tarn 1");
    EXPECT_EQ (filterB.getSubDisplay().getDisplayString (0), "18");
    const auto& shown = x38200_data::CurrentProgramData::instance().getProgramData().rawData;
    // The text for type 17 comes from the parameter table's own value string, not a literal.
    EXPECT_EQ (filterB.getSubDisplay().getDisplayString (1).toStdString(),
               userparameter::GetParameterValueString (&shown, filterTypeId (1)));

    // Voice Mode 0: timbre B's panels are off whatever timbre B holds.
    showProgram (makeProgram ({ { VoiceModeId, 0 }, { filterTypeId (1), 5 }, { oscTypeId (1, 0), 127 } }));
    FilterTypeDisplayComponent singleB (1);
    EXPECT_EQ (singleB.getSubDisplay().getDisplayString (0), "");
    EXPECT_EQ (singleB.getSubDisplay().getDisplayString (1), "--------");

    // No current program: every panel disabled, no lamp, the labels "-------", both switches off.
    x38200_data::CurrentProgramData::instance().deleteProgramData();
    // Delivers the deletion before the page is built, so the page starts with no program.
    runMessageLoopFor (10);
    ProgramInformationComponent page (false);
    for (int t = 0; t < 2; ++t)
    {
        for (int o = 0; o < 3; ++o)
        {
            EXPECT_EQ (page.getOscPanel (t, o).getSubDisplay().getDisplayString (1), "--------");
            EXPECT_EQ (page.getOscPanel (t, o).getSubDisplay().getDisplayString (0), "");
            EXPECT_EQ (page.getOscPanel (t, o).getLitLamp(), NoLamp);
        }
        EXPECT_EQ (page.getFilterPanel (t).getSubDisplay().getDisplayString (1), "--------");
    }
    // The effect labels use seven dashes, where the panels use eight.
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ (page.getEffectLabel (i).getText(), "-------");
    EXPECT_FALSE (page.isSwitchOn (0));
    EXPECT_FALSE (page.isSwitchOn (1));
    // With false the page is 550 high; the next test builds it with true and gets 720 by 700.
    EXPECT_EQ (page.getBounds().getHeight(), 550);
    EXPECT_FALSE (page.getWebButton().isVisible());
}

TEST_F (DisplayPanels, ThePageShowsEffectsSwitchesAndInDebugModeTheTexts)
{
    // Effect types 1 to 3 fill the labels. The arpeggiator switch on and the vocoder switch off
    // give switch 0 on and switch 1 off.
    auto program = makeProgram ({ { PreEffectTypeId, 1 },
                                  { ModulationEffectTypeId, 2 },
                                  { ReverbDelayTypeId, 3 },
                                  { ArpeggiatorSwitchId, 1 },
                                  { VocoderSwitchId, 0 } });
    program.information.programmer = "Ada";
    program.information.comment = "Warm pad";
    program.information.youTubeLink = "https://www.youtube.com/watch?v=abc";
    showProgram (program);

    ProgramInformationComponent page (true);
    EXPECT_EQ (page.getBounds(), juce::Rectangle<int> (0, 0, 720, 700));
    const auto& raw = x38200_data::CurrentProgramData::instance().getProgramData().rawData;
    const UserParameterID effects[] = { PreEffectTypeId, ModulationEffectTypeId, ReverbDelayTypeId };
    for (int i = 0; i < 3; ++i)
    {
        EXPECT_EQ (page.getEffectLabel (i).getText().toStdString(),
                   userparameter::GetParameterValueString (&raw, effects[i]));
        // No label may read the fixed word "Reverb"; each label shows the value string of its own
        // effect type.
        EXPECT_NE (page.getEffectLabel (i).getText(), "Reverb");
    }
    EXPECT_TRUE (page.isSwitchOn (0));
    EXPECT_FALSE (page.isSwitchOn (1));
    EXPECT_TRUE (page.getWebButton().isVisible());
    EXPECT_EQ (page.getInformationEditor (0).getText(), "Ada");
    EXPECT_EQ (page.getInformationEditor (1).getText(), "Warm pad");
    EXPECT_EQ (page.getInformationEditor (2).getText(), "https://www.youtube.com/watch?v=abc");

    // Typing into a field stores nothing.
    page.getInformationEditor (0).setText ("Someone else", true);
    runMessageLoopFor (10);
    EXPECT_EQ (x38200_data::DataCenter::instance().libraryData.getProgramData (0).information.programmer, "Ada");
}

TEST_F (DisplayPanels, ThePageFollowsTheCurrentProgram)
{
    putLibraryProgram (3, makeProgram ({ { oscTypeId (0, 0), 5 }, { ArpeggiatorSwitchId, 0 } }));
    putLibraryProgram (4, makeProgram ({ { oscTypeId (0, 0), 40 }, { ArpeggiatorSwitchId, 1 } }));
    auto& current = x38200_data::CurrentProgramData::instance();
    auto& broadcaster = data::DataChangeBroadcaster::instance();
    // The listener counts are taken before the page exists, because other objects may already be
    // listening.
    const int programObservers = current.getNumListeners();
    const int dataObservers = broadcaster.getNumListeners();

    auto page = std::make_unique<ProgramInformationComponent> (false);
    // The page and its eight panels observe both.
    EXPECT_EQ (current.getNumListeners(), programObservers + 9);
    EXPECT_EQ (broadcaster.getNumListeners(), dataObservers + 9);
    const auto& osc = page->getOscPanel (0, 0).getSubDisplay();
    EXPECT_EQ (osc.getDisplayString (1), "--------");

    // Selecting programs.
    current.setProgramFromProgramList (3);
    // Updates arrive through the message loop, so the test waits until the number line shows type
    // 5.
    EXPECT_TRUE (runMessageLoopUntil ([&] { return osc.getDisplayString (0) == "005"; }));
    EXPECT_FALSE (page->isSwitchOn (0));
    current.setProgramFromProgramList (4);
    EXPECT_TRUE (runMessageLoopUntil ([&] { return osc.getDisplayString (0) == "040" && page->isSwitchOn (0); }));
    // Type 40 lies in the range 33 to 96, so the QXRM lamp is lit.
    EXPECT_EQ (page->getOscPanel (0, 0).getLitLamp(), QxrmLamp);

    // An undoable edit of the shown program, and its undo.
    auto& undo = application::ApplicationUndoManager::instance();
    undo.beginNewTransaction ("PasteProgramData");
    // Slot 4 is the current program. Replacing it with a program of oscillator type 127 must reach
    // the page as "Mic In", with the arpeggiator switch off.
    undo.perform (new x38200_action::SetProgramDataAction (4, makeProgram ({ { oscTypeId (0, 0), 127 } })));
    EXPECT_TRUE (runMessageLoopUntil ([&] { return osc.getDisplayString (1) == "Mic In" && !page->isSwitchOn (0); }));
    EXPECT_EQ (page->getOscPanel (0, 0).getLitLamp(), MicInputLamp);
    // Undo restores slot 4's earlier data, and the page must follow it back to "040" with the
    // switch on.
    undo.undo();
    EXPECT_TRUE (runMessageLoopUntil ([&] { return osc.getDisplayString (0) == "040" && page->isSwitchOn (0); }));

    // Clearing the selection.
    current.deleteProgramData();
    EXPECT_TRUE (runMessageLoopUntil ([&] { return osc.getDisplayString (1) == "--------"; }));
    EXPECT_EQ (page->getEffectLabel (0).getText(), "-------");

    // Switching pages: the old page goes and unregisters, a fresh one shows the current program at once.
    current.setProgramFromProgramList (3);
    // The page is destroyed after a selection but before the loop runs. Counts back at the
    // baseline show that all nine listeners unregistered.
    page.reset();
    EXPECT_EQ (current.getNumListeners(), programObservers);
    EXPECT_EQ (broadcaster.getNumListeners(), dataObservers);
    runMessageLoopFor (10); // a notification for the deleted page reaches nobody
    page = std::make_unique<ProgramInformationComponent> (false);
    // Checked before any loop runs: a new page reads the current program while it is being built.
    EXPECT_EQ (page->getOscPanel (0, 0).getSubDisplay().getDisplayString (0), "005");
}

TEST (WebButton, OpensOnlyWebAddresses)
{
    juce::StringArray opened;
    // The launcher only records each address and reports success, so nothing is opened during the
    // test.
    setWebLinkLauncher (
        [&opened] (const juce::String& address)
        {
            opened.add (address);
            return true;
        });

    struct Case
    {
        const char* text;
        const char* opens; // nullptr when nothing opens
    };
    const Case cases[] = {
        { "https://www.youtube.com/watch?v=abc", "https://www.youtube.com/watch?v=abc" },
        { "http://example.com/a", "http://example.com/a" },
        { "  HTTPS://example.com  ", "https://example.com" },
        { "www.example.com/clip", "https://www.example.com/clip" },
        { "file:///etc/passwd", nullptr },
        { "/usr/bin/xterm", nullptr },
        { "~/.bashrc", nullptr },
        { "javascript:alert(1)", nullptr },
        { "ftp://example.com/x", nullptr },
        { "https://", nullptr },
        { "https:///etc/passwd", nullptr },
        { "https://example.com/a b", "https://example.com/a%20b" },
        { "https://example.com/\nfile:///x", "https://example.com/%0Afile:///x" },
        { "", nullptr },
    };

    // Through the page's button, as a click reaches it.
    ProgramInformationComponent page (true);
    for (const auto& c : cases)
    {
        opened.clear();
        page.getInformationEditor (2).setText (juce::String::fromUTF8 (c.text), false);
        // Calling the listener method directly launches at once, so opened can be checked straight
        // away.
        page.buttonClicked (&page.getWebButton());
        if (c.opens == nullptr)
            EXPECT_TRUE (opened.isEmpty()) << c.text;
        else
            EXPECT_EQ (opened, juce::StringArray (c.opens)) << c.text;
    }

    // A real click reaches the launcher through the button's listener.
    opened.clear();
    page.getInformationEditor (2).setText ("https://example.org", false);
    page.getWebButton().triggerClick();
    // triggerClick is delivered through the message loop, so the test waits until one address has
    // been recorded.
    EXPECT_TRUE (runMessageLoopUntil ([&] { return opened.size() == 1; }));

    // Clears the launcher, because its lambda captures opened, which goes out of scope when the
    // test ends.
    setWebLinkLauncher ({});
}

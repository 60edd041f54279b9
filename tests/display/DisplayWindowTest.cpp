// The information page and the header's display in a window of their own under Xvfb, showing
// factory programs; the screenshots go to the test output folder.

#include "DisplayTestSupport.h"

#include "data/DataCenter.h"
#include "file/LibraryFiles.h"
#include "support/FactoryPreset.h"
#include "support/Process.h"
#include "support/TestSupport.h"
#include "ui/display/ProgramInformationComponent.h"
#include "ui/display/ProgramNameDisplayComponent.h"

#include <gtest/gtest.h>

using namespace tarnombi::test;
using namespace x38200_display;

namespace
{
// The right pane's ground and the header's black display window, as the main window has them.
class PageHost : public juce::Component
{
public:
    // The page is created first because the host's size comes from it: the page's width, and its
    // height plus the 60-pixel header band. addToDesktop gives a real window with a title bar, so
    // the test can wait for isShowing.
    PageHost (bool debug)
    {
        page = std::make_unique<ProgramInformationComponent> (debug);
        addAndMakeVisible (*page);
        addAndMakeVisible (display);
        setSize (page->getWidth(), 60 + page->getHeight());
        setOpaque (true);
        addToDesktop (juce::ComponentPeer::windowHasTitleBar);
        setVisible (true);
    }
    // The body runs before the members are destroyed, so the native window goes away while the
    // page and display still exist.
    ~PageHost() override { removeFromDesktop(); }

    // Paints the pane ground, then the dark 60-pixel header band across the top, then a black
    // frame reaching 12 pixels left and right and 6 pixels above and below the display area.
    void paint (juce::Graphics& g) override
    {
        g.fillAll (juce::Colour (0xFFE7D6C0));
        g.setColour (juce::Colour (0xFF262626));
        g.fillRect (0, 0, getWidth(), 60);
        g.setColour (juce::Colours::black);
        g.fillRect (displayArea().expanded (12, 6));
    }
    void resized() override
    {
        page->setTopLeftPosition (0, 60);
        display.setBounds (displayArea());
    }
    // A 192 by 32 area centred across the width and 14 pixels down inside the header band; for a
    // host 400 wide it starts at x 104.
    juce::Rectangle<int> displayArea() const { return { (getWidth() - 192) / 2, 14, 192, 32 }; }

    std::unique_ptr<ProgramInformationComponent> page;
    ProgramNameDisplayComponent display;
};

// Builds a bit mask of the oscillator lamps a program lights. For each of two timbres and three
// oscillators, the type value maps through getOscLed to a lamp index; a disabled timbre or a
// negative index adds nothing. Oscillators on lamps 0 and 2 give 0b101.
int lampsOf (const x38200_data::ProgramData& program)
{
    int lamps = 0;
    for (int t = 0; t < 2; ++t)
        for (int o = 0; o < 3; ++o)
        {
            const auto type = userparameter::GetParameterValue (&program.rawData, { MainIdTable[t], SubIdTable[o] });
            if (isTimbreEnabled (&program, t) && getOscLed (type) >= 0)
                lamps |= 1 << getOscLed (type);
        }
    return lamps;
}
} // namespace

TEST (DisplayWindow, FactoryProgramsOnThePageAndTheHeaderDisplay)
{
    if (!hasDisplay())
        GTEST_SKIP() << "window tests need an X display (DISPLAY is not set)";

    const auto preset = loadFactoryPreset();
    // Programs are looked up by number up to 299 below, so the preset must hold exactly 300.
    ASSERT_EQ ((int) preset.programs.size(), 300);

    // Programs that light each lamp, and one that plays a single timbre.
    struct Shot
    {
        juce::String name;
        int number;
        bool debug;
        int thirdOscType = -1; // set on timbre A when no factory program lights the lamp
    };
    std::vector<Shot> shots;
    for (int lamp = 0; lamp < 4; ++lamp)
    {
        const auto name = juce::String ("info-lamp-") + "0123"[lamp];
        // Preferably a program of two timbres that no earlier picture shows.
        const auto fits = [&] (const x38200_data::ProgramData& program, bool strict)
        {
            // The program's number is its offset in the preset's contiguous vector.
            const auto number = (int) (&program - preset.programs.data());
            // Strict mode also needs a nonzero voice mode value and a number no earlier shot has
            // taken; the relaxed pass drops both, so a lamp still gets a program that lights it.
            return (lampsOf (program) & (1 << lamp)) != 0 &&
                   (!strict ||
                    (userparameter::GetParameterValue (&program.rawData, VoiceModeId) != 0 &&
                     std::none_of (shots.begin(), shots.end(), [number] (auto& s) { return s.number == number; })));
        };
        const auto& programs = preset.programs;
        auto found = std::find_if (programs.begin(), programs.end(), [&] (auto& p) { return fits (p, true); });
        // The relaxed search runs only when the strict one finds nothing.
        if (found == programs.end())
            found = std::find_if (programs.begin(), programs.end(), [&] (auto& p) { return fits (p, false); });
        if (found != preset.programs.end())
            shots.push_back ({ name, (int) (found - preset.programs.begin()), false });
        else
        {
            // No factory program lights this lamp, so slot 20 plus the lamp index is shown with
            // the lamp's type written into timbre A's third oscillator.
            static const int typeOfLamp[] = { 1, 33, 97, 127 };
            shots.push_back ({ name + "-edited", 20 + lamp, false, typeOfLamp[lamp] });
        }
    }
    // Adds the first program whose voice mode value is zero, if there is one.
    for (int n = 0; n < 300; ++n)
        if (userparameter::GetParameterValue (&preset.programs[(size_t) n].rawData, VoiceModeId) == 0)
        {
            shots.push_back ({ "info-voice-mode-0", n, false });
            break;
        }
    // The debug page is shot with the first lamp's program.
    shots.push_back ({ "info-debug", shots.front().number, true });

    auto& current = x38200_data::CurrentProgramData::instance();
    for (const auto& shot : shots)
    {
        // A copy, so the edits below leave the loaded preset untouched.
        auto program = preset.programs[(size_t) shot.number];
        if (shot.thirdOscType >= 0)
            userparameter::SetParameterValueInternal (&program.rawData, { MainIdTable[0], SubIdTable[2] },
                                                      (std::int16_t) shot.thirdOscType);
        program.information.programmer = "TarnOMBI";
        program.information.comment = "Factory program " + juce::String (shot.number + 1);
        program.information.youTubeLink = "https://www.youtube.com/watch?v=tarnombi";
        // The edited copy goes into the library before it is made current, so the page shows its
        // information fields and any added oscillator type.
        putLibraryProgram (shot.number, program);
        current.setProgramFromProgramList (shot.number);
        // Lets queued change notifications arrive before the host is built.
        runMessageLoopFor (20);

        PageHost host (shot.debug);
        host.display.setDisplayString (juce::String::formatted ("Prog %03d", shot.number + 1),
                                       program.getProgramName().trim());
        ASSERT_TRUE (runMessageLoopUntil ([&] { return host.isShowing(); }));
        // Extra loop time after the window appears so it has painted before the capture.
        runMessageLoopFor (50);
        EXPECT_TRUE (saveScreenshot (host, shot.name + "-" + juce::String (shot.number + 1)).existsAsFile());
        if (&shot == &shots.front())
        {
            // Close-ups of the dots: the header's display and the first oscillator panel at 4x.
            saveScreenshot (host, "header-display-4x", 4.0f, host.displayArea().expanded (8, 4));
            saveScreenshot (host.page->getOscPanel (0, 0), "osc-panel-4x", 4.0f);
            saveScreenshot (host.page->getFilterPanel (0), "filter-panel-4x", 4.0f);
        }
    }
    // Four lamp shots are always added, plus the debug shot, so six also needs the voice-mode-zero
    // shot.
    EXPECT_EQ ((int) shots.size(), 6) << "a lamp that no factory program lights";
    for (const auto& shot : shots)
        std::printf ("%s: factory program %d\n", shot.name.toRawUTF8(), shot.number + 1);

    // Without a program: the header shows "Prog ---" and the page its disabled panels.
    current.deleteProgramData();
    // Lets the deletion reach listeners before the empty host is built.
    runMessageLoopFor (20);
    PageHost empty (false);
    empty.display.setDisplayString ("Prog ---", "------------");
    ASSERT_TRUE (runMessageLoopUntil ([&] { return empty.isShowing(); }));
    saveScreenshot (empty, "info-no-program");
}

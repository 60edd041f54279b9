// The sound editor in a window of its own, driven with real X input (xdotool) while the test runs
// the message loop: drags, keys, typed values, a type change, undo and redo, Compare, and every
// page at the default size, in English and Japanese.

#include "application/LaunchSequence.h"
#include "data/ApplicationUndoManager.h"
#include "data/DataCenter.h"
#include "data/DataEditStatus.h"
#include "data/SelectedProgramStatus.h"
#include "data/parameter/UserParameter.h"
#include "support/FactoryPreset.h"
#include "support/TestSupport.h"
#include "support/WindowTestSupport.h"
#include "ui/editor/ProgramEditorComponent.h"

#include <gtest/gtest.h>

#include <cstdlib>

using namespace tarnombi::test;
using x38200_editor::ParameterControl;
using x38200_editor::ProgramEditorComponent;

namespace
{
// Main ID 2 is the one copyArea below uses for Filter A, so these IDs address timbre A.
const UserParameterID cutoff { 2, 31 };
const UserParameterID osc1Type { 2, 12 };
const UserParameterID osc1Control1 { 2, 15 };
// Index of the timbre A page in getEditorPages.
constexpr int TimbreAPage = 1;

application::ApplicationUndoManager& undoManager()
{
    return application::ApplicationUndoManager::instance();
}

// Reads slot 0 straight from the library, so the tests see what the editor stored rather than what
// a control shows.
std::int16_t liveValue (const UserParameterID& id)
{
    return userparameter::GetParameterValueInternal (
        &x38200_data::DataCenter::instance().libraryData.getProgramData (0).rawData, id);
}

// The transmitter discards every program, so making a program current sends nothing during the
// tests.
void startLibrarian()
{
    startLibrarianObjects();
    x38200_data::CurrentProgramData::setTransmitter ([] (const x38200_data::ProgramData&) {});
}

// The factory preset's programs as the library, program 1 current, a fresh history.
void resetLibrary()
{
    // Overwrites every library slot from the preset; the history and edited flag are cleared
    // afterwards, so each test starts with nothing to undo.
    auto& library = x38200_data::DataCenter::instance().libraryData;
    const auto preset = loadFactoryPreset();
    for (int i = 0; i < x38200_data::LibraryData::NumPrograms; ++i)
        library.getProgramData (i) = preset.getProgramData (i);
    undoManager().clearUndoHistory();
    application::DataEditStatus::instance().clearEdited();
    ui::SelectedProgramStatus::instance().setSelectedProgramNumbers ({ 0 });
    x38200_data::CurrentProgramData::instance().setProgramFromProgramList (0);
}

// Value parser handed to the editor. It accepts only digit-only text whose number lies within the
// descriptor's minimum and maximum; other text fills refusal with the range. An unknown ID returns
// false and leaves refusal as it was. With a range of 0 to 127, 100 gives 100, while 500 and -5
// are refused with takes 0 to 127.
bool parseAsValueText (const x38200_data::ProgramData& program, const UserParameterID& id, const juce::String& text,
                       std::int16_t& value, juce::String& refusal)
{
    UserParameterDescriptor descriptor;
    if (!userparameter::descriptor::GetDescriptor (&program.rawData, id, descriptor))
        return false;
    const int number = text.getIntValue();
    if (text.containsOnly ("0123456789") && number >= descriptor.minimum && number <= descriptor.maximum)
    {
        value = (std::int16_t) number;
        return true;
    }
    refusal = "takes " + juce::String (descriptor.minimum) + " to " + juce::String (descriptor.maximum);
    return false;
}

// xdotool arguments that move the pointer and, through --sync, wait until it has arrived.
juce::StringArray moveTo (juce::Point<int> p)
{
    return { "mousemove", "--sync", juce::String (p.x), juce::String (p.y) };
}

class EditorWindow : public ::testing::Test
{
protected:
    // Skips without a display or xdotool. Otherwise it starts the librarian objects, resets the
    // library and delivers queued messages, so notifications from the reset are handled before any
    // editor opens.
    void SetUp() override
    {
        if (!hasDisplay() || !hasXdotool())
            GTEST_SKIP() << "window tests need an X display and xdotool";
        startLibrarian();
        resetLibrary();
        ASSERT_TRUE (deliverQueuedMessages());
    }

    // A test that stopped halfway leaves no button or key held down for the next one.
    void TearDown() override
    {
        // The same check as in SetUp keeps a skipped test from calling xdotool; both releases go
        // in one call.
        if (hasDisplay() && hasXdotool())
            xdotool ({ "mouseup", "1", "keyup", "space" });
    }

    std::unique_ptr<ProgramEditorComponent> openEditor()
    {
        // sent collects every program the editor transmits, newest last, and is cleared so
        // lastSent sees only this editor's output.
        sent.clear();
        auto editor = std::make_unique<ProgramEditorComponent> (
            undoManager(), [this] (const x38200_data::ProgramData& program) { sent.push_back (program); },
            parseAsValueText);
        showAsWindow (*editor, "TarnOMBI Editor Test",
                      { 40, 40, ProgramEditorComponent::DefaultWidth, ProgramEditorComponent::DefaultHeight });
        // Also waits for a native peer, since xdotool input needs a mapped window.
        EXPECT_TRUE (runMessageLoopUntil ([&] { return editor->isShowing() && editor->getPeer() != nullptr; }));
        return editor;
    }

    static juce::Point<int> centreOf (juce::Component& component)
    {
        return component.localPointToGlobal (component.getLocalBounds().getCentre());
    }

    // Returns -1 when nothing has been sent yet.
    std::int16_t lastSent (const UserParameterID& id) const
    {
        return sent.empty() ? -1 : userparameter::GetParameterValueInternal (&sent.back().rawData, id);
    }

    std::vector<x38200_data::ProgramData> sent;
};
} // namespace

TEST_F (EditorWindow, EveryPageFitsTheDefaultSizeInBothLanguages)
{
    // LANG is saved so the last startInterface can restore it; when LANG is unset, en_US.UTF-8 is
    // used instead.
    const auto* savedLang = std::getenv ("LANG");
    const std::string restoreLang = savedLang != nullptr ? savedLang : "en_US.UTF-8";
    for (const auto* lang : { "en_US.UTF-8", "ja_JP.UTF-8" })
    {
        startInterface (lang);
        auto editor = openEditor();
        int controlsShown = 0;
        for (int page = 0; page < editor->getNumPages(); ++page)
        {
            editor->showPage (page);
            ASSERT_TRUE (deliverQueuedMessages());
            for (auto* control : editor->getControls (page))
            {
                if (!control->isVisible())
                    continue;
                ++controlsShown;
                // The control's grandparent is taken as the page, and the control's bounds are
                // mapped into its coordinates before the containment check.
                auto* pageComponent = control->getParentComponent()->getParentComponent();
                const auto inPage = pageComponent->getLocalArea (control, control->getLocalBounds());
                EXPECT_TRUE (pageComponent->getLocalBounds().contains (inPage))
                    << lang << ": " << control->getTitle() << " lies outside page " << page << " at "
                    << inPage.toString() << " of " << pageComponent->getLocalBounds().toString();
            }
            // Names such as editor-ja-page3: the first two letters of the locale and then the page
            // index.
            saveScreenshot (*editor, juce::String ("editor-") + juce::String (lang).substring (0, 2) + "-page" +
                                         juce::String (page));
        }
        // Every parameter of the program, apart from the name's characters and the controls the
        // oscillator and effect types do not have, has its control.
        EXPECT_GT (controlsShown, 200);
    }
    // Restores the language so later tests run with the locale the process started with.
    startInterface (restoreLang.c_str());
}

TEST_F (EditorWindow, ShapesASoundWithTheMouseAndTheKeys)
{
    auto editor = openEditor();
    editor->showPage (TimbreAPage);
    auto* control = editor->findControl (cutoff);
    ASSERT_NE (control, nullptr);
    ASSERT_NE (control->getKnob(), nullptr);
    const auto before = liveValue (cutoff);

    // A drag upwards raises the cutoff, as one undo step, heard at once.
    const auto knob = centreOf (*control->getKnob());
    // The drag moves up in 5-pixel steps to 40 pixels above the knob's centre, with each move
    // synced, between one press and one release.
    ASSERT_TRUE (xdotool (moveTo (knob)));
    ASSERT_TRUE (xdotool ({ "mousedown", "1" }));
    for (int dy = 5; dy <= 40; dy += 5)
        ASSERT_TRUE (xdotool (moveTo (knob.translated (0, -dy))));
    ASSERT_TRUE (xdotool ({ "mouseup", "1" }));
    // X input is handled asynchronously, so the message loop runs until the library value rises.
    ASSERT_TRUE (runMessageLoopUntil ([&] { return liveValue (cutoff) > before; })) << "the drag changes the cutoff";
    const auto dragged = liveValue (cutoff);
    EXPECT_EQ (control->getShownValue(), dragged);
    EXPECT_EQ (lastSent (cutoff), dragged);
    EXPECT_TRUE (undoManager().getUndoDescription().contains ("Cutoff"));

    // Keys on the focused control: one step up, then a tenth of the range down.
    ASSERT_TRUE (runMessageLoopUntil ([&] { return control->hasKeyboardFocus (true); }))
        << "the click focuses the control";
    ASSERT_TRUE (xdotool ({ "key", "Up" }));
    // The test expects Up to add one and Page Down to subtract 12; from a dragged value of 70 that
    // gives 71 and then 59.
    ASSERT_TRUE (runMessageLoopUntil ([&] { return liveValue (cutoff) == dragged + 1; }));
    ASSERT_TRUE (xdotool ({ "key", "Next" })); // Page Down
    ASSERT_TRUE (runMessageLoopUntil ([&] { return liveValue (cutoff) == dragged + 1 - 12; }));

    // A typed value is applied; one out of range is refused and changes nothing.
    ASSERT_TRUE (xdotool ({ "type", "100" }));
    ASSERT_TRUE (xdotool ({ "key", "Return" }));
    ASSERT_TRUE (runMessageLoopUntil ([&] { return liveValue (cutoff) == 100; })) << "typing 100 applies it";
    ASSERT_TRUE (xdotool ({ "type", "500" }));
    ASSERT_TRUE (xdotool ({ "key", "Return" }));
    ASSERT_TRUE (runMessageLoopUntil ([&] { return editor->getMessage().isNotEmpty(); })) << "the refusal shows";
    // The refusal comes from parseAsValueText and carries the maximum, so it must contain 127.
    EXPECT_TRUE (editor->getMessage().contains ("127")) << editor->getMessage();
    EXPECT_EQ (liveValue (cutoff), 100);
    saveScreenshot (*editor, "editor-en-refused-value");

    // Undo and redo restore the value in the window and on the instrument; the editor's Undo
    // button names the step.
    ASSERT_TRUE (runMessageLoopUntil ([&] { return editor->getUndoButton().getTooltip().contains ("Cutoff"); }));
    // Undo reverts the typed 100; the failed 500 made no step, so the value returns to the one
    // before typing.
    ASSERT_TRUE (undoManager().undo());
    ASSERT_TRUE (runMessageLoopUntil ([&] { return control->getShownValue() == dragged + 1 - 12; }));
    EXPECT_EQ (lastSent (cutoff), dragged + 1 - 12);
    ASSERT_TRUE (undoManager().redo());
    ASSERT_TRUE (runMessageLoopUntil ([&] { return control->getShownValue() == 100 && lastSent (cutoff) == 100; }));
}

TEST_F (EditorWindow, AnotherOscillatorTypeChangesItsControls)
{
    auto editor = openEditor();
    editor->showPage (TimbreAPage);
    auto* type = editor->findControl (osc1Type);
    auto* control1 = editor->findControl (osc1Control1);
    ASSERT_NE (type, nullptr);
    ASSERT_NE (control1, nullptr);
    const auto meaning = control1->getTitle();
    const auto before = liveValue (osc1Type);

    // Points 8 pixels below the type control's top edge at mid-width, then clicks to focus it.
    ASSERT_TRUE (xdotool (moveTo (type->localPointToGlobal (juce::Point<int> (type->getWidth() / 2, 8)))));
    ASSERT_TRUE (xdotool ({ "click", "1" }));
    ASSERT_TRUE (runMessageLoopUntil ([&] { return type->hasKeyboardFocus (true); }));
    // Step through the types until the first control means something else (the knob is rebuilt).
    for (int step = 0; step < 40 && control1->getTitle() == meaning; ++step)
    {
        // Each Up is awaited until the stored type changes, so the loop never runs ahead of the
        // editor; it stops after 40 steps at most.
        const auto value = liveValue (osc1Type);
        ASSERT_TRUE (xdotool ({ "key", "Up" }));
        ASSERT_TRUE (runMessageLoopUntil ([&] { return liveValue (osc1Type) != value; }));
    }
    EXPECT_NE (control1->getTitle(), meaning);
    EXPECT_TRUE (type->hasKeyboardFocus (true)) << "the focus stays on the type";
    // The last program sent carries the current type.
    EXPECT_EQ (lastSent (osc1Type), liveValue (osc1Type));
    saveScreenshot (*editor, "editor-en-other-oscillator");

    // The burst of key presses is one step back to the type it had.
    ASSERT_TRUE (undoManager().undo());
    // A single undo restores the type from before the key presses, so the presses formed one step.
    EXPECT_EQ (liveValue (osc1Type), before);
    ASSERT_TRUE (runMessageLoopUntil ([&] { return control1->getTitle() == meaning; }));
}

TEST_F (EditorWindow, CompareHeldPlaysTheProgramAsItWas)
{
    auto editor = openEditor();
    editor->showPage (TimbreAPage);
    const auto original = liveValue (cutoff);
    // 10 when the original is above 60, otherwise 120, so the edit always differs from the
    // original.
    const std::int16_t edited = original > 60 ? 10 : 120;
    // Writes through the editor's data side rather than a control, and the send happens at once,
    // as the next check relies on.
    ASSERT_TRUE (editor->getProgramEditor().setParameter (0, cutoff, edited));
    ASSERT_EQ (lastSent (cutoff), edited);

    ASSERT_TRUE (xdotool (moveTo (centreOf (editor->getCompareButton()))));
    ASSERT_TRUE (xdotool ({ "mousedown", "1" }));
    // Holding Compare sends the program as it was before the edit; releasing it sends the edit
    // again.
    ASSERT_TRUE (runMessageLoopUntil ([&] { return editor->isComparing() && lastSent (cutoff) == original; }));
    saveScreenshot (*editor, "editor-en-comparing");
    ASSERT_TRUE (xdotool ({ "mouseup", "1" }));
    ASSERT_TRUE (runMessageLoopUntil ([&] { return !editor->isComparing() && lastSent (cutoff) == edited; }));

    // The space bar held down does the same.
    editor->grabKeyboardFocus();
    ASSERT_TRUE (xdotool ({ "keydown", "space" }));
    ASSERT_TRUE (runMessageLoopUntil ([&] { return editor->isComparing() && lastSent (cutoff) == original; }));
    ASSERT_TRUE (xdotool ({ "keyup", "space" }));
    ASSERT_TRUE (runMessageLoopUntil ([&] { return !editor->isComparing() && lastSent (cutoff) == edited; }));

    // Revert is one step, and undoing it brings the edit back.
    ASSERT_TRUE (editor->canRevert());
    // Revert brings slot 0 back as one step, after which there is nothing left to revert.
    ASSERT_TRUE (editor->revert());
    EXPECT_EQ (liveValue (cutoff), original);
    EXPECT_FALSE (editor->canRevert());
    ASSERT_TRUE (undoManager().undo());
    EXPECT_EQ (liveValue (cutoff), edited);
}

TEST_F (EditorWindow, AreasCopyIntoTheirKindAndInitializeIsOneStep)
{
    auto editor = openEditor();
    // Finds timbre A's filter group in the page spec to get its sub IDs.
    const auto& spec = x38200_editor::getEditorPages()[(size_t) TimbreAPage].groups;
    const auto filterA =
        std::find_if (spec.begin(), spec.end(), [] (const auto& g) { return juce::String (g.kind) == "Filter"; });
    ASSERT_NE (filterA, spec.end());
    // The paste targets main ID 4 with the same sub IDs, so the list is reused unchanged.
    auto filterB = filterA->subIDs; // the same sub IDs in Timbre B (main ID 4)
    const auto* library = &x38200_data::DataCenter::instance().libraryData;
    const UserParameterID cutoffB { 4, 31 };
    ASSERT_TRUE (editor->getProgramEditor().setParameter (0, cutoff, 17));

    // The 17 written to A's cutoff just before makes the copy detectable in B's cutoff.
    editor->copyArea ("Filter", "Filter A", 2, filterA->subIDs);
    ASSERT_TRUE (editor->pasteArea ("Filter", "Filter B", 4, filterB));
    EXPECT_EQ (userparameter::GetParameterValueInternal (&library->getProgramData (0).rawData, cutoffB), 17);
    // A paste into an area of another shape is refused with a message.
    EXPECT_FALSE (editor->pasteArea ("Amp", "Amp B", 4, { 38, 39, 40, 41 }));
    EXPECT_TRUE (editor->getMessage().isNotEmpty());
    // B's cutoff is no longer 17 after one undo, so the refused paste added no step and this undo
    // reverted the filter paste.
    ASSERT_TRUE (undoManager().undo());
    EXPECT_NE (userparameter::GetParameterValueInternal (&library->getProgramData (0).rawData, cutoffB), 17);

    // Initialize renames the program Init Program as one step, and undoing it brings back the
    // earlier name.
    ASSERT_TRUE (editor->initialize());
    EXPECT_EQ (library->getProgramData (0).getProgramName().trimEnd(), "Init Program");
    ASSERT_TRUE (undoManager().undo());
    EXPECT_NE (library->getProgramData (0).getProgramName().trimEnd(), "Init Program");
}

// The editor's data operation: one parameter changed through the undo manager, gestures as
// undo steps, and the instrument following every change, undo and redo.

#include "data/ProgramEditor.h"
#include "data/ApplicationUndoManager.h"
#include "data/DataCenter.h"
#include "data/DataEditStatus.h"
#include "data/parameter/UserParameter.h"

#include <gtest/gtest.h>

#include <vector>

using application::ApplicationUndoManager;

namespace
{
const UserParameterID cutoff { 2, 31 };
const UserParameterID resonance { 2, 32 };

x38200_data::LibraryData& library()
{
    return x38200_data::DataCenter::instance().libraryData;
}

std::int16_t valueOf (int program, const UserParameterID& id)
{
    return userparameter::GetParameterValueInternal (&library().getProgramData (program).rawData, id);
}

class ProgramEditorTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        undo().applyApplicationLimits();
        undo().clearUndoHistory();
        library() = x38200_data::LibraryData();
        application::DataEditStatus::instance().clearEdited();
    }

    static ApplicationUndoManager& undo() { return ApplicationUndoManager::instance(); }

    double time = 1000.0;
    std::vector<std::int16_t> sentCutoffs;
    x38200_data::ProgramEditor editor { undo(),
                                        [this] (const x38200_data::ProgramData& p) {
                                            sentCutoffs.push_back (
                                                userparameter::GetParameterValueInternal (&p.rawData, cutoff));
                                        },
                                        [this] { return time; } };
};
} // namespace

TEST_F (ProgramEditorTest, GesturesAreUndoSteps)
{
    const auto initial = valueOf (7, cutoff);
    // Wheel steps less than half a second apart make one step named after the parameter.
    for (int value = 10; value <= 14; ++value)
    {
        ASSERT_TRUE (editor.setParameter (7, cutoff, (std::int16_t) value));
        time += 300.0;
    }
    EXPECT_EQ (valueOf (7, cutoff), 14);
    EXPECT_TRUE (undo().getUndoDescription().contains ("Cutoff"));
    EXPECT_TRUE (application::DataEditStatus::instance().isEdited());

    // A pause makes the next step its own.
    time += 600.0;
    ASSERT_TRUE (editor.setParameter (7, cutoff, 20));
    ASSERT_TRUE (undo().undo());
    EXPECT_EQ (valueOf (7, cutoff), 14);
    ASSERT_TRUE (undo().undo());
    EXPECT_EQ (valueOf (7, cutoff), initial);
    EXPECT_FALSE (application::DataEditStatus::instance().isEdited());
    ASSERT_TRUE (undo().redo());
    EXPECT_EQ (valueOf (7, cutoff), 14);

    // After an undo, a quick change does not join the undone step's neighbour.
    ASSERT_TRUE (undo().undo());
    time += 100.0;
    ASSERT_TRUE (editor.setParameter (7, cutoff, 30));
    ASSERT_TRUE (undo().undo());
    EXPECT_EQ (valueOf (7, cutoff), initial);
    EXPECT_FALSE (undo().canUndo());
}

TEST_F (ProgramEditorTest, ADragIsOneStepAndOtherTargetsAreNewSteps)
{
    const auto initial = valueOf (3, cutoff);
    editor.beginGesture();
    for (int value = 0; value <= 127; value += 7)
    {
        ASSERT_TRUE (editor.setParameter (3, cutoff, (std::int16_t) value));
        time += 2000.0; // a slow drag is still one gesture
    }
    editor.endGesture();
    // The next change, however soon, is a new step; so is another parameter or program.
    ASSERT_TRUE (editor.setParameter (3, cutoff, 50));
    ASSERT_TRUE (editor.setParameter (3, resonance, 60));
    ASSERT_TRUE (editor.setParameter (4, resonance, 61));

    const std::pair<int, UserParameterID> undone[] = { { 4, resonance }, { 3, resonance }, { 3, cutoff } };
    for (const auto& [program, id] : undone)
    {
        const auto before = valueOf (program, id);
        ASSERT_TRUE (undo().undo());
        EXPECT_NE (valueOf (program, id), before);
    }
    EXPECT_EQ (valueOf (3, cutoff), 126);
    ASSERT_TRUE (undo().undo());
    EXPECT_EQ (valueOf (3, cutoff), initial);
    EXPECT_FALSE (undo().canUndo());
}

TEST_F (ProgramEditorTest, TheInstrumentFollowsChangesUndoAndRedo)
{
    ASSERT_TRUE (editor.setParameter (0, cutoff, 40));
    ASSERT_TRUE (editor.setParameter (0, cutoff, 40)); // the same value again: nothing sent
    EXPECT_EQ (sentCutoffs, (std::vector<std::int16_t> { 40 }));

    editor.followProgram (0); // what was sent is what the program holds
    EXPECT_EQ (sentCutoffs.size(), 1u);

    ASSERT_TRUE (undo().undo());
    editor.followProgram (0);
    ASSERT_TRUE (undo().redo());
    editor.followProgram (0);
    ASSERT_EQ (sentCutoffs.size(), 3u);
    EXPECT_EQ (sentCutoffs[2], 40);
    EXPECT_NE (sentCutoffs[1], 40);

    // Bad targets change nothing and send nothing.
    EXPECT_FALSE (editor.setParameter (300, cutoff, 1));
    EXPECT_FALSE (editor.setParameter (0, UserParameterID { 2, 999 }, 1));
    EXPECT_FALSE (editor.setParameter (0, UserParameterID { 12, 0 }, 1));
    EXPECT_EQ (sentCutoffs.size(), 3u);
}

TEST_F (ProgramEditorTest, ReplacingAProgramIsOneNamedStep)
{
    auto init = library().getProgramData (9);
    ASSERT_TRUE (editor.setParameter (9, cutoff, 5));
    ASSERT_TRUE (editor.replaceProgram (9, init, "Revert Program"));
    EXPECT_TRUE (library().getProgramData (9) == init);
    EXPECT_EQ (undo().getUndoDescription(), "Revert Program");
    ASSERT_TRUE (undo().undo());
    EXPECT_EQ (valueOf (9, cutoff), 5);
}

// The marks of what differs from the instrument: they follow the library as it is edited and the
// record of the instrument, and taking the instrument's programs is one undo step.

#include "data/InstrumentDifferences.h"
#include "application/InstrumentCommands.h"
#include "data/ApplicationUndoManager.h"
#include "data/DataCenter.h"
#include "data/LibraryDocument.h"
#include "data/UndoActions.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

using namespace x38200_data;
using tarnombi::test::runMessageLoopUntil;

namespace
{
LibraryData makeLibrary (int seed)
{
    LibraryData made;
    for (int n = 0; n < 300; ++n)
    {
        auto& program = made.getProgramData (n);
        for (int b = 12; b < 320; ++b)
            program.rawData.bytes[b] = (std::uint8_t) ((seed * 31 + b * 3 + n * 7) & 0x7F);
        program.updateMD5();
    }
    return made;
}

std::vector<int> markedPrograms()
{
    std::vector<int> marked;
    for (int n = 0; n < 300; ++n)
        if (InstrumentDifferences::instance().findProgram (n) != nullptr)
            marked.push_back (n);
    return marked;
}

class Differences : public ::testing::Test
{
protected:
    void SetUp() override
    {
        data::DataChangeBroadcaster::instance();
        InstrumentContentModel::instance().load (tarnombi::test::makeTemporaryFolder ("differences"), problem);
        InstrumentDifferences::instance().setShown (true);
        application::ApplicationUndoManager::instance().clearUndoHistory();
        LibraryDocument::replace (instrument, {});
        InstrumentContentModel::instance().update ([this] (InstrumentContent& content)
                                                   { content.learnLibrary (instrument); });
        InstrumentDifferences::instance().recompute();
    }

    // Waits until the marks are these.
    [[nodiscard]] bool marksBecome (const std::vector<int>& expected)
    {
        return runMessageLoopUntil ([&] { return markedPrograms() == expected; });
    }

    const LibraryData instrument = makeLibrary (1);
    juce::String problem;
};
} // namespace

TEST_F (Differences, MarksFollowTheEditsAndTakingIsOneUndoStep)
{
    auto& undo = application::ApplicationUndoManager::instance();
    const auto other = makeLibrary (2);
    EXPECT_TRUE (markedPrograms().empty());

    // Two programs and a favorite slot edited.
    undo.beginNewTransaction ("edit");
    undo.perform (new x38200_action::SetProgramDataAction (12, other.getProgramData (12)));
    undo.perform (new x38200_action::SetProgramDataAction (57, other.getProgramData (57)));
    undo.perform (new x38200_action::SetFavoriteParameterAction (1, 2, 250));
    ASSERT_TRUE (marksBecome ({ 12, 57 }));
    EXPECT_TRUE (InstrumentDifferences::instance().isFavoriteSlotMarked (1, 2));
    EXPECT_FALSE (InstrumentDifferences::instance().isFavoriteSlotMarked (1, 3));
    EXPECT_TRUE (InstrumentDifferences::instance().describeProgramMark (12).contains ("received"));
    EXPECT_TRUE (application::ApplicationUndoManager::exists());

    // A program made equal again loses its mark.
    undo.beginNewTransaction ("back");
    undo.perform (new x38200_action::SetProgramDataAction (57, instrument.getProgramData (57)));
    ASSERT_TRUE (marksBecome ({ 12 }));

    // Hidden, nothing is marked; shown again, the marks are back.
    x38200_application::setInstrumentDifferencesShown (false);
    EXPECT_TRUE (markedPrograms().empty());
    EXPECT_FALSE (InstrumentDifferences::instance().isFavoriteSlotMarked (1, 2));
    x38200_application::setInstrumentDifferencesShown (true);
    EXPECT_EQ (markedPrograms(), (std::vector<int> { 12 }));

    // Taking the instrument's programs: one step, named, that undo takes back whole.
    x38200_application::takeDifferingPrograms();
    EXPECT_EQ (undo.getUndoDescription(), "Take from Instrument");
    ASSERT_TRUE (marksBecome ({}));
    EXPECT_FALSE (InstrumentDifferences::instance().isFavoriteSlotMarked (1, 2));
    EXPECT_TRUE (DataCenter::instance().libraryData.getProgramData (12) == instrument.getProgramData (12));
    EXPECT_FALSE (x38200_application::hasDifferences());

    undo.undo();
    ASSERT_TRUE (marksBecome ({ 12 }));
    EXPECT_TRUE (InstrumentDifferences::instance().isFavoriteSlotMarked (1, 2));
    EXPECT_EQ (undo.getUndoDescription(), "back");
}

TEST_F (Differences, AnUnknownSlotIsNotMarkedAndARestartShowsTheStoredMarks)
{
    auto& undo = application::ApplicationUndoManager::instance();
    undo.beginNewTransaction ("edit");
    undo.perform (new x38200_action::SetProgramDataAction (3, makeLibrary (5).getProgramData (3)));
    undo.perform (new x38200_action::SetProgramDataAction (4, makeLibrary (5).getProgramData (4)));
    ASSERT_TRUE (marksBecome ({ 3, 4 }));

    // A failed write may have changed slot 4: nothing is known of it, so it is not marked.
    InstrumentContentModel::instance().update ([] (InstrumentContent& content) { content.forgetPrograms ({ 4 }); });
    ASSERT_TRUE (marksBecome ({ 3 }));

    // Read again from the settings folder, as at start-up, the marks are there at once.
    const auto folder = InstrumentContentModel::instance().getFile().getParentDirectory();
    InstrumentContentModel::instance().load (tarnombi::test::makeTemporaryFolder ("differences-empty"), problem);
    InstrumentDifferences::instance().recompute();
    EXPECT_TRUE (markedPrograms().empty());
    InstrumentContentModel::instance().load (folder, problem);
    InstrumentDifferences::instance().recompute();
    EXPECT_EQ (markedPrograms(), (std::vector<int> { 3 }));
}

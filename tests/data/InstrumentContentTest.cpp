// What the instrument holds, as the librarian remembers it, and the comparison of a library with it.

#include "data/InstrumentContent.h"
#include "data/InstrumentComparison.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <numeric>

using namespace x38200_data;

namespace x38200_data
{
// gtest finds this printer through argument-dependent lookup, which is why it sits in the type's
// namespace. It makes a failed comparison of difference vectors print readable entries.
void PrintTo (const ProgramDifference& d, std::ostream* os)
{
    *os << d.number << " \"" << d.libraryName << "\" / \"" << d.otherName << "\" same at "
        << d.otherSlotWithSameProgram;
}
} // namespace x38200_data

namespace
{
// A library whose 300 programs all differ: "PROG nnn" and bytes made from the number.
LibraryData makeLibrary()
{
    // Each program gets bytes 12 onward from (n * 31 + i * 7) & 0x7F, so no two programs match.
    // For n = 0 and i = 12 that is 84.
    LibraryData library;
    for (int n = 0; n < LibraryData::NumPrograms; ++n)
    {
        auto& program = library.getProgramData (n);
        for (int i = 12; i < x38200_data::ProgramData::RawDataSize; ++i)
            program.rawData.bytes[i] = (unsigned char) ((n * 31 + i * 7) & 0x7F);
        // "PROG " plus a three-digit 1-based number plus four spaces fills exactly the 12 name
        // bytes, so program index 11 is named "PROG 012".
        const auto name = juce::String ("PROG ") + juce::String (n + 1).paddedLeft ('0', 3) + "    ";
        std::memcpy (program.rawData.bytes, name.toRawUTF8(), 12);
        // The digest is recomputed after the bytes are filled, so it describes this program rather
        // than the init record.
        program.updateMD5();
    }
    return library;
}

// Changes one byte and refreshes md5 so the digest stays in step with the bytes.
void setByte (LibraryData& library, int number, int offset, unsigned char value)
{
    library.getProgramData (number).rawData.bytes[offset] = value;
    library.getProgramData (number).updateMD5();
}

// One row of the comparison table. The change is applied after the instrument has learnt the
// library, and the other fields are the result expected from compareWithInstrument.
struct ComparisonCase
{
    const char* what;
    std::function<void (LibraryData& library, InstrumentContent& instrument)> change;
    std::vector<ProgramDifference> programs;
    std::vector<int> unknown;
    std::vector<FavoriteSlotDifference> favorites;
    bool favoritesKnown;
};
} // namespace

TEST (InstrumentComparison, CasesAsATable)
{
    // Each change is the only thing separating library and instrument. Swapping slots 3 and 4, for
    // example, puts the instrument's program 4 at slot 3, so that entry reports the same program
    // in slot 4, and the reverse.
    const std::vector<ComparisonCase> cases {
        { "identical", [] (LibraryData&, InstrumentContent&) {}, {}, {}, {}, true },
        { "one program's byte",
          [] (LibraryData& library, InstrumentContent&) { setByte (library, 11, 160, 0x55); },
          { { 11, "PROG 012", "PROG 012", -1 } },
          {},
          {},
          true },
        { "a name only",
          [] (LibraryData& library, InstrumentContent&) { setByte (library, 56, 0, 'Q'); },
          { { 56, "QROG 057", "PROG 057", -1 } },
          {},
          {},
          true },
        { "moved programs",
          [] (LibraryData& library, InstrumentContent&)
          { std::swap (library.getProgramData (3), library.getProgramData (4)); },
          { { 3, "PROG 005", "PROG 004", 4 }, { 4, "PROG 004", "PROG 005", 3 } },
          {},
          {},
          true },
        { "favorites only",
          [] (LibraryData& library, InstrumentContent&)
          {
              // Each favorite difference lists bank, slot, library value and the instrument's
              // value. The instrument still holds the initial table, so slot 5/7 reports 207.
              library.favoriteData.setFavoriteData (0, 0, 299);
              library.favoriteData.setFavoriteData (5, 7, 12);
          },
          {},
          {},
          { { 0, 0, 299, 0 }, { 5, 7, 12, 207 } },
          true },
        { "an unknown slot and unknown favorites",
          [] (LibraryData&, InstrumentContent& instrument)
          {
              // Forgetting slot 150 moves it to unknownPrograms instead of programs. Forgetting
              // the favorites clears favoritesKnown and yields no favorite differences at all.
              instrument.forgetPrograms ({ 150 });
              instrument.forgetFavorites();
          },
          {},
          { 150 },
          {},
          false },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        // A fresh library and instrument per case keep one row's change out of the next.
        auto library = makeLibrary();
        InstrumentContent instrument;
        instrument.learnLibrary (library);
        c.change (library, instrument);

        const auto result = compareWithInstrument (library, instrument);
        EXPECT_EQ (result.programs, c.programs);
        EXPECT_EQ (result.unknownPrograms, c.unknown);
        EXPECT_EQ (result.favorites, c.favorites);
        EXPECT_EQ (result.favoritesKnown, c.favoritesKnown);
        // isSame holds only when nothing differs and nothing is unknown, including the favorites.
        const bool same = c.programs.empty() && c.unknown.empty() && c.favorites.empty() && c.favoritesKnown;
        EXPECT_EQ (result.isSame(), same);

        // A write must send the differing and the unknown programs, nothing else.
        auto toWrite = result.getDifferingProgramNumbers();
        toWrite.insert (toWrite.end(), c.unknown.begin(), c.unknown.end());
        std::sort (toWrite.begin(), toWrite.end());
        // getProgramsToWrite is expected to be the union of the differing and unknown numbers, in
        // ascending order.
        EXPECT_EQ (result.getProgramsToWrite(), toWrite);

        // Two libraries compare the same way when every slot is known.
        if (c.unknown.empty() && c.favoritesKnown)
        {
            // The untouched library stands in for what the instrument learnt, so a plain library
            // comparison must give the same differences.
            const auto other = makeLibrary();
            const auto plain = compareLibraries (library, other);
            EXPECT_EQ (plain.programs, result.programs);
            EXPECT_EQ (plain.favorites, result.favorites);
        }
    }
}

TEST (InstrumentComparison, TextsThatOnlyFilesCarryDoNotCount)
{
    auto library = makeLibrary();
    InstrumentContent instrument;
    instrument.learnLibrary (library);
    // The comment lives only in the file's information, not in the program bytes, so comparison
    // ignores it.
    library.getProgramData (7).information.comment = "a comment of the file";
    EXPECT_TRUE (compareWithInstrument (library, instrument).isSame());
    // Nothing known: every slot is unknown, nothing differs.
    const auto nothing = compareWithInstrument (library, InstrumentContent());
    // An empty InstrumentContent knows no slot, so all 300 are unknown and the result is not the
    // same even though no program differs.
    EXPECT_EQ (nothing.unknownPrograms.size(), 300u);
    EXPECT_TRUE (nothing.programs.empty());
    EXPECT_FALSE (nothing.isSame());
}

TEST (InstrumentContent, KeptInTheSettingsFolderAcrossARestart)
{
    const auto folder = tarnombi::test::makeTemporaryFolder ("instrument-content");
    auto library = makeLibrary();
    // The model is a shared singleton, so each test loads a folder of its own. An empty folder
    // loads with no problem and empty content.
    auto& model = InstrumentContentModel::instance();
    juce::String problem;
    model.load (folder, problem);
    EXPECT_TRUE (problem.isEmpty());
    EXPECT_TRUE (model.getContent().isEmpty());

    const auto when = juce::Time (juce::Time::getCurrentTime().toMilliseconds());
    // update applies the change and saves it to the folder. Success means the file was written.
    ASSERT_TRUE (model.update (
        [&] (InstrumentContent& content)
        {
            content.learnLibrary (library);
            // Forgetting two of the 300 slots leaves 298 known after the reload.
            content.forgetPrograms ({ 150, 299 });
            content.setLearnt (InstrumentLearning::Verification, when, "TarnOMBI Out - MIDI", "TarnOMBI In - MIDI");
        }));
    const auto kept = model.getContent();
    ASSERT_TRUE (folder.getChildFile (InstrumentContentModel::FileName).existsAsFile());

    // A restart reads back exactly what was kept.
    model.load (tarnombi::test::makeTemporaryFolder ("instrument-content-empty"), problem);
    EXPECT_TRUE (model.getContent().isEmpty());
    model.load (folder, problem);
    EXPECT_TRUE (problem.isEmpty()) << problem;
    EXPECT_TRUE (model.getContent() == kept);
    EXPECT_EQ (model.getContent().getNumKnownPrograms(), 298);
    EXPECT_FALSE (model.getContent().isProgramKnown (150));
    EXPECT_EQ (model.getContent().getLearning(), InstrumentLearning::Verification);
    EXPECT_EQ (model.getContent().getLearntTime(), when);
    EXPECT_EQ (model.getContent().getProgram (12).md5, library.getProgramData (12).md5);
}

TEST (InstrumentContent, AFileThatDoesNotReadIsSetAsideAndNothingElseIsLost)
{
    auto library = makeLibrary();
    InstrumentContent good;
    good.learnLibrary (library);
    const auto goodText = good.toXml()->toString();
    const auto digest = library.getProgramData (0).md5;

    // Each text breaks one rule of the file. Four Base64 characters decode to three bytes, so
    // appending "AAAA" makes a program 323 bytes long.
    const std::vector<std::pair<const char*, juce::String>> damaged {
        { "not XML", "<InstrumentContent version=\"1\" learnt=\"recei" },
        { "another document", "<PreferencesData/>" },
        { "a later version", goodText.replace ("version=\"1\"", "version=\"2\"") },
        { "bytes that do not match the digest",
          goodText.replaceFirstOccurrenceOf (digest, juce::String::repeatedString ("0", 32)) },
        { "a program of 323 bytes", goodText.replaceFirstOccurrenceOf ("</Program>", "AAAA</Program>") },
        { "a program that is not Base64", goodText.replaceFirstOccurrenceOf ("</Program>", "*</Program>") },
        { "a slot out of range", goodText.replace ("number=\"299\"", "number=\"300\"") },
        { "a slot twice", goodText.replace ("number=\"299\"", "number=\"298\"") },
        { "a short favorite table", goodText.replace ("</Favorites>", " 1</Favorites>") },
    };
    for (const auto& [what, text] : damaged)
    {
        SCOPED_TRACE (what);
        const auto folder = tarnombi::test::makeTemporaryFolder ("instrument-content-damaged");
        const auto file = folder.getChildFile (InstrumentContentModel::FileName);
        ASSERT_TRUE (file.replaceWithText (text));
        const auto preferences = folder.getChildFile ("PreferencesData.xml");
        // A neighbouring settings file checks that setting the damaged file aside touches nothing
        // else in the folder.
        ASSERT_TRUE (preferences.replaceWithText ("<PreferencesData/>"));

        auto& model = InstrumentContentModel::instance();
        juce::String problem;
        // A bad file is reported through problem, leaves the content empty and is renamed with
        // ".unreadable" appended, keeping its text unchanged.
        model.load (folder, problem);
        EXPECT_TRUE (problem.isNotEmpty());
        EXPECT_TRUE (model.getContent().isEmpty());
        EXPECT_FALSE (file.exists());
        EXPECT_EQ (file.getSiblingFile (file.getFileName() + ".unreadable").loadFileAsString(), text);
        EXPECT_EQ (preferences.loadFileAsString(), "<PreferencesData/>");

        // The next change writes a fresh file that reads.
        ASSERT_TRUE (model.update ([&] (InstrumentContent& content) { content.learnLibrary (library); }));
        model.load (folder, problem);
        EXPECT_TRUE (problem.isEmpty()) << problem;
        EXPECT_EQ (model.getContent().getNumKnownPrograms(), 300);
    }
}

TEST (InstrumentContent, AStoppedReceiveContinuesFromTheSamePortsWithinADayAndSurvivesARestart)
{
    const auto library = makeLibrary();
    const auto when = juce::Time (juce::Time::getCurrentTime().toMilliseconds());
    const juce::String in = "TarnOMBI - MIDI 1", out = "TarnOMBI - MIDI 2";
    // Programs 0 to 148 arrived before the receive stopped, 149 in all.
    std::vector<int> arrived (149);
    std::iota (arrived.begin(), arrived.end(), 0);

    InstrumentContent content;
    content.learnPrograms (library, arrived);
    content.setStoppedReceive (when, in, out, arrived);
    // The programs still to ask for are 149 to 299, which is 300 - 149 = 151.
    const auto rest = content.getProgramsToContinue();
    ASSERT_EQ (rest.size(), 151u);
    EXPECT_EQ (rest.front(), 149);
    EXPECT_EQ (rest.back(), 299);

    struct Case
    {
        const char* name;
        juce::String in, out;
        juce::int64 laterMs;
        bool continues;
    };
    // Continuing needs the same input and output ports and a time at or after the stop but less
    // than a full day later. Exactly 24 hours already fails, and so does a clock set back.
    const Case cases[] = {
        { "the same ports at once", in, out, 0, true },
        { "the same ports 23 hours later", in, out, 23LL * 3600 * 1000, true },
        { "the same ports a day later", in, out, 24LL * 3600 * 1000, false },
        { "a clock set back", in, out, -60 * 1000, false },
        { "another input", "Other - MIDI", out, 0, false },
        { "another output", in, "Other - MIDI", 0, false },
    };
    for (const auto& c : cases)
        EXPECT_EQ (content.canContinueReceive (c.in, c.out, when + juce::RelativeTime::milliseconds (c.laterMs)),
                   c.continues)
            << c.name;

    // A program that arrived but is no longer known (a failed write since) is asked for again.
    auto changed = content;
    // Slot 5 arrived but is no longer known, so it joins the rest and comes first: 151 + 1 = 152
    // programs.
    changed.forgetPrograms ({ 5 });
    EXPECT_EQ (changed.getProgramsToContinue().front(), 5);
    EXPECT_EQ (changed.getProgramsToContinue().size(), 152u);

    // Kept across a restart; an earlier librarian's reader passes over the attributes.
    InstrumentContent read;
    // The stopped-receive state survives the XML round trip, including the list of arrived
    // programs.
    ASSERT_TRUE (read.setFromXml (*content.toXml()));
    EXPECT_TRUE (read == content);
    EXPECT_EQ (read.getStoppedReceiveArrived(), arrived);
    EXPECT_TRUE (read.canContinueReceive (in, out, when));

    // Clearing removes the state entirely, so the written XML no longer carries the stopped time.
    content.clearStoppedReceive();
    EXPECT_FALSE (content.canContinueReceive (in, out, when));
    EXPECT_FALSE (content.toXml()->hasAttribute ("stoppedTime"));
}

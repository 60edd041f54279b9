// tarnombi set: parameters change in place by the names and texts of "params", in order, and
// nothing else in the file; a name or value it cannot take leaves the file as it was.

#include "data/ProgramEditor.h"
#include "data/ProgramName.h"
#include "data/parameter/UserParameter.h"
#include "file/AnyFileReader.h"
#include "file/LibraryFiles.h"
#include "file/MemoryBasedZip.h"
#include "support/FactoryPreset.h"
#include "support/Process.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <cstring>
#include <map>

namespace
{
// Every run below finds the built command-line tool through this call.
juce::File tool()
{
    return tarnombi::test::getBuiltProgram ("tarnombi");
}

tarnombi::test::RunResult runTool (const juce::StringArray& args)
{
    // "--lang en" comes before the caller's arguments, so every message the tests look for is
    // English whatever the machine's language.
    juce::StringArray command { tool().getFullPathName(), "--lang", "en" };
    command.addArray (args);
    return tarnombi::test::runProgram (command);
}

// Program 1 plays Timbre A only (Single), program 2 both timbres (Layer) with a PCM wave on
// Osc1, program 3 is the factory preset's first program; the others are init programs.
x38200_data::LibraryData makeLibrary()
{
    // getProgramData takes a 0-based slot, so slot 1 is program 2 and slot 2 is program 3 as the
    // tests pass them to --program.
    x38200_data::LibraryData library;
    ::ProgramData layer = x38200_data::InitProgramData;
    userparameter::SetParameterValueInternal (&layer, { 0, 13 }, 1);  // Layer
    userparameter::SetParameterValueInternal (&layer, { 2, 12 }, 97); // [PCM] A.Piano
    // Timbre B's cutoff differs from Timbre A's, so the case that sets a cutoff for both timbres
    // shows a change in each.
    userparameter::SetParameterValueInternal (&layer, { 4, 31 }, 30); // Timbre B's cutoff
    library.getProgramData (1).copyFromNativeData (layer);
    // Program 3 holds real preset data. The refusal for "osc1 waveform" on program 3 relies on its
    // Osc1 type being Pulse.
    library.getProgramData (2) = tarnombi::test::loadFactoryPreset().getProgramData (0);
    // A non-ASCII comment lets the program-name test check that set keeps the program's
    // information text unchanged.
    library.getProgramData (1).information.comment = juce::String::fromUTF8 ("Kommentar \xe9\x9f\xb3");
    return library;
}

juce::File writeLibrary (const juce::String& name)
{
    // Each call writes into a new temporary folder. A nonzero writer result is recorded as a
    // failure, but the file is still returned.
    const auto file = tarnombi::test::makeTemporaryFolder ("set").getChildFile (name);
    EXPECT_EQ (x38200_file::LibraryFileWriter (makeLibrary()).writeToFile (file), 0);
    return file;
}

x38200_data::ProgramData readProgram (const juce::File& file, int number)
{
    x38200_file::AnyFileContent content;
    // The program is taken from content.library for every kind of file read here, preset and
    // single-program files included; number is the 0-based slot, one less than the --program
    // value.
    EXPECT_EQ (x38200_file::readAnyFile (file, content), 0);
    return content.library.getProgramData (number);
}

// The lines of "params" text output by their area heading and name: "Timbre A/Cutoff" -> "100".
std::map<juce::String, juce::String> paramsText (const juce::File& file, int number)
{
    // params is run with the 1-based program number. Its lines are split into a map keyed by
    // "area/name", for example "Timbre A/Cutoff".
    const auto result = runTool ({ "params", file.getFullPathName(), "--program", juce::String (number) });
    EXPECT_EQ (result.exitStatus, 0) << result.output;
    std::map<juce::String, juce::String> shown;
    juce::StringArray lines;
    lines.addLines (result.output);
    juce::String area;
    for (const auto& line : lines)
    {
        // A line that does not start with a space is an area heading. A line indented by two
        // spaces has its name in columns 2 to 27 and its value from column 29. Any "(not in
        // effect)" note is cut off so the value compares with the typed text. Empty lines and
        // lines indented by one space are skipped.
        if (line.isNotEmpty() && !line.startsWith (" "))
            area = line;
        else if (line.startsWith ("  "))
            shown[area + "/" + line.substring (2, 28).trimEnd()] =
                line.substring (29).upToFirstOccurrenceOf ("(not in effect)", false, false).trimEnd();
    }
    return shown;
}

// Every entry of an archive, in its order: name and content.
std::vector<std::pair<juce::String, juce::MemoryBlock>> readArchiveEntries (const juce::File& file)
{
    std::vector<std::pair<juce::String, juce::MemoryBlock>> entries;
    // The whole archive is unpacked before its entries are read. Entries keep their archive order,
    // so callers can compare positions as well as names and contents.
    file::MemoryBasedZipUncompressor archive (file);
    EXPECT_TRUE (archive.uncompress().wasOk());
    for (int i = 0; i < archive.getNumEntries(); ++i)
    {
        const auto name = archive.getEntry (i)->filename;
        entries.emplace_back (name, archive.getUncompressedFileEntry (name));
    }
    return entries;
}

// Programs of bytes from a seed (values outside their ranges too), with texts and favorites.
x38200_data::LibraryData makeSampleLibrary (int seed)
{
    x38200_data::LibraryData library;
    // A fixed seed builds the same library on every run, so a failure repeats.
    juce::Random random (seed);
    for (int i = 0; i < x38200_data::LibraryData::NumPrograms; ++i)
    {
        ::ProgramData raw;
        // Random bytes fill every field, and the name bytes are then overwritten.
        for (auto& byte : raw.bytes)
            byte = (std::uint8_t) random.nextInt (256);
        // The formatted name is exactly 12 characters and fills the name bytes with no terminator.
        // For example, i = 5 gives "Prog 005" and four spaces.
        std::memcpy (raw.bytes, juce::String::formatted ("Prog %03d    ", i).toRawUTF8(), 12);
        library.getProgramData (i).copyFromNativeData (raw);
        // Each comment ends in its slot index, so every program's information differs.
        library.getProgramData (i).information.comment = juce::String::fromUTF8 ("\xe9\x9f\xb3 ") + juce::String (i);
    }
    // Favorites get random values from 0 to 299, so data outside the programs is not left at
    // default values either.
    for (int bank = 0; bank < x38200_data::FavoriteData::NumBanks; ++bank)
        for (int slot = 0; slot < x38200_data::FavoriteData::NumSlots; ++slot)
            library.favoriteData.setFavoriteData (bank, slot, random.nextInt (300));
    return library;
}

// One expected field change: where it is stored, the internal value given to the edit operation,
// and the text params shows for it.
struct Change
{
    int mainID, subID, internalValue;
    const char* shownAs; // "Timbre A/Cutoff"
    const char* text;
};

// One set run on a 1-based program, with its assignments in order. One assignment can yield
// several changes, as a name that covers both timbres does.
struct SetCase
{
    int program; // from 1
    juce::StringArray assignments;
    std::vector<Change> changes;
};
} // namespace

// What "set" changes, "params" shows, and the program's bytes are those of the same edits made
// through the edit operation: only the fields named changed.
TEST (SetCommand, SetThenParamsShowsEveryValueAsTyped)
{
    // clang-format off
    const SetCase cases[] = {
        // a number, a text, a qualified name
        { 1, { "cutoff=100" }, { { 2, 31, 100, "Timbre A/Cutoff", "100" } } },
        { 1, { "timbre a cutoff=7" }, { { 2, 31, 7, "Timbre A/Cutoff", "007" } } },
        { 1, { "timbre b cutoff=7" }, { { 4, 31, 7, "Timbre B/Cutoff", "007" } } },
        { 1, { "osc1type=pulse" }, { { 2, 12, 2, "Timbre A/Osc1Type", "[ANLG] Pulse" } } },
        { 1, { "Osc1Type=[QXRM] Syn Sine 1" }, { { 2, 12, 33, "Timbre A/Osc1Type", "[QXRM] Syn Sine 1" } } },
        { 1, { "arpeggiator sw=on" }, { { 8, 0, 1, "Arpeggiator/SW", "On" } } },
        { 1, { "voice mode=Split" }, { { 0, 13, 2, "Common/Voice Mode", "Split" } } },
        { 1, { "pan=L34" }, { { 2, 39, 30, "Timbre A/Pan", "L34" } } },
        { 1, { "split key=c#3" }, { { 0, 15, 49, "Common/Split Key", "C#3" } } },
        { 1, { "pitch detune=-7" }, { { 2, 5, -7, "Timbre A/Pitch Detune", "-07 cent" } } },
        { 1, { "lfo2 & js+y=+0200 cent" }, { { 2, 7, 17, "Timbre A/LFO2 & JS+Y", "+0200 cent" } } },
        { 1, { "filterlfo freq.=0.29" }, { { 2, 53, 25, "Timbre A/FilterLFO Freq.", "000.29Hz" } } },
        { 1, { "amp keytrack=-3" }, { { 2, 41, -3, "Timbre A/Amp KeyTrack", "-03" } } },
        { 1, { "filter type=hpf ob" }, { { 2, 30, 9, "Timbre A/Filter Type", "HPF OB" } } },
        { 1, { "formant shift=-2" }, { { 7, 8, 0, "Vocoder/Formant Shift", "-2" } } },
        { 1, { "timb.b midi ch=global" }, { { 0, 14, 0, "Common/Timb.B MIDI Ch", "Global" } } },
        { 1, { "rev/delay type=bpm delay", "rev/delay time=1/4" },
          { { 6, 7, 5, "Effects/Rev/Delay Type", "BPM Delay" }, { 6, 10, 82, "Effects/Rev/Delay Time", "1/4" } } },
        // a name of both timbres: every timbre that plays
        { 2, { "cutoff=90" }, { { 2, 31, 90, "Timbre A/Cutoff", "090" }, { 4, 31, 90, "Timbre B/Cutoff", "090" } } },
        // several at once, in order: the waveform of the new type, both timbres once layered
        { 1, { "osc1type=saw", "osc1 waveform=64", "voice mode=layer", "cutoff=10", "timbre b cutoff=11" },
          { { 2, 12, 1, "Timbre A/Osc1Type", "[ANLG] Saw" }, { 2, 15, 64, "Timbre A/Osc1 Waveform", "064" },
            { 0, 13, 1, "Common/Voice Mode", "Layer" }, { 2, 31, 10, "Timbre A/Cutoff", "010" },
            { 4, 31, 11, "Timbre B/Cutoff", "011" } } },
        { 3, { "cutoff=0", "cutoff=127" }, { { 2, 31, 127, "Timbre A/Cutoff", "127" } } },
    };
    // clang-format on

    const auto original = writeLibrary ("cases.tolib");
    // Each case starts from a new copy of the original file, so one case's edits never reach the
    // next.
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.assignments.joinIntoString (" | "));
        const auto file = original.getSiblingFile ("edited.tolib");
        ASSERT_TRUE (original.copyFileTo (file));

        juce::StringArray args { "set", file.getFullPathName(), "--program", juce::String (c.program) };
        args.addArray (c.assignments);
        const auto result = runTool (args);
        // A successful set exits with 0 and prints nothing.
        ASSERT_EQ (result.exitStatus, 0) << result.output;
        EXPECT_TRUE (result.output.isEmpty()) << result.output;

        // The expected bytes come from applying the same changes through setProgramParameter to
        // the untouched original. set must therefore match the edit operation byte for byte,
        // including any other fields that operation changes.
        auto expected = readProgram (original, c.program - 1);
        for (const auto& change : c.changes)
            ASSERT_TRUE (x38200_data::setProgramParameter (
                expected, { (std::int16_t) change.mainID, (std::int16_t) change.subID },
                (std::int16_t) change.internalValue));
        const auto written = readProgram (file, c.program - 1);
        // Only the raw program bytes are compared here. The name and comment are checked
        // separately after the loop.
        EXPECT_EQ (0, std::memcmp (written.rawData.bytes, expected.rawData.bytes, sizeof (expected.rawData.bytes)));

        // Each change's "area/name" key must be present in the params output and show the expected
        // text. For example, internal value 7 of "Timbre A/Cutoff" shows as "007".
        const auto shown = paramsText (file, c.program);
        for (const auto& change : c.changes)
        {
            const auto it = shown.find (change.shownAs);
            ASSERT_NE (it, shown.end()) << change.shownAs;
            EXPECT_EQ (it->second, juce::String (change.text)) << change.shownAs;
        }
    }

    // The name, as params shows it on one line.
    const auto file = original.getSiblingFile ("named.tolib");
    ASSERT_TRUE (original.copyFileTo (file));
    // The program name is a parameter under Common, so set takes it like any other value.
    const auto result = runTool ({ "set", file.getFullPathName(), "--program", "2", "program name=Night Bells" });
    ASSERT_EQ (result.exitStatus, 0) << result.output;
    EXPECT_EQ (paramsText (file, 2)["Common/Program Name"], "Night Bells");
    // Renaming keeps program 2's comment, its non-ASCII text included.
    EXPECT_EQ (readProgram (file, 1).information.comment, juce::String::fromUTF8 ("Kommentar \xe9\x9f\xb3"));
}

// A name or a value that it cannot take exits 2 with a message naming what it could be, and the
// file stays exactly as it was, even after assignments before it were good.
TEST (SetCommand, RefusalsNameTheChoicesAndLeaveTheFileAsItWas)
{
    // status is the expected exit code and inMessage a part of the expected output.
    struct Refusal
    {
        juce::StringArray args; // after the file
        int status;
        const char* inMessage;
    };
    // clang-format off
    const Refusal refusals[] = {
        { { "--program", "1", "cutof=100", "resonanse=3" }, 2, "Closest: \"Resonance\"" },
        { { "--program", "1", "keytrack=1" }, 2, "\"Filter KeyTrack\", \"Amp KeyTrack\"" },
        { { "--program", "1", "type=hall" }, 2, "\"Rev/Delay Type\"" },
        { { "--program", "1", "cutoff=100", "cutoff=200" }, 2, "\"200\" is not a value of \"Cutoff\". It takes 000 to 127." },
        { { "--program", "1", "voice mode=dual" }, 2, "It takes \"Single\", \"Layer\", \"Split\"." },
        { { "--program", "1", "timb.b midi ch=17" }, 2, "It takes \"Global\", 01 to 16." },
        { { "--program", "1", "osc1type=puls" }, 2, "Closest: \"[ANLG] Pulse\"" },
        { { "--program", "1", "lfo2 & js+y=121" }, 2, "Closest: \"+0120 cent\", \"+0160 cent\"." },
        { { "--program", "1", "filter type=lpf" }, 2, "\"LPF Tarn 1\", \"LPF Tarn 2\"" },
        { { "--program", "3", "osc1 waveform=3" }, 2, "\"Timbre A Osc1Type\" is \"[ANLG] Pulse\"" },
        { { "--program", "1", "program name=Caf~" }, 2, "\"~\"" },
        { { "--program", "1", "program name=Thirteen char" }, 2, "12 characters" },
        { { "--program", "1", "cutoff" }, 2, "is not PARAMETER=VALUE" },
        { { "--program", "1", "cutoff=" }, 2, "Type a value for \"Cutoff\"." },
        { { "--program", "301", "cutoff=1" }, 2, "--program" },
        { { "cutoff=1" }, 2, "usage" },
        { { "--program", "1", "cutoff=1", "--force" }, 2, "--force" },
    };
    // clang-format on

    const auto file = writeLibrary ("refused.tolib");
    // These are the file's bytes before any run. Every refusal must leave them exactly, even when
    // earlier assignments in the same command were valid, as in "cutoff=100 cutoff=200".
    juce::MemoryBlock before;
    ASSERT_TRUE (file.loadFileAsData (before));
    for (const auto& r : refusals)
    {
        SCOPED_TRACE (r.args.joinIntoString (" "));
        juce::StringArray args { "set", file.getFullPathName() };
        args.addArray (r.args);
        const auto result = runTool (args);
        EXPECT_EQ (result.exitStatus, r.status);
        EXPECT_TRUE (result.output.contains (r.inMessage)) << result.output;
        juce::MemoryBlock now;
        ASSERT_TRUE (file.loadFileAsData (now));
        // The file is compared after each refusal, so any single run that writes it is caught.
        EXPECT_TRUE (now == before);
    }

    // In Japanese, from the same string tables as the window.
    const auto japanese = tarnombi::test::runProgram (
        { tool().getFullPathName(), "--lang", "ja", "set", file.getFullPathName(), "--program", "1", "cutoff=200" });
    // A refused value gives exit status 2 in Japanese too; only the message changes.
    EXPECT_EQ (japanese.exitStatus, 2);
    EXPECT_TRUE (japanese.output.contains (juce::String::fromUTF8 ("「200」は「Cutoff」の値にありません")))
        << japanese.output;

    // A file that does not exist gives status 3, distinct from the 2 of a refused argument.
    const auto missing =
        runTool ({ "set", file.getSiblingFile ("missing.tolib").getFullPathName(), "--program", "1", "cutoff=1" });
    EXPECT_EQ (missing.exitStatus, 3);
}

// Only the program's own entry changes, and in it only the field's bits, in a library, a preset
// and a program file; --dry-run prints the old and new texts and writes nothing.
TEST (SetCommand, OtherEntriesStayByteIdenticalAndDryRunWritesNothing)
{
    // One random library feeds all three files. The edited program is program 5 (slot 4) in the
    // library and the preset, and the only program of the single-program file.
    const auto folder = tarnombi::test::makeTemporaryFolder ("set-entries");
    const auto library = makeSampleLibrary (77);
    x38200_data::PresetData preset;
    preset.information.name = "Night";
    preset.information.prefix = "NGHT";
    for (int i = 0; i < x38200_data::PresetData::NumPrograms; ++i)
        preset.getProgramData (i) = library.getProgramData (i);

    const auto libraryFile = folder.getChildFile ("lib.tolib");
    const auto presetFile = folder.getChildFile ("set.topreset");
    const auto programFile = folder.getChildFile ("one.toprog");
    ASSERT_EQ (x38200_file::LibraryFileWriter (library).writeToFile (libraryFile), 0);
    ASSERT_EQ (x38200_file::PresetFileWriter (preset).writeToFile (presetFile), 0);
    // The single-program file holds slot 4, the same program edited in the other two files.
    ASSERT_EQ (x38200_file::ProgramFileWriter (library.getProgramData (4)).writeToFile (programFile), 0);

    // Program numbers are 1-based: 5 in the library and the preset, 1 in the single-program file.
    for (const auto& [file, number] : { std::pair { libraryFile, 5 }, { presetFile, 5 }, { programFile, 1 } })
    {
        SCOPED_TRACE (file.getFileName());
        const auto entriesBefore = readArchiveEntries (file);
        juce::MemoryBlock before;
        ASSERT_TRUE (file.loadFileAsData (before));
        const auto program = readProgram (file, number - 1);
        // The old texts are read before any run, so the dry-run output can be checked whatever
        // random values these fields held.
        const auto oldCutoff = juce::String (userparameter::GetParameterValueString (&program.rawData, { 2, 31 }));
        const auto oldSplit = juce::String (userparameter::GetParameterValueString (&program.rawData, { 0, 15 }));

        // "c 2" is a note. Internal value 36 follows from the note texts, where 60 is "C 4" and
        // each octave is 12 steps: 60 - 2 × 12 = 36.
        const juce::StringArray assignments { "timbre a cutoff=33", "split key=c 2" };
        juce::StringArray args { "set", file.getFullPathName(), "--program", juce::String (number), "--dry-run" };
        args.addArray (assignments);
        const auto dryRun = runTool (args);
        ASSERT_EQ (dryRun.exitStatus, 0) << dryRun.output;
        // The dry run prints one line per assignment, in order, in the form "name: old -> new".
        EXPECT_EQ (dryRun.output, "Timbre A Cutoff: " + oldCutoff + " -> 033\nSplit Key: " + oldSplit + " -> C 2\n");
        juce::MemoryBlock afterDryRun;
        ASSERT_TRUE (file.loadFileAsData (afterDryRun));
        EXPECT_TRUE (afterDryRun == before);

        // The same arguments without --dry-run then write the file.
        args.removeString ("--dry-run");
        const auto result = runTool (args);
        ASSERT_EQ (result.exitStatus, 0) << result.output;

        // expected starts from the program as read before any run and gets the same two changes
        // through the edit operation.
        auto expected = program;
        x38200_data::setProgramParameter (expected, { 2, 31 }, 33);
        x38200_data::setProgramParameter (expected, { 0, 15 }, 36);
        const auto entriesAfter = readArchiveEntries (file);
        ASSERT_EQ (entriesAfter.size(), entriesBefore.size());
        // Entries are named by 0-based slot: program 5 is "Prog_004.prog_bin", and the
        // single-program file's program 1 is "Prog_000.prog_bin".
        const auto entryName = juce::String::formatted ("Prog_%03d.prog_bin", number - 1);
        for (size_t i = 0; i < entriesBefore.size(); ++i)
        {
            SCOPED_TRACE (entriesBefore[i].first);
            EXPECT_EQ (entriesAfter[i].first, entriesBefore[i].first);
            // Only the edited program's entry may change, and it must equal the expected raw bytes
            // exactly. Every other entry keeps its bytes, and all entries keep their names and
            // order.
            if (entriesBefore[i].first == entryName)
                EXPECT_TRUE (entriesAfter[i].second ==
                             juce::MemoryBlock (expected.rawData.bytes, sizeof (expected.rawData.bytes)));
            else
                EXPECT_TRUE (entriesAfter[i].second == entriesBefore[i].second);
        }
    }
}

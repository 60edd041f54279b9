// The command-line tool run as a separate program: info and convert, what it says when a file or
// the JACK server is missing, and its help.

#include "FileTestHelpers.h"
#include "TimbrixFixtures.h"
#include "data/parameter/UserParameter.h"
#include "file/LibraryFiles.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <map>

namespace
{
// The path is fixed when the tests are built: TARNOMBI_BINARY_DIR has to expand to a string
// literal for this concatenation to compile, and every run in this file starts that one binary.
const juce::String tool = TARNOMBI_BINARY_DIR "/tarnombi";

// The arguments come by value, so putting the tool's path in front leaves the caller's list as it
// was; the pair is the exit status and the output that runProgram reports.
std::pair<int, juce::String> runTool (juce::StringArray args)
{
    args.insert (0, tool);
    return tarnombi::test::runProgram (args);
}
} // namespace

// The library is written to disk first, so these checks go through the tool's own reader and
// printer rather than the in-memory data.
TEST (Cli, InfoTsvListsProgramsFavoritesAndPresetInformation)
{
    const auto folder = tarnombi::test::makeTemporaryFolder ("cli-info");
    auto library = tarnombi::test::makeSampleLibrary (41);
    // A tab and a newline in the comment would split a TSV field or a line unless the tool escapes
    // them; field 5 below expects them as backslash-t and backslash-n.
    library.getProgramData (4).information.comment = "tab\there\nnext line";
    const auto libraryFile = folder.getChildFile ("lib.tolib");
    ASSERT_EQ (x38200_file::LibraryFileWriter (library).writeToFile (libraryFile), 0);

    const auto [status, output] = runTool ({ "info", libraryFile.getFullPathName(), "--tsv" });
    ASSERT_EQ (status, 0) << output;
    juce::StringArray lines;
    // Trimming the end keeps a final newline from adding an empty line, so the count is exactly
    // 300 program lines plus 48 favorite lines.
    lines.addLines (output.trimEnd());
    ASSERT_EQ (lines.size(), 300 + 48);

    juce::StringArray fields;
    fields.addTokens (lines[4], "\t", {});
    ASSERT_EQ (fields.size(), 7);
    EXPECT_EQ (fields[0], "program");
    EXPECT_EQ (fields[1], "4");
    // The tool prints the name without its trailing spaces, so the expected value is trimmed the
    // same way.
    EXPECT_EQ (fields[2], library.getProgramData (4).getProgramName().trimEnd());
    EXPECT_EQ (fields[3], library.getProgramData (4).md5);
    EXPECT_EQ (fields[4], library.getProgramData (4).information.programmer);
    EXPECT_EQ (fields[5], "tab\\there\\nnext line");
    EXPECT_EQ (fields[6], juce::String (userparameter::GetProgramCategoryString (&library.getProgramData (4).rawData)));
    // Without this check, two empty category strings would pass the equality above.
    EXPECT_TRUE (fields[6].isNotEmpty());

    fields.clear();
    // Favorite lines follow the 300 program lines at eight per group, so group 2, entry 3 sits at
    // 300 + 2 * 8 + 3 = 319.
    fields.addTokens (lines[300 + 8 * 2 + 3], "\t", {});
    EXPECT_EQ (fields.joinIntoString ("|"),
               "favorite|2|3|" + juce::String (library.favoriteData.getFavoriteData (2, 3)));

    // A preset file starts with its seven preset lines.
    x38200_data::PresetData preset;
    preset.information.dataID = "id";
    preset.information.name = "Name";
    // Version 7 must come back as the text "7" on the seventh preset line.
    preset.information.version = 7;
    const auto presetFile = folder.getChildFile ("p.topreset");
    ASSERT_EQ (x38200_file::PresetFileWriter (preset).writeToFile (presetFile), 0);
    // Here --tsv comes before the file, so the option is accepted on either side of the path.
    const auto [presetStatus, presetOutput] = runTool ({ "info", "--tsv", presetFile.getFullPathName() });
    ASSERT_EQ (presetStatus, 0);
    // Fields that were never set print as empty values, and a default preset's first program line
    // follows, numbered 0.
    EXPECT_TRUE (
        presetOutput.startsWith ("preset\tdataID\tid\npreset\tname\tName\npreset\tauthor\t\npreset\tcopyright\t\n"
                                 "preset\tupdateDate\t\npreset\tprefix\t\npreset\tversion\t7\nprogram\t0\tINITPROG\t"));
    // A preset file carries no favorites, so no favorite line may appear in its output.
    EXPECT_FALSE (presetOutput.contains ("favorite\t"));

    // People get the kind, the programs numbered from 1 and the favorites.
    const auto [humanStatus, human] = runTool ({ "info", libraryFile.getFullPathName() });
    ASSERT_EQ (humanStatus, 0);
    // The readable form names the kind and the count; the file name is printed without its folder.
    EXPECT_TRUE (human.startsWith ("lib.tolib: library file, 300 programs"));
    // People see programs numbered from 1, so index 299 is shown as 300.
    EXPECT_TRUE (human.contains ("  300  " + library.getProgramData (299).getProgramName()));
    EXPECT_TRUE (human.contains ("Favorites"));

    // An older editor's file.
    using namespace tarnombi::test;
    const auto older = folder.getChildFile ("old.X38200_all");
    // The fixture holds a program set, a global block and an empty block named "x"; info still has
    // to recognise it as the older kind and report 300 programs.
    tarnombi::test::writeWholeFile (older,
                                    timbrixFile ({ timbrixProgramSet(), timbrixGlobal(), timbrixBlock ("x", {}) }));
    const auto [olderStatus, olderOutput] = runTool ({ "info", older.getFullPathName() });
    EXPECT_EQ (olderStatus, 0);
    EXPECT_TRUE (olderOutput.contains ("older editor library file, 300 programs"));
    EXPECT_TRUE (olderOutput.contains ("by Prog8"));
}

TEST (Cli, ConvertWritesTheKindOfTheOutputExtension)
{
    const auto folder = tarnombi::test::makeTemporaryFolder ("cli-convert");
    const auto library = tarnombi::test::makeSampleLibrary (43);
    const auto libraryFile = folder.getChildFile ("lib.tolib");
    ASSERT_EQ (x38200_file::LibraryFileWriter (library).writeToFile (libraryFile), 0);

    const auto presetFile = folder.getChildFile ("out.topreset");
    // The options fill the preset's information; each one is read back from the written file
    // below.
    auto [status, output] =
        runTool ({ "convert", libraryFile.getFullPathName(), presetFile.getFullPathName(), "--prefix", "ABCD", "--name",
                   "My Preset", "--author", "Me", "--data-id", "my-id" });
    ASSERT_EQ (status, 0) << output;
    x38200_data::PresetData preset;
    ASSERT_EQ (x38200_file::PresetFileReader (preset).readFromFile (presetFile), 0);
    EXPECT_EQ (preset.information.prefix, "ABCD");
    EXPECT_EQ (preset.information.name, "My Preset");
    EXPECT_EQ (preset.information.author, "Me");
    EXPECT_EQ (preset.information.dataID, "my-id");
    // Checking the last program shows that all 300 were carried over, not only the first.
    EXPECT_TRUE (preset.getProgramData (299) == library.getProgramData (299));

    const auto programFile = folder.getChildFile ("one.toprog");
    // --program counts from 1, so 42 picks index 41, as the check below confirms.
    std::tie (status, output) =
        runTool ({ "convert", presetFile.getFullPathName(), programFile.getFullPathName(), "--program", "42" });
    ASSERT_EQ (status, 0) << output;
    x38200_data::ProgramData program;
    ASSERT_EQ (x38200_file::ProgramFileReader (program).readFromFile (programFile), 0);
    EXPECT_TRUE (program == library.getProgramData (41));

    // Back to a library: the program file fills program 0.
    const auto back = folder.getChildFile ("back.tolib");
    // A program file holds one program, so the library built from it has that program at index 0.
    std::tie (status, output) = runTool ({ "convert", programFile.getFullPathName(), back.getFullPathName() });
    ASSERT_EQ (status, 0) << output;
    x38200_data::LibraryData read;
    ASSERT_EQ (x38200_file::LibraryFileReader (read).readFromFile (back), 0);
    EXPECT_TRUE (read.getProgramData (0) == library.getProgramData (41));

    // Through program dumps and back: the sounds survive, texts and favorites are not carried.
    const auto dumps = folder.getChildFile ("dumps.syx");
    std::tie (status, output) = runTool ({ "convert", libraryFile.getFullPathName(), dumps.getFullPathName() });
    ASSERT_EQ (status, 0) << output;
    // Three hundred programs go out as dumps, and the size is checked to be a multiple of 300.
    EXPECT_EQ (dumps.getSize() % 300, 0);
    const auto fromDumps = folder.getChildFile ("from-dumps.tolib");
    std::tie (status, output) = runTool ({ "convert", dumps.getFullPathName(), fromDumps.getFullPathName() });
    ASSERT_EQ (status, 0) << output;
    ASSERT_EQ (x38200_file::LibraryFileReader (read).readFromFile (fromDumps), 0);
    // Equal md5 values for every program show the sound data survived the round trip through
    // dumps.
    for (int number = 0; number < 300; ++number)
        ASSERT_EQ (read.getProgramData (number).md5, library.getProgramData (number).md5) << number;
    // Dumps carry no favorites, so the library read back has the default favorite data.
    EXPECT_TRUE (read.favoriteData == x38200_data::FavoriteData());
    const auto brokenDumps = folder.getChildFile ("broken.syx");
    // A .syx file whose content is not a valid dump must make convert fail and leave no output
    // behind.
    brokenDumps.replaceWithText ("\xF0 not a dump");
    std::tie (status, output) =
        runTool ({ "convert", brokenDumps.getFullPathName(), folder.getChildFile ("none.tolib").getFullPathName() });
    EXPECT_NE (status, 0);
    EXPECT_FALSE (folder.getChildFile ("none.tolib").exists());

    // Failures: a text for the read code, a non-zero status, nothing written.
    const auto broken = folder.getChildFile ("broken.tolib");
    // A library that is plain text and not an archive must be refused with the text for read code
    // 6.
    broken.replaceWithText ("no zip");
    const auto never = folder.getChildFile ("never.tolib");
    std::tie (status, output) = runTool ({ "convert", broken.getFullPathName(), never.getFullPathName() });
    EXPECT_NE (status, 0);
    // The expected message comes from the tool's own text for the code, so a change of wording
    // keeps this check valid.
    EXPECT_TRUE (output.contains (x38200_file::getReadErrorString (6))) << output;
    EXPECT_FALSE (never.exists());

    // These three are refused with status 2 before anything is written: an unknown output
    // extension, program 301 when there are only 300, and program 2 of a program file that holds a
    // single program.
    std::tie (status, output) =
        runTool ({ "convert", libraryFile.getFullPathName(), folder.getChildFile ("x.txt").getFullPathName() });
    EXPECT_EQ (status, 2);
    std::tie (status, output) = runTool ({ "convert", libraryFile.getFullPathName(),
                                           folder.getChildFile ("x.toprog").getFullPathName(), "--program", "301" });
    EXPECT_EQ (status, 2);
    std::tie (status, output) = runTool ({ "convert", programFile.getFullPathName(),
                                           folder.getChildFile ("y.toprog").getFullPathName(), "--program", "2" });
    EXPECT_EQ (status, 2);
    EXPECT_FALSE (folder.getChildFile ("x.toprog").exists());
    EXPECT_FALSE (folder.getChildFile ("y.toprog").exists());

    // info on the same broken file fails in the same way and with the same text.
    std::tie (status, output) = runTool ({ "info", broken.getFullPathName() });
    EXPECT_NE (status, 0);
    EXPECT_TRUE (output.contains (x38200_file::getReadErrorString (6)));
}

TEST (Cli, CraftedAndDamagedFilesEndWithTheReadErrorText)
{
    const auto folder = tarnombi::test::makeTemporaryFolder ("cli-crafted");
    // Each archive holds a 320-byte program binary, an information text chosen by the caller, and
    // an index that points to both; only the information text differs between cases.
    const auto programEntries = [] (const juce::String& information)
    {
        juce::MemoryBlock binary (320);
        binary.fillWith (0x11);
        return std::vector<std::pair<juce::String, juce::MemoryBlock>> {
            { "Prog_001.prog_bin", binary },
            { "Prog_001.prog_info", tarnombi::test::textBlock (information) },
            { "FileInformation.xml",
              tarnombi::test::textBlock (
                  "<OmbiMSLibrarian_Data><Product>TarnOMBI</Product><Contents><ProgramData><Information>"
                  "Prog_001.prog_info</Information><ProgramBinary>Prog_001.prog_bin</ProgramBinary>"
                  "</ProgramData></Contents></OmbiMSLibrarian_Data>") },
        };
    };
    // The 100000 "<a>" tags are opened and never closed, which puts a very deep nesting after each
    // crafted start.
    const auto deep = juce::String::repeatedString ("<a>", 100000);
    struct Case
    {
        const char* what;
        juce::MemoryBlock archive;
        int code;
    };
    // Each case places "/>" or end tags where they are not markup (plain text, a comment, CDATA,
    // attribute values) ahead of the deep nesting, and every case has to end with the text for
    // read code 14.
    const std::vector<Case> cases {
        { "'/>' as text",
          tarnombi::test::makeArchive (programEntries ("<TarnOMBI_ProgramInformation><Programmer>" +
                                                       juce::String::repeatedString ("/>", 200000) + deep)),
          14 },
        { "comment and CDATA holding end tags",
          tarnombi::test::makeArchive (
              programEntries ("<TarnOMBI_ProgramInformation><!-- </a> --><![CDATA[</a></a>]]>" + deep)),
          14 },
        { "attribute values holding '/>'",
          tarnombi::test::makeArchive (programEntries ("<TarnOMBI_ProgramInformation a='/>' b=\"/>\">" + deep)), 14 },
    };
    for (const auto& c : cases)
    {
        // All cases reuse one file name, so each write replaces the archive of the case before.
        const auto file = folder.getChildFile ("crafted.toprog");
        tarnombi::test::writeWholeFile (file, c.archive);
        const auto [status, output] = runTool ({ "info", file.getFullPathName() });
        EXPECT_NE (status, 0) << c.what;
        // A non-zero status alone is not enough here; 139 is ruled out as a separate outcome.
        EXPECT_NE (status, 139) << c.what;
        EXPECT_TRUE (output.contains (x38200_file::getReadErrorString (c.code))) << c.what << ": " << output;
    }

    // A library whose stored program entry has one byte flipped: refused, and convert writes nothing.
    auto entries =
        programEntries ("<TarnOMBI_ProgramInformation><Programmer>p</Programmer></TarnOMBI_ProgramInformation>");
    // The same entries are archived at level 0 and at level 5, and the damaged byte must be found
    // in both.
    for (const auto level : { 0, 5 })
    {
        auto archive = tarnombi::test::makeArchive (entries, level);
        // The data of the first entry starts after its 30-byte header and its name.
        archive[30 + 17 + 2] ^= 0x20;
        const auto damaged = folder.getChildFile ("damaged.toprog");
        tarnombi::test::writeWholeFile (damaged, archive);
        const auto [status, output] = runTool ({ "info", damaged.getFullPathName() });
        EXPECT_NE (status, 0) << level;
        EXPECT_TRUE (output.contains (x38200_file::getReadErrorString (6))) << level << ": " << output;

        // convert meets the same damage and must fail without creating its output file.
        const auto target = folder.getChildFile ("converted.tolib");
        const auto [convertStatus, convertOutput] =
            runTool ({ "convert", damaged.getFullPathName(), target.getFullPathName() });
        EXPECT_NE (convertStatus, 0) << level;
        EXPECT_TRUE (convertOutput.contains (x38200_file::getReadErrorString (6))) << level << ": " << convertOutput;
        EXPECT_FALSE (target.exists()) << level;
    }
}

namespace
{
// The result of one run that reads standard error only.
struct ErrorRun
{
    // This stays -1 when the process could not start or did not finish within 60 seconds.
    int status = -1;
    juce::StringArray lines; // standard error, a line each
};

// Runs the tool with its standard error apart, in an environment changed by "NAME=value" (set) and
// "-NAME" (removed).
ErrorRun runToolForErrors (const juce::StringArray& environment, const juce::StringArray& args)
{
    // env takes its removals before its settings.
    juce::StringArray command { "/usr/bin/env" };
    // Each "-NAME" becomes "-u NAME", which env removes from the environment.
    for (const auto& change : environment)
        if (change.startsWith ("-"))
            command.addArray ({ "-u", change.substring (1) });
    // The remaining "NAME=value" entries are passed to env, which sets them before it starts the
    // tool.
    for (const auto& change : environment)
        if (!change.startsWith ("-"))
            command.add (change);
    command.add (tool);
    command.addArray (args);
    juce::ChildProcess process;
    ErrorRun run;
    // Only standard error is requested, so nothing the tool writes to standard output reaches
    // these lines; if the start fails, the run has no lines and status -1.
    if (!process.start (command, juce::ChildProcess::wantStdErr))
        return run;
    // Trimming keeps a final newline from counting as an extra empty line.
    run.lines.addLines (process.readAllProcessOutput().trimEnd());
    if (process.waitForProcessToFinish (60000))
        run.status = (int) process.getExitCode();
    return run;
}
} // namespace

// A file that is not there, or a folder where a file should be, is named as such by every
// command that takes a file, in one line and in the user's language; nothing else is tried.
TEST (Cli, AMissingFileOrAFolderIsSaidSo)
{
    const auto folder = tarnombi::test::makeTemporaryFolder ("cli-missing");
    const auto missing = folder.getChildFile ("missing.tolib").getFullPathName();
    // The folder is given a program file's extension, so its name alone does not show that it is
    // not a file.
    const auto sub = folder.getChildFile ("sub.toprog");
    ASSERT_TRUE (sub.createDirectory());
    const auto dir = sub.getFullPathName();
    const auto library = folder.getChildFile ("lib.tolib");
    ASSERT_EQ (x38200_file::LibraryFileWriter (tarnombi::test::makeSampleLibrary (5)).writeToFile (library), 0);
    const auto lib = library.getFullPathName();
    const juce::String notThere = "The file does not exist.";
    const juce::String isFolder = "This is a folder, not a file.";

    struct Case
    {
        juce::StringArray args;
        int status;
        juce::String line;
    };
    // The status and the prefix depend on the command: compare, duplicates, rename, set and find
    // end with 3 and name themselves after "tarnombi", params prints the bare path, and the rest
    // end with 1 after "tarnombi: ".
    const Case cases[] = {
        { { "info", missing }, 1, "tarnombi: " + missing + ": " + notThere },
        { { "info", dir }, 1, "tarnombi: " + dir + ": " + isFolder },
        { { "info", missing + ".syx" }, 1, "tarnombi: " + missing + ".syx: " + notThere },
        { { "convert", missing, folder.getChildFile ("out.tolib").getFullPathName() },
          1,
          "tarnombi: " + missing + ": " + notThere },
        { { "convert", dir, folder.getChildFile ("out.syx").getFullPathName() },
          1,
          "tarnombi: " + dir + ": " + isFolder },
        { { "compare", lib, "1", dir, "1" }, 3, "tarnombi compare: " + dir + ": " + isFolder },
        { { "duplicates", lib, missing }, 3, "tarnombi duplicates: " + missing + ": " + notThere },
        { { "rename", missing, "--program", "1", "NAME" }, 3, "tarnombi rename: " + missing + ": " + notThere },
        { { "set", missing, "--program", "1", "cutoff=1" }, 3, "tarnombi set: " + missing + ": " + notThere },
        { { "find", "cutoff>1", dir }, 3, "tarnombi find: " + dir + ": " + isFolder },
        { { "params", missing, "--program", "1" }, 1, missing + ": " + notThere },
        { { "write-library", missing, "--yes" }, 1, "tarnombi: " + missing + ": " + notThere },
        { { "diff", dir }, 1, "tarnombi: " + dir + ": " + isFolder },
        { { "send-current", missing }, 1, "tarnombi: " + missing + ": " + notThere },
        { { "receive-programs", folder.getChildFile ("o.tolib").getFullPathName(), "--programs", "1", "--into",
            missing },
          1,
          "tarnombi: " + missing + ": " + notThere },
        // The file to write is a folder: found before any transfer.
        { { "receive-current", dir }, 1, "tarnombi: " + dir + ": " + isFolder },
        { { "info", missing, "--lang", "ja" },
          1,
          "tarnombi: " + missing + ": " + juce::String::fromUTF8 ("ファイルが存在しません。") },
        { { "info", dir, "--lang", "ja" },
          1,
          "tarnombi: " + dir + ": " + juce::String::fromUTF8 ("ファイルではなくフォルダーです。") },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.args.joinIntoString (" "));
        // MIDI is routed through JACK to a server name that nothing runs, so a command that tried
        // the instrument would print more; exactly one line shows the file check came first.
        const auto run = runToolForErrors ({ "TARNOMBI_MIDI_API=jack", "JACK_DEFAULT_SERVER=tarnombi-nobody" }, c.args);
        EXPECT_EQ (run.status, c.status);
        EXPECT_EQ (run.lines, juce::StringArray (c.line));
    }
    // Neither the convert case nor the receive-programs case may leave an output file behind.
    EXPECT_FALSE (folder.getChildFile ("out.tolib").exists());
    EXPECT_FALSE (folder.getChildFile ("o.tolib").exists());
}

// With MIDI on JACK and no JACK server, a command that needs the instrument ends with a line that
// says so and what to do, in the user's language, and keeps its exit status; the JACK library's
// own messages stay out of it.
TEST (Cli, NoJackServerIsOneLineThatSaysWhatToDo)
{
    const auto folder = tarnombi::test::makeTemporaryFolder ("cli-nojack");
    const auto library = folder.getChildFile ("lib.tolib");
    ASSERT_EQ (x38200_file::LibraryFileWriter (tarnombi::test::makeSampleLibrary (6)).writeToFile (library), 0);
    const auto out = folder.getChildFile ("out.tolib").getFullPathName();
    // A server name of this run alone: no server of that name runs. An empty folder of sockets:
    // no default server either.
    const auto server = "tarnombi-nobody-" + juce::String (juce::Random::getSystemRandom().nextInt64());
    // JACK_TMPDIR points at this empty folder in the byDefault environment.
    const auto sockets = folder.getChildFile ("sockets");
    ASSERT_TRUE (sockets.createDirectory());
    // named sets the API and the server by variables; byOption removes the API variable so that
    // --api jack in the arguments chooses it; byDefault removes the server name and leaves an
    // empty socket folder.
    const juce::StringArray named { "TARNOMBI_MIDI_API=jack", "JACK_DEFAULT_SERVER=" + server };
    const juce::StringArray byOption { "-TARNOMBI_MIDI_API", "JACK_DEFAULT_SERVER=" + server };
    const juce::StringArray byDefault { "TARNOMBI_MIDI_API=jack", "-JACK_DEFAULT_SERVER",
                                        "JACK_TMPDIR=" + sockets.getFullPathName() };
    const juce::String namedLine = "The JACK server \"" + server + "\" named by JACK_DEFAULT_SERVER is not running. ";
    const juce::String defaultLine = "No JACK server is running. ";
    const juce::String whatToDo = "Start the JACK server (for example with QjackCtl, or jackd -d alsa) and try again";
    const juce::String notConnected = "TarnOMBI is not connected.";

    struct Case
    {
        juce::StringArray environment;
        juce::StringArray args;
        int status;
        juce::String first; // the first line, when there are two
        juce::String last;  // the start of the last line
    };
    // The exit status stays the command's own: 2 for transfers, 1 for scan, and 0 for ports, which
    // still prints the line; receive-current names ports "A - B", so its first line is the port
    // failure rather than the connection message.
    const Case cases[] = {
        { named, { "receive-library", out }, 2, notConnected, namedLine + whatToDo },
        { named, { "write-library", library.getFullPathName(), "--yes" }, 2, notConnected, namedLine + whatToDo },
        { named,
          { "receive-current", folder.getChildFile ("x.toprog").getFullPathName(), "--in", "A - B", "--out", "A - B" },
          2,
          "Failed to open the MIDI port.",
          namedLine + whatToDo },
        { named, { "backup", folder.getFullPathName() }, 2, notConnected, namedLine + whatToDo },
        { named, { "diff", library.getFullPathName(), "--verbose" }, 2, notConnected, namedLine + whatToDo },
        { named, { "scan" }, 1, notConnected, namedLine + whatToDo },
        { byOption,
          { "send-current", library.getFullPathName(), "--api", "jack" },
          2,
          notConnected,
          namedLine + whatToDo },
        { byOption, { "ports", "--api", "jack" }, 0, {}, namedLine + whatToDo },
        { byDefault, { "receive-library", out }, 2, notConnected, defaultLine + whatToDo },
        { byDefault, { "--verbose", "scan" }, 1, notConnected, defaultLine + whatToDo },
        { named,
          { "receive-library", out, "--lang", "ja" },
          2,
          juce::String::fromUTF8 ("TarnOMBI が接続されていません。"),
          juce::String::fromUTF8 ("JACK_DEFAULT_SERVER で指定された JACK サーバー「") + server +
              juce::String::fromUTF8 ("」が起動していません。QjackCtl や jackd -d alsa などで JACK サーバーを起動") },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.args.joinIntoString (" "));
        const auto run = runToolForErrors (c.environment, c.args);
        EXPECT_EQ (run.status, c.status);
        ASSERT_FALSE (run.lines.isEmpty());
        // Up to three lines are allowed: the command's own message, the JACK line, and any line in
        // between.
        EXPECT_LE (run.lines.size(), 3) << run.lines.joinIntoString ("\n");
        // Only the start of the last line is compared, because the text after "try again" is not
        // fixed here.
        EXPECT_TRUE (run.lines[run.lines.size() - 1].startsWith (c.last)) << run.lines.joinIntoString ("\n");
        if (c.first.isNotEmpty())
        {
            EXPECT_EQ (run.lines[0], c.first) << run.lines.joinIntoString ("\n");
        }
        // Any line that begins "JACK:" would be the library's own output reaching the user.
        for (const auto& line : run.lines)
            EXPECT_FALSE (line.startsWith ("JACK:")) << "the library's own message: " << line;
    }
    // No transfer took place, so the library file was never written.
    EXPECT_FALSE (juce::File (out).exists());
}

// The help keeps its two columns: a description starts at its column, a long one wraps under
// itself, and a command too long for its column has its description start on the next line.
TEST (Cli, HelpKeepsItsColumnsAndWrapsLongDescriptions)
{
    const auto [status, output] = runTool ({ "--help" });
    ASSERT_EQ (status, 0);
    juce::StringArray lines;
    lines.addLines (output);
    // Items are read only from the lines after "Commands:", and the Options block is gathered as
    // well.
    const int first = lines.indexOf ("Commands:") + 1;
    ASSERT_GT (first, 0) << output;
    // Descriptions start at column 43: two spaces of indent, the name, and at least two spaces
    // before the text.
    constexpr int textColumn = 43;
    // Each item's description, joined again from its lines.
    std::map<juce::String, juce::String> items;
    juce::String item;
    for (int i = first; i < lines.size(); ++i)
    {
        const auto& line = lines[i];
        // Blank lines and the "Options:" heading separate blocks and belong to no item.
        if (line.isEmpty() || line == "Options:")
            continue;
        EXPECT_LE (line.length(), 80) << line;
        const auto text = line.substring (textColumn);
        // A line made of 43 spaces and then text continues the current item; its text is added to
        // that item's description after one space.
        if (line.startsWith (juce::String::repeatedString (" ", textColumn)))
        {
            EXPECT_FALSE (text.startsWithChar (' ')) << line;
            items[item] << (items[item].isEmpty() ? "" : " ") << text;
            continue;
        }
        // Every other line starts a new item, indented by exactly two spaces.
        ASSERT_TRUE (line.startsWith ("  ") && line[2] != ' ') << line;
        item = line.substring (2).upToFirstOccurrenceOf (" ", false, false);
        // At least two spaces part a name from its description; a longer name stands alone.
        if (line.length() > textColumn && line.substring (textColumn - 2, textColumn) == "  ")
        {
            EXPECT_NE (line[textColumn], ' ') << line;
            items[item] = text;
        }
    }
    // The joined texts show that wrapping loses no words and adds no extra spaces.
    EXPECT_EQ (items["receive-programs"], "receive programs (LIST like 1,5-8) into a library");
    EXPECT_EQ (items["write-programs"],
               "write programs of a file (or those that differ) to the TarnOMBI, then verify them");
    EXPECT_TRUE (items["convert"].endsWith ("(.syx; only some with --programs 1,5-8)")) << items["convert"];
    EXPECT_EQ (items["--lang"],
               "print messages in English or Japanese (default: from LANGUAGE, LC_ALL, LC_MESSAGES, LANG)");
    // --verbose only has to be present as an item, whatever its description says.
    EXPECT_TRUE (items.count ("--verbose") == 1);
}

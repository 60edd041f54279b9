/*
 * Keeps the record of what each instrument slot and the favorite table last held, how, when and on
 * which ports that was learnt, and the state of a library receive that stopped early. The record
 * goes to an XML document holding only known slots, as Base64 bytes with their MD5, and is read
 * back strictly into a temporary that replaces the content only when the whole document checks
 * out. InstrumentContentModel loads that document from a folder, applies changes through a
 * callback, saves each change through a safe file replacement and notifies listeners
 * asynchronously whenever the content differs from before.
 */
#include "data/InstrumentContent.h"

#include "common/SafeFileReplacement.h"
#include "common/XmlText.h"

#include <algorithm>
#include <array>

namespace x38200_data
{
namespace
{
const char* const RootTag = "InstrumentContent";
const char* const ProgramTag = "Program";
const char* const FavoritesTag = "Favorites";
// setFromXml refuses any document whose version attribute is not this number.
constexpr int FormatVersion = 1;

// toString and fromString both scan this table, so an enum value without a row writes as empty
// text and cannot be read back.
const std::pair<InstrumentLearning, const char*> learningNames[] = {
    { InstrumentLearning::Receive, "receive" },
    { InstrumentLearning::Write, "write" },
    { InstrumentLearning::Verification, "verification" },
    { InstrumentLearning::Comparison, "comparison" },
};

// Decodes the Base64 of exactly `size` bytes (with its padding, surrounding white space allowed)
// into dst; false for anything else. The record holds 300 of these: decoding them in place, with
// no string or stream made for each, keeps the start-up read short.
bool decodeBase64Exactly (const juce::String& text, unsigned char* dst, int size)
{
    // Built once: 256 entries, -1 for every character outside the Base64 alphabet and 0 to 63 for
    // those in it.
    static const auto table = []
    {
        std::array<signed char, 256> t {};
        t.fill (-1);
        const char* alphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
        for (int i = 0; i < 64; ++i)
            t[(size_t) (unsigned char) alphabet[i]] = (signed char) i;
        return t;
    }();
    auto p = text.getCharPointer();
    while (!p.isEmpty() && p.isWhitespace())
        ++p;
    int written = 0;
    unsigned int bits = 0;
    int numBits = 0;
    int padding = 0;
    // Decoding stops at the first white space; the check after the loop then allows only white
    // space up to the end.
    for (; !p.isEmpty() && !p.isWhitespace(); ++p)
    {
        const auto c = *p;
        // Padding is counted, not decoded; any other character after it fails the check below.
        if (c == '=')
        {
            ++padding;
            continue;
        }
        // The c > 127 test comes first so that the table is never indexed past its 256 entries.
        if (padding > 0 || c > 127 || table[(size_t) c] < 0)
            return false;
        // Bits above the current byte are never cleared, but the shift and mask below take only
        // the 8 bits above the numBits remainder, so they do not matter.
        bits = (bits << 6) | (unsigned int) table[(size_t) c];
        numBits += 6;
        if (numBits >= 8)
        {
            numBits -= 8;
            // Refuses a string with more than size bytes before anything is written past dst.
            if (written == size)
                return false;
            dst[written++] = (unsigned char) ((bits >> numBits) & 0xFF);
        }
    }
    while (!p.isEmpty() && p.isWhitespace())
        ++p;
    // For 320 bytes, 320 % 3 is 2, so exactly one '=' is required: 106 full groups plus three
    // characters and the padding, 428 characters in all.
    return p.isEmpty() && written == size && padding == (3 - size % 3) % 3;
}

// One default program, made on first use and shared by every unknown or out-of-range slot that
// getProgram answers for.
const ProgramData& initProgram()
{
    static const ProgramData program;
    return program;
}
} // namespace

juce::String toString (InstrumentLearning how)
{
    for (const auto& [value, name] : learningNames)
        if (value == how)
            return name;
    return {};
}

// The match is exact and case-sensitive; how is left untouched when no name matches.
bool fromString (const juce::String& text, InstrumentLearning& how)
{
    for (const auto& [value, name] : learningNames)
    {
        if (text == name)
        {
            how = value;
            return true;
        }
    }
    return false;
}

//==============================================================================
InstrumentContent::InstrumentContent() : programs ((size_t) NumPrograms), known ((size_t) NumPrograms, false) {}

bool InstrumentContent::isProgramKnown (int number) const
{
    // Any int may be passed; numbers outside the slots read as unknown.
    return juce::isPositiveAndBelow (number, NumPrograms) && known[(size_t) number];
}

const ProgramData& InstrumentContent::getProgram (int number) const
{
    return isProgramKnown (number) ? programs[(size_t) number] : initProgram();
}

int InstrumentContent::getNumKnownPrograms() const
{
    return (int) std::count (known.begin(), known.end(), true);
}

bool InstrumentContent::isEmpty() const
{
    // Both parts must be unknown; a known favorite table alone makes the content non-empty.
    return !favoritesKnown && getNumKnownPrograms() == 0;
}

void InstrumentContent::learnProgram (int number, const ProgramData& program)
{
    if (!juce::isPositiveAndBelow (number, NumPrograms))
        return;
    // Only what the instrument stores: the texts of files never reach it.
    programs[(size_t) number] = ProgramData();
    programs[(size_t) number].copyFromNativeData (program.rawData);
    // Out-of-range numbers return above, so they never mark a slot known.
    known[(size_t) number] = true;
}

void InstrumentContent::learnPrograms (const LibraryData& library, const std::vector<int>& numbers)
{
    for (const int number : numbers)
        learnProgram (number, library.getProgramData (number));
}

void InstrumentContent::learnFavorites (const FavoriteData& table)
{
    favorites = table;
    favoritesKnown = true;
}

void InstrumentContent::learnLibrary (const LibraryData& library)
{
    // Marks every slot known, then the favorites; the port, time and stopped-receive data are left
    // as they were.
    for (int n = 0; n < NumPrograms; ++n)
        learnProgram (n, library.getProgramData (n));
    learnFavorites (library.favoriteData);
}

void InstrumentContent::forgetPrograms (const std::vector<int>& numbers)
{
    // Only the flag is cleared; the old bytes stay but are ignored, since toXml, operator== and
    // getProgram all go through known.
    for (const int number : numbers)
        if (juce::isPositiveAndBelow (number, NumPrograms))
            known[(size_t) number] = false;
}

void InstrumentContent::forgetFavorites()
{
    // The table stays in memory but no longer counts: operator== compares favorites only while
    // they are known.
    favoritesKnown = false;
}

void InstrumentContent::forgetAll()
{
    // The learnt details and any stopped receive survive; only knowledge of the programs and
    // favorites goes.
    std::fill (known.begin(), known.end(), false);
    favoritesKnown = false;
}

void InstrumentContent::setLearnt (InstrumentLearning how, const juce::Time& when, const juce::String& in,
                                   const juce::String& out)
{
    learning = how;
    learntTime = when;
    inputPort = in;
    outputPort = out;
}

void InstrumentContent::setStoppedReceive (const juce::Time& when, const juce::String& in, const juce::String& out,
                                           const std::vector<int>& arrived)
{
    stoppedTime = when;
    stoppedInputPort = in;
    stoppedOutputPort = out;
    // Resized to one flag per slot on each call, so earlier arrivals are replaced; out-of-range
    // numbers are dropped and duplicates merge.
    stoppedArrived.assign ((size_t) NumPrograms, false);
    for (const int number : arrived)
        if (juce::isPositiveAndBelow (number, NumPrograms))
            stoppedArrived[(size_t) number] = true;
}

void InstrumentContent::clearStoppedReceive()
{
    // Resetting the time to the default is what makes hasStoppedReceive report false.
    stoppedTime = {};
    stoppedInputPort = {};
    stoppedOutputPort = {};
    stoppedArrived.clear();
}

std::vector<int> InstrumentContent::getStoppedReceiveArrived() const
{
    std::vector<int> numbers;
    for (int n = 0; n < (int) stoppedArrived.size(); ++n)
        if (stoppedArrived[(size_t) n])
            numbers.push_back (n);
    return numbers;
}

bool InstrumentContent::canContinueReceive (const juce::String& in, const juce::String& out,
                                            const juce::Time& now) const
{
    // The ports must match exactly, input with input and output with output.
    if (!hasStoppedReceive() || in != stoppedInputPort || out != stoppedOutputPort)
        return false;
    // A negative age, a clock set back, is refused, as is any age of ContinueWithinMs or more.
    const auto age = now.toMilliseconds() - stoppedTime.toMilliseconds();
    // There must be something left to ask for, and not everything: with all 300 slots outstanding
    // a new receive is no continuation.
    return age >= 0 && age < ContinueWithinMs && !getProgramsToContinue().empty() &&
           (int) getProgramsToContinue().size() < NumPrograms;
}

std::vector<int> InstrumentContent::getProgramsToContinue() const
{
    std::vector<int> numbers;
    // A slot is asked for again unless it arrived and is still known, so one forgotten after
    // arriving is asked for too; with stoppedArrived cleared, every number comes back.
    for (int n = 0; n < NumPrograms; ++n)
        if (!(juce::isPositiveAndBelow (n, (int) stoppedArrived.size()) && stoppedArrived[(size_t) n] &&
              known[(size_t) n]))
            numbers.push_back (n);
    return numbers;
}

bool InstrumentContent::operator== (const InstrumentContent& other) const
{
    if (stoppedTime != other.stoppedTime || stoppedInputPort != other.stoppedInputPort ||
        stoppedOutputPort != other.stoppedOutputPort || stoppedArrived != other.stoppedArrived)
        return false;
    // The known flags are equal past this point, so both sides are known for the same slots in the
    // loop below.
    if (known != other.known || favoritesKnown != other.favoritesKnown ||
        (favoritesKnown && favorites != other.favorites) || learning != other.learning ||
        learntTime != other.learntTime || inputPort != other.inputPort || outputPort != other.outputPort)
        return false;
    // Known programs are compared by digest rather than by bytes.
    for (int n = 0; n < NumPrograms; ++n)
        if (known[(size_t) n] && programs[(size_t) n].md5 != other.programs[(size_t) n].md5)
            return false;
    return true;
}

std::unique_ptr<juce::XmlElement> InstrumentContent::toXml() const
{
    auto root = std::make_unique<juce::XmlElement> (RootTag);
    root->setAttribute ("version", FormatVersion);
    root->setAttribute ("learnt", toString (learning));
    // Milliseconds since 1970, exact; the readable form beside it is for people.
    root->setAttribute ("time", juce::String (learntTime.toMilliseconds()));
    root->setAttribute ("timeText", learntTime.toISO8601 (true));
    root->setAttribute ("input", inputPort);
    root->setAttribute ("output", outputPort);
    // Left out entirely when no receive stopped; arrival numbers are written ascending, separated
    // by spaces.
    if (hasStoppedReceive())
    {
        // Attributes, not an element: an earlier librarian reads the file and passes them over.
        root->setAttribute ("stoppedTime", juce::String (stoppedTime.toMilliseconds()));
        root->setAttribute ("stoppedInput", stoppedInputPort);
        root->setAttribute ("stoppedOutput", stoppedOutputPort);
        juce::StringArray numbers;
        for (const int n : getStoppedReceiveArrived())
            numbers.add (juce::String (n));
        root->setAttribute ("stoppedArrived", numbers.joinIntoString (" "));
    }
    for (int n = 0; n < NumPrograms; ++n)
    {
        if (!known[(size_t) n])
            continue;
        const auto& program = programs[(size_t) n];
        auto* element = root->createNewChildElement (ProgramTag);
        element->setAttribute ("number", n);
        element->setAttribute ("md5", program.md5);
        // setFromXml never reads the name; the Base64 text and the digest are what it checks.
        element->setAttribute ("name", program.getProgramName());
        element->addTextElement (juce::Base64::toBase64 (program.rawData.bytes, (size_t) ProgramData::RawDataSize));
    }
    if (favoritesKnown)
    {
        // The table is flattened bank by bank into NumBanks * NumSlots values; setFromXml undoes
        // this with i / NumSlots and i % NumSlots.
        juce::StringArray values;
        for (int bank = 0; bank < FavoriteData::NumBanks; ++bank)
            for (int slot = 0; slot < FavoriteData::NumSlots; ++slot)
                values.add (juce::String (favorites.getFavoriteData (bank, slot)));
        root->createNewChildElement (FavoritesTag)->addTextElement (values.joinIntoString (" "));
    }
    return root;
}

bool InstrumentContent::setFromXml (const juce::XmlElement& root)
{
    if (!root.hasTagName (RootTag) || root.getIntAttribute ("version") != FormatVersion)
        return false;
    // Everything is read into this fresh object and moved into *this only at the end, so every
    // early false leaves the content as it was.
    InstrumentContent read;
    if (!fromString (root.getStringAttribute ("learnt"), read.learning))
        return false;
    const auto time = root.getStringAttribute ("time");
    // An empty value fails as well as one with any character other than digits and a minus sign.
    if (!time.containsOnly ("-0123456789") || time.isEmpty())
        return false;
    read.learntTime = juce::Time (time.getLargeIntValue());
    read.inputPort = root.getStringAttribute ("input");
    read.outputPort = root.getStringAttribute ("output");
    if (root.hasAttribute ("stoppedTime"))
    {
        const auto stopped = root.getStringAttribute ("stoppedTime");
        if (stopped.isEmpty() || !stopped.containsOnly ("-0123456789"))
            return false;
        std::vector<int> arrived;
        // Empty tokens are skipped, so an absent or empty stoppedArrived gives a stopped receive
        // with no arrivals.
        for (const auto& token : juce::StringArray::fromTokens (root.getStringAttribute ("stoppedArrived"), " ", {}))
        {
            if (token.isEmpty())
                continue;
            // Digits only, no sign, and within the slot range, or the whole document is refused.
            if (!token.containsOnly ("0123456789") || !juce::isPositiveAndBelow (token.getIntValue(), NumPrograms))
                return false;
            arrived.push_back (token.getIntValue());
        }
        read.setStoppedReceive (juce::Time (stopped.getLargeIntValue()), root.getStringAttribute ("stoppedInput"),
                                root.getStringAttribute ("stoppedOutput"), arrived);
    }

    // A second Favorites element refuses the document.
    bool favoritesSeen = false;
    for (auto* element : root.getChildIterator())
    {
        if (element->hasTagName (ProgramTag))
        {
            const auto numberText = element->getStringAttribute ("number");
            const int number = numberText.getIntValue();
            // A missing, signed, non-numeric, out-of-range or repeated slot number refuses the
            // whole document.
            if (numberText.isEmpty() || !numberText.containsOnly ("0123456789") ||
                !juce::isPositiveAndBelow (number, NumPrograms) || read.known[(size_t) number])
                return false;
            auto* text = element->getFirstChildElement();
            // The element must hold exactly one child, and that child must be text.
            if (text == nullptr || !text->isTextElement() || text->getNextElement() != nullptr)
                return false;
            auto& program = read.programs[(size_t) number];
            // Decodes straight into the slot's raw bytes; the temporary is discarded if this
            // fails.
            if (!decodeBase64Exactly (text->getText(), program.rawData.bytes, ProgramData::RawDataSize))
                return false;
            // The digest is recomputed from the decoded bytes and must equal the stored one, so
            // bytes changed in the file are caught.
            program.updateMD5();
            if (program.md5 != element->getStringAttribute ("md5"))
                return false;
            read.known[(size_t) number] = true;
        }
        else if (element->hasTagName (FavoritesTag))
        {
            // Splits on any white space and drops empty tokens, so line breaks and runs of spaces
            // are allowed between values.
            const auto values = juce::StringArray::fromTokens (element->getAllSubText(), " \t\r\n", {});
            juce::StringArray nonEmpty;
            for (const auto& value : values)
                if (value.isNotEmpty())
                    nonEmpty.add (value);
            if (favoritesSeen || nonEmpty.size() != FavoriteData::NumBanks * FavoriteData::NumSlots)
                return false;
            for (int i = 0; i < nonEmpty.size(); ++i)
            {
                const auto& value = nonEmpty[i];
                // At most six characters of digits and minus signs, e.g. "-12" is accepted, which
                // keeps getIntValue well inside the int range.
                if (!value.containsOnly ("-0123456789") || value.length() > 6)
                    return false;
                read.favorites.setFavoriteData (i / FavoriteData::NumSlots, i % FavoriteData::NumSlots,
                                                value.getIntValue());
            }
            favoritesSeen = true;
            read.favoritesKnown = true;
        }
        else
        {
            // Any other child element refuses the document.
            return false;
        }
    }
    *this = std::move (read);
    return true;
}

//==============================================================================
const juce::String InstrumentContentModel::FileName = "InstrumentContent.xml";

// The file is remembered even when it does not exist yet, so the first later change creates it.
void InstrumentContentModel::load (const juce::File& folder, juce::String& problem)
{
    problem = {};
    file = folder.getChildFile (FileName);
    // Kept so listeners hear of the load only when it changed what was held.
    const InstrumentContent before = content;
    content = {};
    if (file.existsAsFile())
    {
        auto xml = parseXmlFile (file);
        if (xml == nullptr || !content.setFromXml (*xml))
        {
            content = {};
            // Kept beside, not read again: the next change writes a fresh file.
            const auto aside = file.getSiblingFile (file.getFileName() + ".unreadable");
            aside.deleteFile();
            file.moveFileTo (aside);
            problem = "The record of what the instrument holds could not be read and was set aside: " +
                      aside.getFullPathName();
        }
    }
    // Notified on a later turn of the message loop, not during load.
    if (content != before)
        triggerAsyncUpdate();
}

bool InstrumentContentModel::update (const std::function<void (InstrumentContent&)>& change)
{
    // The callback changes the content in place; with no change, measured by operator== and hence
    // by digests, nothing is written and the call succeeds.
    const InstrumentContent before = content;
    change (content);
    if (content == before)
        return true;
    // Listeners are notified whether or not the save below succeeds.
    triggerAsyncUpdate();
    return save();
}

bool InstrumentContentModel::save() const
{
    // Before load has set a file there is nowhere to write, so the change stays in memory and the
    // call reports success.
    if (file == juce::File())
        return true;
    if (!file.getParentDirectory().createDirectory())
        return false;
    const auto text = createXmlDocumentText (*content.toXml());
    // Written as UTF-8 through replaceFileSafely; any result other than SafeWriteOk returns false.
    return file::replaceFileSafely (file, toUtf8Block (text)) == file::SafeWriteOk;
}
} // namespace x38200_data

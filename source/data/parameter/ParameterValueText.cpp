/*
 * Turns what a user types into a parameter's internal value by comparing it with the texts the
 * value conversion shows for each internal value, and words the refusals. parseTypedParameterValue
 * gets the descriptor from the record, so the current type decides what a control row means. It
 * lists the shown texts with getShownValues, then tries the whole text, the text without its tag,
 * a number and a word, in that order. It stops at the first single match or the first ambiguity.
 * Ranges too large to list go to parseLargeRange, and describe builds the part of a refusal that
 * says what the parameter takes.
 */
#include "data/parameter/ParameterValueText.h"

#include "common/CPXRResource.h"
#include "data/parameter/DescriptorTables.h"
#include "data/parameter/ParameterListing.h"
#include "data/parameter/ParameterNames.h"
#include "data/parameter/ValueConversion.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace x38200_data
{
// Reads an optional sign and then at least one digit. A fraction is read only when a digit follows
// the dot. What follows must be a unit this function accepts, so "+0120 cent" gives 120 and
// "000.29Hz" gives 0.29.
bool parseShownNumber (const juce::String& text, double& number)
{
    const auto t = text.trim();
    int i = 0;
    if (t[i] == '+' || t[i] == '-')
        ++i;
    const int digitsStart = i;
    while (juce::CharacterFunctions::isDigit (t[i]))
        ++i;
    if (i == digitsStart)
        return false;
    // A dot with no digit after it stays in the rest, so "5." is refused rather than read as 5.
    if (t[i] == '.' && i + 1 < t.length() && juce::CharacterFunctions::isDigit (t[i + 1]))
    {
        ++i;
        while (juce::CharacterFunctions::isDigit (t[i]))
            ++i;
    }
    const auto rest = t.substring (i);
    // The rest may be empty, a unit after a space (" cent"), "%" or "Hz" in any case. Anything
    // joined to the digits, such as "/4" or "meas", means the text is not a number.
    if (rest.isNotEmpty() && rest[0] != ' ' && rest != "%" && !rest.equalsIgnoreCase ("hz"))
        return false;
    // Only the sign and the digits are converted, so the unit never reaches getDoubleValue.
    number = t.substring (0, i).getDoubleValue();
    return true;
}

bool textEqualsOrHasWord (const juce::String& shownLower, const juce::String& typedLower)
{
    if (shownLower == typedLower)
        return true;
    // Each word is also compared with its outer brackets trimmed, which is how "anlg" matches
    // "[ANLG] Pulse".
    for (const auto& word : juce::StringArray::fromTokens (shownLower, " ", ""))
        if (word == typedLower || word.trimCharactersAtStart ("[(").trimCharactersAtEnd ("])") == typedLower)
            return true;
    return false;
}

juce::StringArray getShownValues (const UserParameterDescriptor& descriptor)
{
    juce::StringArray shown;
    // Position v - minimum holds the text of value v. Callers turn a found position back into a
    // value by adding minimum, so this order must be kept.
    for (int v = descriptor.minimum; v <= descriptor.maximum; ++v)
        shown.add (juce::String (userparameter::convert::InternalValueToString (descriptor, (std::int16_t) v)));
    return shown;
}

namespace
{
// Above this many distinct texts a description names only the closest ones; an ambiguous value's
// list is also cut to this length.
constexpr int maximumListedTexts = 12;
// Ranges larger than this (the vocoder's formant data) are numbers read without a table of texts.
constexpr int maximumTabulatedRange = 1024;
// How many texts a description of a long list names, ordered from the closest.
constexpr int closestTexts = 6;

juce::String withoutSpaces (const juce::String& text)
{
    // Spaces and tabs are dropped, so "c4" equals "C 4".
    return text.removeCharacters (" \t");
}

// "[ANLG] Pulse" without its family: "Pulse".
juce::String withoutTag (const juce::String& text)
{
    if (!text.startsWithChar ('['))
        return text;
    const int end = text.indexOfChar (']');
    // A text with no closing bracket is kept whole.
    return end < 0 ? text : text.substring (end + 1).trimStart();
}

// The text with each run of digits made one "#": "l34" and "l7" have the form "l#".
juce::String numberForm (const juce::String& text)
{
    juce::String form;
    for (auto p = text.getCharPointer(); !p.isEmpty();)
    {
        const auto c = p.getAndAdvance();
        if (!juce::CharacterFunctions::isDigit (c))
            form << juce::String::charToString (c);
        else if (!form.endsWithChar ('#'))
            form << '#';
    }
    return form;
}

double embeddedNumber (const juce::String& text)
{
    // All digits are joined and signs dropped, so "l34" gives 34. It is only compared between
    // texts of the same form.
    return text.retainCharacters ("0123456789").getDoubleValue();
}

struct Description
{
    juce::String text;
    bool complete = true; // every value named (or their range), not only the closest
};

Description describe (const juce::StringArray& shownValues, const juce::String& typed)
{
    juce::StringArray distinct;
    // Internal values that show the same text are counted and listed once.
    for (const auto& s : shownValues)
        distinct.addIfNotAlreadyThere (s);

    int numTexts = 0;
    for (const auto& s : distinct)
    {
        double ignored = 0.0;
        // Only texts that are not numbers count, so a long numeric range never switches to listing
        // the closest texts.
        numTexts += parseShownNumber (s, ignored) ? 0 : 1;
    }

    Description result;
    if (numTexts > maximumListedTexts)
    {
        // "puls" is near "[ANLG] Pulse": a word of the value counts as much as the whole. "L70" is
        // nearest to "L63": texts of one form ("L" and a number) are near by their numbers.
        struct Score
        {
            int distance;
            double numberDistance;
            juce::String text;
        };
        std::vector<Score> scored;
        const auto typedLower = typed.toLowerCase();
        const auto typedForm = numberForm (typedLower);
        for (const auto& v : distinct)
        {
            const auto lower = v.toLowerCase();
            Score score { editDistance (typedLower, lower), 0.0, v };
            for (const auto& word : juce::StringArray::fromTokens (lower, " ", ""))
                score.distance = std::min (score.distance, editDistance (typedLower, word));
            // When a typed text with digits has the same form, its score is replaced with distance
            // 0 and the gap between the numbers: "l70" scores 7 against "L63" and 36 against
            // "L34".
            if (typedForm.containsChar ('#') && numberForm (lower) == typedForm)
                score = { 0, std::abs (embeddedNumber (lower) - embeddedNumber (typedLower)), v };
            scored.push_back (score);
        }
        // The stable sort keeps the shown order among equal scores, so ties go to the lower values
        // first.
        std::stable_sort (scored.begin(), scored.end(),
                          [] (const auto& a, const auto& b) {
                              return a.distance != b.distance ? a.distance < b.distance
                                                              : a.numberDistance < b.numberDistance;
                          });
        juce::StringArray closest;
        for (size_t i = 0; i < scored.size() && i < (size_t) closestTexts; ++i)
            closest.add (scored[i].text);
        result.text = quoteList (closest);
        result.complete = false;
        return result;
    }

    // Texts by name; runs of numbers as a range.
    juce::StringArray parts;
    for (int i = 0; i < distinct.size();)
    {
        double ignored = 0.0;
        int end = i;
        // Counts the run of numeric texts that starts at i. A non-numeric text stops it at once,
        // giving end == i.
        while (end < distinct.size() && parseShownNumber (distinct[end], ignored))
            ++end;
        // Three or more numbers in a row become one range from the first text to the last. Shorter
        // runs are quoted one by one, so two numbers followed by a text give three quoted names.
        if (end - i >= 3)
        {
            parts.add (
                getLocalizedString ("QueryValueRange").replace ("%1", distinct[i]).replace ("%2", distinct[end - 1]));
            i = end;
        }
        else
        {
            parts.add (quoteText (distinct[i]));
            ++i;
        }
    }
    result.text = parts.joinIntoString (getLocalizedString ("QueryListSeparator"));
    return result;
}

juce::String refusal (const juce::String& typed, const juce::String& name, const Description& description)
{
    // The "closest" wording is used only when describe named a subset; otherwise the message reads
    // as a full list.
    return formatLocalizedMessage (description.complete ? "ParameterValueNotAValue" : "ParameterValueClosest",
                                   { typed, name, description.text });
}

TypedParameterValue accept (int internalValue)
{
    return { true, (std::int16_t) internalValue, {} };
}

TypedParameterValue refuse (const juce::String& message)
{
    return { false, 0, message };
}

// The first value whose text satisfies the test, the texts of several matching values refused
// as ambiguous; -1 when none does.
template <typename Test> int findByText (const juce::StringArray& shown, Test test, juce::StringArray& several)
{
    int first = -1;
    juce::StringArray found;
    for (int i = 0; i < shown.size(); ++i)
    {
        if (!test (shown[i]))
            continue;
        if (first < 0)
            first = i;
        found.addIfNotAlreadyThere (shown[i]);
    }
    // Several internal values that show the same text count as one match and give the first of
    // them. Only different texts make the input ambiguous. When nothing passes, several is left as
    // it was.
    if (found.size() > 1)
        several = found;
    return found.size() == 1 ? first : -1;
}
// A number of a range too large to list, read through the conversion and checked by its text.
TypedParameterValue parseLargeRange (const UserParameterDescriptor& d, const juce::String& name,
                                     const juce::String& text)
{
    double number = 0.0;
    // Only whole numbers that fit in int16 reach the conversion. Fractions and larger numbers go
    // straight to the refusal.
    if (parseShownNumber (text, number) && number == std::floor (number) && number >= -32768.0 && number <= 32767.0)
    {
        const auto internal = userparameter::convert::ValueToInternalValue (d, (std::int16_t) number);
        double shown = 0.0;
        // The internal value's own text must read back as the typed number, so a number the
        // conversion does not return unchanged is refused rather than quietly altered.
        if (parseShownNumber (userparameter::convert::InternalValueToString (d, internal), shown) && shown == number)
            return accept (internal);
    }
    // The refusal names the range through the texts of the minimum and maximum values.
    const auto range = getLocalizedString ("QueryValueRange")
                           .replace ("%1", userparameter::convert::InternalValueToString (d, d.minimum))
                           .replace ("%2", userparameter::convert::InternalValueToString (d, d.maximum));
    return refuse (formatLocalizedMessage ("ParameterValueNotAValue", { text, name, range }));
}
} // namespace

juce::String describeShownValues (const juce::StringArray& shownValues, const juce::String& typed)
{
    return describe (shownValues, typed).text;
}

TypedParameterValue parseTypedParameterValue (const ::ProgramData& record, const UserParameterID& id,
                                              const juce::String& typed)
{
    UserParameterDescriptor d;
    // The lookup fails, or gives no parameter, when the record's current type gives this row no
    // meaning. The refusal then names that type.
    if (!userparameter::descriptor::GetDescriptor (&record, id, d) ||
        d.valueType == UserParameterDescriptor::NoParameter || d.byteCount == 0)
    {
        juce::String rowName;
        // The row name comes from the plain table, inside the same bounds, because the descriptor
        // chosen by type has no row for this type.
        if (id.mainID >= 0 && id.mainID < userparameter::NumProgramAreas && id.subID >= 0 &&
            id.subID < userparameter::GetNumSubIDs (id.mainID))
            rowName = userparameter::GetOscillatorPrefix (id) +
                      juce::String (userparameter::descriptor::ProgramDescriptorTables[id.mainID].rows[id.subID].name);
        return refuse (describeParameterNotForType (record, id, rowName));
    }
    const juce::String name (userparameter::GetParameterLabel (id, d));

    // A name character is checked before trimming, so a single space is a valid value when it lies
    // within the range.
    if (d.valueType == UserParameterDescriptor::Character)
    {
        // A name character is itself, spaces included.
        if (typed.length() == 1 && typed[0] >= d.minimum && typed[0] <= d.maximum)
            return accept ((int) typed[0]);
        return refuse (formatLocalizedMessage ("ParameterValueOneCharacter", { typed, name }));
    }

    const auto text = typed.trim();
    if (text.isEmpty())
        return refuse (formatLocalizedMessage ("ParameterValueEmpty", { name }));
    const auto lower = text.toLowerCase();
    // A range of 0 to 1023 (1024 values) is still tabulated; one more value sends the input to
    // parseLargeRange.
    if (d.maximum - d.minimum + 1 > maximumTabulatedRange)
        return parseLargeRange (d, name, text);
    const auto shown = getShownValues (d);
    juce::StringArray several;

    // The text itself, in any case and spacing ("c4" for "C 4"); then without its family
    // ("pulse" for "[ANLG] Pulse").
    if (const int i = findByText (
            shown, [&] (const juce::String& s) { return withoutSpaces (s.toLowerCase()) == withoutSpaces (lower); },
            several);
        i >= 0)
        return accept (d.minimum + i);
    // Each later step runs only while several is empty. An ambiguity found at any step skips every
    // later step and ends in the ambiguity message.
    if (several.isEmpty())
    {
        if (const int i = findByText (
                shown,
                [&] (const juce::String& s)
                { return withoutSpaces (withoutTag (s).toLowerCase()) == withoutSpaces (lower); },
                several);
            i >= 0)
            return accept (d.minimum + i);
    }

    // A number, compared with the values as shown.
    double number = 0.0;
    // An exact match with any shown value that parses as a number is accepted. below and above
    // track the nearest shown values on each side of the typed number.
    if (several.isEmpty() && parseShownNumber (text, number))
    {
        // If the number lies between two shown values, for example 0.30 between 0.29 and 0.31, the
        // refusal names those two. Outside the range only one side exists, so the input goes on to
        // the word step and then to describe, which names the range.
        int below = -1, above = -1;
        double low = 0.0, high = 0.0;
        for (int i = 0; i < shown.size(); ++i)
        {
            double value = 0.0;
            if (!parseShownNumber (shown[i], value))
                continue;
            if (value == number)
                return accept (d.minimum + i);
            if (value < number && (below < 0 || value > low))
                below = i, low = value;
            if (value > number && (above < 0 || value < high))
                above = i, high = value;
        }
        // Between two values: the two nearest. Outside the range, the range.
        if (below >= 0 && above >= 0)
            return refuse (formatLocalizedMessage ("ParameterValueClosest",
                                                   { text, name, quoteList ({ shown[below], shown[above] }) }));
    }

    // One of the words of a text ("anlg" is no value, as many texts have it).
    if (several.isEmpty())
        if (const int i = findByText (
                shown, [&] (const juce::String& s) { return textEqualsOrHasWord (s.toLowerCase(), lower); }, several);
            i >= 0)
            return accept (d.minimum + i);

    // The ambiguous texts are cut to the first twelve, and the "more" text is added only when some
    // were dropped.
    if (several.size() > 1)
    {
        const bool more = several.size() > maximumListedTexts;
        several.removeRange (maximumListedTexts, several.size());
        return refuse (formatLocalizedMessage (
            "QueryErrorAmbiguousValue",
            { text, name, quoteList (several) + (more ? getLocalizedString ("QueryListMore") : juce::String()) }));
    }
    // Nothing matched and nothing was ambiguous, so the refusal describes what the parameter
    // takes, ranked by closeness to the typed text when the list is long.
    return refuse (refusal (text, name, describe (shown, text)));
}
} // namespace x38200_data

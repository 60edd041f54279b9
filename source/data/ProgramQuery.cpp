/*
 * Parses the typed search into lower-case words and parameter conditions, then tests programs
 * against them. tokenize splits the text into words, quoted texts and operator runs. parse
 * collects the non-operator tokens, and at each operator resolves a parameter name from them and
 * takes the next token as the value. makeTarget turns each resolved variant into a Target,
 * tabulating the accepted internal values for ranges of at most 1024. A Condition holds when any
 * of its targets holds; matches requires every condition and every word. parse commits its results
 * only on success.
 */
#include "data/ProgramQuery.h"

#include "common/CPXRResource.h"
#include "data/parameter/ParameterListing.h"
#include "data/parameter/ParameterNames.h"
#include "data/parameter/ParameterValueText.h"
#include "data/parameter/ValueConversion.h"

#include <algorithm>

namespace x38200_data
{
namespace
{
// Ranges up to this size are turned into a table of accepted internal values when the
// query is read, so that matching a program only reads the value. Larger ones (the
// vocoder's formant data) are formatted per program.
constexpr int maximumTabulatedRange = 1024;

// The word starts somewhere in the text at the start of one of its words.
bool startsAWordIn (const juce::String& textLower, const juce::String& word)
{
    // Each occurrence is tried: in "warm pad", "pad" at 5 follows a space and counts, but in
    // "ipad" it follows a letter and does not.
    for (int index = textLower.indexOf (word); index >= 0; index = textLower.indexOf (index + 1, word))
        if (index == 0 || !juce::CharacterFunctions::isLetterOrDigit (textLower[index - 1]))
            return true;
    return false;
}

ProgramQueryError makeError (const char* key, juce::StringArray arguments)
{
    return { key, std::move (arguments) };
}

struct Token
{
    enum Kind
    {
        Word,
        Quoted,
        Operator
    } kind;
    juce::String text;
};

bool isOperatorCharacter (juce::juce_wchar c)
{
    return c == '=' || c == '!' || c == '<' || c == '>';
}

// Runs of one class are split apart: "cutoff>=100" gives Word "cutoff", Operator ">=" and Word
// "100"; quoted text keeps its spaces and operator characters.
bool tokenize (const juce::String& text, std::vector<Token>& tokens, ProgramQueryError& error)
{
    auto p = text.getCharPointer();
    while (!p.isEmpty())
    {
        const auto c = *p;
        if (juce::CharacterFunctions::isWhitespace (c))
        {
            ++p;
            continue;
        }
        if (c == '"')
        {
            ++p;
            juce::String quotedText;
            while (!p.isEmpty() && *p != '"')
                quotedText << juce::String::charToString (p.getAndAdvance());
            // The text ended before a closing quote was found.
            if (p.isEmpty())
            {
                error = makeError ("QueryErrorUnclosedQuote", {});
                return false;
            }
            ++p;
            tokens.push_back ({ Token::Quoted, quotedText });
            continue;
        }
        const bool op = isOperatorCharacter (c);
        juce::String run;
        // A run ends at whitespace, at a quote, or where operator and non-operator characters
        // meet.
        while (!p.isEmpty() && !juce::CharacterFunctions::isWhitespace (*p) && *p != '"' &&
               isOperatorCharacter (*p) == op)
            run << juce::String::charToString (p.getAndAdvance());
        tokens.push_back ({ op ? Token::Operator : Token::Word, run });
    }
    return true;
}

bool parseOperator (const juce::String& text, ProgramQuery::Operator& op)
{
    using O = ProgramQuery::Operator;
    // Only these exact texts are accepted; "==" or "=>" is reported as an unknown operator.
    static const std::pair<const char*, O> operators[] = { { "=", O::Equal },   { "!=", O::NotEqual },
                                                           { "<", O::Less },    { "<=", O::LessOrEqual },
                                                           { ">", O::Greater }, { ">=", O::GreaterOrEqual } };
    for (const auto& [name, value] : operators)
    {
        if (text == name)
        {
            op = value;
            return true;
        }
    }
    return false;
}
} // namespace

// One parameter a condition looks at, with the internal values that satisfy it.
struct ProgramQuery::Target
{
    ParameterVariant variant;
    std::vector<bool> accepted; // by internal value − minimum; empty: decided from the text
    // For ranges too large to tabulate: the number the shown value is compared with.
    Operator op = Operator::Equal;
    double number = 0.0;

    // Only what the program lets the listener hear counts: the parameter has this meaning for the
    // program's type, is in effect, and its timbre plays.
    bool holds (const ::ProgramData& record) const
    {
        const auto& id = variant.id;
        const auto& descriptor = variant.descriptor;
        if (!variant.appliesTo (record) || !userparameter::IsParameterHeard (&record, id, descriptor))
            return false;
        // The stored value is clamped to the descriptor's range, so the index internal − minimum
        // stays inside `accepted`.
        const auto internal = juce::jlimit (descriptor.minimum, descriptor.maximum,
                                            userparameter::descriptor::GetParameter (record.bytes, id, descriptor));
        if (!accepted.empty())
            return accepted[(size_t) (internal - descriptor.minimum)];

        double shown = 0.0;
        // A shown value that is not a number is only ever unequal to the typed number.
        if (!parseShownNumber (userparameter::convert::InternalValueToString (descriptor, internal), shown))
            return op == Operator::NotEqual;
        switch (op)
        {
            case Operator::Equal:
                return shown == number;
            case Operator::NotEqual:
                return shown != number;
            case Operator::Less:
                return shown < number;
            case Operator::LessOrEqual:
                return shown <= number;
            case Operator::Greater:
                return shown > number;
            case Operator::GreaterOrEqual:
                return shown >= number;
        }
        return false;
    }
};

struct ProgramQuery::Condition
{
    // One target per resolved variant whose value fitted.
    std::vector<Target> targets;

    bool holds (const ::ProgramData& record) const
    {
        for (const auto& t : targets)
            if (t.holds (record))
                return true;
        return false;
    }
};

namespace
{
bool compareNumbers (double shown, ProgramQuery::Operator op, double number)
{
    using O = ProgramQuery::Operator;
    switch (op)
    {
        case O::Equal:
            return shown == number;
        case O::NotEqual:
            return shown != number;
        case O::Less:
            return shown < number;
        case O::LessOrEqual:
            return shown <= number;
        case O::Greater:
            return shown > number;
        case O::GreaterOrEqual:
            return shown >= number;
    }
    return false;
}

enum class ValueFit
{
    Fits,
    Unknown,
    Ambiguous
};

// Works out which internal values of one parameter satisfy "OPERATOR VALUE"; says whether
// the value means anything for that parameter.
ValueFit makeTarget (const ParameterVariant& variant, ProgramQuery::Operator op, const juce::String& value,
                     ProgramQuery::Target& target, juce::StringArray& valueCandidates)
{
    using O = ProgramQuery::Operator;
    const auto& d = variant.descriptor;
    target.variant = variant;
    target.op = op;

    double number = 0.0;
    const bool valueIsNumber = parseShownNumber (value, number);
    target.number = number;
    // A range of −64..63 gives 128 internal values.
    const int rangeSize = d.maximum - d.minimum + 1;

    // Large ranges are judged per program, so here only a numeric value can fit.
    if (rangeSize > maximumTabulatedRange)
        return valueIsNumber ? ValueFit::Fits : ValueFit::Unknown;

    std::vector<juce::String> shown ((size_t) rangeSize);
    std::vector<double> numbers ((size_t) rangeSize, 0.0);
    std::vector<bool> isNumber ((size_t) rangeSize, false);
    bool anyNumber = false;
    // Each internal value's display text and its number, if it reads as one, are computed once for
    // the whole query.
    for (int i = 0; i < rangeSize; ++i)
    {
        shown[(size_t) i] =
            juce::String (userparameter::convert::InternalValueToString (d, (std::int16_t) (d.minimum + i)));
        isNumber[(size_t) i] = parseShownNumber (shown[(size_t) i], numbers[(size_t) i]);
        anyNumber = anyNumber || isNumber[(size_t) i];
    }
    // Every display text becomes a candidate for the error message.
    for (const auto& s : shown)
        valueCandidates.addIfNotAlreadyThere (s);

    target.accepted.assign ((size_t) rangeSize, false);
    bool anyAccepted = false;
    const bool isEquality = op == O::Equal || op == O::NotEqual;

    // The numeric comparison is used only when both the typed value and some shown value are
    // numbers.
    if (valueIsNumber && anyNumber)
    {
        for (int i = 0; i < rangeSize; ++i)
        {
            const bool equal = isNumber[(size_t) i] && numbers[(size_t) i] == number;
            anyAccepted = anyAccepted || equal;
            // "!= 60" accepts every value except the one showing 60, including ones that show
            // text; an order never accepts non-numeric values.
            target.accepted[(size_t) i] =
                isEquality ? (equal == (op == O::Equal))
                           : isNumber[(size_t) i] && compareNumbers (numbers[(size_t) i], op, number);
        }
        // "cutoff = 200" names no value the parameter can have; an order may reach past the ends.
        return (!isEquality || anyAccepted) ? ValueFit::Fits : ValueFit::Unknown;
    }

    // From here on, the typed value is matched as text, ignoring case.
    const auto valueLower = value.toLowerCase();
    if (isEquality)
    {
        for (int i = 0; i < rangeSize; ++i)
        {
            const bool equal = textEqualsOrHasWord (shown[(size_t) i].toLowerCase(), valueLower);
            anyAccepted = anyAccepted || equal;
            // With "=", only matching texts are accepted; with "!=", every text except the
            // matching ones.
            target.accepted[(size_t) i] = equal == (op == O::Equal);
        }
        return anyAccepted ? ValueFit::Fits : ValueFit::Unknown;
    }

    // An order on a text compares the position of the values: "pan > center" is to the right.
    std::vector<int> exact, byWord;
    // The distinct display texts matched by a word only, used to tell the user which was meant.
    juce::StringArray wordTexts;
    for (int i = 0; i < rangeSize; ++i)
    {
        const auto lower = shown[(size_t) i].toLowerCase();
        if (lower == valueLower)
            exact.push_back (i);
        else if (textEqualsOrHasWord (lower, valueLower))
        {
            byWord.push_back (i);
            wordTexts.addIfNotAlreadyThere (shown[(size_t) i]);
        }
    }
    // No exact text and more than one matched by word: the user must choose, so the candidates
    // become just those texts.
    if (exact.empty() && wordTexts.size() > 1)
    {
        valueCandidates = wordTexts;
        return ValueFit::Ambiguous;
    }
    const auto& positions = exact.empty() ? byWord : exact;
    if (positions.empty())
        return ValueFit::Unknown;
    // With matches at positions 3 to 5, "<" accepts 0..2, "<=" 0..5, ">" 6 and above, and ">=" 3
    // and above.
    const int low = positions.front(), high = positions.back();
    for (int i = 0; i < rangeSize; ++i)
    {
        switch (op)
        {
            case O::Less:
                target.accepted[(size_t) i] = i < low;
                break;
            case O::LessOrEqual:
                target.accepted[(size_t) i] = i <= high;
                break;
            case O::Greater:
                target.accepted[(size_t) i] = i > high;
                break;
            case O::GreaterOrEqual:
                target.accepted[(size_t) i] = i >= low;
                break;
            // Equality operators have already returned above.
            default:
                break;
        }
    }
    return ValueFit::Fits;
}

// Some examples of what a parameter shows, the nearest to what was typed first.
juce::String describeValues (const juce::StringArray& values, const juce::String& typed)
{
    double ignored = 0.0;
    int numbers = 0;
    for (const auto& v : values)
        numbers += parseShownNumber (v, ignored) ? 1 : 0;
    // More than eight all-numeric values are summed up as a range from first to last, not as
    // examples.
    if (values.size() > 8 && numbers == values.size())
        return getLocalizedString ("QueryValueRange")
            .replace ("%1", values[0])
            .replace ("%2", values[values.size() - 1]);

    std::vector<std::pair<int, juce::String>> scored;
    const auto typedLower = typed.toLowerCase();
    for (const auto& v : values)
    {
        // "puls" is near "[ANLG] Pulse": a word of the value counts as much as the whole.
        int distance = editDistance (typedLower, v.toLowerCase());
        for (const auto& word : juce::StringArray::fromTokens (v.toLowerCase(), " ", ""))
            distance = std::min (distance, editDistance (typedLower, word));
        scored.emplace_back (distance, v);
    }
    // The stable sort keeps the parameter's own order among equal distances, and the six nearest
    // are shown.
    std::stable_sort (scored.begin(), scored.end(), [] (const auto& a, const auto& b) { return a.first < b.first; });
    juce::StringArray examples;
    for (size_t i = 0; i < scored.size() && i < 6; ++i)
        examples.add (scored[i].second);
    return getLocalizedString ("QueryValueExamples").replace ("%1", quoteList (examples));
}
} // namespace

juce::String ProgramQueryError::getMessage() const
{
    return formatLocalizedMessage (key, arguments);
}

ProgramQuery::ProgramQuery() = default;
ProgramQuery::~ProgramQuery() = default;
ProgramQuery::ProgramQuery (const ProgramQuery&) = default;
ProgramQuery& ProgramQuery::operator= (const ProgramQuery&) = default;

bool ProgramQuery::parse (const juce::String& text, ProgramQueryError& error)
{
    // The error is cleared first, so isError is false after a successful parse.
    error = {};
    std::vector<Token> tokens;
    if (!tokenize (text, tokens, error))
        return false;

    std::vector<juce::String> newWords;
    std::vector<Condition> newConditions;
    std::vector<Token> pending; // words not yet known to be plain words

    // Moves the first `count` pending tokens into the search words, in lower case.
    const auto flushWords = [&] (size_t count)
    {
        for (size_t i = 0; i < count; ++i)
            newWords.push_back (pending[i].text.toLowerCase());
        pending.erase (pending.begin(), pending.begin() + (std::ptrdiff_t) count);
    };

    for (size_t t = 0; t < tokens.size(); ++t)
    {
        const auto& token = tokens[t];
        if (token.kind != Token::Operator)
        {
            pending.push_back (token);
            continue;
        }

        Operator op;
        if (!parseOperator (token.text, op))
        {
            error = makeError ("QueryErrorUnknownOperator", { token.text });
            return false;
        }
        // An operator with no name before it, such as a leading ">=", is refused.
        if (pending.empty())
        {
            error = makeError ("QueryErrorMissingParameter", { token.text });
            return false;
        }

        // The parameter's name: the quoted text before the operator, or the longest run of
        // the words before it that names a parameter.
        using Resolution = ParameterNameResolution;
        juce::String name;
        Resolution resolution;
        // A quoted token right before the operator is the whole name; the pending tokens before it
        // become search words.
        if (pending.back().kind == Token::Quoted)
        {
            name = pending.back().text;
            resolution = resolveParameterName (name);
            flushWords (pending.size() - 1);
        }
        else
        {
            // Finds the start of the trailing run of bare words; a quoted token ends the run.
            size_t firstBare = pending.size();
            while (firstBare > 0 && pending[firstBare - 1].kind == Token::Word)
                --firstBare;
            size_t chosen = pending.size() - 1;
            Resolution ambiguous;
            bool haveAmbiguous = false;
            bool found = false;
            // Tries the longest run first: for "pad timbre b cutoff >=", it tries "pad timbre b
            // cutoff", then "timbre b cutoff", and so on. The first Found wins; otherwise the
            // longest run that is not Unknown is kept.
            for (size_t start = firstBare; start < pending.size(); ++start)
            {
                juce::StringArray parts;
                for (size_t i = start; i < pending.size(); ++i)
                    parts.add (pending[i].text);
                auto r = resolveParameterName (parts.joinIntoString (" "));
                if (r.kind == Resolution::Found)
                {
                    chosen = start;
                    resolution = std::move (r);
                    found = true;
                    break;
                }
                if (r.kind != Resolution::Unknown && !haveAmbiguous)
                {
                    chosen = start;
                    ambiguous = std::move (r);
                    haveAmbiguous = true;
                }
            }
            if (!found)
            {
                if (haveAmbiguous)
                    resolution = ambiguous;
                else
                    chosen = pending.size() - 1;
            }
            juce::StringArray parts;
            for (size_t i = chosen; i < pending.size(); ++i)
                parts.add (pending[i].text);
            name = parts.joinIntoString (" ");
            if (!found && !haveAmbiguous)
                resolution = resolveParameterName (name);
            // Words before the chosen name become search words.
            flushWords (chosen);
        }
        pending.clear();

        // A name of several different parameters is refused: the user chooses which is meant.
        if (resolution.kind != Resolution::Found)
        {
            error = makeError (resolution.getMessageKey(), resolution.getMessageArguments (name));
            return false;
        }

        // The value must be the next token and must not be an operator: "cutoff >=" at the end and
        // "cutoff = >= 3" both fail here.
        if (t + 1 >= tokens.size() || tokens[t + 1].kind == Token::Operator)
        {
            error = makeError ("QueryErrorMissingValue", { name + " " + token.text });
            return false;
        }
        const auto value = tokens[++t].text;

        const auto& variants = getParameterVariants();
        Condition condition;
        bool anyAmbiguous = false;
        juce::StringArray unknownValues, ambiguousValues;
        for (const auto index : resolution.variants)
        {
            Target target;
            juce::StringArray candidates;
            // Each variant is tried separately; one fitting target is enough for the condition.
            switch (makeTarget (variants[index], op, value, target, candidates))
            {
                case ValueFit::Fits:
                    condition.targets.push_back (std::move (target));
                    break;
                case ValueFit::Ambiguous:
                    if (!anyAmbiguous)
                        ambiguousValues = candidates;
                    anyAmbiguous = true;
                    break;
                case ValueFit::Unknown:
                    for (const auto& c : candidates)
                        unknownValues.addIfNotAlreadyThere (c);
                    break;
            }
        }
        // Errors, in order of preference: an ambiguous value, then "number expected" when no value
        // texts were gathered (a large range with a non-numeric value), then an unknown value with
        // examples.
        if (condition.targets.empty())
        {
            if (anyAmbiguous)
                error = makeError ("QueryErrorAmbiguousValue", { value, name, quoteList (ambiguousValues) });
            else if (unknownValues.isEmpty())
                error = makeError ("QueryErrorNumberExpected", { value, name });
            else
                error = makeError ("QueryErrorUnknownValue", { value, name, describeValues (unknownValues, value) });
            return false;
        }
        newConditions.push_back (std::move (condition));
    }
    // Tokens left after the last condition are search words.
    flushWords (pending.size());

    // Results are committed only here, so a failed parse leaves the previous query in place.
    words = std::move (newWords);
    conditions = std::move (newConditions);
    return true;
}

bool ProgramQuery::matches (const ProgramData& program) const
{
    // Conditions are checked before the texts are built.
    for (const auto& condition : conditions)
        if (!condition.holds (program.rawData))
            return false;
    if (words.empty())
        return true;

    // Name, category, programmer and comment, in lower case, the texts that words are searched in.
    const juce::String texts[] = {
        program.getProgramName().toLowerCase(),
        juce::String (userparameter::GetProgramCategoryString (&program.rawData)).toLowerCase(),
        program.information.programmer.toLowerCase(), program.information.comment.toLowerCase()
    };
    // Each word must start a word in at least one of the texts.
    for (const auto& word : words)
    {
        bool found = false;
        for (const auto& text : texts)
            found = found || startsAWordIn (text, word);
        if (!found)
            return false;
    }
    return true;
}

std::vector<int> findMatchingPrograms (const ProgramQuery& query, const LibraryData& library)
{
    std::vector<int> numbers;
    // Space is reserved for the case where every program matches.
    numbers.reserve ((size_t) LibraryData::NumPrograms);
    for (int i = 0; i < LibraryData::NumPrograms; ++i)
        if (query.matches (library.getProgramData (i)))
            numbers.push_back (i);
    return numbers;
}
} // namespace x38200_data

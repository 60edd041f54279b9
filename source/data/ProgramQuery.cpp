#include "data/ProgramQuery.h"

#include "common/CPXRResource.h"
#include "data/parameter/ParameterListing.h"
#include "data/parameter/ValueConversion.h"

#include <algorithm>
#include <cstring>
#include <map>

namespace x38200_data
{
namespace
{
// Ranges up to this size are turned into a table of accepted internal values when the
// query is read, so that matching a program only reads the value. Larger ones (the
// vocoder's formant data) are formatted per program.
constexpr int maximumTabulatedRange = 1024;

juce::String normalizeName (const juce::String& text)
{
    juce::String result;
    bool space = false;
    const auto lower = text.trim().toLowerCase();
    for (auto p = lower.getCharPointer(); !p.isEmpty();)
    {
        const auto c = p.getAndAdvance();
        if (juce::CharacterFunctions::isWhitespace (c))
        {
            space = true;
            continue;
        }
        if (space)
            result << ' ';
        space = false;
        result << juce::String::charToString (c);
    }
    return result;
}

// A value as shown ("060", "+0120 cent", "000.29Hz", "075%") read as a number. Texts that
// only begin with digits ("1/4", "8meas") are not numbers.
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
    if (t[i] == '.' && i + 1 < t.length() && juce::CharacterFunctions::isDigit (t[i + 1]))
    {
        ++i;
        while (juce::CharacterFunctions::isDigit (t[i]))
            ++i;
    }
    const auto rest = t.substring (i);
    if (rest.isNotEmpty() && rest[0] != ' ' && rest != "%" && !rest.equalsIgnoreCase ("hz"))
        return false;
    number = t.substring (0, i).getDoubleValue();
    return true;
}

// "[ANLG] Pulse" has the words "[anlg]", "anlg" and "pulse".
bool textEqualsOrHasWord (const juce::String& shownLower, const juce::String& valueLower)
{
    if (shownLower == valueLower)
        return true;
    for (const auto& word : juce::StringArray::fromTokens (shownLower, " ", ""))
        if (word == valueLower || word.trimCharactersAtStart ("[(").trimCharactersAtEnd ("])") == valueLower)
            return true;
    return false;
}

// The word starts somewhere in the text at the start of one of its words.
bool startsAWordIn (const juce::String& textLower, const juce::String& word)
{
    for (int index = textLower.indexOf (word); index >= 0; index = textLower.indexOf (index + 1, word))
        if (index == 0 || !juce::CharacterFunctions::isLetterOrDigit (textLower[index - 1]))
            return true;
    return false;
}

std::vector<juce::juce_wchar> toCharacters (const juce::String& text)
{
    std::vector<juce::juce_wchar> result;
    for (auto p = text.getCharPointer(); !p.isEmpty();)
        result.push_back (p.getAndAdvance());
    return result;
}

int editDistance (const juce::String& textA, const juce::String& textB)
{
    const auto a = toCharacters (textA), b = toCharacters (textB);
    const int n = (int) a.size(), m = (int) b.size();
    std::vector<int> previous ((size_t) m + 1), current ((size_t) m + 1);
    for (int j = 0; j <= m; ++j)
        previous[(size_t) j] = j;
    for (int i = 1; i <= n; ++i)
    {
        current[0] = i;
        for (int j = 1; j <= m; ++j)
        {
            const int substitution = previous[(size_t) j - 1] + (a[(size_t) i - 1] == b[(size_t) j - 1] ? 0 : 1);
            current[(size_t) j] = std::min ({ previous[(size_t) j] + 1, current[(size_t) j - 1] + 1, substitution });
        }
        std::swap (previous, current);
    }
    return previous[(size_t) m];
}

juce::String quoted (const juce::String& text)
{
    return getLocalizedString ("QueryQuotedText").replace ("%1", text);
}

juce::String quotedList (const juce::StringArray& texts)
{
    juce::StringArray items;
    for (const auto& t : texts)
        items.add (quoted (t));
    return items.joinIntoString (getLocalizedString ("QueryListSeparator"));
}

// The type parameter that chooses which controls an oscillator or effect control row
// stands for, or -1 for a row that always means the same parameter.
int choosingTypeSubID (const UserParameterID& id)
{
    if (id.mainID == 2 || id.mainID == 4)
    {
        switch (id.subID)
        {
            case 15:
            case 16:
                return 12;
            case 20:
            case 21:
                return 17;
            case 25:
            case 26:
                return 22;
            default:
                return -1;
        }
    }
    if (id.mainID == 6)
    {
        switch (id.subID)
        {
            case 2:
                return 0;
            case 5:
            case 6:
                return 3;
            case 9:
            case 10:
                return 7;
            default:
                return -1;
        }
    }
    return -1;
}

const char* oscillatorPrefix (const UserParameterID& id)
{
    const int typeSubID = (id.mainID == 2 || id.mainID == 4) ? choosingTypeSubID (id) : -1;
    switch (typeSubID)
    {
        case 12:
            return "Osc1 ";
        case 17:
            return "Osc2 ";
        case 22:
            return "Osc3 ";
        default:
            return "";
    }
}

bool sameDescriptor (const UserParameterDescriptor& a, const UserParameterDescriptor& b)
{
    return std::strcmp (a.name, b.name) == 0 && std::strcmp (a.shortName, b.shortName) == 0 &&
           std::strcmp (a.qualifiedName, b.qualifiedName) == 0 && a.minimum == b.minimum && a.maximum == b.maximum &&
           a.clipType == b.clipType && a.valueType == b.valueType && a.byteOffset == b.byteOffset;
}

// One parameter a query can name: a row of a program area, or, for the oscillator and
// effect controls, one of the meanings the row takes with the chosen type.
struct CatalogueEntry
{
    UserParameterID id;
    UserParameterDescriptor descriptor;
    bool dependsOnType = false;
    juce::String label; // as the parameter listing shows it
};

struct Alias
{
    juce::String normalized;
    juce::String shown;
};

class Catalogue
{
public:
    static const Catalogue& get()
    {
        static const Catalogue catalogue;
        return catalogue;
    }

    std::vector<CatalogueEntry> entries;
    std::vector<Alias> aliases;                                 // distinct by normalized text
    std::map<juce::String, std::vector<size_t>> entriesByAlias; // normalized alias -> entries

private:
    Catalogue()
    {
        for (int mainID = 0; mainID < userparameter::NumProgramAreas; ++mainID)
        {
            for (int subID = 0; subID < userparameter::GetNumSubIDs (mainID); ++subID)
            {
                const UserParameterID id { (std::int16_t) mainID, (std::int16_t) subID };
                const int typeSubID = choosingTypeSubID (id);
                if (typeSubID < 0)
                {
                    UserParameterDescriptor d;
                    if (userparameter::descriptor::GetDescriptor (&InitProgramData, id, d))
                        add (id, d, false);
                    continue;
                }
                const int numTypes = mainID == 6 ? 6 : 128;
                for (int type = 0; type < numTypes; ++type)
                {
                    ::ProgramData record = InitProgramData;
                    userparameter::SetParameterValueInternal (
                        &record, { (std::int16_t) mainID, (std::int16_t) typeSubID }, (std::int16_t) type);
                    UserParameterDescriptor d;
                    if (userparameter::descriptor::GetDescriptor (&record, id, d))
                        add (id, d, true);
                }
            }
        }
    }

    void add (const UserParameterID& id, const UserParameterDescriptor& d, bool dependsOnType)
    {
        if (d.valueType == UserParameterDescriptor::NoParameter)
            return;
        for (const auto& e : entries)
            if (e.id == id && sameDescriptor (e.descriptor, d))
                return;

        const juce::String prefix (oscillatorPrefix (id));
        CatalogueEntry entry { id, d, dependsOnType, prefix + (*d.qualifiedName != 0 ? d.qualifiedName : d.name) };
        const auto index = entries.size();
        entries.push_back (entry);

        juce::StringArray names;
        names.add (entry.label);
        names.add (d.name);
        names.add (d.shortName);
        names.add (d.qualifiedName);
        if (prefix.isNotEmpty())
        {
            if (*d.name != 0)
                names.add (prefix + d.name);
            if (*d.shortName != 0)
                names.add (prefix + d.shortName);
        }
        names.removeEmptyStrings();

        juce::StringArray sections { userparameter::GetAreaName (id.mainID) };
        if (id.mainID == 3 || id.mainID == 5)
            sections.add (id.mainID == 3 ? "Timbre A" : "Timbre B");

        juce::StringArray all (names);
        for (const auto& section : sections)
            for (const auto& name : names)
                all.add (section + " " + name);

        for (const auto& shown : all)
        {
            const auto normalized = normalizeName (shown);
            auto& list = entriesByAlias[normalized];
            if (list.empty())
                aliases.push_back ({ normalized, shown });
            if (std::find (list.begin(), list.end(), index) == list.end())
                list.push_back (index);
        }
    }
};

struct NameResolution
{
    enum Kind
    {
        Unknown,
        Ambiguous,
        Found
    } kind = Unknown;
    std::vector<size_t> entries;
    juce::StringArray candidates; // the names an ambiguous abbreviation could stand for
};

NameResolution resolveName (const juce::String& name)
{
    const auto& catalogue = Catalogue::get();
    const auto normalized = normalizeName (name);
    NameResolution result;
    if (normalized.isEmpty())
        return result;

    if (const auto it = catalogue.entriesByAlias.find (normalized); it != catalogue.entriesByAlias.end())
    {
        result.kind = NameResolution::Found;
        result.entries = it->second;
        return result;
    }

    // An abbreviation: the start of exactly one name.
    const Alias* only = nullptr;
    for (const auto& alias : catalogue.aliases)
    {
        if (!alias.normalized.startsWith (normalized))
            continue;
        only = only == nullptr ? &alias : only;
        result.candidates.add (alias.shown);
    }
    if (result.candidates.size() == 1)
    {
        result.kind = NameResolution::Found;
        result.entries = catalogue.entriesByAlias.at (only->normalized);
    }
    else if (result.candidates.size() > 1)
    {
        result.kind = NameResolution::Ambiguous;
    }
    return result;
}

juce::StringArray closestNames (const juce::String& name, int count)
{
    const auto normalized = normalizeName (name);
    std::vector<std::pair<int, const Alias*>> scored;
    for (const auto& alias : Catalogue::get().aliases)
        scored.emplace_back (editDistance (normalized, alias.normalized), &alias);
    std::stable_sort (scored.begin(), scored.end(), [] (const auto& a, const auto& b) { return a.first < b.first; });
    juce::StringArray result;
    for (const auto& s : scored)
    {
        if (result.size() >= count)
            break;
        result.addIfNotAlreadyThere (s.second->shown, true);
    }
    return result;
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
    UserParameterID id;
    UserParameterDescriptor descriptor;
    bool dependsOnType = false;
    std::vector<bool> accepted; // by internal value − minimum; empty: decided from the text
    // For ranges too large to tabulate: the number the shown value is compared with.
    Operator op = Operator::Equal;
    double number = 0.0;

    bool holds (const ::ProgramData& record) const
    {
        if (dependsOnType)
        {
            UserParameterDescriptor current;
            if (!userparameter::descriptor::GetDescriptor (&record, id, current) ||
                !sameDescriptor (current, descriptor))
                return false;
        }
        if (descriptor.enableFunction != nullptr && !descriptor.enableFunction (&record, id))
            return false;
        const auto internal = juce::jlimit (descriptor.minimum, descriptor.maximum,
                                            userparameter::descriptor::GetParameter (record.bytes, id, descriptor));
        if (!accepted.empty())
            return accepted[(size_t) (internal - descriptor.minimum)];

        double shown = 0.0;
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
ValueFit makeTarget (const CatalogueEntry& entry, ProgramQuery::Operator op, const juce::String& value,
                     ProgramQuery::Target& target, juce::StringArray& valueCandidates)
{
    using O = ProgramQuery::Operator;
    const auto& d = entry.descriptor;
    target.id = entry.id;
    target.descriptor = d;
    target.dependsOnType = entry.dependsOnType;
    target.op = op;

    double number = 0.0;
    const bool valueIsNumber = parseShownNumber (value, number);
    target.number = number;
    const int rangeSize = d.maximum - d.minimum + 1;

    if (rangeSize > maximumTabulatedRange)
        return valueIsNumber ? ValueFit::Fits : ValueFit::Unknown;

    std::vector<juce::String> shown ((size_t) rangeSize);
    std::vector<double> numbers ((size_t) rangeSize, 0.0);
    std::vector<bool> isNumber ((size_t) rangeSize, false);
    bool anyNumber = false;
    for (int i = 0; i < rangeSize; ++i)
    {
        shown[(size_t) i] =
            juce::String (userparameter::convert::InternalValueToString (d, (std::int16_t) (d.minimum + i)));
        isNumber[(size_t) i] = parseShownNumber (shown[(size_t) i], numbers[(size_t) i]);
        anyNumber = anyNumber || isNumber[(size_t) i];
    }
    for (const auto& s : shown)
        valueCandidates.addIfNotAlreadyThere (s);

    target.accepted.assign ((size_t) rangeSize, false);
    bool anyAccepted = false;
    const bool isEquality = op == O::Equal || op == O::NotEqual;

    if (valueIsNumber && anyNumber)
    {
        for (int i = 0; i < rangeSize; ++i)
        {
            const bool equal = isNumber[(size_t) i] && numbers[(size_t) i] == number;
            anyAccepted = anyAccepted || equal;
            target.accepted[(size_t) i] =
                isEquality ? (equal == (op == O::Equal))
                           : isNumber[(size_t) i] && compareNumbers (numbers[(size_t) i], op, number);
        }
        // "cutoff = 200" names no value the parameter can have; an order may reach past the ends.
        return (!isEquality || anyAccepted) ? ValueFit::Fits : ValueFit::Unknown;
    }

    const auto valueLower = value.toLowerCase();
    if (isEquality)
    {
        for (int i = 0; i < rangeSize; ++i)
        {
            const bool equal = textEqualsOrHasWord (shown[(size_t) i].toLowerCase(), valueLower);
            anyAccepted = anyAccepted || equal;
            target.accepted[(size_t) i] = equal == (op == O::Equal);
        }
        return anyAccepted ? ValueFit::Fits : ValueFit::Unknown;
    }

    // An order on a text compares the position of the values: "pan > center" is to the right.
    std::vector<int> exact, byWord;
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
    if (exact.empty() && wordTexts.size() > 1)
    {
        valueCandidates = wordTexts;
        return ValueFit::Ambiguous;
    }
    const auto& positions = exact.empty() ? byWord : exact;
    if (positions.empty())
        return ValueFit::Unknown;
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
    std::stable_sort (scored.begin(), scored.end(), [] (const auto& a, const auto& b) { return a.first < b.first; });
    juce::StringArray examples;
    for (size_t i = 0; i < scored.size() && i < 6; ++i)
        examples.add (scored[i].second);
    return getLocalizedString ("QueryValueExamples").replace ("%1", quotedList (examples));
}
} // namespace

juce::String ProgramQueryError::getMessage() const
{
    // One pass, so that a typed "%2" is never taken for a place holder.
    const auto pattern = getLocalizedString (key);
    juce::String text;
    for (int i = 0; i < pattern.length(); ++i)
    {
        const auto c = pattern[i];
        const int argument = c == '%' && i + 1 < pattern.length() ? (int) pattern[i + 1] - '1' : -1;
        if (argument >= 0 && argument < 9)
        {
            text << arguments[argument];
            ++i;
        }
        else
        {
            text << juce::String::charToString (c);
        }
    }
    return text;
}

ProgramQuery::ProgramQuery() = default;
ProgramQuery::~ProgramQuery() = default;
ProgramQuery::ProgramQuery (const ProgramQuery&) = default;
ProgramQuery& ProgramQuery::operator= (const ProgramQuery&) = default;

bool ProgramQuery::parse (const juce::String& text, ProgramQueryError& error)
{
    error = {};
    std::vector<Token> tokens;
    if (!tokenize (text, tokens, error))
        return false;

    std::vector<juce::String> newWords;
    std::vector<Condition> newConditions;
    std::vector<Token> pending; // words not yet known to be plain words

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
        if (pending.empty())
        {
            error = makeError ("QueryErrorMissingParameter", { token.text });
            return false;
        }

        // The parameter's name: the quoted text before the operator, or the longest run of
        // the words before it that names a parameter.
        juce::String name;
        NameResolution resolution;
        if (pending.back().kind == Token::Quoted)
        {
            name = pending.back().text;
            resolution = resolveName (name);
            flushWords (pending.size() - 1);
        }
        else
        {
            size_t firstBare = pending.size();
            while (firstBare > 0 && pending[firstBare - 1].kind == Token::Word)
                --firstBare;
            size_t chosen = pending.size() - 1;
            NameResolution ambiguous;
            bool haveAmbiguous = false;
            bool found = false;
            for (size_t start = firstBare; start < pending.size(); ++start)
            {
                juce::StringArray parts;
                for (size_t i = start; i < pending.size(); ++i)
                    parts.add (pending[i].text);
                auto r = resolveName (parts.joinIntoString (" "));
                if (r.kind == NameResolution::Found)
                {
                    chosen = start;
                    resolution = std::move (r);
                    found = true;
                    break;
                }
                if (r.kind == NameResolution::Ambiguous && !haveAmbiguous)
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
                resolution = resolveName (name);
            flushWords (chosen);
        }
        pending.clear();

        if (resolution.kind == NameResolution::Unknown)
        {
            error = makeError ("QueryErrorUnknownParameter", { name, quotedList (closestNames (name, 3)) });
            return false;
        }
        if (resolution.kind == NameResolution::Ambiguous)
        {
            auto candidates = resolution.candidates;
            const bool more = candidates.size() > 8;
            candidates.removeRange (8, candidates.size());
            error = makeError ("QueryErrorAmbiguousParameter",
                               { name, quotedList (candidates) + (more ? getLocalizedString ("QueryListMore") : "") });
            return false;
        }

        if (t + 1 >= tokens.size() || tokens[t + 1].kind == Token::Operator)
        {
            error = makeError ("QueryErrorMissingValue", { name + " " + token.text });
            return false;
        }
        const auto value = tokens[++t].text;

        const auto& catalogue = Catalogue::get();
        Condition condition;
        bool anyAmbiguous = false;
        juce::StringArray unknownValues, ambiguousValues;
        juce::String firstLabel;
        for (const auto index : resolution.entries)
        {
            const auto& entry = catalogue.entries[index];
            if (firstLabel.isEmpty())
                firstLabel = entry.label;
            Target target;
            juce::StringArray candidates;
            switch (makeTarget (entry, op, value, target, candidates))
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
        if (condition.targets.empty())
        {
            if (anyAmbiguous)
                error = makeError ("QueryErrorAmbiguousValue", { value, name, quotedList (ambiguousValues) });
            else if (unknownValues.isEmpty())
                error = makeError ("QueryErrorNumberExpected", { value, name });
            else
                error = makeError ("QueryErrorUnknownValue", { value, name, describeValues (unknownValues, value) });
            return false;
        }
        newConditions.push_back (std::move (condition));
    }
    flushWords (pending.size());

    words = std::move (newWords);
    conditions = std::move (newConditions);
    return true;
}

bool ProgramQuery::matches (const ProgramData& program) const
{
    for (const auto& condition : conditions)
        if (!condition.holds (program.rawData))
            return false;
    if (words.empty())
        return true;

    const juce::String texts[] = {
        program.getProgramName().toLowerCase(),
        juce::String (userparameter::GetProgramCategoryString (&program.rawData)).toLowerCase(),
        program.information.programmer.toLowerCase(), program.information.comment.toLowerCase()
    };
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
    numbers.reserve ((size_t) LibraryData::NumPrograms);
    for (int i = 0; i < LibraryData::NumPrograms; ++i)
        if (query.matches (library.getProgramData (i)))
            numbers.push_back (i);
    return numbers;
}
} // namespace x38200_data

/*
 * Maps typed parameter names to program parameters and formats the messages about them. A
 * catalogue is built once from InitProgramData. It collects each distinct descriptor of each row
 * as a variant, and for rows whose descriptor depends on a type row it tries every value of that
 * type. Variants with the same label are grouped into one named parameter, and Timbre B's areas
 * share parameters with Timbre A's. Every spelling of a variant is indexed by its normalized text.
 * resolveParameterName looks a name up exactly, then as the start of indexed names, and otherwise
 * suggests the closest spellings by edit distance.
 */
#include "data/parameter/ParameterNames.h"

#include "common/CPXRResource.h"
#include "data/ProgramData.h"
#include "data/parameter/ParameterListing.h"

#include <algorithm>
#include <cstring>
#include <map>
#include <set>

namespace x38200_data
{
namespace
{
bool sameDescriptor (const UserParameterDescriptor& a, const UserParameterDescriptor& b)
{
    // Compares the name strings by content, plus the range, clip type, value type and byte offset;
    // other descriptor fields are not compared.
    return std::strcmp (a.name, b.name) == 0 && std::strcmp (a.shortName, b.shortName) == 0 &&
           std::strcmp (a.qualifiedName, b.qualifiedName) == 0 && a.minimum == b.minimum && a.maximum == b.maximum &&
           a.clipType == b.clipType && a.valueType == b.valueType && a.byteOffset == b.byteOffset;
}

// Timbre B's areas name the same parameters as Timbre A's.
int foldTimbre (int mainID)
{
    // Only the parameter key is folded, so a Timbre B row joins the named parameter of its Timbre
    // A row while its variant keeps its own ID.
    return mainID == 4 ? 2 : mainID == 5 ? 3 : mainID;
}

bool isTimbreArea (int mainID)
{
    return mainID >= 2 && mainID <= 5;
}

// "Timbre A" or "Timbre B" for the areas of a timbre, "" for others.
juce::String timbreName (int mainID)
{
    if (!isTimbreArea (mainID))
        return {};
    return mainID <= 3 ? "Timbre A" : "Timbre B";
}

struct Alias
{
    juce::String normalized;
    juce::String shown;
};

// Every parameter a name can mean and every name it has.
class Catalogue
{
public:
    // A function-local static is built on first use, and C++ guarantees that its initialisation
    // runs once even when several threads call at the same time.
    static const Catalogue& get()
    {
        // Built once from the constant tables; read-only afterwards.
        static const Catalogue catalogue;
        return catalogue;
    }

    std::vector<NamedParameter> parameters;
    std::vector<ParameterVariant> variants;
    std::vector<Alias> aliases;                                  // distinct by normalized text
    // Each list holds a variant index at most once, and each key also appears exactly once in
    // aliases.
    std::map<juce::String, std::vector<size_t>> variantsByAlias; // normalized alias -> variants
    std::map<juce::String, size_t> parameterByKey;               // folded area and label -> parameter

    static juce::String keyOf (int mainID, const juce::String& label)
    {
        // Example: main ID 4 with the label "Cutoff" gives "2:Cutoff", the same key as main ID 2.
        return juce::String (foldTimbre (mainID)) + ":" + label;
    }

    // The parameters of the variants, in the order of the catalogue.
    std::vector<size_t> parametersOf (const std::vector<size_t>& variantIndices) const
    {
        std::set<size_t> found;
        for (const auto v : variantIndices)
            found.insert (variants[v].parameter);
        // The set removes duplicates, so each parameter appears once, in ascending index order.
        return { found.begin(), found.end() };
    }

private:
    Catalogue()
    {
        for (int mainID = 0; mainID < userparameter::NumProgramAreas; ++mainID)
        {
            for (int subID = 0; subID < userparameter::GetNumSubIDs (mainID); ++subID)
            {
                const UserParameterID id { (std::int16_t) mainID, (std::int16_t) subID };
                // A row with a type row can change its descriptor with the type, so each type
                // value is tried in turn.
                const auto typeID = getChoosingTypeParameter (id);
                if (typeID.mainID < 0)
                {
                    UserParameterDescriptor d;
                    // Rows without a type row take the init program's descriptor as it is.
                    if (userparameter::descriptor::GetDescriptor (&InitProgramData, id, d))
                        add (id, d, false);
                    continue;
                }
                UserParameterDescriptor typeDescriptor;
                // The range of type values to try comes from the init program's descriptor of the
                // type row.
                userparameter::descriptor::GetDescriptor (&InitProgramData, typeID, typeDescriptor);
                for (int type = typeDescriptor.minimum; type <= typeDescriptor.maximum; ++type)
                {
                    ::ProgramData record = InitProgramData;
                    // Each try starts from a fresh copy of the init program, so the only thing
                    // that differs is the type row.
                    userparameter::SetParameterValueInternal (&record, typeID, (std::int16_t) type);
                    UserParameterDescriptor d;
                    if (userparameter::descriptor::GetDescriptor (&record, id, d))
                        add (id, d, true);
                }
            }
        }
        // Unique names are chosen only after every variant has been added, because namesOnly needs
        // the complete alias index.
        for (auto& p : parameters)
            p.uniqueName = findUniqueName (p);
    }

    void add (const UserParameterID& id, const UserParameterDescriptor& d, bool dependsOnType)
    {
        if (d.valueType == UserParameterDescriptor::NoParameter)
            return;
        // A descriptor already recorded for this ID, for example under another type value, is not
        // added again.
        for (const auto& v : variants)
            if (v.id == id && sameDescriptor (v.descriptor, d))
                return;

        const juce::String label (userparameter::GetParameterLabel (id, d));
        const auto key = keyOf (id.mainID, label);
        auto found = parameterByKey.find (key);
        if (found == parameterByKey.end())
        {
            NamedParameter parameter;
            parameter.label = label;
            parameter.isTimbreParameter = isTimbreArea (id.mainID);
            parameters.push_back (parameter);
            // A new label gets a new parameter, and its index is stored under the folded key for
            // later rows.
            found = parameterByKey.emplace (key, parameters.size() - 1).first;
        }
        const auto index = variants.size();
        variants.push_back ({ id, d, dependsOnType, found->second });
        parameters[found->second].variants.push_back (index);

        const juce::String prefix (userparameter::GetOscillatorPrefix (id));
        const juce::String group (userparameter::GetGroupName (id));
        // The spellings are the label, name, short name and qualified name. Oscillator rows also
        // get their prefixed forms, and other rows that have a group also get their grouped forms.
        juce::StringArray names { label, d.name, d.shortName, d.qualifiedName };
        if (prefix.isNotEmpty())
            names.addArray ({ prefix + d.name, prefix + d.shortName });
        if (group.isNotEmpty() && prefix.isEmpty())
            names.addArray ({ group + " " + d.name, group + " " + d.shortName });
        // The loop runs backwards so that removing an entry does not shift entries not yet
        // checked. Blank names and names equal to the bare group are dropped, so that "Filter"
        // alone does not become a spelling of one row.
        for (int i = names.size(); --i >= 0;)
            if (names[i].trim().isEmpty() || names[i].trim() == group)
                names.remove (i);

        juce::StringArray sections { userparameter::GetAreaName (id.mainID) };
        // Areas 3 and 5 also take the plain timbre name as a section, so their rows answer to
        // "Timbre A …" or "Timbre B …" like the rows of areas 2 and 4.
        if (id.mainID == 3 || id.mainID == 5)
            sections.add (timbreName (id.mainID));

        juce::StringArray all (names);
        for (const auto& section : sections)
            for (const auto& name : names)
                all.add (section + " " + name);

        // Each spelling is indexed both bare and after each section name.
        for (const auto& shown : all)
        {
            const auto normalized = normalizeParameterName (shown);
            auto& list = variantsByAlias[normalized];
            // The first spelling seen for a normalized text is the one shown in suggestions.
            if (list.empty())
                aliases.push_back ({ normalized, shown });
            // Two spellings that normalize to the same text must not list the variant twice.
            if (std::find (list.begin(), list.end(), index) == list.end())
                list.push_back (index);
        }
    }

    bool namesOnly (const juce::String& name, size_t parameter) const
    {
        const auto it = variantsByAlias.find (normalizeParameterName (name));
        if (it == variantsByAlias.end())
            return false;
        const auto found = parametersOf (it->second);
        // True only when every variant the name means belongs to this one parameter.
        return found.size() == 1 && found[0] == parameter;
    }

    juce::String findUniqueName (const NamedParameter& p) const
    {
        // The index comes from pointer arithmetic, so p must be an element of parameters itself,
        // not a copy.
        const size_t index = (size_t) (&p - parameters.data());
        const auto& first = variants[p.variants.front()];
        const juce::String group (userparameter::GetGroupName (first.id));
        // Tried in order: the label, then the group and label unless the label already starts with
        // the group, then the area and label for parameters outside the timbres. The first try
        // that names only this parameter wins; otherwise the label is used even if it is shared.
        juce::StringArray tries { p.label };
        if (group.isNotEmpty() && !p.label.startsWith (group))
            tries.add (group + " " + p.label);
        if (!p.isTimbreParameter)
            tries.add (juce::String (userparameter::GetAreaName (first.id.mainID)) + " " + p.label);
        for (const auto& name : tries)
            if (namesOnly (name, index))
                return name;
        return p.label;
    }
};

juce::StringArray closestNames (const juce::String& name, int count)
{
    const auto normalized = normalizeParameterName (name);
    std::vector<std::pair<int, const Alias*>> scored;
    for (const auto& alias : Catalogue::get().aliases)
        scored.emplace_back (editDistance (normalized, alias.normalized), &alias);
    // The stable sort keeps catalogue order among equal distances, so ties favour spellings added
    // earlier.
    std::stable_sort (scored.begin(), scored.end(), [] (const auto& a, const auto& b) { return a.first < b.first; });
    juce::StringArray result;
    for (const auto& s : scored)
    {
        if (result.size() >= count)
            break;
        // Duplicates are skipped ignoring case, and the loop stops once count names are collected;
        // fewer are returned when there are fewer aliases.
        result.addIfNotAlreadyThere (s.second->shown, true);
    }
    return result;
}

// The names of several parameters to choose from; with the timbre in front when the name was
// one timbre's.
juce::StringArray namesToChooseFrom (const std::vector<size_t>& variantIndices)
{
    const auto& catalogue = Catalogue::get();
    std::set<juce::String> timbres;
    for (const auto v : variantIndices)
        timbres.insert (timbreName (catalogue.variants[v].id.mainID));
    // Variants outside the timbres add "" to the set, so the timbre is put in front only when
    // every variant lies in a single timbre.
    const auto onlyTimbre = timbres.size() == 1 ? *timbres.begin() : juce::String();

    juce::StringArray names;
    for (const auto p : catalogue.parametersOf (variantIndices))
    {
        const auto& parameter = catalogue.parameters[p];
        names.addIfNotAlreadyThere (parameter.isTimbreParameter && onlyTimbre.isNotEmpty()
                                        ? onlyTimbre + " " + parameter.uniqueName
                                        : parameter.uniqueName);
    }
    return names;
}
} // namespace

//==============================================================================
bool ParameterVariant::appliesTo (const ::ProgramData& record) const
{
    if (!dependsOnType)
        return true;
    UserParameterDescriptor current;
    // A type-dependent variant applies only when the record's current descriptor for its row
    // equals the recorded one, that is, when the record's type chooses this variant.
    return userparameter::descriptor::GetDescriptor (&record, id, current) && sameDescriptor (current, descriptor);
}

const std::vector<NamedParameter>& getNamedParameters()
{
    return Catalogue::get().parameters;
}

const std::vector<ParameterVariant>& getParameterVariants()
{
    return Catalogue::get().variants;
}

ParameterNameResolution resolveParameterName (const juce::String& name)
{
    const auto& catalogue = Catalogue::get();
    const auto normalized = normalizeParameterName (name);
    ParameterNameResolution result;
    // A blank or all-whitespace name returns the result as default-constructed.
    if (normalized.isEmpty())
        return result;

    std::vector<size_t> variantIndices;
    bool exact = false;
    if (const auto it = catalogue.variantsByAlias.find (normalized); it != catalogue.variantsByAlias.end())
    {
        variantIndices = it->second;
        exact = true;
    }
    else
    {
        // An abbreviation: the start of names, which may be names of one parameter.
        for (const auto& alias : catalogue.aliases)
            if (alias.normalized.startsWith (normalized))
                for (const auto v : catalogue.variantsByAlias.at (alias.normalized))
                    if (std::find (variantIndices.begin(), variantIndices.end(), v) == variantIndices.end())
                        variantIndices.push_back (v);
    }

    if (variantIndices.empty())
    {
        // With no match at all, up to three closest spellings become candidates, and the kind is
        // left as default-constructed.
        result.candidates = closestNames (name, 3);
        return result;
    }
    const auto found = catalogue.parametersOf (variantIndices);
    if (found.size() == 1)
    {
        result.kind = ParameterNameResolution::Found;
        // The variants are sorted so that they come in catalogue order whichever lookup found
        // them.
        std::sort (variantIndices.begin(), variantIndices.end());
        result.variants = std::move (variantIndices);
        result.parameter = found[0];
        return result;
    }
    // An exact name shared by several parameters is Several; an abbreviation matching several is
    // Ambiguous.
    result.kind = exact ? ParameterNameResolution::Several : ParameterNameResolution::Ambiguous;
    result.candidates = namesToChooseFrom (variantIndices);
    return result;
}

const char* ParameterNameResolution::getMessageKey() const
{
    switch (kind)
    {
        case Unknown:
            return "QueryErrorUnknownParameter";
        case Ambiguous:
            return "QueryErrorAmbiguousParameter";
        case Several:
            return "ParameterNameMeansSeveral";
        case Found:
            break;
    }
    return "";
}

juce::StringArray ParameterNameResolution::getMessageArguments (const juce::String& typedName) const
{
    constexpr int shownCandidates = 8;
    auto shown = candidates;
    const bool more = shown.size() > shownCandidates;
    // At most eight candidates are listed; when there are more, the localized "QueryListMore" text
    // is appended.
    shown.removeRange (shownCandidates, shown.size());
    return { typedName, quoteList (shown) + (more ? getLocalizedString ("QueryListMore") : juce::String()) };
}

juce::String ParameterNameResolution::getMessage (const juce::String& typedName) const
{
    if (kind == Found)
        return {};
    return formatLocalizedMessage (getMessageKey(), getMessageArguments (typedName));
}

juce::String getQualifiedParameterName (const UserParameterID& id, const UserParameterDescriptor& descriptor)
{
    const auto& catalogue = Catalogue::get();
    const juce::String label (userparameter::GetParameterLabel (id, descriptor));
    if (label.isEmpty())
        return {};
    const auto it = catalogue.parameterByKey.find (Catalogue::keyOf (id.mainID, label));
    // A label that is not in the catalogue is used as it is.
    const auto name = it != catalogue.parameterByKey.end() ? catalogue.parameters[it->second].uniqueName : label;
    // Catalogue parameters are shared by both timbres, so the row's own timbre is put in front
    // here.
    return isTimbreArea (id.mainID) ? timbreName (id.mainID) + " " + name : name;
}

UserParameterID getChoosingTypeParameter (const UserParameterID& id)
{
    // These rows match the rows that GetOscillatorPrefix marks; each maps to the row that chooses
    // its type.
    if (id.mainID == 2 || id.mainID == 4)
    {
        switch (id.subID)
        {
            case 15:
            case 16:
                return { id.mainID, 12 };
            case 20:
            case 21:
                return { id.mainID, 17 };
            case 25:
            case 26:
                return { id.mainID, 22 };
            default:
                break;
        }
    }
    if (id.mainID == 6)
    {
        switch (id.subID)
        {
            case 2:
                return { 6, 0 };
            case 5:
            case 6:
                return { 6, 3 };
            case 9:
            case 10:
                return { 6, 7 };
            default:
                break;
        }
    }
    // {-1, -1} means no type row; callers test for a negative main ID.
    return { -1, -1 };
}

juce::String describeParameterNotForType (const ::ProgramData& record, const UserParameterID& id,
                                          const juce::String& name)
{
    const auto typeID = getChoosingTypeParameter (id);
    UserParameterDescriptor typeDescriptor;
    // Without a type row, or without a descriptor for it, the message is the unknown-parameter
    // message, with an empty second argument.
    if (typeID.mainID < 0 || !userparameter::descriptor::GetDescriptor (&record, typeID, typeDescriptor))
        return formatLocalizedMessage ("QueryErrorUnknownParameter", juce::StringArray { name, juce::String() });
    // The arguments are the typed name, the quoted name of the type row, and the type's current
    // value text, in that order.
    return formatLocalizedMessage ("ParameterNotForType",
                                   { name, quoteText (getQualifiedParameterName (typeID, typeDescriptor)),
                                     quoteText (userparameter::GetParameterValueString (&record, typeID)) });
}

juce::String formatLocalizedMessage (const juce::String& key, const juce::StringArray& arguments)
{
    const auto pattern = getLocalizedString (key);
    juce::String text;
    for (int i = 0; i < pattern.length(); ++i)
    {
        // "%2" selects arguments[1]; "%0", "%%" and a trailing "%" give a negative or missing
        // index and are copied literally.
        const int argument = pattern[i] == '%' && i + 1 < pattern.length() ? (int) pattern[i + 1] - '1' : -1;
        if (argument >= 0 && argument < 9)
        {
            // juce::StringArray returns an empty string for an index past its end, so a missing
            // argument prints nothing.
            text << arguments[argument];
            ++i;
        }
        else
        {
            text << juce::String::charToString (pattern[i]);
        }
    }
    return text;
}

juce::String quoteText (const juce::String& text)
{
    return getLocalizedString ("QueryQuotedText").replace ("%1", text);
}

juce::String quoteList (const juce::StringArray& texts)
{
    juce::StringArray items;
    for (const auto& t : texts)
        items.add (quoteText (t));
    return items.joinIntoString (getLocalizedString ("QueryListSeparator"));
}

juce::String normalizeParameterName (const juce::String& text)
{
    juce::String result;
    bool space = false;
    // Example: "  Filter   KeyTrack " becomes "filter keytrack", with outer whitespace trimmed and
    // inner runs of whitespace turned into one space.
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

int editDistance (const juce::String& textA, const juce::String& textB)
{
    std::vector<juce::juce_wchar> a, b;
    for (auto p = textA.getCharPointer(); !p.isEmpty();)
        a.push_back (p.getAndAdvance());
    for (auto p = textB.getCharPointer(); !p.isEmpty();)
        b.push_back (p.getAndAdvance());
    const int n = (int) a.size(), m = (int) b.size();
    // Only two rows of the Levenshtein table are kept, swapped after each character of a.
    std::vector<int> previous ((size_t) m + 1), current ((size_t) m + 1);
    for (int j = 0; j <= m; ++j)
        previous[(size_t) j] = j;
    for (int i = 1; i <= n; ++i)
    {
        current[0] = i;
        for (int j = 1; j <= m; ++j)
        {
            const int substitution = previous[(size_t) j - 1] + (a[(size_t) i - 1] == b[(size_t) j - 1] ? 0 : 1);
            // The three costs are deleting, inserting and substituting one character, each step
            // costing 1.
            current[(size_t) j] = std::min ({ previous[(size_t) j] + 1, current[(size_t) j - 1] + 1, substitution });
        }
        std::swap (previous, current);
    }
    // Example: "cutof" against "cutoff" gives 1, one insertion.
    return previous[(size_t) m];
}
} // namespace x38200_data

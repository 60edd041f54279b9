/*
 * Keeps the marks of library programs and favorite slots that differ from what the instrument is
 * recorded to hold. The constructor subscribes to the library's change broadcaster and to the
 * instrument content model. Both callbacks lead to recompute, which rebuilds the comparison from
 * the data center's library and the model's content. Listeners are notified only when the new
 * comparison differs from the stored one, or when the shown flag changes. The lookups and tooltip
 * builders all read the stored comparison and return nothing while the marks are hidden.
 */
#include "data/InstrumentDifferences.h"

#include "common/CPXRResource.h"

namespace x38200_data
{
InstrumentDifferences::InstrumentDifferences()
{
    data::DataChangeBroadcaster::instance().addListener (this);
    InstrumentContentModel::instance().addListener (this);
    // Computed at once so the lookups have a comparison before the first change arrives.
    recompute();
}

InstrumentDifferences::~InstrumentDifferences()
{
    // Each model is checked with exists() before removal, so a singleton already torn down is not
    // touched through instance().
    if (InstrumentContentModel::exists())
        InstrumentContentModel::instance().removeListener (this);
    if (data::DataChangeBroadcaster::exists())
        data::DataChangeBroadcaster::instance().removeListener (this);
}

void InstrumentDifferences::recompute()
{
    auto next =
        compareWithInstrument (DataCenter::instance().libraryData, InstrumentContentModel::instance().getContent());
    // Only these four fields decide whether listeners hear of the change, so a recompute that
    // yields the same marks costs the views nothing.
    const bool same = next.programs == comparison.programs && next.favorites == comparison.favorites &&
                      next.unknownPrograms == comparison.unknownPrograms &&
                      next.favoritesKnown == comparison.favoritesKnown;
    // Replaces the old comparison even when equal, which destroys its elements; pointers from
    // findProgram or findFavoriteSlot must not be kept across a recompute.
    comparison = std::move (next);
    if (!same)
        triggerAsyncUpdate();
}

const ProgramDifference* InstrumentDifferences::findProgram (int programNumber) const
{
    return shown ? comparison.findProgram (programNumber) : nullptr;
}

const FavoriteSlotDifference* InstrumentDifferences::findFavoriteSlot (int bank, int slot) const
{
    if (!shown)
        return nullptr;
    // A linear scan, since only differing slots are stored; a slot absent from the list is
    // unmarked.
    for (const auto& difference : comparison.favorites)
        if (difference.bank == bank && difference.slot == slot)
            return &difference;
    return nullptr;
}

bool InstrumentDifferences::isFavoriteSlotMarked (int bank, int slot) const
{
    return findFavoriteSlot (bank, slot) != nullptr;
}

namespace
{
juce::String describeLearning()
{
    const auto& content = InstrumentContentModel::instance().getContent();
    // Starts on the Receive key, so a learning value that matches no case below still gets a text.
    const char* key = "InstrumentLearntReceive";
    switch (content.getLearning())
    {
        case InstrumentLearning::Receive:
            key = "InstrumentLearntReceive";
            break;
        case InstrumentLearning::Write:
            key = "InstrumentLearntWrite";
            break;
        case InstrumentLearning::Verification:
            key = "InstrumentLearntVerification";
            break;
        case InstrumentLearning::Comparison:
            key = "InstrumentLearntComparison";
            break;
    }
    // "%t" becomes the learnt time as year, month, day, hour and minute, e.g. "2024-03-05 14:07".
    return getLocalizedString (key).replace ("%t", content.getLearntTime().formatted ("%Y-%m-%d %H:%M"));
}
} // namespace

juce::String InstrumentDifferences::describeProgramMark (int programNumber) const
{
    const auto* difference = findProgram (programNumber);
    if (difference == nullptr)
        return {};
    return getLocalizedString ("InstrumentDifferenceProgramTooltip")
        .replace ("%s", difference->otherName)
        .replace ("%l", describeLearning());
}

juce::String InstrumentDifferences::describeFavoriteSlotMark (int bank, int slot) const
{
    const auto* difference = findFavoriteSlot (bank, slot);
    if (difference == nullptr)
        return {};
    const auto& instrument = InstrumentContentModel::instance().getContent();
    // An unknown program leaves "%s" empty rather than showing a name the instrument may not hold;
    // trimEnd drops the trailing spaces that pad a name.
    const auto name = instrument.isProgramKnown (difference->otherValue)
                          ? instrument.getProgram (difference->otherValue).getProgramName().trimEnd()
                          : juce::String();
    return getLocalizedString ("InstrumentDifferenceFavoriteTooltip")
        .replace ("%n", juce::String (difference->otherValue + 1))
        .replace ("%s", name)
        .replace ("%l", describeLearning());
}

void InstrumentDifferences::setShown (bool shouldShow)
{
    // An unchanged flag sends no notification; the comparison itself is kept either way.
    if (shown == shouldShow)
        return;
    shown = shouldShow;
    triggerAsyncUpdate();
}

void InstrumentDifferences::dataChanged()
{
    recompute();
}

void InstrumentDifferences::instrumentContentChanged()
{
    recompute();
}
} // namespace x38200_data

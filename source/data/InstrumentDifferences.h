#pragma once

#include "common/Notifier.h"
#include "data/DataCenter.h"
#include "data/InstrumentComparison.h"
#include "data/InstrumentContent.h"

namespace x38200_data
{
class InstrumentDifferencesListener
{
public:
    virtual ~InstrumentDifferencesListener() = default;
    virtual void instrumentDifferencesChanged() = 0;
};

// Which programs and favorite slots of the library differ from what the instrument is known to
// hold: the marks of the program list and the favorites page. It follows the library as it is
// edited and the record of the instrument as transfers change it, and computes the marks once
// per change, so that the views only look them up. A slot of which nothing is known is not marked.
class InstrumentDifferences
    : public Notifier<InstrumentDifferences, &InstrumentDifferencesListener::instrumentDifferencesChanged>,
      private data::DataChangeObserver,
      private InstrumentContentListener
{
public:
    InstrumentDifferences();
    ~InstrumentDifferences() override;

    // Computes the marks now, from the live library and the record of the instrument.
    void recompute();

    const LibraryComparison& getComparison() const noexcept { return comparison; }
    // The difference of that program, or null when it is not marked.
    const ProgramDifference* findProgram (int programNumber) const;
    bool isFavoriteSlotMarked (int bank, int slot) const;
    // The instrument's program of that slot (for the tooltip), when known.
    const FavoriteSlotDifference* findFavoriteSlot (int bank, int slot) const;

    // The tooltip of a marked program: the instrument's name for that slot and when that was
    // learnt; empty when the program is not marked.
    juce::String describeProgramMark (int programNumber) const;
    juce::String describeFavoriteSlotMark (int bank, int slot) const;

    // The marks can be hidden; hidden, nothing is marked (the comparison is still kept).
    void setShown (bool shouldShow);
    bool isShown() const noexcept { return shown; }

private:
    void dataChanged() override;
    void instrumentContentChanged() override;

    LibraryComparison comparison;
    bool shown = true;
};
} // namespace x38200_data

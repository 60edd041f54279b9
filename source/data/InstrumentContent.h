#pragma once

#include "common/Notifier.h"
#include "data/ProgramData.h"

#include <juce_core/juce_core.h>

#include <functional>
#include <vector>

namespace x38200_data
{
// How the librarian last learnt what the instrument holds.
enum class InstrumentLearning
{
    Receive,      // the instrument sent it
    Write,        // the librarian wrote it and the instrument acknowledged it
    Verification, // the librarian wrote it and read it back
    Comparison    // the librarian read it to compare it with the library
};

juce::String toString (InstrumentLearning how);
bool fromString (const juce::String& text, InstrumentLearning& how);

// What the instrument was last known to hold: for each of its 300 slots either the program's
// bytes (with their digest and name) or nothing known, and its favorite table or nothing known,
// with when and how that was learnt and on which ports. A slot becomes unknown when a transfer
// that may have changed it failed or was cancelled.
class InstrumentContent
{
public:
    static constexpr int NumPrograms = LibraryData::NumPrograms;

    InstrumentContent();

    bool isProgramKnown (int number) const;
    // The program the slot holds; an init program when the slot is unknown or out of range.
    const ProgramData& getProgram (int number) const;
    int getNumKnownPrograms() const;
    bool areFavoritesKnown() const noexcept { return favoritesKnown; }
    const FavoriteData& getFavorites() const noexcept { return favorites; }
    // Whether anything at all is known.
    bool isEmpty() const;

    // These programs of the library are now what the slots of the same numbers hold.
    void learnPrograms (const LibraryData& library, const std::vector<int>& numbers);
    void learnProgram (int number, const ProgramData& program);
    void learnFavorites (const FavoriteData& table);
    // Every program and the favorites of the library.
    void learnLibrary (const LibraryData& library);
    void forgetPrograms (const std::vector<int>& numbers);
    void forgetFavorites();
    void forgetAll();

    // When, how and on which ports the content was last learnt.
    void setLearnt (InstrumentLearning how, const juce::Time& when, const juce::String& inputPort,
                    const juce::String& outputPort);
    InstrumentLearning getLearning() const noexcept { return learning; }
    juce::Time getLearntTime() const noexcept { return learntTime; }
    juce::String getInputPort() const { return inputPort; }
    juce::String getOutputPort() const { return outputPort; }

    // A library receive that stopped before its end (failed or cancelled): when, on which ports,
    // and which programs arrived (they are known above). The next library receive from the same
    // ports within a day may continue it, asking only for the rest.
    void setStoppedReceive (const juce::Time& when, const juce::String& inputPort, const juce::String& outputPort,
                            const std::vector<int>& arrived);
    void clearStoppedReceive();
    bool hasStoppedReceive() const noexcept { return stoppedTime != juce::Time(); }
    // The programs that arrived in the stopped receive (and in continuations of it), ascending.
    std::vector<int> getStoppedReceiveArrived() const;
    // Whether a receive from these ports at this time may continue the stopped one.
    bool canContinueReceive (const juce::String& inputPort, const juce::String& outputPort,
                             const juce::Time& now) const;
    // The programs a continuation asks for: those that did not arrive or are no longer known,
    // ascending. The first of them, from 1, is where the receive stopped.
    std::vector<int> getProgramsToContinue() const;
    static constexpr juce::int64 ContinueWithinMs = 24 * 60 * 60 * 1000;

    bool operator== (const InstrumentContent& other) const;
    bool operator!= (const InstrumentContent& other) const { return !(*this == other); }

    // The document that keeps it: only known slots are written.
    std::unique_ptr<juce::XmlElement> toXml() const;
    // False, with the content unchanged, for a document that is not a complete and consistent one
    // (a slot twice or out of range, bytes that are not 320, a digest that does not match them).
    bool setFromXml (const juce::XmlElement& element);

private:
    std::vector<ProgramData> programs;
    std::vector<bool> known;
    FavoriteData favorites;
    bool favoritesKnown = false;
    InstrumentLearning learning = InstrumentLearning::Receive;
    juce::Time learntTime;
    juce::String inputPort;
    juce::String outputPort;
    juce::Time stoppedTime;
    juce::String stoppedInputPort;
    juce::String stoppedOutputPort;
    std::vector<bool> stoppedArrived;
};

class InstrumentContentListener
{
public:
    virtual ~InstrumentContentListener() = default;
    virtual void instrumentContentChanged() = 0;
};

// The librarian's one record of what the instrument holds, kept in the settings folder so that
// a restart still knows it. Changed on the message thread, after a transfer has ended; each
// change is written at once (safely: a failed write leaves the previous file) and heard by the
// listeners on a later turn of the message loop.
class InstrumentContentModel
    : public Notifier<InstrumentContentModel, &InstrumentContentListener::instrumentContentChanged>
{
public:
    static const juce::String FileName;

    const InstrumentContent& getContent() const noexcept { return content; }

    // Reads the file of the folder; the file is kept there for later changes. A file that does not
    // read is moved aside (its name gains ".unreadable") and the content starts empty; the text
    // says what happened, empty when nothing went wrong.
    void load (const juce::File& folder, juce::String& problem);
    // Changes the content and keeps it. False when the file could not be written (the content in
    // memory has changed all the same).
    bool update (const std::function<void (InstrumentContent&)>& change);

    juce::File getFile() const { return file; }

private:
    bool save() const;

    InstrumentContent content;
    juce::File file;
};
} // namespace x38200_data

#pragma once

#include "common/Singleton.h"

#include <juce_core/juce_core.h>
#include <juce_events/juce_events.h>

#include <functional>
#include <map>

namespace x38200_twitter
{
// Writes the tweet log and the unread counts off the message thread. Each file is replaced
// safely (the old copy stays until the new one is complete); a newer text for a file
// replaces one that has not been written yet. A text can be handed in as a function that
// makes it from a copy of the data, so that building a large document does not hold the
// message thread either.
class TwitterFileWriter : public Singleton<TwitterFileWriter>, private juce::Thread, public juce::DeletedAtShutdown
{
public:
    TwitterFileWriter();
    ~TwitterFileWriter() override;

    using TextMaker = std::function<juce::String()>;

    void write (const juce::File& target, TextMaker makeDocumentText);
    // Hands the text to the writer, or writes it at once when the writer is gone (late at
    // shut-down).
    static void writeFile (const juce::File& target, TextMaker makeDocumentText);
    static void writeFile (const juce::File& target, const juce::String& documentText);

    // Returns once every text handed in so far is on disk (or failed to get there).
    void waitUntilWritten();

private:
    void run() override;

    juce::CriticalSection lock;
    juce::WaitableEvent wakeUp, written;
    std::map<juce::String, TextMaker> pending;
    int writing = 0;

    JUCE_DECLARE_NON_COPYABLE (TwitterFileWriter)
};
} // namespace x38200_twitter

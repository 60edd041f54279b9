/*
 * Runs one background thread that writes queued documents to disk, keeping at most one pending
 * text per file path. Callers add work through write or writeFile, and waitUntilWritten blocks
 * until the queue is empty and no write is under way.
 */
#include "twitter/TwitterFileWriter.h"

#include "common/SafeFileReplacement.h"
#include "common/XmlText.h"

namespace x38200_twitter
{
TwitterFileWriter::TwitterFileWriter() : juce::Thread ("Twitter file writer")
{
    startThread();
}

TwitterFileWriter::~TwitterFileWriter()
{
    // Pending texts are flushed first; the exit flag is set before the thread is woken, so the
    // woken loop sees it and leaves instead of waiting again.
    waitUntilWritten();
    signalThreadShouldExit();
    wakeUp.signal();
    stopThread (-1);
}

void TwitterFileWriter::write (const juce::File& target, TextMaker makeDocumentText)
{
    {
        const juce::ScopedLock sl (lock);
        // Keyed by full path, so a second text for the same file, handed in before the thread
        // takes the first, simply replaces it.
        pending[target.getFullPathName()] = std::move (makeDocumentText);
    }
    wakeUp.signal();
}

void TwitterFileWriter::writeFile (const juce::File& target, TextMaker makeDocumentText)
{
    if (exists())
    {
        instance().write (target, std::move (makeDocumentText));
        return;
    }
    target.getParentDirectory().createDirectory();
    file::replaceFileSafely (target, x38200_data::toUtf8Block (makeDocumentText()));
}

void TwitterFileWriter::writeFile (const juce::File& target, const juce::String& documentText)
{
    writeFile (target, [documentText] { return documentText; });
}

void TwitterFileWriter::waitUntilWritten()
{
    for (;;)
    {
        {
            const juce::ScopedLock sl (lock);
            // writing counts a file already taken off the map but not yet on disk; without it this
            // could return in the middle of a write.
            if (pending.empty() && writing == 0)
                return;
        }
        written.wait (50);
    }
}

void TwitterFileWriter::run()
{
    while (!threadShouldExit())
    {
        juce::String path;
        TextMaker makeText;
        {
            const juce::ScopedLock sl (lock);
            if (!pending.empty())
            {
                // std::map begins at the smallest path, so files are written in path order, not in
                // the order they were handed in.
                path = pending.begin()->first;
                makeText = std::move (pending.begin()->second);
                pending.erase (pending.begin());
                ++writing;
            }
        }
        if (path.isEmpty())
        {
            wakeUp.wait (-1);
            continue;
        }

        const juce::File target (path);
        target.getParentDirectory().createDirectory();
        file::replaceFileSafely (target, x38200_data::toUtf8Block (makeText()));

        {
            const juce::ScopedLock sl (lock);
            --writing;
        }
        written.signal();
    }
}
} // namespace x38200_twitter

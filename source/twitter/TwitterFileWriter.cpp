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
    waitUntilWritten();
    signalThreadShouldExit();
    wakeUp.signal();
    stopThread (-1);
}

void TwitterFileWriter::write (const juce::File& target, const juce::String& documentText)
{
    {
        const juce::ScopedLock sl (lock);
        pending[target.getFullPathName()] = documentText;
    }
    wakeUp.signal();
}

void TwitterFileWriter::writeFile (const juce::File& target, const juce::String& documentText)
{
    if (exists())
    {
        instance().write (target, documentText);
        return;
    }
    target.getParentDirectory().createDirectory();
    file::replaceFileSafely (target, x38200_data::toUtf8Block (documentText));
}

void TwitterFileWriter::waitUntilWritten()
{
    for (;;)
    {
        {
            const juce::ScopedLock sl (lock);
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
        juce::String path, text;
        {
            const juce::ScopedLock sl (lock);
            if (!pending.empty())
            {
                path = pending.begin()->first;
                text = pending.begin()->second;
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
        file::replaceFileSafely (target, x38200_data::toUtf8Block (text));

        {
            const juce::ScopedLock sl (lock);
            --writing;
        }
        written.signal();
    }
}
} // namespace x38200_twitter

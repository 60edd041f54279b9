#pragma once

#include "application/FileChooserService.h"
#include "data/ProgramData.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <deque>

namespace tarnombi::test
{
// Hands in files instead of a person: each dialog takes the next answer (the non-existent file
// for Cancel) and records its title and pattern.
class ScriptedChooser : public x38200_application::FileChooserService
{
public:
    struct Asked
    {
        bool save;
        juce::String title, pattern;
        // The file name the dialog offered, if any.
        juce::String name = {};
        juce::File folder; // where the dialog starts, when asked for
    };

    juce::File chooseFileToOpen (const juce::String& title, const juce::String& pattern) override
    {
        return next (false, title, pattern);
    }
    juce::File chooseFileToOpenIn (const juce::File& folder, const juce::String& title,
                                   const juce::String& pattern) override
    {
        auto file = next (false, title, pattern);
        asked.back().folder = folder;
        return file;
    }
    juce::File chooseFileToSave (const juce::String& title, const juce::String& pattern) override
    {
        return next (true, title, pattern);
    }
    juce::File chooseFileToSaveWithName (const juce::String& title, const juce::String& pattern,
                                         const juce::String& name) override
    {
        auto file = next (true, title, pattern);
        asked.back().name = name;
        return file;
    }
    juce::File chooseFileToSaveIn (const juce::File& folder, const juce::String& title, const juce::String& pattern,
                                   const juce::String& name) override
    {
        auto file = next (true, title, pattern);
        asked.back().name = name;
        asked.back().folder = folder;
        return file;
    }

    std::deque<juce::File> answers;
    std::vector<Asked> asked;

private:
    juce::File next (bool save, const juce::String& title, const juce::String& pattern)
    {
        asked.push_back ({ save, title, pattern });
        if (answers.empty())
            return {};
        auto file = answers.front();
        answers.pop_front();
        return file;
    }
};

// A program whose name and bytes come from the seed.
x38200_data::ProgramData makeProgram (int seed);
} // namespace tarnombi::test

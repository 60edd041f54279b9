/*
 * Switches on developer and debug mode when the matching marker file exists in the preferences
 * folder. Absent files leave the switches as they were, so this never turns a mode off.
 */
#include "data/DebugModeModel.h"

namespace x38200_application
{
const juce::String DebugModeModel::DeveloperModeFileName = "DeveloperMode_38200.txt";
const juce::String DebugModeModel::DebugModeFileName = "DebugMode.txt";

void initializeDebugMode (const juce::File& preferencesFolder)
{
    auto& model = DebugModeModel::instance();
    if (preferencesFolder.getChildFile (DebugModeModel::DeveloperModeFileName).existsAsFile())
        model.setDeveloperMode (true);
    if (preferencesFolder.getChildFile (DebugModeModel::DebugModeFileName).existsAsFile())
        model.setDebugMode (true);
}
} // namespace x38200_application

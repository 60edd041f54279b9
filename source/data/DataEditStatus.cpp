/*
 * Keeps the edited flag equal to whether the history's current point differs from the saved one.
 * edited() puts the saved point at NoSavedPoint, so no history move clears it before clearEdited.
 */
#include "data/DataEditStatus.h"

namespace application
{
void DataEditStatus::edited()
{
    savedPoint = NoSavedPoint;
    setAndNotify (editedFlag, true);
}

void DataEditStatus::clearEdited()
{
    savedPoint = currentPoint;
    setAndNotify (editedFlag, false);
}

void DataEditStatus::moveToHistoryPoint (HistoryPoint point)
{
    currentPoint = point;
    setAndNotify (editedFlag, currentPoint != savedPoint);
}

void LastSavedFileStatus::setSavedFile (const juce::File& file)
{
    setAndNotify (savedFile, file);
}
} // namespace application

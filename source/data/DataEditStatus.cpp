#include "data/DataEditStatus.h"

namespace application
{
void DataEditStatus::edited()
{
    savedPoint = NoSavedPoint;
    setEdited (true);
}

void DataEditStatus::clearEdited()
{
    savedPoint = currentPoint;
    setEdited (false);
}

void DataEditStatus::moveToHistoryPoint (HistoryPoint point)
{
    currentPoint = point;
    setEdited (currentPoint != savedPoint);
}

void DataEditStatus::setEdited (bool edited)
{
    if (editedFlag == edited)
        return;
    editedFlag = edited;
    triggerAsyncUpdate();
}

void DataEditStatus::handleAsyncUpdate()
{
    callListeners ([this] (DataEditStatusListener& listener) { listener.dataEditStatusChanged (editedFlag); });
}

void LastSavedFileStatus::setSavedFile (const juce::File& file)
{
    if (file == savedFile)
        return;
    savedFile = file;
    triggerAsyncUpdate();
}

void LastSavedFileStatus::handleAsyncUpdate()
{
    callListeners ([this] (LastSavedFileStatusListener& listener) { listener.lastSavedFileChanged (savedFile); });
}
} // namespace application

/*
 * Registers with the current program data on construction, and empties the address and notifies
 * when the program changes.
 */
#include "twitter/TwitterBrowserUrlModel.h"

namespace x38200_twitter
{
TwitterBrowserUrlModel::TwitterBrowserUrlModel()
{
    x38200_data::CurrentProgramData::instance().addListener (this);
}

TwitterBrowserUrlModel::~TwitterBrowserUrlModel()
{
    // The program data may already be destroyed at shutdown, so the listener is removed only while
    // it still exists.
    if (x38200_data::CurrentProgramData::exists())
        x38200_data::CurrentProgramData::instance().removeListener (this);
}

void TwitterBrowserUrlModel::setUrl (const juce::String& newUrl)
{
    url = newUrl;
    triggerAsyncUpdate();
}

void TwitterBrowserUrlModel::currentProgramDataChanged()
{
    // When no address is shown, a program change has nothing to empty and sends no notification.
    if (url.isEmpty())
        return;
    url.clear();
    triggerAsyncUpdate();
}
} // namespace x38200_twitter

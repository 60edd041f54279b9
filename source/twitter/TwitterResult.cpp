/*
 * Turns a result code into its string-table key and its localized text.
 */
#include "twitter/TwitterResult.h"
#include "twitter/SharingAccount.h"

#include "common/CPXRResource.h"

namespace twitter
{
juce::String getTwitterErrorKey (int code)
{
    static const juce::StringArray keys { TARNOMBI_TWITTER_RESULTS (TARNOMBI_RESULT_KEY_ENTRY) };

    // Codes outside the list, such as -1, get the internal-error key.
    return juce::isPositiveAndBelow (code, keys.size()) ? keys[code] : keys[TwitterResultErrorInternal];
}

juce::String getTwitterErrorString (int code)
{
    return getSharingString (getTwitterErrorKey (code));
}
} // namespace twitter

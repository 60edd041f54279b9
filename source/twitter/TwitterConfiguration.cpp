/*
 * Reads the Twitter service settings (API host, scheme, consumer pair) from environment variables,
 * each falling back to a built-in default.
 */
#include "twitter/TwitterConfiguration.h"

#include <cstdlib>

namespace twitter
{
namespace
{
juce::String getVariable (const char* name, const char* fallback)
{
    const char* value = std::getenv (name);
    if (value == nullptr)
        return fallback;

    // Surrounding whitespace is trimmed, and a value of whitespace alone counts as unset, so the
    // fallback applies.
    const auto text = juce::String::fromUTF8 (value).trim();
    return text.isEmpty() ? juce::String (fallback) : text;
}
} // namespace

juce::String TwitterServiceConfiguration::getApiHost()
{
    return getVariable (ApiHostVariable, twitCurlDefaults::TWITCURL_DEFAULT_API_HOST);
}

twitCurlTypes::_eTwitCurlProtocolType TwitterServiceConfiguration::getProtocolType()
{
    // Only "http" in any letter case selects plain HTTP; any other value, a misspelling included,
    // gives HTTPS.
    return getVariable (ApiSchemeVariable, "https").equalsIgnoreCase ("http") ? twitCurlTypes::eTwitCurlProtocolHttp
                                                                              : twitCurlTypes::eTwitCurlProtocolHttps;
}

juce::String TwitterServiceConfiguration::getConsumerKey()
{
    return getVariable (ConsumerKeyVariable, DefaultConsumerKey);
}

juce::String TwitterServiceConfiguration::getConsumerSecret()
{
    return getVariable (ConsumerSecretVariable, DefaultConsumerSecret);
}
} // namespace twitter

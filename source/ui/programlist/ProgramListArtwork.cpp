/*
 * Loads the pictures of the program list and the favorites page from the embedded resources by
 * name, when the build has resources. Without them, load returns an empty image for every getter.
 */
#include "ui/programlist/ProgramListArtwork.h"

#if TARNOMBI_HAS_RESOURCES
#include "TarnOMBIResources.h"
#endif

namespace x38200_ui
{
namespace
{
juce::Image load (const char* resourceName)
{
#if TARNOMBI_HAS_RESOURCES
    int size = 0;
    // A null pointer or a zero size gives an empty image. The image cache reuses the decoded image
    // on later calls.
    if (const auto* data = TarnOMBIResources::getNamedResource (resourceName, size); data != nullptr && size > 0)
        return juce::ImageCache::getFromMemory (data, size);
#else
    // Keeps the parameter from being reported as unused when the build has no resources.
    juce::ignoreUnused (resourceName);
#endif
    return {};
}
} // namespace

juce::Image ProgramListArtwork::getTweetButton()
{
    return load ("programlist_tweet_button_png");
}

juce::Image ProgramListArtwork::getFavoriteSlotOn()
{
    return load ("favorite_slot_on_png");
}

juce::Image ProgramListArtwork::getFavoriteSlotOff()
{
    return load ("favorite_slot_off_png");
}

juce::Image ProgramListArtwork::getFavoritesBackground()
{
    return load ("favorites_background_png");
}
} // namespace x38200_ui

/*
 * Looks a picture up among the embedded resources by its file name and returns it through the
 * image cache. When the build has no resources, or the name is not found, it returns an invalid
 * image.
 */
#include "ui/display/DisplayImages.h"

#if TARNOMBI_HAS_RESOURCES
#include "TarnOMBIResources.h"
#endif

namespace x38200_display
{
juce::Image getDisplayImage (const char* fileName)
{
#if TARNOMBI_HAS_RESOURCES
    // The embedded name of "a_b.png" is "a_b_png".
    const auto resourceName = juce::String (fileName).replaceCharacter ('.', '_');
    int size = 0;
    if (const auto* data = TarnOMBIResources::getNamedResource (resourceName.toRawUTF8(), size))
        return juce::ImageCache::getFromMemory (data, size);
#else
    juce::ignoreUnused (fileName);
#endif
    return {};
}
} // namespace x38200_display

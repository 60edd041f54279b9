/*
 * Holds the one shared set of plugged-in views as a function-local static, and loads embedded
 * pictures through the image cache.
 */
#include "ui/mainwindow/MainWindowPieces.h"

#include "common/CPXRResource.h"

namespace x38200_ui
{
MainWindowPieces& MainWindowPieces::get()
{
    static MainWindowPieces pieces;
    return pieces;
}

juce::Image getEmbeddedImage (const juce::String& fileName)
{
    int size = 0;
    if (const auto* data = CPXRResource::findEmbeddedFile (fileName, size); data != nullptr && size > 0)
        return juce::ImageCache::getFromMemory (data, size);
    return {};
}
} // namespace x38200_ui

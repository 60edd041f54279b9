// Draws every picture of the window and writes them as PNG files:
//
//   cmake --build build --target generate-artwork && build/generate-artwork resources/embedded
//
// The output is deterministic: the same code gives the same files, byte for byte.

#include "Artwork.h"

#include <cstdio>

namespace artwork
{
std::vector<Picture>& registry()
{
    static std::vector<Picture> pictures;
    return pictures;
}
} // namespace artwork

int main (int argc, char** argv)
{
    if (argc != 2)
    {
        std::fprintf (stderr, "usage: %s OUTPUT_FOLDER\n", argv[0]);
        return 2;
    }
    const juce::File folder = juce::File::getCurrentWorkingDirectory().getChildFile (argv[1]);
    if (!folder.createDirectory())
    {
        std::fprintf (stderr, "cannot create %s\n", folder.getFullPathName().toRawUTF8());
        return 1;
    }

    juce::ScopedJuceInitialiser_GUI juce;
    juce::PNGImageFormat png;
    int failures = 0;
    for (const auto& picture : artwork::registry())
    {
        juce::Image image (juce::Image::ARGB, picture.width, picture.height, true, juce::SoftwareImageType());
        {
            juce::Graphics g (image);
            picture.draw (g, picture.width, picture.height);
        }
        const auto target = folder.getChildFile (picture.fileName);
        juce::MemoryOutputStream out;
        if (!png.writeImageToStream (image, out) || !target.replaceWithData (out.getData(), out.getDataSize()))
        {
            std::fprintf (stderr, "cannot write %s\n", target.getFullPathName().toRawUTF8());
            ++failures;
            continue;
        }
        std::printf ("%s %dx%d\n", picture.fileName, picture.width, picture.height);
    }
    return failures == 0 ? 0 : 1;
}

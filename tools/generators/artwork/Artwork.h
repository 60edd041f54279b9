#pragma once

// The pictures of the window, drawn by code so that they can be reviewed and redrawn. Each view's
// file registers its pictures with TARNOMBI_ARTWORK; the generator writes every registered picture
// as a PNG into the folder it is given (resources/embedded), where the programs embed them.

#include <juce_graphics/juce_graphics.h>

#include <functional>
#include <vector>

namespace artwork
{
struct Picture
{
    const char* fileName; // for example "header_tile.png"
    int width;
    int height;
    std::function<void (juce::Graphics&, int width, int height)> draw;
};

std::vector<Picture>& registry();

struct Registration
{
    explicit Registration (Picture picture) { registry().push_back (std::move (picture)); }
};
} // namespace artwork

#define TARNOMBI_ARTWORK_CONCAT2(a, b) a##b
#define TARNOMBI_ARTWORK_CONCAT(a, b) TARNOMBI_ARTWORK_CONCAT2 (a, b)
// TARNOMBI_ARTWORK ("name.png", width, height, [] (juce::Graphics& g, int w, int h) { ... });
#define TARNOMBI_ARTWORK(fileName, width, height, drawFunction)                                                        \
    static const artwork::Registration TARNOMBI_ARTWORK_CONCAT (artworkRegistration_, __LINE__) (                      \
        artwork::Picture { fileName, width, height, drawFunction })

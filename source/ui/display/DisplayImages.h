#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace x38200_display
{
// A picture of the embedded resources by its file name ("info_osc_panel.png"), through the
// image cache; an invalid image when the resource is missing.
juce::Image getDisplayImage (const char* fileName);
} // namespace x38200_display

#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace x38200_ui
{
// The Twitter page's pictures, drawn here at twice their shown size.
juce::Image getAuthorizeButtonPicture(); // a rounded blue bar, 398 x 56
// A rounded violet bar with a speech-bubble mark, for a button `width` wide: (2 * width) x 56.
juce::Image getMastodonButtonPicture (int width);
juce::Image getRefreshTweetsPicture(); // a circular arrow, 64 x 48
juce::Image getRetweetPicture();       // two arrows chasing each other, 48 x 28
juce::Image getDeleteTweetPicture();   // a waste bin, 48 x 30
} // namespace x38200_ui

/*
 * Shows as a small round lamp whether the instrument is connected, and offers a new search while
 * it is not. It listens to the MIDI device manager, and on every device change it rereads the
 * connection state, the tooltip with the port names and the cursor, then repaints. A click acts
 * only while the lamp is dark.
 */
#include "ui/mainwindow/ConnectionLamp.h"

#include "common/CPXRResource.h"

namespace x38200_ui
{
ConnectionLamp::ConnectionLamp (midi::MidiDeviceManager& deviceManager, std::function<void()> searchAgainToUse)
    : devices (deviceManager), searchAgain (std::move (searchAgainToUse))
{
    setName ("ConnectionLamp");
    devices.addListener (this);
    update();
}

ConnectionLamp::~ConnectionLamp()
{
    devices.removeListener (this);
}

juce::String ConnectionLamp::makeTooltip (bool isConnected, const juce::String& input, const juce::String& output)
{
    if (!isConnected)
        return getLocalizedString ("ConnectionErrorNotFoundTarnOmbi");
    // The %IN% and %OUT% placeholders in the localized text become the instrument's input and
    // output port names.
    return getLocalizedString ("ConnectionLampConnected").replace ("%IN%", input).replace ("%OUT%", output);
}

void ConnectionLamp::midiDeviceChanged()
{
    update();
}

void ConnectionLamp::update()
{
    lit = devices.isInstrumentConnected();
    setTooltip (makeTooltip (lit, devices.getInstrumentInputName(), devices.getInstrumentOutputName()));
    // The pointing hand appears only while the lamp is dark, where a click starts a new search.
    setMouseCursor (lit ? juce::MouseCursor::NormalCursor : juce::MouseCursor::PointingHandCursor);
    repaint();
}

void ConnectionLamp::paint (juce::Graphics& g)
{
    // The lamp uses a centred square of the shorter side, inset by 1. For example, a 20×16
    // component gives a 14×14 bezel and a 10×10 glass.
    const auto size = (float) juce::jmin (getWidth(), getHeight());
    const auto bounds = getLocalBounds().toFloat().withSizeKeepingCentre (size, size).reduced (1.0f);

    // A bezel, then the glass: a green light with a glow while lit, a dark one while not.
    g.setColour (juce::Colour (0xFF101010));
    g.fillEllipse (bounds);
    const auto glass = bounds.reduced (2.0f);
    const auto centre = glass.getCentre();
    if (lit)
    {
        // A radial gradient that is brightest 1.5 pixels up and left of the centre and reaches
        // dark green at the glass's bottom-right corner.
        g.setGradientFill (juce::ColourGradient (juce::Colour (0xFFB8FFB0), centre.translated (-1.5f, -1.5f),
                                                 juce::Colour (0xFF1E9E2A), glass.getBottomRight(), true));
        g.fillEllipse (glass);
        g.setColour (juce::Colour (0x5550FF60));
        g.drawEllipse (bounds.reduced (0.5f), 1.0f);
    }
    else
    {
        g.setGradientFill (juce::ColourGradient (juce::Colour (0xFF4A4A4A), centre.translated (-1.5f, -1.5f),
                                                 juce::Colour (0xFF1C1C1C), glass.getBottomRight(), true));
        g.fillEllipse (glass);
    }
}

void ConnectionLamp::mouseUp (const juce::MouseEvent& event)
{
    // The search runs only if the release happens inside the lamp, so dragging off it cancels the
    // click; it also needs a callback to have been given.
    if (!lit && searchAgain && getLocalBounds().contains (event.getPosition()))
        searchAgain();
}
} // namespace x38200_ui

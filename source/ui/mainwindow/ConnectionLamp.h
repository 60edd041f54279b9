#pragma once

#include "midi/MidiDeviceManager.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

namespace x38200_ui
{
// The lamp beside the header's display: lit while the instrument is connected, dark while it
// is not. Its tip names the instrument's ports, or says that it is not connected; a click on the
// dark lamp asks for the instrument to be searched for again.
class ConnectionLamp : public juce::Component,
                       public juce::SettableTooltipClient,
                       private midi::MidiDeviceManagerListener
{
public:
    ConnectionLamp (midi::MidiDeviceManager& devices, std::function<void()> searchAgain);
    ~ConnectionLamp() override;

    bool isLit() const noexcept { return lit; }

    // The tip for the lamp's state, in the chosen language.
    static juce::String makeTooltip (bool lit, const juce::String& input, const juce::String& output);

    void paint (juce::Graphics& g) override;
    void mouseUp (const juce::MouseEvent& event) override;

private:
    void midiDeviceChanged() override;
    void update();

    midi::MidiDeviceManager& devices;
    std::function<void()> searchAgain;
    bool lit = false;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ConnectionLamp)
};
} // namespace x38200_ui

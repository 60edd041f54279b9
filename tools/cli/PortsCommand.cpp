// tarnombi ports: the MIDI inputs and outputs the librarian can use.

#include "CliCommand.h"
#include "CliDeviceScan.h"

#include "midi/CPXRMidi.h"
#include "midi/MidiBackend.h"

namespace tarnombi::cli
{
namespace
{
int runPorts (const juce::StringArray& args)
{
    // The option is tested separately from its value, so "--api" given with any other value (or
    // none) is refused, while leaving it out leaves api empty and passes.
    const auto api = getOptionValue (args, "--api");
    if (hasOption (args, "--api") && api != "alsa" && api != "jack")
        return fail ("tarnombi ports: --api takes alsa or jack");
    // Only a named API replaces the back end; otherwise the one already set is listed.
    if (api.isNotEmpty())
        midi::setMidiBackend (midi::createSystemMidiBackend (api));

    // The port object is created before any count or name is asked of it.
    CPXRMidi midiPorts (midi::getMidiBackend());
    midiPorts.Create ("MidiDevice");
    printLine ("MIDI back end: " + midiPorts.GetBackend()->getApiName());

    printLine ("Inputs:");
    const int inputs = midiPorts.GetNumMidiInDevices();
    // The printed number is the same index i that GetMidiInDeviceName takes, counted from 0.
    for (int i = 0; i < inputs; ++i)
        printLine ("  " + juce::String (i) + "  " + midiPorts.GetMidiInDeviceName (i));
    if (inputs == 0)
        printLine ("  (none)");

    printLine ("Outputs:");
    const int outputs = midiPorts.GetNumMidiOutDevices();
    for (int i = 0; i < outputs; ++i)
        printLine ("  " + juce::String (i) + "  " + midiPorts.GetMidiOutDeviceName (i));
    if (outputs == 0)
        printLine ("  (none)");
    // Called whether or not any port was listed; the exit status stays 0 either way.
    explainMissingJackServer();
    return 0;
}

const Registration registration { { "ports", "ports [--api alsa|jack]", "list the MIDI inputs and outputs",
                                    runPorts } };
} // namespace
} // namespace tarnombi::cli

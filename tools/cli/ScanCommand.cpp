// tarnombi scan: finds the input and the output that lead to the TarnOMBI.

#include "CliCommand.h"
#include "CliDeviceScan.h"

#include "common/CPXRResource.h"
#include "midi/MidiDeviceManager.h"
#include "midi/SysExMessages.h"

namespace tarnombi::cli
{
namespace
{
// The --api handling is the same as for "ports": a value other than alsa or jack is refused, and a
// named API replaces the back end before the scan.
int runScan (const juce::StringArray& args)
{
    const auto api = getOptionValue (args, "--api");
    if (hasOption (args, "--api") && api != "alsa" && api != "jack")
        return fail ("tarnombi scan: --api takes alsa or jack");
    if (api.isNotEmpty())
        midi::setMidiBackend (midi::createSystemMidiBackend (api));

    auto& manager = Singleton<midi::MidiDeviceManager>::instance();
    // The family ID is set on the shared manager before runDeviceScan is given that manager.
    manager.setDeviceFamilyId (x38200_midi::TarnOMBIFamilyID);

    // A scan that did not finish and a scan that found nothing are reported apart; only the second
    // adds the JACK explanation.
    if (!runDeviceScan (manager))
        return fail ("tarnombi scan: the scan did not finish.");
    if (!manager.isFoundMidiDevice())
    {
        fail (getLocalizedString ("ConnectionErrorNotFoundTarnOmbi"));
        explainMissingJackServer();
        return 1;
    }

    // The indexes the manager chose are turned into names through the manager's own MIDI object.
    const int in = manager.getMidiInPortIndexToUse();
    const int out = manager.getMidiOutPortIndexToUse();
    auto& ports = manager.getMidi();
    printLine ("Input: " + juce::String (in) + "  " + ports.GetMidiInDeviceName (in));
    printLine ("Output: " + juce::String (out) + "  " + ports.GetMidiOutDeviceName (out));
    return 0;
}

const Registration registration { { "scan", "scan [--api alsa|jack]", "find the MIDI ports of the TarnOMBI",
                                    runScan } };
} // namespace
} // namespace tarnombi::cli

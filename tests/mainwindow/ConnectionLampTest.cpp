// The header's connection lamp against a device manager on the loopback back end: dark with its
// tip while nothing is found, a click on the dark lamp searches, lit with the ports in its tip,
// in both languages.

#include "support/MidiTestSupport.h"

#include "common/CPXRResource.h"
#include "common/CurrentLanguageModel.h"
#include "midi/InstrumentEmulator.h"
#include "midi/MidiDeviceManager.h"
#include "support/TestSupport.h"
#include "ui/mainwindow/ConnectionLamp.h"

#include <gtest/gtest.h>

using namespace tarnombi::test;
using x38200_application::CurrentLanguageModel;

namespace
{
void useLanguage (int language)
{
    // The language is set first and the resources are then reloaded; the Japanese tooltip checks
    // below depend on this.
    CurrentLanguageModel::instance().setLanguage (language);
    CPXRResource::instance().reload();
}

void click (juce::Component& component)
{
    const auto centre = component.getLocalBounds().getCentre().toFloat();
    // The button-down position and time are the same as the release, with one click and no drag,
    // so mouseUp sees a plain click at the centre.
    const juce::MouseEvent event (juce::Desktop::getInstance().getMainMouseSource(), centre, {}, 0.0f, 0.0f, 0.0f, 0.0f,
                                  0.0f, &component, &component, juce::Time::getCurrentTime(), centre,
                                  juce::Time::getCurrentTime(), 1, false);
    // Calls the handler directly, so nothing goes through the desktop's input queue.
    component.mouseUp (event);
}
} // namespace

TEST (ConnectionLamp, DarkUntilFoundAndAClickOnTheDarkLampSearches)
{
    auto backend = std::make_shared<midi::LoopbackBackend>();
    backend->addSource ("Keyboard", "MIDI 1");
    backend->addDestination ("Keyboard", "MIDI 1");
    backend->addSource ("Stage Box", "Port 2");
    backend->addDestination ("Stage Box", "Port 2");
    x38200_midi::InstrumentEmulator instrument { {} };
    backend->setDestinationHandler (
        [&] (int destination, const Bytes& bytes)
        {
            // Only destination 1, the second pair added (Stage Box), answers, and the emulator's
            // replies come back on source 1. So the search can find the instrument only there,
            // which is why the connected tooltip names Stage Box and not Keyboard.
            if (destination == 1)
                for (auto& answer : instrument.handleMessage (bytes.data(), (int) bytes.size()))
                    backend->deliver (1, toBytes (answer));
        });
    midi::MidiDeviceManager manager (backend);
    manager.setDeviceFamilyId (x38200_midi::TarnOMBIFamilyID);

    int searches = 0;
    x38200_ui::ConnectionLamp lamp (manager,
                                    [&]
                                    {
                                        // Counts each request so the test can tell whether a click
                                        // asked for a search.
                                        ++searches;
                                        manager.searchAgain();
                                    });
    lamp.setBounds (0, 0, 16, 16);
    EXPECT_FALSE (lamp.isLit());
    EXPECT_EQ (lamp.getTooltip(), "TarnOMBI is not connected.");

    click (lamp);
    EXPECT_EQ (searches, 1);
    // The search finishes only as the message loop runs, so the loop is pumped for up to ten
    // seconds until the lamp lights.
    ASSERT_TRUE (runMessageLoopUntil ([&] { return lamp.isLit(); }, 10000)) << "the search found the instrument";
    EXPECT_EQ (lamp.getTooltip(),
               "TarnOMBI is connected (input: \"Stage Box - Port 2\", output: \"Stage Box - Port 2\").");

    // A click on the lit lamp does nothing.
    backend->clearSent();
    click (lamp);
    runMessageLoopFor (200);
    EXPECT_EQ (searches, 1);
    // Destination 0 (Keyboard) has just been cleared, so anything here would have been sent by the
    // second click.
    EXPECT_TRUE (backend->getSent (0).empty());

    // The tips in Japanese.
    useLanguage (CurrentLanguageModel::Japanese);
    EXPECT_EQ (x38200_ui::ConnectionLamp::makeTooltip (false, {}, {}),
               juce::String::fromUTF8 ("TarnOMBI が接続されていません。"));
    EXPECT_EQ (x38200_ui::ConnectionLamp::makeTooltip (true, "A - 1", "B - 2"),
               juce::String::fromUTF8 ("TarnOMBI が接続されています（入力：「A - 1」、出力：「B - 2」）。"));
    // Goes back to English so that later tests in this process get the English strings.
    useLanguage (CurrentLanguageModel::English);
}

/*
 * Builds tweet data and user input for tests of the tweet page. makeStatus turns StatusFields into
 * the nested status objects a service sends, writeStatuses saves a list of them as a JSON file in
 * a fresh folder, and factoryTweetText writes the text that names a factory program.
 * installFactoryPreset loads the bundled factory preset into the data centre, and pressAndRelease
 * calls a component's mouse handlers directly, with no window or event queue.
 */
#include "support/TwitterPageTestSupport.h"

#include "data/DataCenter.h"
#include "file/LibraryFiles.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

namespace tarnombi::test
{
juce::var makeStatus (const StatusFields& f)
{
    // Each DynamicObject is owned by the var that wraps it, which counts references and deletes
    // it.
    auto* user = new juce::DynamicObject();
    user->setProperty ("id_str", f.userId);
    // An empty name becomes "User " plus the id, so user "7" is called "User 7".
    user->setProperty ("name", f.name.isNotEmpty() ? f.name : "User " + f.userId);
    user->setProperty ("screen_name", f.screenName);
    user->setProperty ("profile_image_url", f.imageUrl);

    juce::Array<juce::var> tags, urls;
    for (const auto& tag : f.hashtags)
    {
        auto* t = new juce::DynamicObject();
        t->setProperty ("text", tag);
        tags.add (juce::var (t));
    }
    // Only the URL entity depends on a field being empty; the other fields are always set.
    if (f.shortUrl.isNotEmpty())
    {
        auto* u = new juce::DynamicObject();
        u->setProperty ("url", f.shortUrl);
        u->setProperty ("expanded_url", f.expandedUrl);
        urls.add (juce::var (u));
    }
    auto* entities = new juce::DynamicObject();
    entities->setProperty ("hashtags", tags);
    entities->setProperty ("urls", urls);

    auto* status = new juce::DynamicObject();
    status->setProperty ("id_str", f.id);
    status->setProperty ("text", f.text);
    status->setProperty ("source", "<a href=\"https://example.invalid\">elsewhere</a>");
    status->setProperty ("created_at", f.date);
    status->setProperty ("user", juce::var (user));
    status->setProperty ("entities", juce::var (entities));
    return juce::var (status);
}

juce::String factoryTweetText (int number, const juce::String& words)
{
    // For number 5 and "warm pad" the text ends "warm pad [TOFP:005] #TarnOmbiLibrarian".
    return "[TarnOMBI's \"Program\" sound] " + words + " [TOFP:" + juce::String (number).paddedLeft ('0', 3) +
           "] #TarnOmbiLibrarian";
}

juce::File writeStatuses (const juce::Array<juce::var>& statuses)
{
    static int counter = 0;
    // Each call writes into a folder of its own, "statuses-1", "statuses-2" and so on.
    auto file = makeTemporaryFolder ("statuses-" + juce::String (++counter)).getChildFile ("tweets.json");
    // The second argument writes the array on a single line.
    file.replaceWithText (juce::JSON::toString (juce::var (statuses), true));
    return file;
}

void installFactoryPreset()
{
    // Run first, so that a failed read below, which returns from this function at the ASSERT,
    // leaves no preset installed.
    removeInstalledPresets();
    const auto file = juce::File (TARNOMBI_SOURCE_DIR).getChildFile ("resources/embedded/FactoryPreset.topreset");
    x38200_data::PresetData preset;
    ASSERT_EQ (x38200_file::PresetFileReader (preset).readFromFile (file), 0);
    x38200_data::DataCenter::instance().presetLibrary.add (preset);
}

void pressAndRelease (juce::Component& component, juce::Point<int> down, juce::Point<int> up)
{
    auto source = juce::Desktop::getInstance().getMainMouseSource();
    const auto now = juce::Time::getCurrentTime();
    const auto mods = juce::ModifierKeys (juce::ModifierKeys::leftButtonModifier);
    // The press carries the left button; the release carries no buttons, keeps the press position
    // as its mouse-down position and counts as a drag only when it ends away from it.
    const juce::MouseEvent press (source, down.toFloat(), mods, 1.0f, 0.0f, 0.0f, 0.0f, 0.0f, &component, &component,
                                  now, down.toFloat(), now, 1, false);
    component.mouseDown (press);
    const juce::MouseEvent release (source, up.toFloat(), juce::ModifierKeys(), 1.0f, 0.0f, 0.0f, 0.0f, 0.0f,
                                    &component, &component, now, down.toFloat(), now, 1, up != down);
    component.mouseUp (release);
}
} // namespace tarnombi::test

#include "support/WindowTestSupport.h"

#include "application/LanguageAndFontSetup.h"
#include "application/LaunchSequence.h"
#include "common/CPXRResource.h"
#include "midi/LoopbackBackend.h"
#include "midi/MidiBackend.h"
#include "support/Process.h"
#include "support/TestSupport.h"
#include "ui/widgets/FontLibrary.h"

#include <cstdlib>
#include <dlfcn.h>

namespace tarnombi::test
{
namespace
{
// The framework names window protocols it expects a window manager to have announced; on a
// bare X server they do not exist yet and the first window fails with BadAtom.
void announceWindowManagerAtoms()
{
    const auto* displayName = std::getenv ("DISPLAY");
    if (displayName == nullptr || *displayName == 0)
        return;

    auto* x11 = ::dlopen ("libX11.so.6", RTLD_NOW | RTLD_LOCAL);
    if (x11 == nullptr)
        return;

    using OpenDisplay = void* (*) (const char*);
    using InternAtom = unsigned long (*) (void*, const char*, int);
    auto openDisplay = reinterpret_cast<OpenDisplay> (::dlsym (x11, "XOpenDisplay"));
    auto internAtom = reinterpret_cast<InternAtom> (::dlsym (x11, "XInternAtom"));

    // The connection stays open for the whole run: a bare server forgets its atoms when its
    // last client leaves.
    if (openDisplay != nullptr && internAtom != nullptr)
        if (auto* display = openDisplay (nullptr))
            for (const auto* name :
                 { "WM_PROTOCOLS", "WM_TAKE_FOCUS", "WM_DELETE_WINDOW", "_NET_WM_PING", "WM_CHANGE_STATE", "WM_STATE" })
                internAtom (display, name, 0);
}

// Before main(): the framework reads the atoms once, when it first connects to the display.
const bool atomsAnnounced = (announceWindowManagerAtoms(), true);
} // namespace

bool hasDisplay()
{
    const auto* display = std::getenv ("DISPLAY");
    return display != nullptr && *display != 0 && atomsAnnounced;
}

void startInterface (const char* lang)
{
    for (const auto* name : { "LANGUAGE", "LC_ALL", "LC_MESSAGES" })
        ::unsetenv (name);
    ::setenv ("LANG", lang, 1);

    if (ui::FontLibrary::exists())
        delete &ui::FontLibrary::instance();
    x38200_application::initializePlatformSpecifics();
    CPXRResource::instance().reload();
    x38200_application::initializeFontLibrary();
    x38200_application::initializeJuceLocalizableStrings();
}

void startLibrarianObjects()
{
    static bool started = false;
    if (started)
        return;
    started = true;
    midi::setMidiBackend (std::make_shared<midi::LoopbackBackend>());
    x38200_application::initializePlatformSpecifics();
    x38200_application::initializeApplication();
}

void showAsWindow (juce::Component& component, const juce::String& name, juce::Rectangle<int> bounds)
{
    component.setName (name);
    component.setBounds (bounds);
    component.addToDesktop (juce::ComponentPeer::windowAppearsOnTaskbar);
    component.setVisible (true);
}

juce::File saveScreenshot (juce::Component& component, const juce::String& name, float scale, juce::Rectangle<int> area)
{
    const auto bounds = area.isEmpty() ? component.getLocalBounds() : area;
    const auto image = component.createComponentSnapshot (bounds, true, scale);
    auto file = getTestOutputFolder().getChildFile (name + ".png");
    file.deleteFile();
    juce::FileOutputStream stream (file);
    juce::PNGImageFormat png;
    if (!stream.openedOk() || !png.writeImageToStream (image, stream))
        return {};
    return file;
}

bool hasXdotool()
{
    return juce::File ("/usr/bin/xdotool").existsAsFile();
}

bool xdotool (const juce::StringArray& arguments)
{
    Process process;
    juce::StringArray command { "/usr/bin/xdotool" };
    command.addArray (arguments);
    static int counter = 0;
    if (!process.start (command, getTestRootFolder().getChildFile ("xdotool-" + juce::String (++counter) + ".out")))
        return false;
    // The window keeps handling its events while xdotool works.
    if (!runMessageLoopUntil ([&] { return !process.isRunning(); }, 10000))
        return false;
    return process.waitForExit (1000) == 0;
}
} // namespace tarnombi::test

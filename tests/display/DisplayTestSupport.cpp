#include "DisplayTestSupport.h"

#include "data/DataCenter.h"
#include "support/Process.h"

#include <cstdlib>
#include <dlfcn.h>

namespace tarnombi::test
{
namespace
{
    // A bare X server (no window manager) has not announced the window protocols JUCE asks for;
    // interning them once, as a window manager would, lets the first window open.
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
        if (openDisplay != nullptr && internAtom != nullptr)
            if (auto* display = openDisplay (nullptr))
                for (const auto* name : { "WM_PROTOCOLS", "WM_TAKE_FOCUS", "WM_DELETE_WINDOW", "_NET_WM_PING",
                                          "WM_CHANGE_STATE", "WM_STATE" })
                    internAtom (display, name, 0);
    }

    const bool atomsAnnounced = (announceWindowManagerAtoms(), true);
} // namespace

bool hasDisplay()
{
    const auto* display = std::getenv ("DISPLAY");
    return display != nullptr && *display != 0 && atomsAnnounced;
}

juce::File saveScreenshot (juce::Component& component, const juce::String& name, float scale, juce::Rectangle<int> area)
{
    const auto bounds = area.isEmpty() ? component.getLocalBounds() : area;
    const auto image = component.createComponentSnapshot (bounds, true, scale);
    auto file = getTestOutputFolder().getChildFile (name + ".png");
    file.deleteFile();
    juce::FileOutputStream stream (file);
    juce::PNGImageFormat png;
    if (! stream.openedOk() || ! png.writeImageToStream (image, stream))
        return {};
    return file;
}

x38200_data::ProgramData makeProgram (std::initializer_list<std::pair<UserParameterID, int>> values)
{
    x38200_data::ProgramData program;
    for (const auto& [id, value] : values)
        userparameter::SetParameterValueInternal (&program.rawData, id, (std::int16_t) value);
    program.updateMD5();
    return program;
}

void putLibraryProgram (int number, const x38200_data::ProgramData& program)
{
    x38200_data::DataCenter::instance().libraryData.getProgramData (number) = program;
}
} // namespace tarnombi::test

#include "DisplayTestSupport.h"

#include "data/DataCenter.h"
#include "support/Process.h"


namespace tarnombi::test
{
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

#pragma once

#include "data/DataCenter.h"
#include "ui/display/DisplayPanelContents.h"
#include "ui/display/SubDisplayComponent.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

// The oscillator panel of the information page: the type number and name on a sub-display and a
// lit lamp for the type's category (analog, QXRM, PCM, mic input). Follows the current program.
class OscTypeDisplayComponent : public juce::Component,
                                public data::DataChangeObserver,
                                public x38200_data::CurrentProgramDataObserver
{
public:
    static constexpr int Width = 153;
    static constexpr int Height = 129;

    OscTypeDisplayComponent (int timbreIndex, int oscIndex);
    ~OscTypeDisplayComponent() override;

    void updateContents();
    bool isEnable() const;
    void updateOscType (const x38200_data::ProgramData& program);
    void updateTypeLED (const x38200_data::ProgramData& program);
    int getOscType (const x38200_data::ProgramData& program) const;
    static int getOscLed (const int& oscType) { return x38200_display::getOscLed (oscType); }
    juce::String getOscTypeString (const x38200_data::ProgramData& program) const;

    void dataChanged() override { updateContents(); }
    void currentProgramDataChanged() override { updateContents(); }

    void paint (juce::Graphics&) override;
    void resized() override;

    const SubDisplayComponent& getSubDisplay() const { return subDisplay; }
    // The lamp that shows, or NoLamp.
    int getLitLamp() const;

private:
    UserParameterID getTypeId() const;

    const int timbre;
    const int osc;
    juce::Image background;
    juce::Image lampImages[4];
    SubDisplayComponent subDisplay;
    std::unique_ptr<juce::ImageComponent> lamps[4];

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (OscTypeDisplayComponent)
};

// The filter panel of the information page: the filter type number and name on a sub-display.
class FilterTypeDisplayComponent : public juce::Component,
                                   public data::DataChangeObserver,
                                   public x38200_data::CurrentProgramDataObserver
{
public:
    static constexpr int Width = 153;
    static constexpr int Height = 93;

    explicit FilterTypeDisplayComponent (int timbreIndex);
    ~FilterTypeDisplayComponent() override;

    void updateContents();
    bool isEnable() const;

    void dataChanged() override { updateContents(); }
    void currentProgramDataChanged() override { updateContents(); }

    void paint (juce::Graphics&) override;
    void resized() override;

    const SubDisplayComponent& getSubDisplay() const { return subDisplay; }

private:
    const int timbre;
    juce::Image background;
    SubDisplayComponent subDisplay;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (FilterTypeDisplayComponent)
};

namespace x38200_display
{
// The current program, or null when there is none.
const x38200_data::ProgramData* getCurrentProgram();
} // namespace x38200_display

#pragma once

#include "ui/display/ProgramTypeDisplayComponents.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <array>
#include <functional>
#include <memory>

// The information page of the right pane: the oscillator and filter panels of both timbres, the
// three effect types, the arpeggiator and vocoder switches and, in debug mode, the program's
// information texts. It only shows the current program; nothing here changes program data.
class ProgramInformationComponent : public juce::Component,
                                    public data::DataChangeObserver,
                                    public x38200_data::CurrentProgramDataObserver,
                                    public juce::Button::Listener
{
public:
    static constexpr int Width = 720;
    static constexpr int Height = 550;
    static constexpr int DebugHeight = 700;

    // The debug fields show, and the page is taller, when the debug display is on.
    explicit ProgramInformationComponent (bool showDebugFields);
    ~ProgramInformationComponent() override;

    void updateContents();
    void updateParameters();
    void updateSwitchImage (juce::ImageComponent* component, int mainId, int subId);

    void dataChanged() override;
    void currentProgramDataChanged() override;
    void buttonClicked (juce::Button*) override;

    void paint (juce::Graphics&) override;
    void resized() override;
    void mouseUp (const juce::MouseEvent& event) override;

    // A click on a panel: the sound editor opens on that area (the main ID of what the panel shows).
    std::function<void (int mainID)> onPanelClicked;
    // The area a child of the page shows, or -1.
    int getAreaOfPanel (const juce::Component* component) const;

    // For the tests and the window that hosts the page.
    OscTypeDisplayComponent& getOscPanel (int timbreIndex, int oscIndex)
    {
        return *oscPanels[(size_t) (timbreIndex * 3 + oscIndex)];
    }
    FilterTypeDisplayComponent& getFilterPanel (int timbreIndex) { return *filterPanels[(size_t) timbreIndex]; }
    juce::Label& getEffectLabel (int index) { return *effectLabels[(size_t) index]; }
    juce::TextEditor& getInformationEditor (int index) { return *editors[(size_t) index]; }
    juce::TextButton& getWebButton() { return *webButton; }
    bool isSwitchOn (int index) const { return switchOn[index == 0 ? 0 : 1]; }
    bool areDebugFieldsShown() const { return debugFields; }

private:
    const bool debugFields;
    juce::Image switchOff, switchOn_, textBox, timbreA, timbreB, effect, preFx, modFx, revDelay, arpeggiator, vocoder;
    std::array<std::unique_ptr<juce::TextEditor>, 3> editors;
    std::array<std::unique_ptr<juce::Label>, 3> captions;
    std::unique_ptr<juce::TextButton> webButton;
    std::array<std::unique_ptr<OscTypeDisplayComponent>, 6> oscPanels;
    std::array<std::unique_ptr<FilterTypeDisplayComponent>, 2> filterPanels;
    std::unique_ptr<juce::ImageComponent> arpeggiatorSwitch, vocoderSwitch;
    std::array<std::unique_ptr<juce::Label>, 3> effectLabels;
    bool switchOn[2] {};

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ProgramInformationComponent)
};

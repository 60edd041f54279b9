/*
 * Draws the oscillator and filter panels of the information page. Each panel subscribes to both
 * data singletons in its constructor and unsubscribes in its destructor. Its updateContents reads
 * the current program through getCurrentProgram and sends a number line and a text line to its
 * sub-display. The oscillator panel also shows at most one of four lamp images, chosen from the
 * oscillator type. Timbre and oscillator indices are clamped to 0 to 1 and 0 to 2 when the panel
 * is built.
 */
#include "ui/display/ProgramTypeDisplayComponents.h"

#include "ui/display/DisplayImages.h"

namespace x38200_display
{
const x38200_data::ProgramData* getCurrentProgram()
{
    // Gives nullptr when the current program is not valid, so every caller has to handle null.
    const auto& current = x38200_data::CurrentProgramData::instance();
    return current.isValid() ? &current.getProgramData() : nullptr;
}
} // namespace x38200_display

namespace
{
// The file order sets the lamp indices 0 to 3, which updateTypeLED compares with getOscLed's
// result.
const char* const lampFileNames[4] = { "info_lamp_analog.png", "info_lamp_qxrm.png", "info_lamp_pcm.png",
                                       "info_lamp_mic_in.png" };
// The four lamps form a 2 x 2 grid of 66 x 32 at x 17 or 73 and y 73 or 93, overlapping one
// another.
const juce::Rectangle<int> lampBounds[4] = {
    { 17, 73, 66, 32 }, { 73, 73, 66, 32 }, { 17, 93, 66, 32 }, { 73, 93, 66, 32 }
};

void observe (data::DataChangeObserver* dataObserver, x38200_data::CurrentProgramDataObserver* programObserver)
{
    data::DataChangeBroadcaster::instance().addListener (dataObserver);
    x38200_data::CurrentProgramData::instance().addListener (programObserver);
}

void stopObserving (data::DataChangeObserver* dataObserver, x38200_data::CurrentProgramDataObserver* programObserver)
{
    // Each singleton is removed from only if it still exists, so a panel destroyed after a
    // singleton at shutdown skips it.
    if (data::DataChangeBroadcaster::exists())
        data::DataChangeBroadcaster::instance().removeListener (dataObserver);
    if (x38200_data::CurrentProgramData::exists())
        x38200_data::CurrentProgramData::instance().removeListener (programObserver);
}
} // namespace

//==============================================================================
OscTypeDisplayComponent::OscTypeDisplayComponent (int timbreIndex, int oscIndex)
    : timbre (juce::jlimit (0, 1, timbreIndex)), osc (juce::jlimit (0, 2, oscIndex)),
      background (x38200_display::getDisplayImage ("info_osc_panel.png"))
{
    addAndMakeVisible (subDisplay);
    for (int i = 0; i < 4; ++i)
    {
        lampImages[i] = x38200_display::getDisplayImage (lampFileNames[i]);
        lamps[i] = std::make_unique<juce::ImageComponent> ("new component");
        lamps[i]->setImage (lampImages[i], juce::RectanglePlacement::stretchToFit);
        lamps[i]->setInterceptsMouseClicks (false, false);
        // Added hidden; updateTypeLED shows at most one lamp.
        addChildComponent (*lamps[i]);
    }
    setSize (Width, Height);
    observe (this, this);
    updateContents();
}

OscTypeDisplayComponent::~OscTypeDisplayComponent()
{
    stopObserving (this, this);
}

UserParameterID OscTypeDisplayComponent::getTypeId() const
{
    // The main ID comes from the timbre and the sub ID from the oscillator; the constructor's
    // clamping keeps both indices in range.
    return { x38200_display::MainIdTable[timbre], x38200_display::SubIdTable[osc] };
}

bool OscTypeDisplayComponent::isEnable() const
{
    return x38200_display::isTimbreEnabled (x38200_display::getCurrentProgram(), timbre);
}

void OscTypeDisplayComponent::updateContents()
{
    // A disabled timbre shows an empty number line, DisabledPanelText on the text line and no
    // lamp.
    if (!isEnable())
    {
        subDisplay.setDisplayString (juce::String(), x38200_display::DisabledPanelText);
        for (auto& lamp : lamps)
            lamp->setVisible (false);
        return;
    }
    // Reached only once isEnable has returned true.
    const auto& program = *x38200_display::getCurrentProgram();
    updateOscType (program);
    updateTypeLED (program);
}

int OscTypeDisplayComponent::getOscType (const x38200_data::ProgramData& program) const
{
    return userparameter::GetParameterValue (&program.rawData, getTypeId());
}

juce::String OscTypeDisplayComponent::getOscTypeString (const x38200_data::ProgramData& program) const
{
    return x38200_display::getOscTypeString (program.rawData, getTypeId());
}

void OscTypeDisplayComponent::updateOscType (const x38200_data::ProgramData& program)
{
    const auto contents = x38200_display::getOscPanelContents (&program, timbre, osc);
    subDisplay.setDisplayString (contents.numberLine, contents.textLine);
}

void OscTypeDisplayComponent::updateTypeLED (const x38200_data::ProgramData& program)
{
    const int type = getOscType (program);
    // Type 0 lights no lamp. Any result outside 0 to 3 also leaves every lamp hidden, because no
    // index matches it.
    const int lit = type == 0 ? x38200_display::NoLamp : getOscLed (type);
    for (int i = 0; i < 4; ++i)
        lamps[i]->setVisible (i == lit);
}

int OscTypeDisplayComponent::getLitLamp() const
{
    // Reads the state back from lamp visibility and returns the first lamp shown.
    for (int i = 0; i < 4; ++i)
        if (lamps[i]->isVisible())
            return i;
    return x38200_display::NoLamp;
}

void OscTypeDisplayComponent::paint (juce::Graphics& g)
{
    if (background.isValid())
        g.drawImage (background, getLocalBounds().toFloat(), juce::RectanglePlacement::stretchToFit);
}

void OscTypeDisplayComponent::resized()
{
    subDisplay.setBounds (31, 13, 84, 42);
    for (int i = 0; i < 4; ++i)
        lamps[i]->setBounds (lampBounds[i]);
}

//==============================================================================
FilterTypeDisplayComponent::FilterTypeDisplayComponent (int timbreIndex)
    : timbre (juce::jlimit (0, 1, timbreIndex)), background (x38200_display::getDisplayImage ("info_filter_panel.png"))
{
    addAndMakeVisible (subDisplay);
    setSize (Width, Height);
    observe (this, this);
    updateContents();
}

FilterTypeDisplayComponent::~FilterTypeDisplayComponent()
{
    stopObserving (this, this);
}

bool FilterTypeDisplayComponent::isEnable() const
{
    return x38200_display::isTimbreEnabled (x38200_display::getCurrentProgram(), timbre);
}

void FilterTypeDisplayComponent::updateContents()
{
    // Unlike the oscillator panel, there is no disabled branch here: the program, null or not,
    // goes straight to getFilterPanelContents.
    const auto contents = x38200_display::getFilterPanelContents (x38200_display::getCurrentProgram(), timbre);
    subDisplay.setDisplayString (contents.numberLine, contents.textLine);
}

void FilterTypeDisplayComponent::paint (juce::Graphics& g)
{
    if (background.isValid())
        g.drawImage (background, getLocalBounds().toFloat(), juce::RectanglePlacement::stretchToFit);
}

void FilterTypeDisplayComponent::resized()
{
    subDisplay.setBounds (34, 17, 84, 42);
}

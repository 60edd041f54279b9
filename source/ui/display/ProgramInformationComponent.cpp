/*
 * Builds the information page and keeps it in step with the current program. The constructor
 * creates the children, subscribes to both data singletons and fills the page; a data change or a
 * program change calls updateContents, which refreshes the texts and effect labels and then the
 * switch images. Because the page listens to the mouse events of all its children, mouseUp sees
 * clicks inside the panels, and getAreaOfPanel turns the clicked component into an area number for
 * onPanelClicked. The oscillator and filter panels subscribe to the data themselves and refresh on
 * their own. The destructor unsubscribes only from singletons that still exist.
 */
#include "ui/display/ProgramInformationComponent.h"

#include "common/CPXRResource.h"
#include "ui/display/DisplayImages.h"
#include "ui/display/WebLinkLauncher.h"

using x38200_display::getDisplayImage;

namespace
{
// "Arial", or the family that stands in for it on this system.
juce::String arialFamily()
{
    // The static is filled once, on the first call. Arial is tried first, then the two listed
    // alternatives in order, and otherwise the default sans-serif name is used.
    static const juce::String family = []
    {
        const auto installed = juce::Font::findAllTypefaceNames();
        for (const auto* name : { "Arial", "Liberation Sans", "Arimo" })
            if (installed.contains (name))
                return juce::String (name);
        return juce::Font::getDefaultSansSerifFontName();
    }();
    return family;
}
} // namespace

ProgramInformationComponent::ProgramInformationComponent (bool showDebugFields)
    : debugFields (showDebugFields), switchOff (getDisplayImage ("info_switch_off.png")),
      switchOn_ (getDisplayImage ("info_switch_on.png")), textBox (getDisplayImage ("info_text_box.png")),
      timbreA (getDisplayImage ("info_caption_timbre_a.png")), timbreB (getDisplayImage ("info_caption_timbre_b.png")),
      effect (getDisplayImage ("info_caption_effect.png")), preFx (getDisplayImage ("info_caption_prefx.png")),
      modFx (getDisplayImage ("info_caption_modfx.png")), revDelay (getDisplayImage ("info_caption_rev_delay.png")),
      arpeggiator (getDisplayImage ("info_caption_arpeggiator.png")),
      vocoder (getDisplayImage ("info_caption_vocoder.png"))
{
    // Key order fixes the editor indices: 0 is the programmer, 1 the comment and 2 the link, which
    // updateContents and buttonClicked rely on.
    const char* const captionKeys[] = { "InfoCaptionProgrammer", "InfoCaptionComment", "InfoCaptionYouTubeLink" };
    for (size_t i = 0; i < 3; ++i)
    {
        // What is typed here is never stored: the fields only show the program's texts.
        editors[i] = std::make_unique<juce::TextEditor> ("new text editor");
        editors[i]->setMultiLine (false);
        editors[i]->setReturnKeyStartsNewLine (false);
        editors[i]->setReadOnly (false);
        editors[i]->setScrollbarsShown (true);
        editors[i]->setCaretVisible (true);
        editors[i]->setPopupMenuEnabled (true);
        // Added hidden; these children are shown further down only when debugFields is set.
        addChildComponent (*editors[i]);

        captions[i] = std::make_unique<juce::Label> ("new label", getLocalizedString (captionKeys[i]));
        captions[i]->setFont (juce::Font (15.0f, juce::Font::plain));
        captions[i]->setColour (juce::Label::textColourId, juce::Colour (0xFF3A2A1A));
        captions[i]->setJustificationType (juce::Justification::centredLeft);
        captions[i]->setEditable (false, false, false);
        addChildComponent (*captions[i]);
    }

    webButton = std::make_unique<juce::TextButton> ("new button");
    webButton->setButtonText (getLocalizedString ("InfoWebButton"));
    webButton->setColour (juce::TextButton::buttonColourId, juce::Colour (0xFF9A9A9A));
    // Lets buttonClicked receive the web button's clicks; the destructor removes the listener.
    webButton->addListener (this);
    addChildComponent (*webButton);

    for (int t = 0; t < 2; ++t)
    {
        for (int o = 0; o < 3; ++o)
        {
            // Panel index is t * 3 + o, so timbre 0 uses slots 0 to 2 and timbre 1 uses slots 3 to
            // 5. getOscPanel, resized and getAreaOfPanel index the same way.
            oscPanels[(size_t) (t * 3 + o)] = std::make_unique<OscTypeDisplayComponent> (t, o);
            addAndMakeVisible (*oscPanels[(size_t) (t * 3 + o)]);
        }
        filterPanels[(size_t) t] = std::make_unique<FilterTypeDisplayComponent> (t);
        addAndMakeVisible (*filterPanels[(size_t) t]);
    }

    // The panels open the sound editor on what they show.
    for (auto& panel : oscPanels)
        panel->setMouseCursor (juce::MouseCursor::PointingHandCursor);
    for (auto& panel : filterPanels)
        panel->setMouseCursor (juce::MouseCursor::PointingHandCursor);
    // With nested listening on, mouseUp also gets clicks made on grandchildren such as a panel's
    // lamps, and event.eventComponent is the component clicked.
    addMouseListener (this, true);

    arpeggiatorSwitch = std::make_unique<juce::ImageComponent>();
    vocoderSwitch = std::make_unique<juce::ImageComponent>();
    for (auto* component : { arpeggiatorSwitch.get(), vocoderSwitch.get() })
    {
        // The switches only show state; nothing on this page toggles them.
        component->setInterceptsMouseClicks (false, false);
        addAndMakeVisible (*component);
    }

    for (auto& label : effectLabels)
    {
        // "Reverb" is only the initial text; updateContents replaces it before the constructor
        // returns.
        label = std::make_unique<juce::Label> ("new label", "Reverb");
        label->setFont (juce::Font (arialFamily(), 14.0f, juce::Font::bold));
        label->setBorderSize ({ 0, 3, 0, 3 });
        label->setColour (juce::Label::textColourId, juce::Colour (0xD8000000));
        label->setJustificationType (juce::Justification::centredLeft);
        label->setEditable (false, false, false);
        label->setInterceptsMouseClicks (false, false);
        addAndMakeVisible (*label);
    }

    for (auto& editor : editors)
        editor->setVisible (debugFields);
    for (auto& caption : captions)
        caption->setVisible (debugFields);
    webButton->setVisible (debugFields);

    // Debug mode gives a 700-pixel height and the normal page is 550, so the debug row at y 600 to
    // 648 is outside the normal page.
    setSize (Width, debugFields ? DebugHeight : Height);

    // Subscribed before the first updateContents, so a change arriving later is not missed.
    data::DataChangeBroadcaster::instance().addListener (this);
    x38200_data::CurrentProgramData::instance().addListener (this);
    updateContents();
}

ProgramInformationComponent::~ProgramInformationComponent()
{
    // Each singleton is touched only if it still exists, because the page may be destroyed after
    // one of them at shutdown.
    if (data::DataChangeBroadcaster::exists())
        data::DataChangeBroadcaster::instance().removeListener (this);
    if (x38200_data::CurrentProgramData::exists())
        x38200_data::CurrentProgramData::instance().removeListener (this);
    webButton->removeListener (this);
}

void ProgramInformationComponent::updateContents()
{
    // getCurrentProgram gives nullptr when the current program is not valid, and that null is
    // passed on as it stands.
    const auto contents = x38200_display::getInformationContents (x38200_display::getCurrentProgram());
    editors[0]->setText (contents.programmer, juce::dontSendNotification);
    editors[1]->setText (contents.comment, juce::dontSendNotification);
    editors[2]->setText (contents.youTubeLink, juce::dontSendNotification);
    for (size_t i = 0; i < 3; ++i)
        effectLabels[i]->setText (contents.effectTypes[i], juce::dontSendNotification);
    // The switch images are refreshed on every content update, after the texts.
    updateParameters();
}

void ProgramInformationComponent::updateParameters()
{
    updateSwitchImage (arpeggiatorSwitch.get(), x38200_display::ArpeggiatorSwitchId.mainID,
                       x38200_display::ArpeggiatorSwitchId.subID);
    updateSwitchImage (vocoderSwitch.get(), x38200_display::VocoderSwitchId.mainID,
                       x38200_display::VocoderSwitchId.subID);
}

void ProgramInformationComponent::updateSwitchImage (juce::ImageComponent* component, int mainId, int subId)
{
    const auto* program = x38200_display::getCurrentProgram();
    const UserParameterID id { (std::int16_t) mainId, (std::int16_t) subId };
    // A missing program counts as off; any nonzero parameter value counts as on.
    const bool on = program != nullptr && userparameter::GetParameterValue (&program->rawData, id) != 0;
    component->setImage (on ? switchOn_ : switchOff, juce::RectanglePlacement::stretchToFit);
    // Only the two known switch components record their state for isSwitchOn; any other component
    // only gets its image.
    if (component == arpeggiatorSwitch.get())
        switchOn[0] = on;
    else if (component == vocoderSwitch.get())
        switchOn[1] = on;
}

void ProgramInformationComponent::dataChanged()
{
    updateContents();
}

void ProgramInformationComponent::currentProgramDataChanged()
{
    updateContents();
}

void ProgramInformationComponent::buttonClicked (juce::Button* button)
{
    // An empty link field makes the button do nothing.
    if (button == webButton.get() && editors[2]->getText().isNotEmpty())
        x38200_display::openWebLink (editors[2]->getText());
}

void ProgramInformationComponent::paint (juce::Graphics& g)
{
    // Images that failed to load are skipped, leaving their area blank.
    const auto draw = [&g] (const juce::Image& image, int x, int y, int w, int h)
    {
        if (image.isValid())
            g.drawImage (image, juce::Rectangle<float> ((float) x, (float) y, (float) w, (float) h),
                         juce::RectanglePlacement::stretchToFit);
    };
    draw (timbreA, 19, 25, 68, 19);
    draw (timbreB, 19, 217, 68, 19);
    draw (effect, 11, 409, 68, 19);
    draw (preFx, 20, 449, 30, 11);
    draw (modFx, 20, 482, 33, 11);
    draw (revDelay, 20, 515, 46, 11);
    draw (arpeggiator, 428, 425, 60, 11);
    draw (vocoder, 436, 489, 41, 11);
    // These are the three boxes behind the effect labels. The labels sit 4 pixels in from each
    // box, at y 447, 479 and 511.
    for (int y : { 444, 476, 508 })
        draw (textBox, 139, y, 153, 23);
}

void ProgramInformationComponent::resized()
{
    // Both timbres use the same grid: three oscillator panels at x 16, 184 and 352, then the
    // filter panel at 552, with rows at y 56 and 248.
    const int oscX[] = { 16, 184, 352 };
    const int timbreY[] = { 56, 248 };
    for (int t = 0; t < 2; ++t)
    {
        for (int o = 0; o < 3; ++o)
            oscPanels[(size_t) (t * 3 + o)]->setBounds (oscX[o], timbreY[t], OscTypeDisplayComponent::Width,
                                                        OscTypeDisplayComponent::Height);
        filterPanels[(size_t) t]->setBounds (552, timbreY[t], FilterTypeDisplayComponent::Width,
                                             FilterTypeDisplayComponent::Height);
    }
    for (size_t i = 0; i < 3; ++i)
        effectLabels[i]->setBounds (143, 447 + 32 * (int) i, 144, 16);
    arpeggiatorSwitch->setBounds (424, 443, 70, 21);
    vocoderSwitch->setBounds (424, 507, 70, 21);

    const int fieldX[] = { 16, 248, 480 };
    const int fieldWidth[] = { 216, 216, 168 };
    for (size_t i = 0; i < 3; ++i)
    {
        // The debug row lies below the normal height of 550, so it shows only on the taller debug
        // page.
        captions[i]->setBounds (fieldX[i], 600, 150, 24);
        editors[i]->setBounds (fieldX[i], 624, fieldWidth[i], 24);
    }
    webButton->setBounds (664, 624, 40, 24);
}

// Both timbre 0 panels and their children give area 2, and both timbre 1 panels give 4. The effect
// labels give 6, the vocoder switch 7, the arpeggiator switch 8, and anything else -1.
int ProgramInformationComponent::getAreaOfPanel (const juce::Component* component) const
{
    for (int t = 0; t < 2; ++t)
    {
        for (int o = 0; o < 3; ++o)
            if (oscPanels[(size_t) (t * 3 + o)]->isParentOf (component) ||
                oscPanels[(size_t) (t * 3 + o)].get() == component)
                return 2 + 2 * t;
        if (filterPanels[(size_t) t].get() == component || filterPanels[(size_t) t]->isParentOf (component))
            return 2 + 2 * t;
    }
    for (const auto& label : effectLabels)
        if (label.get() == component)
            return 6;
    if (component == vocoderSwitch.get())
        return 7;
    if (component == arpeggiatorSwitch.get())
        return 8;
    return -1;
}

void ProgramInformationComponent::mouseUp (const juce::MouseEvent& event)
{
    // Popup-menu clicks, drags and an unset callback are all ignored.
    if (event.mods.isPopupMenu() || event.mouseWasDraggedSinceMouseDown() || !onPanelClicked)
        return;
    // Components outside every area (-1) are not reported.
    if (const int area = getAreaOfPanel (event.eventComponent); area >= 0)
        onPanelClicked (area);
}

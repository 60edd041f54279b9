/*
 * Builds one editor control for one program parameter and keeps it in step with the host's shown
 * program. refresh fetches the parameter's descriptor and, when the descriptor's shape changes,
 * rebuilds the control as the knob, menu or toggle chosen by getControlKind. It also dims the
 * control when the parameter is not in effect and shows the current value. Edits from the child
 * control, from the arrow, paging, Home and End keys, or from typed text all go to
 * host.changeParameter. The updating flag keeps values set from the program from being sent back.
 */
#include "ui/editor/ParameterControl.h"

#include "data/parameter/ValueConversion.h"

namespace x38200_editor
{
namespace
{
// The conversion-table row of the oscillator types: a menu of all 128, however many.
constexpr std::int32_t OscillatorTypeClip = 29;
// A Text parameter whose maximum minus minimum is below this becomes a menu: 0 to 47 gives a
// 48-entry menu, 0 to 48 a knob.
constexpr int MaximumMenuEntries = 48;

// Compares only what decides the control's kind and range, so a change of value alone does not
// rebuild. Names are compared as text.
bool sameShape (const UserParameterDescriptor& a, const UserParameterDescriptor& b)
{
    return juce::String (a.name) == juce::String (b.name) && a.minimum == b.minimum && a.maximum == b.maximum &&
           a.valueType == b.valueType && a.clipType == b.clipType && a.byteCount == b.byteCount &&
           a.isBipolar == b.isBipolar;
}

juce::String textOf (const UserParameterDescriptor& descriptor, int value)
{
    return juce::String (userparameter::convert::InternalValueToString (descriptor, (std::int16_t) value));
}

// The editor's light look: knobs that centre bipolar values, and menus whose type names fit.
class EditorLook : public juce::LookAndFeel_V4
{
public:
    EditorLook() : juce::LookAndFeel_V4 (juce::LookAndFeel_V4::getLightColourScheme())
    {
        setColour (juce::ComboBox::backgroundColourId, juce::Colours::white);
        setColour (juce::ComboBox::outlineColourId, juce::Colour (0xffb8bec6));
        setColour (juce::TextEditor::backgroundColourId, juce::Colours::white);
        setColour (juce::TextEditor::outlineColourId, juce::Colour (0xffb8bec6));
        setColour (juce::Label::textColourId, juce::Colour (0xff30343a));
        setColour (juce::ToggleButton::textColourId, juce::Colour (0xff30343a));
    }

    juce::Font getComboBoxFont (juce::ComboBox&) override { return juce::Font (12.5f); }

    void drawRotarySlider (juce::Graphics& g, int x, int y, int width, int height, float position, float startAngle,
                           float endAngle, juce::Slider& slider) override
    {
        const auto bounds = juce::Rectangle<int> (x, y, width, height).toFloat().reduced (3.0f);
        const float radius = juce::jmin (bounds.getWidth(), bounds.getHeight()) / 2.0f;
        const auto centre = bounds.getCentre();
        // position runs from 0 to 1 over the range and is mapped linearly onto the sweep from
        // startAngle to endAngle.
        const float angle = startAngle + position * (endAngle - startAngle);
        const bool bipolar = slider.getProperties().getWithDefault ("bipolar", false);
        // A bipolar knob fills from its centre: with centre 0.5 the arc starts midway, and the
        // jmin and jmax below let it run either way from there.
        const float fromAngle = bipolar ? startAngle + (float) slider.getProperties().getWithDefault ("centre", 0.5) *
                                                           (endAngle - startAngle)
                                        : startAngle;
        // A disabled knob is drawn at half alpha.
        const float dim = slider.isEnabled() ? 1.0f : 0.5f;

        juce::Path track;
        track.addCentredArc (centre.x, centre.y, radius - 2.0f, radius - 2.0f, 0.0f, startAngle, endAngle, true);
        g.setColour (juce::Colour (0xffd0d4da).withMultipliedAlpha (dim));
        g.strokePath (track, juce::PathStrokeType (3.0f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));

        juce::Path value;
        value.addCentredArc (centre.x, centre.y, radius - 2.0f, radius - 2.0f, 0.0f, juce::jmin (fromAngle, angle),
                             juce::jmax (fromAngle, angle), true);
        g.setColour (juce::Colour (0xff2f80c8).withMultipliedAlpha (dim));
        g.strokePath (value, juce::PathStrokeType (3.0f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));

        g.setColour (juce::Colour (0xff3a3f47).withMultipliedAlpha (dim));
        g.fillEllipse (juce::Rectangle<float> (radius * 1.1f, radius * 1.1f).withCentre (centre));
        juce::Path pointer;
        // The pointer is a thin bar above the origin, rotated by angle and then moved to the
        // centre.
        pointer.addRectangle (-1.2f, -radius * 0.55f, 2.4f, radius * 0.4f);
        g.setColour (juce::Colours::white);
        g.fillPath (pointer, juce::AffineTransform::rotation (angle).translated (centre));
    }
};

} // namespace

std::unique_ptr<juce::LookAndFeel> createEditorLook()
{
    return std::make_unique<EditorLook>();
}

ParameterControl::Kind getControlKind (const UserParameterDescriptor& descriptor)
{
    // Parameters with no bytes, no parameter type, the Character type or no name get no control.
    if (descriptor.byteCount == 0 || descriptor.valueType == UserParameterDescriptor::NoParameter ||
        descriptor.valueType == UserParameterDescriptor::Character || juce::String (descriptor.name).isEmpty())
        return ParameterControl::Kind::Hidden;
    if (descriptor.valueType == UserParameterDescriptor::Switch)
        return ParameterControl::Kind::Switch;
    // A Text value becomes a menu when it uses the oscillator type row, or when it is unipolar and
    // its maximum minus minimum is under MaximumMenuEntries. Everything else, bipolar text
    // included, is a knob.
    if (descriptor.valueType == UserParameterDescriptor::Text &&
        (descriptor.clipType == OscillatorTypeClip ||
         (!descriptor.isBipolar && descriptor.maximum - descriptor.minimum < MaximumMenuEntries)))
        return ParameterControl::Kind::Menu;
    return ParameterControl::Kind::Knob;
}

ParameterControl::ParameterControl (ParameterControlHost& controlHost, const UserParameterID& parameterID)
    : host (controlHost), id (parameterID)
{
    // The control itself holds the keyboard focus; its children are made not to want it, so keys
    // reach keyPressed.
    setWantsKeyboardFocus (true);
    setMouseClickGrabsKeyboardFocus (true);
    nameLabel.setJustificationType (juce::Justification::centred);
    nameLabel.setFont (juce::Font (12.0f));
    nameLabel.setMinimumHorizontalScale (0.7f);
    // The labels ignore the mouse so that clicks on them reach mouseDown.
    nameLabel.setInterceptsMouseClicks (false, false);
    addAndMakeVisible (nameLabel);
    valueLabel.setJustificationType (juce::Justification::centred);
    valueLabel.setFont (juce::Font (12.0f));
    valueLabel.setMinimumHorizontalScale (0.7f);
    valueLabel.setInterceptsMouseClicks (false, false);
    // Added hidden; rebuild shows it only for knobs.
    addChildComponent (valueLabel);
    // Reads the descriptor and, through rebuild, builds the child control when the descriptor
    // calls for one.
    refresh();
}

ParameterControl::~ParameterControl() = default;

void ParameterControl::setNamePrefixToDrop (const juce::String& prefix)
{
    prefixToDrop = prefix;
    // Only a matching prefix is dropped: with prefix "A " a name "A Level" shows as "Level".
    // Otherwise the label keeps its text, which rebuild sets to the full name just before.
    if (prefix.isNotEmpty() && juce::String (descriptor.name).startsWith (prefix))
        nameLabel.setText (juce::String (descriptor.name).substring (prefix.length()), juce::dontSendNotification);
}

void ParameterControl::refresh()
{
    const auto& program = host.getShownProgram();
    UserParameterDescriptor now;
    // A parameter without a descriptor is treated as a default-constructed one.
    if (!userparameter::descriptor::GetDescriptor (&program.rawData, id, now))
        now = UserParameterDescriptor();
    // Rebuilds only when the shape changes, or when a hidden control's descriptor now calls for a
    // visible one; otherwise the existing child just gets the new value.
    if (!sameShape (now, descriptor) || (kind == Kind::Hidden && getControlKind (now) != Kind::Hidden))
    {
        descriptor = now;
        rebuild();
    }
    const bool nowInEffect = userparameter::IsParameterEnabled (&program.rawData, id);
    if (nowInEffect != inEffect)
    {
        inEffect = nowInEffect;
        // Not in effect: dimmed, and still editable.
        setAlpha (inEffect ? 1.0f : 0.45f);
    }
    // A hidden control has no child to show a value in.
    if (kind != Kind::Hidden)
        setValueShown (userparameter::descriptor::GetParameter (program.rawData.bytes, id, descriptor));
    // The program shown may be another one than when the knob was made.
    if (knob != nullptr)
        knob->setDoubleClickReturnValue (true, host.getOriginalValue (id));
}

void ParameterControl::rebuild()
{
    // All children are removed, and any open typing is dropped without being applied, before the
    // new kind is chosen.
    knob.reset();
    menu.reset();
    toggle.reset();
    finishTyping (false);
    kind = getControlKind (descriptor);
    setVisible (kind != Kind::Hidden);
    nameLabel.setText (juce::String (descriptor.name), juce::dontSendNotification);
    // Applies the stored prefix to the new name.
    setNamePrefixToDrop (prefixToDrop);
    setTitle (juce::String (descriptor.name));
    valueLabel.setVisible (kind == Kind::Knob);
    // One below the minimum is never a real value, so the next setValueShown is never skipped as
    // unchanged; with minimum 0 this is -1.
    shownValue = (std::int16_t) (descriptor.minimum - 1);

    switch (kind)
    {
        case Kind::Knob:
        {
            knob = std::make_unique<juce::Slider> (juce::Slider::RotaryHorizontalVerticalDrag, juce::Slider::NoTextBox);
            knob->setRange (descriptor.minimum, descriptor.maximum, 1.0);
            knob->setWantsKeyboardFocus (false);
            // Pixels of drag for the full range: twice the range, kept between 120 and 400. 0 to
            // 127 gives 254, and 0 to 10 gives 120.
            knob->setMouseDragSensitivity (juce::jlimit (120, 400, (descriptor.maximum - descriptor.minimum) * 2));
            knob->setVelocityBasedMode (false);
            // jmax keeps the division below from being by zero when minimum equals maximum.
            const double span = juce::jmax (1, descriptor.maximum - descriptor.minimum);
            knob->getProperties().set ("bipolar", descriptor.isBipolar);
            // Where a bipolar arc starts, as a fraction of the range: -64 to 63 with centre 0
            // gives 64 / 127, about 0.504.
            knob->getProperties().set ("centre", (descriptor.centre - descriptor.minimum) / span);
            // A double click returns the knob to the host's original value.
            knob->setDoubleClickReturnValue (true, host.getOriginalValue (id));
            // A drag is one gesture from its start to its end.
            knob->onDragStart = [this] { host.beginGesture(); };
            knob->onDragEnd = [this] { host.endGesture(); };
            knob->onValueChange = [this]
            {
                if (!updating)
                    host.changeParameter (id, (std::int16_t) juce::roundToInt (knob->getValue()));
            };
            knob->setTitle (juce::String (descriptor.name));
            addAndMakeVisible (*knob);
            break;
        }
        case Kind::Menu:
        {
            menu = std::make_unique<juce::ComboBox>();
            menu->setWantsKeyboardFocus (false);
            // Item IDs are value - minimum + 1 because ComboBox ID 0 means nothing is selected.
            // With minimum -12, value -12 is ID 1 and ID 5 stands for -8.
            for (int value = descriptor.minimum; value <= descriptor.maximum; ++value)
                menu->addItem (textOf (descriptor, value), value - descriptor.minimum + 1);
            menu->onChange = [this]
            {
                // ID 0 means no selection, and it sends nothing.
                if (!updating && menu->getSelectedId() > 0)
                {
                    // A choice from the menu, or a click, is a gesture of its own.
                    host.endGesture();
                    host.changeParameter (id, (std::int16_t) (menu->getSelectedId() - 1 + descriptor.minimum));
                    host.endGesture();
                }
            };
            menu->setTitle (juce::String (descriptor.name));
            addAndMakeVisible (*menu);
            break;
        }
        case Kind::Switch:
        {
            toggle = std::make_unique<juce::ToggleButton>();
            toggle->setWantsKeyboardFocus (false);
            toggle->onClick = [this]
            {
                if (!updating)
                {
                    // A choice from the menu, or a click, is a gesture of its own.
                    host.endGesture();
                    // On sends the maximum, off the minimum.
                    host.changeParameter (id, toggle->getToggleState() ? descriptor.maximum : descriptor.minimum);
                    host.endGesture();
                }
            };
            toggle->setTitle (juce::String (descriptor.name));
            addAndMakeVisible (*toggle);
            break;
        }
        case Kind::Hidden:
            break;
    }
    resized();
    repaint();
}

void ParameterControl::setValueShown (std::int16_t value)
{
    // The children are updated only when the value differs, so a repeated refresh touches none of
    // them.
    if (value == shownValue)
        return;
    shownValue = value;
    // While updating is set, the children's callbacks ignore the change, so showing a value never
    // sends it back to the host.
    const juce::ScopedValueSetter<bool> quiet (updating, true);
    switch (kind)
    {
        case Kind::Knob:
            knob->setValue (value, juce::dontSendNotification);
            valueLabel.setText (getValueText(), juce::dontSendNotification);
            break;
        case Kind::Menu:
            menu->setSelectedId (value - descriptor.minimum + 1, juce::dontSendNotification);
            break;
        case Kind::Switch:
            // Any value other than the minimum shows as on.
            toggle->setToggleState (value != descriptor.minimum, juce::dontSendNotification);
            toggle->setButtonText (getValueText());
            break;
        case Kind::Hidden:
            break;
    }
}

juce::String ParameterControl::getValueText() const
{
    return textOf (descriptor, shownValue);
}

void ParameterControl::resized()
{
    // The name takes the top 16 pixels. The typing field, when open, is centred 22 pixels high
    // over the rest.
    auto area = getLocalBounds().reduced (2);
    nameLabel.setBounds (area.removeFromTop (16));
    if (typing != nullptr)
        typing->setBounds (area.withSizeKeepingCentre (area.getWidth(), 22));
    switch (kind)
    {
        case Kind::Knob:
            valueLabel.setBounds (area.removeFromBottom (16));
            knob->setBounds (area);
            break;
        case Kind::Menu:
            menu->setBounds (area.withSizeKeepingCentre (area.getWidth(), 24));
            break;
        case Kind::Switch:
            toggle->setBounds (area.withSizeKeepingCentre (juce::jmin (area.getWidth(), 70), 24));
            break;
        case Kind::Hidden:
            break;
    }
}

void ParameterControl::paint (juce::Graphics& g)
{
    // Focus shows as a tint under the children and as an outline over them, drawn in
    // paintOverChildren.
    if (hasKeyboardFocus (true))
    {
        g.setColour (juce::Colour (0x182f80c8));
        g.fillRoundedRectangle (getLocalBounds().toFloat().reduced (1.0f), 4.0f);
    }
}

void ParameterControl::paintOverChildren (juce::Graphics& g)
{
    if (hasKeyboardFocus (true))
    {
        g.setColour (juce::Colour (0xff2f80c8));
        g.drawRoundedRectangle (getLocalBounds().toFloat().reduced (1.0f), 4.0f, 1.5f);
    }
}

void ParameterControl::mouseDown (const juce::MouseEvent&)
{
    // Clicks on the labels or on empty space give this control the keys.
    grabKeyboardFocus();
}

void ParameterControl::step (int amount)
{
    // Clamped to the range: in 0 to 127, step (12) from 125 gives 127, and from 127 nothing is
    // sent.
    const int target = juce::jlimit ((int) descriptor.minimum, (int) descriptor.maximum, shownValue + amount);
    if (target != shownValue)
        host.changeParameter (id, (std::int16_t) target);
}

bool ParameterControl::keyPressed (const juce::KeyPress& key)
{
    // Command and Alt combinations are left to other handlers.
    if (kind == Kind::Hidden || key.getModifiers().isCommandDown() || key.getModifiers().isAltDown())
        return false;
    // Page Up and Page Down move a tenth of the range, at least 1: 0 to 127 gives 12, and 0 to 5
    // gives 1.
    const int page = juce::jmax (1, (descriptor.maximum - descriptor.minimum) / 10);
    const auto code = key.getKeyCode();
    // Home and End step by the distance to the minimum or the maximum. Return opens a menu's popup
    // or flips a switch between minimum and maximum. Any other printable character typed without
    // Ctrl opens the typing field with that character; unhandled keys return false and go on to
    // the parent.
    if (code == juce::KeyPress::upKey || code == juce::KeyPress::rightKey)
        step (1);
    else if (code == juce::KeyPress::downKey || code == juce::KeyPress::leftKey)
        step (-1);
    else if (code == juce::KeyPress::pageUpKey)
        step (page);
    else if (code == juce::KeyPress::pageDownKey)
        step (-page);
    else if (code == juce::KeyPress::homeKey)
        step (descriptor.minimum - shownValue);
    else if (code == juce::KeyPress::endKey)
        step (descriptor.maximum - shownValue);
    else if (code == juce::KeyPress::returnKey && kind == Kind::Menu)
        menu->showPopup();
    else if (code == juce::KeyPress::returnKey && kind == Kind::Switch)
        step (shownValue == descriptor.minimum ? descriptor.maximum - shownValue : descriptor.minimum - shownValue);
    else if (const auto character = key.getTextCharacter();
             character > ' ' && character != 127 && !key.getModifiers().isCtrlDown())
        startTyping (juce::String::charToString (character));
    else
        return false;
    return true;
}

void ParameterControl::startTyping (const juce::String& firstText)
{
    // The field is made once and reused while it stays open.
    if (typing == nullptr)
    {
        typing = std::make_unique<juce::TextEditor>();
        typing->setFont (juce::Font (13.0f));
        typing->setJustification (juce::Justification::centred);
        typing->onReturnKey = [this] { finishTyping (true); };
        typing->onEscapeKey = [this] { finishTyping (false); };
        typing->onFocusLost = [this]
        {
            // Finishing is posted rather than done inside the focus change; the SafePointer makes
            // it do nothing if this control is gone by then.
            juce::MessageManager::callAsync (
                [safe = SafePointer<ParameterControl> (this)]
                {
                    if (safe != nullptr)
                        safe->finishTyping (false);
                });
        };
        addAndMakeVisible (*typing);
        resized();
    }
    // Replaces the text without notification and puts the caret after it, so the next keys add to
    // the first character.
    typing->setText (firstText, false);
    typing->moveCaretToEnd();
    typing->grabKeyboardFocus();
}

void ParameterControl::finishTyping (bool apply)
{
    if (typing == nullptr)
        return;
    const auto text = typing->getText().trim();
    // Removed first: a message or the change below may move the focus. The editor may be the
    // caller (its Return key), so it goes on a later turn of the message loop.
    std::shared_ptr<juce::TextEditor> editor (typing.release());
    removeChildComponent (editor.get());
    // The lambda's copy is the last owner, so the editor is deleted only once that queued call has
    // run and been discarded.
    juce::MessageManager::callAsync ([editor] {});
    if (apply && text.isNotEmpty())
    {
        std::int16_t value = 0;
        juce::String refusal;
        // parseTypedValue fills value on success or refusal on failure.
        if (host.parseTypedValue (id, text, value, refusal))
        {
            // A typed value is a gesture of its own.
            host.endGesture();
            host.changeParameter (id, value);
            host.endGesture();
        }
        else
            host.showMessage (refusal);
    }
    // Gives the keys back to this control after the field closes, unless the control is not
    // showing.
    if (isShowing())
        grabKeyboardFocus();
}
} // namespace x38200_editor

#pragma once

#include "data/ProgramData.h"
#include "data/parameter/UserParameter.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

namespace x38200_editor
{
// What a control needs from the editor around it.
class ParameterControlHost
{
public:
    virtual ~ParameterControlHost() = default;
    // The program shown (a reference into the live data; read it, never keep it).
    virtual const x38200_data::ProgramData& getShownProgram() const = 0;
    // The value the program had when the editor first showed it.
    virtual std::int16_t getOriginalValue (const UserParameterID& id) const = 0;
    virtual void changeParameter (const UserParameterID& id, std::int16_t internalValue) = 0;
    // A drag: every change between the two is one gesture.
    virtual void beginGesture() = 0;
    virtual void endGesture() = 0;
    // A typed value: the internal value, or false with the message that refuses it.
    virtual bool parseTypedValue (const UserParameterID& id, const juce::String& text, std::int16_t& value,
                                  juce::String& refusal) const = 0;
    virtual void showMessage (const juce::String& message) = 0;
};

// One parameter of the program: its name, and a knob with the value text for numbers, a menu
// for types and modes, or a switch. The control follows the descriptor of the shown program,
// so an oscillator's controls change their meaning with its type. It takes the keyboard focus:
// the arrows step by one, Page Up and Down by a tenth of the range, and typing a value and
// Enter applies it.
class ParameterControl : public juce::Component
{
public:
    enum class Kind
    {
        Hidden,
        Knob,
        Menu,
        Switch
    };

    static constexpr int CellWidth = 74;
    static constexpr int CellHeight = 66;

    ParameterControl (ParameterControlHost& host, const UserParameterID& id);
    ~ParameterControl() override;

    // Words that the group's title already says ("Formant Hold Data "), left out of the name.
    void setNamePrefixToDrop (const juce::String& prefix);

    // Reads the descriptor and the value again; rebuilds the widget when the shape changed.
    void refresh();

    const UserParameterID& getParameterID() const noexcept { return id; }
    Kind getKind() const noexcept { return kind; }
    bool isInEffect() const noexcept { return inEffect; }
    std::int16_t getShownValue() const noexcept { return shownValue; }
    juce::String getValueText() const;
    juce::Slider* getKnob() const noexcept { return knob.get(); }
    juce::ComboBox* getMenu() const noexcept { return menu.get(); }
    juce::Button* getSwitch() const noexcept { return toggle.get(); }
    bool isTyping() const noexcept { return typing != nullptr; }

    void resized() override;
    void paint (juce::Graphics&) override;
    void paintOverChildren (juce::Graphics&) override;
    bool keyPressed (const juce::KeyPress& key) override;
    void focusGained (FocusChangeType) override { repaint(); }
    void focusLost (FocusChangeType) override { repaint(); }
    void mouseDown (const juce::MouseEvent&) override;

private:
    void rebuild();
    void setValueShown (std::int16_t value);
    void step (int amount);
    void startTyping (const juce::String& firstText);
    void finishTyping (bool apply);

    ParameterControlHost& host;
    const UserParameterID id;
    UserParameterDescriptor descriptor;
    Kind kind = Kind::Hidden;
    std::int16_t shownValue = 0;
    bool inEffect = true;
    bool updating = false;

    juce::String prefixToDrop;
    juce::Label nameLabel;
    juce::Label valueLabel;
    std::unique_ptr<juce::Slider> knob;
    std::unique_ptr<juce::ComboBox> menu;
    std::unique_ptr<juce::ToggleButton> toggle;
    std::unique_ptr<juce::TextEditor> typing;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ParameterControl)
};

// The editor's look (light colours, knobs that centre bipolar values); the editor owns it.
std::unique_ptr<juce::LookAndFeel> createEditorLook();

// Which control a descriptor gets.
ParameterControl::Kind getControlKind (const UserParameterDescriptor& descriptor);
} // namespace x38200_editor

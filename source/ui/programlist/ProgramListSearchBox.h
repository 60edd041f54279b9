#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <memory>

namespace x38200_data
{
class ProgramQuery;
}

namespace x38200_ui
{
// The search box over the program list: the query as the user types it, the count of the
// programs shown, and the message of a query that does not read. Escape empties the box, and
// on an empty box closes it.
class ProgramListSearchBox : public juce::Component,
                             public juce::SettableTooltipClient,
                             private juce::TextEditor::Listener
{
public:
    static constexpr int BoxHeight = 28;
    static constexpr int MessageHeight = 36;

    ProgramListSearchBox();
    ~ProgramListSearchBox() override;

    // The height it needs now: more while it shows a message.
    int getPreferredHeight() const noexcept { return message.isEmpty() ? BoxHeight : BoxHeight + MessageHeight; }

    void setCount (int shown, int total);
    // An empty message hides it.
    void setMessage (const juce::String& text);
    const juce::String& getMessage() const noexcept { return message; }
    // Reads the typed text as a query into query and clears the message; a text that does not
    // read shows why, leaves query as the last good one was, and returns false.
    bool readQuery (const juce::String& text, x38200_data::ProgramQuery& query);
    juce::String getCountText() const { return count.getText(); }

    // The line the query is typed into. It exists only while the box is shown (made when asked
    // for): every text editor of the framework polls the pointer's position ten times a second
    // for as long as it exists, which would keep an idle librarian awake.
    juce::TextEditor& getEditor();
    // Re-reads the texts of the interface language.
    void updateTexts();
    // The hint the empty box shows in that width: the longest of the hints that fits it.
    static juce::String choosePlaceholder (const juce::Font& font, int width);

    std::function<void (const juce::String&)> onQueryChanged;
    std::function<void()> onClose;
    // The height it needs changed (a message came or went).
    std::function<void()> onHeightChanged;

    void paint (juce::Graphics&) override;
    void resized() override;
    void visibilityChanged() override;

private:
    void releaseEditorIfHidden();
    // The editor's tip: the help, after the message of a query that does not read.
    void updateEditorTooltip();
    void updatePlaceholder();

    void textEditorTextChanged (juce::TextEditor&) override;
    void textEditorEscapeKeyPressed (juce::TextEditor&) override;
    void textEditorReturnKeyPressed (juce::TextEditor&) override {}

    std::unique_ptr<juce::TextEditor> editor;
    juce::Label count { "Program Search Count" };
    int countRoom = 100;
    juce::String message;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ProgramListSearchBox)
};

// The small magnifier in the list's header that opens the search box.
class ProgramListSearchButton : public juce::Button
{
public:
    ProgramListSearchButton();
    void paintButton (juce::Graphics&, bool highlighted, bool down) override;
};
} // namespace x38200_ui

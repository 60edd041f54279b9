#pragma once

#include "data/DataCenter.h"
#include "data/ProgramEditor.h"
#include "ui/editor/EditorLayout.h"
#include "ui/editor/ParameterControl.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <map>
#include <memory>
#include <vector>

namespace x38200_editor
{
class EditorPage;

// Values copied from a group or a page, to paste into one of the same kind.
struct AreaClipboard
{
    juce::String kind;
    juce::String title;
    std::vector<std::int16_t> values;
    bool isEmpty() const noexcept { return kind.isEmpty(); }
};

// The sound editor: every parameter of the current program, by area, each change heard on
// the instrument at once and undoable. It follows the current program: selecting another
// program shows that one.
class ProgramEditorComponent : public juce::Component,
                               public ParameterControlHost,
                               public data::DataChangeObserver,
                               public x38200_data::CurrentProgramDataObserver
{
public:
    static constexpr int DefaultWidth = 1180;
    static constexpr int DefaultHeight = 720;

    // Parses what the user types into a control: the internal value, or false and why not.
    using ValueParser = std::function<bool (const x38200_data::ProgramData& program, const UserParameterID& id,
                                            const juce::String& text, std::int16_t& value, juce::String& refusal)>;

    ProgramEditorComponent (juce::UndoManager& undoManager, x38200_data::ProgramEditor::Transmitter transmitter,
                            ValueParser parser);
    ~ProgramEditorComponent() override;

    // Edit > Revert Program: the program as the editor first showed it, as one undo step.
    bool canRevert() const;
    bool revert();
    // Edit > Initialize Program: the init program named "Init Program", as one undo step.
    bool initialize();
    bool isEditingLibraryProgram() const;

    // Compare: the program as it was is heard until the comparison ends.
    void startCompare();
    void endCompare();
    bool isComparing() const noexcept { return comparing; }

    // The controls of the page shown (for tests and the benchmarks).
    int getNumPages() const;
    void showPage (int index);
    // Shows the page that holds the area (main ID).
    void showArea (int mainID);
    int getShownPage() const;
    std::vector<ParameterControl*> getControls (int pageIndex) const;
    ParameterControl* findControl (const UserParameterID& id) const;
    juce::String getMessage() const { return messageLabel.getText(); }
    juce::Button& getCompareButton() noexcept { return compareButton; }
    juce::Button& getUndoButton() noexcept { return undoButton; }
    x38200_data::ProgramEditor& getProgramEditor() noexcept { return editor; }

    // Areas: copy the values of a group (or a whole page) and paste them into one of its kind.
    void copyArea (const juce::String& kind, const juce::String& title, int mainID, const std::vector<int>& subIDs);
    bool pasteArea (const juce::String& kind, const juce::String& title, int mainID, const std::vector<int>& subIDs);
    const AreaClipboard& getAreaClipboard() const noexcept { return clipboard; }

    // ParameterControlHost
    const x38200_data::ProgramData& getShownProgram() const override;
    std::int16_t getOriginalValue (const UserParameterID& id) const override;
    void changeParameter (const UserParameterID& id, std::int16_t internalValue) override;
    void beginGesture() override { editor.beginGesture(); }
    void endGesture() override { editor.endGesture(); }
    bool parseTypedValue (const UserParameterID& id, const juce::String& text, std::int16_t& value,
                          juce::String& refusal) const override;
    void showMessage (const juce::String& message) override;

    void dataChanged() override;
    void currentProgramDataChanged() override;

    void resized() override;
    void paint (juce::Graphics&) override;
    bool keyPressed (const juce::KeyPress& key) override;
    bool keyStateChanged (bool isKeyDown) override;

private:
    void followCurrentProgram();
    void refreshPages();
    void updateHeader();
    void updateUndoButtons();
    void applyName();
    const x38200_data::ProgramData* getOriginal() const;

    std::unique_ptr<juce::LookAndFeel> look = createEditorLook();
    x38200_data::ProgramEditor editor;
    ValueParser parseValue;
    std::map<int, x38200_data::ProgramData> originals;
    int shownProgram = -1;
    bool comparing = false;
    bool comparingByKey = false;
    AreaClipboard clipboard;

    juce::Label programLabel;
    juce::TextEditor nameEditor;
    juce::TextButton compareButton;
    juce::TextButton undoButton, redoButton;
    juce::UndoManager& undo;
    juce::Label messageLabel;
    juce::TabbedComponent tabs { juce::TabbedButtonBar::TabsAtTop };
    std::vector<EditorPage*> pages;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ProgramEditorComponent)
};
} // namespace x38200_editor

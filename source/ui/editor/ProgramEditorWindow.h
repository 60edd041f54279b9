#pragma once

#include "ui/editor/ProgramEditorComponent.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

namespace x38200_editor
{
// The sound editor's own window. It remembers where it was and how large; its owner (the main
// window) deletes it when it closes, and with itself.
class ProgramEditorWindow : public juce::DocumentWindow
{
public:
    ProgramEditorWindow (juce::UndoManager& undoManager, x38200_data::ProgramEditor::Transmitter transmitter,
                         ProgramEditorComponent::ValueParser parser, std::function<void()> closeRequested);
    ~ProgramEditorWindow() override;

    ProgramEditorComponent& getEditor() noexcept { return *editor; }

    void closeButtonPressed() override;
    void resized() override;
    void moved() override;

private:
    void rememberBounds();
    void restoreBounds();

    ProgramEditorComponent* editor = nullptr;
    std::function<void()> onCloseRequested;
    juce::Rectangle<int> lastBounds;
    bool restored = false;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ProgramEditorWindow)
};
} // namespace x38200_editor

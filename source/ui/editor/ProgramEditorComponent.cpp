/*
 * Builds the program editor from page and group specs: each tab is an EditorPage, each titled box
 * an EditorGroup of ParameterControls, with a scaled display panel for oscillator and filter
 * groups. ProgramEditorComponent serves as every control's host: edits go through the
 * ProgramEditor as undoable steps, and the pages are refreshed after each change, after data and
 * current-program notifications, and when a page is shown. Originals are kept per program number
 * the first time it is shown, so that revert, compare and original values refer to them. Compare,
 * held by the button or the space key, sends the original program and then sends the edited one
 * back. Right-clicking a group or a page copies its values into an area clipboard, which can be
 * pasted onto an area of the same kind.
 */
#include "ui/editor/ProgramEditorComponent.h"

#include "common/CPXRResource.h"
#include "data/ProgramName.h"
#include "ui/display/ProgramTypeDisplayComponents.h"

#include <algorithm>

namespace x38200_editor
{
namespace
{
constexpr int Gap = 6;
constexpr int GroupPadding = 6;
constexpr int GroupTitleHeight = 18;
// Display panels are drawn at 80% of their own size, through a transform rather than by resizing
// them.
constexpr float PanelScale = 0.8f;
constexpr int HeaderHeight = 40;

juce::String localized (const char* key)
{
    return getLocalizedString (key);
}

// Rounds to the nearest pixel, so scaled (150) gives 120 and scaled (25) gives 20.
int scaled (int size)
{
    return juce::roundToInt ((float) size * PanelScale);
}
} // namespace

//==============================================================================
// A titled group of controls, with the information page's panel of what it edits.
class EditorGroup : public juce::Component
{
public:
    // The spec is kept by reference, so the GroupSpec passed in must outlive the group; controls
    // are made in the order of spec.subIDs, and getCells relies on that order.
    EditorGroup (ProgramEditorComponent& owner, const GroupSpec& groupSpec) : editor (owner), spec (groupSpec)
    {
        setTitle (localized (spec.titleKey));
        for (const int subID : spec.subIDs)
        {
            controls.push_back (std::make_unique<ParameterControl> (
                owner, UserParameterID { (std::int16_t) spec.mainID, (std::int16_t) subID }));
            addChildComponent (*controls.back());
            // A control whose descriptor is hidden stays a child, so refresh can show it again
            // when another parameter changes its meaning.
            controls.back()->setVisible (controls.back()->getKind() != ParameterControl::Kind::Hidden);
        }
        // Long names that all start with the same words show only what tells them apart.
        if (controls.size() >= 4)
        {
            // Shrinks the first title one character at a time until every title starts with it,
            // then cuts back to the last space: "Formant Hold Data 1" … "Formant Hold Data 4"
            // leave "Formant Hold Data ". Hidden controls take part too.
            auto prefix = controls.front()->getTitle();
            for (const auto& control : controls)
                while (prefix.isNotEmpty() && !control->getTitle().startsWith (prefix))
                    prefix = prefix.dropLastCharacters (1);
            prefix = prefix.upToLastOccurrenceOf (" ", true, false);
            for (auto& control : controls)
                control->setNamePrefixToDrop (prefix);
        }
        // Main ID 4 picks the panels' timbre 1; every other main ID picks timbre 0.
        const int timbre = spec.mainID == 4 ? 1 : 0;
        switch (spec.panel)
        {
            case GroupPanel::Oscillator1:
            case GroupPanel::Oscillator2:
            case GroupPanel::Oscillator3:
                panel = std::make_unique<OscTypeDisplayComponent> (timbre, spec.panel == GroupPanel::Oscillator1   ? 0
                                                                           : spec.panel == GroupPanel::Oscillator2 ? 1
                                                                                                                   : 2);
                panelSize = { OscTypeDisplayComponent::Width, OscTypeDisplayComponent::Height };
                break;
            case GroupPanel::Filter:
                panel = std::make_unique<FilterTypeDisplayComponent> (timbre);
                panelSize = { FilterTypeDisplayComponent::Width, FilterTypeDisplayComponent::Height };
                break;
            case GroupPanel::None:
                break;
        }
        if (panel != nullptr)
        {
            // The panel only shows; clicks pass through to the group, so the right-click area menu
            // still works over it.
            panel->setInterceptsMouseClicks (false, false);
            addAndMakeVisible (*panel);
        }
    }

    // Where each control goes, in cells (x, y, width): a wide control takes two cells of a row.
    std::vector<juce::Rectangle<int>> getCells() const
    {
        std::vector<juce::Rectangle<int>> cells;
        int column = 0, row = 0;
        for (const int subID : spec.subIDs)
        {
            // A sub ID listed in wideSubIDs spans two cells; all others span one.
            const bool wide =
                std::find (spec.wideSubIDs.begin(), spec.wideSubIDs.end(), subID) != spec.wideSubIDs.end();
            const int span = wide ? 2 : 1;
            // Wraps when the control would pass the column count. With 4 columns and the second
            // and fourth IDs wide, the cells are (0,0,1), (1,0,2), (3,0,1), then the fourth wraps
            // to (0,1,2).
            if (column + span > spec.columns)
            {
                column = 0;
                ++row;
            }
            cells.push_back ({ column, row, span, 1 });
            column += span;
        }
        return cells;
    }

    juce::Rectangle<int> getPreferredSize() const
    {
        const auto cells = getCells();
        // Rows only grow, so the bottom of the last cell is the row count; a group with no IDs has
        // none.
        const int rows = cells.empty() ? 0 : cells.back().getBottom();
        // With 4 columns and 2 rows this gives 4 * 74 + 12 = 308 by 132, and the title and padding
        // bring the height to 162; a panel adds its scaled width plus the gap, and the height
        // becomes at least its scaled height.
        int width = spec.columns * ParameterControl::CellWidth + 2 * GroupPadding;
        int height = rows * ParameterControl::CellHeight;
        if (panel != nullptr)
        {
            width += scaled (panelSize.x) + Gap;
            height = juce::jmax (height, scaled (panelSize.y));
        }
        return { width, height + GroupTitleHeight + 2 * GroupPadding };
    }

    void resized() override
    {
        auto area = getLocalBounds().reduced (GroupPadding);
        area.removeFromTop (GroupTitleHeight);
        if (panel != nullptr)
        {
            const auto panelArea = area.removeFromLeft (scaled (panelSize.x));
            area.removeFromLeft (Gap);
            // The panel keeps its own unscaled size; the transform scales it to PanelScale and
            // then moves it to the top left of the area set aside for its scaled width.
            panel->setBounds (0, 0, panelSize.x, panelSize.y);
            panel->setTransform (juce::AffineTransform::scale (PanelScale)
                                     .translated ((float) panelArea.getX(), (float) panelArea.getY()));
        }
        const auto cells = getCells();
        // Cell i belongs to control i, since both follow spec.subIDs.
        for (size_t i = 0; i < controls.size(); ++i)
            controls[i]->setBounds (area.getX() + cells[i].getX() * ParameterControl::CellWidth,
                                    area.getY() + cells[i].getY() * ParameterControl::CellHeight,
                                    cells[i].getWidth() * ParameterControl::CellWidth, ParameterControl::CellHeight);
    }

    void paint (juce::Graphics& g) override
    {
        const auto bounds = getLocalBounds().toFloat().reduced (0.5f);
        g.setColour (juce::Colour (0xfff4f6f8));
        g.fillRoundedRectangle (bounds, 5.0f);
        g.setColour (juce::Colour (0xffc8ccd2));
        g.drawRoundedRectangle (bounds, 5.0f, 1.0f);
        g.setColour (juce::Colour (0xff30343a));
        g.setFont (juce::Font (13.0f, juce::Font::bold));
        g.drawText (getTitle(),
                    getLocalBounds().reduced (GroupPadding + 2, GroupPadding).removeFromTop (GroupTitleHeight),
                    juce::Justification::centredLeft, true);
    }

    void mouseDown (const juce::MouseEvent& event) override
    {
        // Only the popup-menu click (normally the right button) opens the area menu; other clicks
        // do nothing here.
        if (event.mods.isPopupMenu())
            showAreaMenu (editor, spec.kind, getTitle(), spec.mainID, spec.subIDs, this);
    }

    void refresh()
    {
        for (auto& control : controls)
        {
            control->refresh();
            control->setVisible (control->getKind() != ParameterControl::Kind::Hidden);
        }
    }

    const GroupSpec& getSpec() const noexcept { return spec; }
    const std::vector<std::unique_ptr<ParameterControl>>& getControls() const noexcept { return controls; }

    // The area menu of a group or a page: copy its values, paste copied ones of its kind.
    static void showAreaMenu (ProgramEditorComponent& owner, const juce::String& kind, const juce::String& title,
                              int mainID, const std::vector<int>& subIDs, juce::Component* target)
    {
        juce::PopupMenu menu;
        const auto& clipboard = owner.getAreaClipboard();
        // Item 1 copies; item 2 pastes, and is enabled only when something was copied and a
        // library program is being edited.
        menu.addItem (1, localized ("EditorCopyArea").replace ("%1", title));
        menu.addItem (2,
                      clipboard.isEmpty()
                          ? localized ("EditorPasteArea").replace ("%1", title)
                          : localized ("EditorPasteAreaFrom").replace ("%1", clipboard.title).replace ("%2", title),
                      !clipboard.isEmpty() && owner.isEditingLibraryProgram());
        // The menu answers later, so the lambda holds a SafePointer and returns if the editor is
        // gone; kind, title and IDs are captured by value, so they outlive this call.
        const juce::Component::SafePointer<ProgramEditorComponent> safe (&owner);
        menu.showMenuAsync (juce::PopupMenu::Options().withTargetComponent (target).withMousePosition(),
                            [safe, kind, title, mainID, subIDs] (int result)
                            {
                                if (safe == nullptr)
                                    return;
                                // A result of 0 (menu dismissed) does nothing.
                                if (result == 1)
                                    safe->copyArea (kind, title, mainID, subIDs);
                                else if (result == 2)
                                    safe->pasteArea (kind, title, mainID, subIDs);
                            });
    }

private:
    ProgramEditorComponent& editor;
    // Held by reference, like the page's spec.
    const GroupSpec& spec;
    std::vector<std::unique_ptr<ParameterControl>> controls;
    std::unique_ptr<juce::Component> panel;
    juce::Point<int> panelSize;
};

//==============================================================================
// One tab: its groups, laid out in rows that wrap at the page's width.
class EditorPage : public juce::Component
{
public:
    EditorPage (ProgramEditorComponent& owner, const PageSpec& pageSpec) : editor (owner), spec (pageSpec)
    {
        setTitle (localized (spec.titleKey));
        for (const auto& group : spec.groups)
        {
            groups.push_back (std::make_unique<EditorGroup> (owner, group));
            addAndMakeVisible (*groups.back());
        }
    }

    void resized() override
    {
        // Groups flow left to right and wrap at the page width. With a 700-pixel page and groups
        // 308, 308 and 200 wide, the first two sit at x 6 and 320 and the third starts a new row
        // under the taller of them.
        int x = Gap, y = Gap, rowHeight = 0;
        for (auto& group : groups)
        {
            const auto size = group->getPreferredSize();
            // The x > Gap test places the first group of a row even when it is wider than the
            // page.
            if (x > Gap && x + size.getWidth() > getWidth() - Gap)
            {
                x = Gap;
                y += rowHeight + Gap;
                rowHeight = 0;
            }
            group->setBounds (x, y, size.getWidth(), size.getHeight());
            x += size.getWidth() + Gap;
            rowHeight = juce::jmax (rowHeight, size.getHeight());
        }
    }

    void paint (juce::Graphics& g) override { g.fillAll (juce::Colours::white); }

    void mouseDown (const juce::MouseEvent& event) override
    {
        if (!event.mods.isPopupMenu())
            return;
        // Gathers the sub IDs of all groups; the menu opens only when every group has the same
        // main ID.
        int mainID = -1;
        std::vector<int> subIDs;
        for (const auto& group : spec.groups)
        {
            // A page of one area copies as a whole; the program page spans two.
            if (mainID >= 0 && group.mainID != mainID)
                return;
            mainID = group.mainID;
            subIDs.insert (subIDs.end(), group.subIDs.begin(), group.subIDs.end());
        }
        EditorGroup::showAreaMenu (editor, spec.kind, getTitle(), mainID, subIDs, this);
    }

    void refresh()
    {
        for (auto& group : groups)
            group->refresh();
    }

    std::vector<ParameterControl*> getControls() const
    {
        std::vector<ParameterControl*> all;
        for (const auto& group : groups)
            for (const auto& control : group->getControls())
                all.push_back (control.get());
        return all;
    }

private:
    ProgramEditorComponent& editor;
    const PageSpec& spec;
    std::vector<std::unique_ptr<EditorGroup>> groups;
};

//==============================================================================
ProgramEditorComponent::ProgramEditorComponent (juce::UndoManager& undoManager,
                                                x38200_data::ProgramEditor::Transmitter transmitter, ValueParser parser)
    : editor (undoManager, std::move (transmitter)), parseValue (std::move (parser)), undo (undoManager)
{
    // The look is cleared again in the destructor, so that no child still refers to it when it is
    // destroyed.
    setLookAndFeel (look.get());
    setWantsKeyboardFocus (true);
    programLabel.setFont (juce::Font (15.0f, juce::Font::bold));
    addAndMakeVisible (programLabel);

    nameEditor.setFont (juce::Font (15.0f));
    nameEditor.setTitle (localized ("EditorProgramName"));
    // A name holds 12 characters: typing more says so.
    nameEditor.onTextChange = [this]
    {
        // Text past the name's length is cut off and reported; setText with false does not call
        // this handler again.
        if (nameEditor.getText().length() > x38200_data::ProgramData::NameLength)
        {
            nameEditor.setText (nameEditor.getText().substring (0, x38200_data::ProgramData::NameLength), false);
            showMessage (localized ("ProgramNameTooLong"));
        }
    };
    // Return and losing focus apply the name; Escape reloads the header from the current program.
    nameEditor.onReturnKey = [this] { applyName(); };
    nameEditor.onFocusLost = [this] { applyName(); };
    nameEditor.onEscapeKey = [this] { updateHeader(); };
    addAndMakeVisible (nameEditor);

    compareButton.setButtonText (localized ("EditorCompare"));
    compareButton.setTooltip (localized ("EditorCompareTooltip"));
    compareButton.setWantsKeyboardFocus (false);
    // Pressing the button starts a compare, and releasing it ends one, unless the compare was
    // started by the space key, which keyStateChanged ends instead.
    compareButton.onStateChange = [this]
    {
        if (compareButton.isDown() && !comparing)
            startCompare();
        else if (!compareButton.isDown() && comparing && !comparingByKey)
            endCompare();
    };
    addAndMakeVisible (compareButton);

    // The steps, by name: "Undo" shows "Change Cutoff" as its tip.
    undoButton.setButtonText (localized ("MenuEditUndo"));
    redoButton.setButtonText (localized ("MenuEditRedo"));
    undoButton.onClick = [this]
    {
        undo.undo();
        updateUndoButtons();
    };
    redoButton.onClick = [this]
    {
        undo.redo();
        updateUndoButtons();
    };
    for (auto* button : { &undoButton, &redoButton })
    {
        // The header buttons never take focus, so the space key stays with the editor for
        // comparing.
        button->setWantsKeyboardFocus (false);
        addAndMakeVisible (*button);
    }

    messageLabel.setFont (juce::Font (13.0f));
    messageLabel.setColour (juce::Label::textColourId, juce::Colour (0xffb03020));
    messageLabel.setJustificationType (juce::Justification::centredRight);
    messageLabel.setMinimumHorizontalScale (0.8f);
    addAndMakeVisible (messageLabel);

    for (const auto& spec : getEditorPages())
    {
        auto* page = new EditorPage (*this, spec);
        pages.push_back (page);
        // The tabs delete each page when they no longer need it; pages keeps only plain pointers
        // to them.
        tabs.addTab (page->getTitle(), juce::Colours::white, page, true);
    }
    tabs.setOutline (0);
    tabs.getTabbedButtonBar().setWantsKeyboardFocus (false);
    addAndMakeVisible (tabs);

    // The constructor registers with both singletons; the destructor removes itself only while
    // each still exists.
    data::DataChangeBroadcaster::instance().addListener (this);
    x38200_data::CurrentProgramData::instance().addListener (this);
    followCurrentProgram();
    updateUndoButtons();
    setSize (DefaultWidth, DefaultHeight);
}

ProgramEditorComponent::~ProgramEditorComponent()
{
    // A compare still running sends the edited program back before the editor goes.
    if (comparing)
        endCompare();
    setLookAndFeel (nullptr);
    if (data::DataChangeBroadcaster::exists())
        data::DataChangeBroadcaster::instance().removeListener (this);
    if (x38200_data::CurrentProgramData::exists())
        x38200_data::CurrentProgramData::instance().removeListener (this);
}

const x38200_data::ProgramData& ProgramEditorComponent::getShownProgram() const
{
    return x38200_data::CurrentProgramData::instance().getProgramData();
}

bool ProgramEditorComponent::isEditingLibraryProgram() const
{
    const auto& current = x38200_data::CurrentProgramData::instance();
    // Editable only when the program comes from the program list and has a number; any other
    // source counts as a preset.
    return current.getSource() == x38200_data::CurrentProgramData::ProgramList && current.getProgramNumber() >= 0;
}

const x38200_data::ProgramData* ProgramEditorComponent::getOriginal() const
{
    // Looked up by the number of the program shown; presets (number -1) never get an original.
    const auto found = originals.find (shownProgram);
    return found != originals.end() ? &found->second : nullptr;
}

std::int16_t ProgramEditorComponent::getOriginalValue (const UserParameterID& id) const
{
    const auto* original = getOriginal();
    // Without an original, the shown program's own value counts as original.
    return userparameter::GetParameterValueInternal (
        original != nullptr ? &original->rawData : &getShownProgram().rawData, id);
}

void ProgramEditorComponent::changeParameter (const UserParameterID& id, std::int16_t internalValue)
{
    // A refused edit refreshes the pages, so the control goes back to the stored value.
    if (!isEditingLibraryProgram())
    {
        showMessage (localized ("EditorPresetNotEditable"));
        refreshPages();
        return;
    }
    // An edit ends a compare first, so the edited program is sent back before the change.
    if (comparing)
        endCompare();
    editor.setParameter (shownProgram, id, internalValue);
    messageLabel.setText ({}, juce::dontSendNotification);
    // The control, and those whose meaning depends on it, follow at once.
    refreshPages();
}

bool ProgramEditorComponent::parseTypedValue (const UserParameterID& id, const juce::String& text, std::int16_t& value,
                                              juce::String& refusal) const
{
    // With no parser, every typed value is refused and refusal is left as it was.
    return parseValue != nullptr && parseValue (getShownProgram(), id, text, value, refusal);
}

void ProgramEditorComponent::showMessage (const juce::String& message)
{
    messageLabel.setText (message, juce::dontSendNotification);
}

void ProgramEditorComponent::dataChanged()
{
    // While comparing, the editor does not follow the data, so the original that is playing is not
    // replaced.
    if (isEditingLibraryProgram() && !comparing)
        editor.followProgram (shownProgram);
    refreshPages();
    updateHeader();
    updateUndoButtons();
}

void ProgramEditorComponent::updateUndoButtons()
{
    undoButton.setEnabled (undo.canUndo());
    redoButton.setEnabled (undo.canRedo());
    // The editor's steps have names a musician reads ("Change Cutoff"); others keep no tip.
    const auto tip = [] (const juce::String& name) { return name.containsChar (' ') ? name : juce::String(); };
    undoButton.setTooltip (tip (undo.getUndoDescription()));
    redoButton.setTooltip (tip (undo.getRedoDescription()));
}

void ProgramEditorComponent::currentProgramDataChanged()
{
    followCurrentProgram();
}

void ProgramEditorComponent::followCurrentProgram()
{
    const auto& current = x38200_data::CurrentProgramData::instance();
    // Presets and invalid programs map to -1, so they are never taken as editable.
    const int number = isEditingLibraryProgram() ? current.getProgramNumber() : -1;
    // Comparing ends before the shown number changes.
    if (comparing)
        endCompare();
    if (number != shownProgram)
    {
        shownProgram = number;
        // Selecting the program sent it already.
        if (number >= 0)
        {
            // emplace leaves an existing entry alone, so the original stays the program as it was
            // the first time this editor showed that number.
            originals.emplace (number, current.getProgramData());
            editor.noteSent (current.getProgramData());
        }
        messageLabel.setText ({}, juce::dontSendNotification);
    }
    // Pages are disabled while there is no valid program.
    for (auto* page : pages)
        page->setEnabled (current.isValid());
    refreshPages();
    updateHeader();
}

void ProgramEditorComponent::refreshPages()
{
    // Every page, so that a page shown later is already right; a control that shows its value
    // already does nothing.
    for (auto* page : pages)
        page->refresh();
}

void ProgramEditorComponent::updateHeader()
{
    const auto& current = x38200_data::CurrentProgramData::instance();
    if (!current.isValid())
    {
        programLabel.setText (localized ("EditorNoProgram"), juce::dontSendNotification);
        nameEditor.setText ({}, false);
        nameEditor.setEnabled (false);
        return;
    }
    // Shown 1-based and padded to three digits: program number 7 reads "008".
    const auto number = juce::String (current.getProgramNumber() + 1).paddedLeft ('0', 3);
    programLabel.setText (isEditingLibraryProgram() ? number : localized ("EditorPresetProgram").replace ("%1", number),
                          juce::dontSendNotification);
    nameEditor.setEnabled (isEditingLibraryProgram());
    // The name is not overwritten while the user is typing in it.
    if (!nameEditor.hasKeyboardFocus (true))
        nameEditor.setText (current.getProgramData().getProgramName().trimEnd(), false);
}

void ProgramEditorComponent::applyName()
{
    if (!isEditingLibraryProgram())
        return;
    // A copy of the shown program; renaming changes only the copy until replaceProgram stores it.
    auto program = getShownProgram();
    const auto name = nameEditor.getText();
    // An unchanged name (ignoring trailing spaces) makes no undo step.
    if (name == program.getProgramName().trimEnd())
        return;
    if (!x38200_data::renameProgram (program, name))
    {
        // Names the character refused if there is one; otherwise the name was too long.
        const auto refused = x38200_data::findRefusedNameCharacter (name);
        showMessage (
            refused != 0
                ? localized ("ProgramNameRefusedCharacter").replace ("%1", juce::String::charToString (refused))
                : localized ("ProgramNameTooLong"));
        return;
    }
    // The rename becomes one named undo step.
    editor.replaceProgram (shownProgram, program, localized ("MenuEditRenameProgram"));
}

bool ProgramEditorComponent::canRevert() const
{
    const auto* original = getOriginal();
    // Revert needs an editable program with an original that differs from it.
    return isEditingLibraryProgram() && original != nullptr && !(*original == getShownProgram());
}

bool ProgramEditorComponent::revert()
{
    if (!canRevert())
        return false;
    // The original replaces the program as one named undo step.
    return editor.replaceProgram (shownProgram, *getOriginal(), localized ("MenuEditRevertProgram"));
}

bool ProgramEditorComponent::initialize()
{
    if (!isEditingLibraryProgram())
        return false;
    // The program is replaced by makeInitProgram's result as one named undo step.
    const auto program = x38200_data::makeInitProgram();
    return editor.replaceProgram (shownProgram, program, localized ("MenuEditInitializeProgram"));
}

void ProgramEditorComponent::startCompare()
{
    const auto* original = getOriginal();
    // With no original (a preset, or no program) there is nothing to compare, and a second start
    // does nothing.
    if (original == nullptr || comparing)
        return;
    comparing = true;
    // The button shows the compare without running its handlers.
    compareButton.setToggleState (true, juce::dontSendNotification);
    editor.send (*original);
}

void ProgramEditorComponent::endCompare()
{
    if (!comparing)
        return;
    comparing = false;
    comparingByKey = false;
    compareButton.setToggleState (false, juce::dontSendNotification);
    // The edited program is sent back only when one is shown.
    if (shownProgram >= 0)
        editor.send (getShownProgram());
}

void ProgramEditorComponent::copyArea (const juce::String& kind, const juce::String& title, int mainID,
                                       const std::vector<int>& subIDs)
{
    AreaClipboard copied;
    copied.kind = kind;
    copied.title = title;
    // Values are stored in subIDs order, which is the order pasteArea writes them back.
    for (const int subID : subIDs)
        copied.values.push_back (userparameter::GetParameterValueInternal (
            &getShownProgram().rawData, UserParameterID { (std::int16_t) mainID, (std::int16_t) subID }));
    clipboard = std::move (copied);
}

bool ProgramEditorComponent::pasteArea (const juce::String& kind, const juce::String& title, int mainID,
                                        const std::vector<int>& subIDs)
{
    if (clipboard.isEmpty() || !isEditingLibraryProgram())
        return false;
    // The kinds must match, and the counts must too, since values are matched to IDs by position.
    if (clipboard.kind != kind || clipboard.values.size() != subIDs.size())
    {
        showMessage (localized ("EditorPasteRefused").replace ("%1", clipboard.title).replace ("%2", title));
        return false;
    }
    // The paste goes into a copy, so the whole area becomes one undo step.
    auto program = getShownProgram();
    // In order: a type comes before the controls whose meaning it decides.
    for (size_t i = 0; i < subIDs.size(); ++i)
        x38200_data::setProgramParameter (program, UserParameterID { (std::int16_t) mainID, (std::int16_t) subIDs[i] },
                                          clipboard.values[i]);
    messageLabel.setText ({}, juce::dontSendNotification);
    const bool done =
        editor.replaceProgram (shownProgram, program, localized ("EditorPasteAreaStep").replace ("%1", title));
    // Refreshes even if the replace fails, so the controls show what is stored.
    refreshPages();
    return done;
}

int ProgramEditorComponent::getNumPages() const
{
    return (int) pages.size();
}

void ProgramEditorComponent::showPage (int index)
{
    tabs.setCurrentTabIndex (index);
    // The page shown is refreshed before it appears.
    refreshPages();
}

void ProgramEditorComponent::showArea (int mainID)
{
    const auto& specs = getEditorPages();
    // Shows the first page with a group of that main ID; if none has one, the page does not
    // change.
    for (size_t page = 0; page < specs.size(); ++page)
        for (const auto& group : specs[page].groups)
            if (group.mainID == mainID)
                return showPage ((int) page);
}

int ProgramEditorComponent::getShownPage() const
{
    return tabs.getCurrentTabIndex();
}

std::vector<ParameterControl*> ProgramEditorComponent::getControls (int pageIndex) const
{
    // An index out of range gives an empty list.
    if (pageIndex < 0 || pageIndex >= (int) pages.size())
        return {};
    return pages[(size_t) pageIndex]->getControls();
}

ParameterControl* ProgramEditorComponent::findControl (const UserParameterID& id) const
{
    // Searches every page, the hidden controls too, and returns the first match, or nullptr.
    for (auto* page : pages)
        for (auto* control : page->getControls())
            if (control->getParameterID() == id)
                return control;
    return nullptr;
}

void ProgramEditorComponent::resized()
{
    auto area = getLocalBounds();
    auto header = area.removeFromTop (HeaderHeight).reduced (8, 6);
    // The program label is as wide as its text plus 12 pixels, but at least 60; the message label
    // takes what is left of the row.
    programLabel.setBounds (
        header.removeFromLeft (juce::jmax (60, programLabel.getFont().getStringWidth (programLabel.getText()) + 12)));
    nameEditor.setBounds (header.removeFromLeft (150));
    header.removeFromLeft (12);
    compareButton.setBounds (header.removeFromLeft (100));
    header.removeFromLeft (12);
    undoButton.setBounds (header.removeFromLeft (90));
    header.removeFromLeft (4);
    redoButton.setBounds (header.removeFromLeft (90));
    header.removeFromLeft (12);
    messageLabel.setBounds (header);
    tabs.setBounds (area);
}

void ProgramEditorComponent::paint (juce::Graphics& g)
{
    g.fillAll (juce::Colour (0xffe9ecf0));
}

bool ProgramEditorComponent::keyPressed (const juce::KeyPress& key)
{
    // Space held down plays the program as it was.
    if (key == juce::KeyPress::spaceKey)
    {
        if (!comparing)
        {
            // comparingByKey is set only if a compare really started; key repeats while space is
            // held do nothing, since comparing is already set.
            startCompare();
            comparingByKey = comparing;
        }
        // Space is consumed even when there is no original to compare.
        return true;
    }
    return false;
}

bool ProgramEditorComponent::keyStateChanged (bool)
{
    // Ends only a compare started by the key, once space is no longer down.
    if (comparingByKey && !juce::KeyPress::isKeyCurrentlyDown (juce::KeyPress::spaceKey))
    {
        endCompare();
        return true;
    }
    return false;
}
} // namespace x38200_editor

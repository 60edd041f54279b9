/*
 * Builds the main window's program list over the library data and adds a search box, an in-place
 * name editor and two popup menus around it. A parsed query filters the rows through the row
 * table, and the name editor renames a program. The menus set a row's category or run its
 * commands. Every filter change goes through applyFilter, which narrows the shared selection to
 * the rows still shown. It also remembers a current program that the search hides, so that it can
 * be selected again later. The name editor is made on demand and released asynchronously after
 * each rename. The pane listens to the data, preference and social-client broadcasters from
 * construction until destruction.
 */
#include "ui/programlist/ProgramListPane.h"

#include "common/CPXRResource.h"
#include "data/ProgramDuplicates.h"
#include "data/ProgramName.h"
#include "data/parameter/UserParameter.h"
#include "ui/mainwindow/MainWindowPieces.h"
#include "ui/programlist/DragItems.h"
#include "ui/programlist/ProgramListRowHeight.h"
#include "ui/widgets/FontLibrary.h"

namespace x38200_ui
{
namespace
{
// Each constructor sets this, and only the destructor of the pane it points to clears it. So it
// names the most recently built pane, or null once that pane is gone.
ProgramListPane* mainPane = nullptr;
} // namespace

// Lets through only what a program name can hold, and says what it refused.
class ProgramListPane::NameInputFilter : public juce::TextEditor::InputFilter
{
public:
    explicit NameInputFilter (std::function<void (const juce::String&)> showMessage) : show (std::move (showMessage)) {}

    // Keeps the accepted characters in order and remembers only the first refused one. It then
    // cuts the result to the room left, which is NameLength less the characters that survive once
    // the selection is replaced. Example: if NameLength were 12, with 10 characters present and 3
    // selected, the room is 12 - 7 = 5, so a 6-character paste keeps its first 5. A negative room
    // is raised to 0.
    juce::String filterNewText (juce::TextEditor& editor, const juce::String& newInput) override
    {
        juce::String accepted;
        juce::juce_wchar refused = 0;
        for (auto p = newInput.getCharPointer(); !p.isEmpty();)
        {
            const auto c = p.getAndAdvance();
            if (x38200_data::isProgramNameCharacter (c))
                accepted << juce::String::charToString (c);
            else if (refused == 0)
                refused = c;
        }
        const int room = x38200_data::ProgramData::NameLength -
                         (editor.getTotalNumChars() - editor.getHighlightedRegion().getLength());
        const bool tooLong = accepted.length() > room;
        if (tooLong)
            accepted = accepted.substring (0, juce::jmax (0, room));

        // Only one message shows at a time, and a refused character wins over length. A control
        // character below 32 is shown as its code, so a tab (9) appears as U+0009. Clean input
        // clears the message, and empty input leaves the message as it was.
        if (refused != 0)
            show (getLocalizedString ("ProgramNameRefusedCharacter")
                      .replace ("%1", refused < 32 ? juce::String::formatted ("U+%04X", (int) refused)
                                                   : juce::String::charToString (refused)));
        else if (tooLong)
            show (getLocalizedString ("ProgramNameTooLong"));
        else if (newInput.isNotEmpty())
            show ({});
        return accepted;
    }

private:
    std::function<void (const juce::String&)> show;
};

// The view and the controller both work on the data center's library. The list gets references to
// the view, the controller and rowTable, so those must outlive it, and the destructor resets the
// list before them.
ProgramListPane::ProgramListPane()
    : view (x38200_data::DataCenter::instance().libraryData),
      controller (x38200_data::DataCenter::instance().libraryData)
{
    list = std::make_unique<ProgramListComponent> (view, controller, rowTable);
    list->setName ("Program List");
    list->setHeaderHeight (HeaderHeight);
    list->setProgramDragId (ProgramListItemDragID);
    list->setPresetDragId (PresetDataDragID);
    list->setBackgroundColour (juce::Colours::black);
    list->setProgramListLookAndFeel (&lookAndFeel);
    list->setDragCopyTargetColour (juce::Colour (CopyTargetColour));
    list->setDragInsertTargetColour (juce::Colour (InsertTargetColour));
    applyRowHeight();
    addAndMakeVisible (*list);

    addChildComponent (searchBox);
    searchBox.onQueryChanged = [this] (const juce::String& text) { queryChanged (text); };
    searchBox.onClose = [this] { hideSearch(); };
    searchBox.onHeightChanged = [this] { resized(); };
    searchButton.onClick = [this] { showSearch(); };
    addAndMakeVisible (searchButton);

    // The filter exists before any editor, because getNameEditor hands the editor its raw pointer.
    // releaseNameEditor detaches the filter before the editor goes.
    nameFilter = std::make_unique<NameInputFilter> ([this] (const juce::String& text) { showNameMessage (text); });
    nameMessage.setColour (juce::Label::backgroundColourId, juce::Colour (0xF0300000));
    nameMessage.setColour (juce::Label::textColourId, juce::Colour (0xFFFFB0A0));
    nameMessage.setColour (juce::Label::outlineColourId, juce::Colour (0xFF730303));
    nameMessage.setJustificationType (juce::Justification::centredLeft);
    nameMessage.setMinimumHorizontalScale (0.8f);
    // The label takes no clicks, so a click on it reaches what lies beneath, while the editor
    // keeps its place.
    nameMessage.setInterceptsMouseClicks (false, false);
    addChildComponent (nameMessage);
    list->onNameDoubleClicked = [this] (int number) { startRename (number); };
    list->onCategoryMenuRequested = [this] (int number) { showCategoryMenu (number); };
    list->onRowMenuRequested = [this] (int number) { showRowMenu (number); };
    mainPane = this;

    data::DataChangeBroadcaster::instance().addListener (this);
    application::PreferencesDataChangeBroadcaster::instance().addListener (this);
    twitter::TwitterClient::instance().addListener (this);
    twitter::MastodonClient::instance().addListener (this);
    x38200_twitter::NewPresetTweetHolder::instance().addListener (this);
}

// The editor is released first, while the filter it points at still exists. Each broadcaster is
// checked with exists() so that one already torn down at shutdown is not touched.
ProgramListPane::~ProgramListPane()
{
    releaseNameEditor();
    if (mainPane == this)
        mainPane = nullptr;
    if (data::DataChangeBroadcaster::exists())
        data::DataChangeBroadcaster::instance().removeListener (this);
    if (x38200_twitter::NewPresetTweetHolder::exists())
        x38200_twitter::NewPresetTweetHolder::instance().removeListener (this);
    if (twitter::TwitterClient::exists())
        twitter::TwitterClient::instance().removeListener (this);
    if (twitter::MastodonClient::exists())
        twitter::MastodonClient::instance().removeListener (this);
    if (application::PreferencesDataChangeBroadcaster::exists())
        application::PreferencesDataChangeBroadcaster::instance().removeListener (this);
    list = nullptr;
}

// A missing entry reads as 0 and is clamped up to the minimum row height of 20.
void ProgramListPane::applyRowHeight()
{
    const auto stored = x38200_preferences::PreferencesData::instance().getIntValue (
        x38200_preferences::PreferencesProgramListHeight, 0);
    list->setRowHeight (ProgramListRowHeight::clamp (stored));
}

ProgramListPane* ProgramListPane::getMainPane() noexcept
{
    return mainPane;
}

// Only the first call lays out the box and refilters; later calls just move the focus back into
// the editor. The box must be visible before applyFilter, because the filter applies only while it
// shows.
void ProgramListPane::showSearch()
{
    if (!searchBox.isVisible())
    {
        searchBox.updateTexts();
        searchBox.setVisible (true);
        resized();
        applyFilter();
    }
    searchBox.getEditor().grabKeyboardFocus();
}

// The text is cleared without a notification, so queryChanged does not run, and the query is
// emptied here instead. The box is hidden before applyFilter so that the filter is cleared.
void ProgramListPane::hideSearch()
{
    if (!searchBox.isVisible())
        return;
    searchBox.getEditor().setText ({}, juce::dontSendNotification);
    searchBox.setMessage ({});
    query = {};
    searchBox.setVisible (false);
    resized();
    applyFilter();
    list->getTable().grabKeyboardFocus();
}

// Any rename in progress is cancelled first. The row comes from the row table, so a program hidden
// by the search has no row and the call returns false.
bool ProgramListPane::startRename (int programNumber)
{
    finishRename (false);
    const int row = rowTable.getRowFromProgramNumber (programNumber);
    auto& table = list->getTable();
    if (row < 0 || row >= list->getNumRows())
        return false;
    table.scrollToEnsureRowIsOnscreen (row);
    // The cell's bounds are converted to the pane's coordinates because the editor is a child of
    // the pane, not of the table.
    const auto cell = getLocalArea (&table, table.getCellPosition (2, row, true));

    // This is set before showNameMessage runs, because that method hides the label whenever no
    // rename is in progress.
    renamingProgram = programNumber;
    const auto& library = x38200_data::DataCenter::instance().libraryData;
    auto& editor = getNameEditor();
    editor.setFont (ui::FontLibrary::instance().getFont ("ProgramListName"));
    editor.setText (library.getProgramData (programNumber).getProgramName().trimEnd(), false);
    editor.setBounds (cell.reduced (4, 1));
    nameMessage.setFont (ui::FontLibrary::instance().getFont ("DefaultFont").withHeight (12.0f));
    showNameMessage ({});
    editor.setVisible (true);
    editor.toFront (false);
    editor.grabKeyboardFocus();
    // Selecting all the text means the first keystroke replaces the whole name.
    editor.selectAll();
    return true;
}

// Menu ids are the category index plus one, because an id of 0 means the menu was dismissed. The
// item whose index equals the value read from the program's raw data is ticked.
void ProgramListPane::showCategoryMenu (int programNumber)
{
    const auto& library = x38200_data::DataCenter::instance().libraryData;
    const auto current = userparameter::GetParameterValueInternal (&library.getProgramData (programNumber).rawData,
                                                                   UserParameterID { 0, 12 });
    juce::PopupMenu menu;
    const auto names = ProgramListController::getCategoryNames();
    for (int i = 0; i < names.size(); ++i)
        menu.addItem (i + 1, names[i], true, i == current);
    // The menu answers asynchronously, so the SafePointer lets the callback skip a pane deleted in
    // the meantime.
    juce::Component::SafePointer<ProgramListPane> safe (this);
    menu.showMenuAsync (juce::PopupMenu::Options().withMousePosition(),
                        [safe, programNumber] (int chosen)
                        {
                            if (safe != nullptr && chosen > 0)
                                safe->controller.executeSetCategory (programNumber, chosen - 1);
                        });
}

void ProgramListPane::showRowMenu (int programNumber)
{
    const auto& pieces = x38200_ui::MainWindowPieces::get();
    // Returns with no menu when there is no command manager or no program. Commands that add no
    // items also give no menu.
    if (pieces.commandManager == nullptr || programNumber < 0)
        return;
    juce::PopupMenu menu;
    for (const int command : pieces.rowMenuCommandIDs)
        menu.addCommandItem (pieces.commandManager, command);
    if (menu.getNumItems() > 0)
        menu.showMenuAsync (juce::PopupMenu::Options().withMousePosition());
}

// Works in row order over the shown rows: shown[i] is row i's program number, and programs[i] is
// its data, or null for a row with no program.
int ProgramListPane::selectDuplicates()
{
    const auto& library = x38200_data::DataCenter::instance().libraryData;
    std::vector<int> shown;
    std::vector<const x38200_data::ProgramData*> programs;
    const int rows = rowTable.getNumRows (view.getNumPrograms());
    for (int row = 0; row < rows; ++row)
    {
        const auto number = rowTable.getProgramNumberFromRow (row);
        shown.push_back (number);
        programs.push_back (number >= 0 ? &library.getProgramData (number) : nullptr);
    }
    std::map<int, int> laterToEarlier;
    // The groups hold indices into those vectors, and every member after a group's first maps to
    // that first member. Example: with rows showing programs 5, 9 and 2, a group {0, 2} records 2
    // → 5.
    for (const auto& group : x38200_data::findSameSoundGroups (programs))
        for (size_t i = 1; i < group.size(); ++i)
            laterToEarlier[shown[(size_t) group[i]]] = shown[(size_t) group[0]];
    // With no duplicates, the selection and the marks stay untouched.
    if (laterToEarlier.empty())
        return 0;

    // The map is ordered, so the selection is in ascending program number, and the scroll goes to
    // the lowest one.
    std::vector<int> selection;
    for (const auto& entry : laterToEarlier)
        selection.push_back (entry.first);
    view.setDuplicateMarks (std::move (laterToEarlier));
    ui::SelectedProgramStatus::instance().setSelectedProgramNumbers (selection);
    controller.selectedProgramsChanged();
    list->selectedProgramChanged();
    list->getTable().scrollToEnsureRowIsOnscreen (rowTable.getRowFromProgramNumber (selection.front()));
    list->refreshContents();
    return (int) selection.size();
}

void ProgramListPane::showNameMessage (const juce::String& text)
{
    nameMessage.setText (text, juce::dontSendNotification);
    // An empty text or no rename in progress hides the label; the text is still stored.
    if (text.isEmpty() || !isRenaming())
    {
        nameMessage.setVisible (false);
        return;
    }
    // Below the editor, or above it near the bottom of the list.
    const auto editor = getNameEditor().getBounds();
    // Example: a 150-pixel-wide editor gets a 240 × 40 label 2 pixels below it. If that passes the
    // pane's bottom, the label moves to 42 pixels above the editor's top, which leaves the same
    // 2-pixel gap. It is then pulled inside the pane.
    auto area = juce::Rectangle<int> (editor.getX(), editor.getBottom() + 2, juce::jmax (editor.getWidth(), 240), 40);
    if (area.getBottom() > getHeight())
        area.setY (editor.getY() - 42);
    nameMessage.setBounds (area.constrainedWithin (getLocalBounds()));
    nameMessage.setVisible (true);
    nameMessage.toFront (false);
}

juce::TextEditor& ProgramListPane::getNameEditor()
{
    if (nameEditor == nullptr)
    {
        nameEditor = std::make_unique<juce::TextEditor> ("Program Name Editor");
        nameEditor->setInputFilter (nameFilter.get(), false);
        nameEditor->setMultiLine (false);
        nameEditor->setJustification (juce::Justification::centredLeft);
        // The editor consumes Return and Escape, so they reach this pane's listener callbacks and
        // not the list behind it.
        nameEditor->setEscapeAndReturnKeysConsumed (true);
        nameEditor->setColour (juce::TextEditor::backgroundColourId, juce::Colours::black);
        nameEditor->setColour (juce::TextEditor::textColourId, juce::Colours::white);
        nameEditor->setColour (juce::TextEditor::highlightColourId, juce::Colour (InsertTargetColour));
        nameEditor->setColour (juce::TextEditor::outlineColourId, juce::Colour (0xFFB04040));
        nameEditor->setColour (juce::TextEditor::focusedOutlineColourId, juce::Colour (0xFFE06060));
        nameEditor->setColour (juce::CaretComponent::caretColourId, juce::Colours::white);
        nameEditor->addListener (this);
        addChildComponent (*nameEditor);
    }
    return *nameEditor;
}

// The listener and the filter are detached before reset, so the dying editor calls back into
// neither.
void ProgramListPane::releaseNameEditor()
{
    if (nameEditor == nullptr)
        return;
    nameEditor->removeListener (this);
    nameEditor->setInputFilter (nullptr, false);
    nameEditor.reset();
}

// The number and the name are read, and renamingProgram is cleared before the editor is hidden or
// the focus moves. The focus-lost callback those steps trigger then returns at the first check and
// does not cancel a commit.
void ProgramListPane::finishRename (bool commit)
{
    if (renamingProgram < 0 || nameEditor == nullptr)
        return;
    const auto number = renamingProgram;
    const auto name = nameEditor->getText();
    renamingProgram = -1;
    nameMessage.setVisible (false);
    nameEditor->setVisible (false);
    // Finished from inside the editor's own key or focus handling: it goes once that has returned.
    juce::MessageManager::callAsync (
        [pane = juce::Component::SafePointer<ProgramListPane> (this)]
        {
            // The check on renamingProgram keeps an editor that a new rename has taken up before
            // this call runs.
            if (pane != nullptr && pane->renamingProgram < 0)
                pane->releaseNameEditor();
        });
    if (commit)
        controller.executeRename (number, name);
    // The focus goes back to the table after both commit and cancel.
    list->getTable().grabKeyboardFocus();
}

void ProgramListPane::textEditorReturnKeyPressed (juce::TextEditor& editor)
{
    // Each of the three callbacks acts only for the name editor. Return commits the name, while
    // Escape and losing focus cancel it.
    if (&editor == nameEditor.get())
        finishRename (true);
}

void ProgramListPane::textEditorEscapeKeyPressed (juce::TextEditor& editor)
{
    if (&editor == nameEditor.get())
        finishRename (false);
}

void ProgramListPane::textEditorFocusLost (juce::TextEditor& editor)
{
    if (&editor == nameEditor.get())
        finishRename (false);
}

void ProgramListPane::queryChanged (const juce::String& text)
{
    // A query that does not read says why and leaves the list as the last good one showed it.
    if (searchBox.readQuery (text, query))
        applyFilter();
}

void ProgramListPane::applyFilter()
{
    auto& library = x38200_data::DataCenter::instance().libraryData;
    // Filtering applies only while the box is visible and the query is not empty; otherwise every
    // row shows.
    if (searchBox.isVisible() && !query.isEmpty())
        rowTable.setFilter (x38200_data::findMatchingPrograms (query, library));
    else
        rowTable.clearFilter();

    // The rows change under the table's selection, which would otherwise stand for other programs
    // (or be dropped with a notification) until it is set again from the selected programs below.
    list->getTable().setSelectedRows ({}, juce::dontSendNotification);
    const int total = view.getNumPrograms();
    // The count shows the shown rows against all the programs in the view.
    searchBox.setCount (rowTable.getNumRows (total), total);
    list->refreshContents();

    // Commands act on what is selected and shown. The current program stays what it is while the
    // search hides its row, and is selected again once its row shows.
    auto& status = ui::SelectedProgramStatus::instance();
    const auto& current = x38200_data::CurrentProgramData::instance();
    const auto selected = status.getSelectedProgramNumbers();
    const bool currentFromList = current.getSource() == x38200_data::CurrentProgramData::ProgramList;
    std::vector<int> shownSelection;
    for (auto number : selected)
        if (rowTable.getRowFromProgramNumber (number) >= 0)
            shownSelection.push_back (number);

    // Restores a hidden current program: nothing is selected, the current program still comes from
    // the list and is the one recorded, and its row shows again. It is then selected on its own.
    if (selected.empty() && currentFromList && current.getProgramNumber() == hiddenCurrentProgram &&
        rowTable.getRowFromProgramNumber (hiddenCurrentProgram) >= 0)
    {
        status.setSelectedProgramNumbers ({ hiddenCurrentProgram });
        hiddenCurrentProgram = -1;
    }
    else if (shownSelection != selected)
    {
        // Example: program 7 is selected alone and is current, and a query misses it. The
        // selection becomes empty and 7 is recorded, and the controller is not told, so 7 stays
        // current. Any other narrowing does tell the controller.
        const bool hidesCurrent = shownSelection.empty() && selected.size() == 1 && currentFromList &&
                                  current.getProgramNumber() == selected.front();
        status.setSelectedProgramNumbers (shownSelection);
        if (hidesCurrent)
            hiddenCurrentProgram = selected.front();
        else
            controller.selectedProgramsChanged();
    }
    list->selectedProgramChanged();
}

void ProgramListPane::dataChanged()
{
    // Data changes can change what matches, so only a filtered list is searched again.
    if (rowTable.isFiltered())
        applyFilter();
}

void ProgramListPane::preferencesDataChanged()
{
    applyRowHeight();
    list->refreshColumnNames();
    list->refreshContents();
}

// Mastodon status changes are forwarded here too; both only repaint the rows.
void ProgramListPane::twitterStatusChanged (bool)
{
    list->refreshContents();
}

void ProgramListPane::newPresetTweetStateChanged()
{
    list->refreshContents();
}

void ProgramListPane::paint (juce::Graphics& g)
{
    g.fillAll (juce::Colours::white);
}

void ProgramListPane::resized()
{
    auto area = getLocalBounds();
    // The box takes its preferred height from the top only while it shows; the list gets the rest.
    if (searchBox.isVisible())
        searchBox.setBounds (area.removeFromTop (searchBox.getPreferredHeight()));
    list->setBounds (area);
    // Over the number column's title, which is empty.
    searchButton.setBounds (area.getX() + 10, area.getY() + (HeaderHeight - 22) / 2, 22, 22);
}
} // namespace x38200_ui

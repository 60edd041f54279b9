#pragma once

#include "common/PreferencesData.h"
#include "data/ProgramQuery.h"
#include "twitter/MastodonClient.h"
#include "twitter/PresetTweetHolders.h"
#include "twitter/TwitterClient.h"
#include "ui/programlist/ProgramListComponent.h"
#include "ui/programlist/ProgramListController.h"
#include "ui/programlist/ProgramListLookAndFeel.h"
#include "ui/programlist/ProgramListSearchBox.h"
#include "ui/programlist/ProgramListView.h"

namespace x38200_ui
{
// The program list as the left pane of the main window holds it: the list over the data
// center's library with its view, controller, look and feel and row table, and the pane's
// settings (row height from the preferences, 28-pixel header, the drag identifiers, black
// background, the drag colours). It follows the preferences and the Twitter authorization.
//
// The main window's LeftPaneComponent holds one of these filling its bounds.
//
// A search box opens above the list (Ctrl+F, or the magnifier in the list's header): while it
// holds a query, the list shows only the programs that match, with their own numbers, and the
// rows cannot be reordered by dragging. Closed, the list is as it always was. A search that hides
// the current program's row leaves it the current program (the header and the pages keep
// showing it); it is selected again when its row shows.
class ProgramListPane : public juce::Component,
                        public data::DataChangeObserver,
                        private juce::TextEditor::Listener,
                        public application::PreferencesDataChangeBroadcasterObserver,
                        public twitter::TwitterClientListener,
                        public twitter::MastodonClientListener,
                        public x38200_twitter::NewPresetTweetHolderObserver
{
public:
    static constexpr int HeaderHeight = 28;
    static constexpr juce::uint32 CopyTargetColour = 0xDD430303;
    static constexpr juce::uint32 InsertTargetColour = 0xFF730303;

    ProgramListPane();
    ~ProgramListPane() override;

    ProgramListComponent& getProgramList() noexcept { return *list; }
    ProgramListView& getView() noexcept { return view; }
    ProgramListController& getController() noexcept { return controller; }

    // Reads "ProgramListHeight" again and applies it (clamped to 20 to 40).
    void applyRowHeight();

    // Opens the search box (or puts the keyboard focus back into it) and closes it.
    void showSearch();
    void hideSearch();
    bool isSearchShowing() const noexcept { return searchBox.isVisible(); }
    ProgramListSearchBox& getSearchBox() noexcept { return searchBox; }
    juce::Button& getSearchButton() noexcept { return searchButton; }
    const ui::SelectedRowToProgramNumberTable& getRowTable() const noexcept { return rowTable; }
    // The name editor over a program's name cell (F2, a double click on the name, Edit > Rename
    // Program): Return gives the program the name as one undo step, Escape or a click elsewhere
    // leaves it as it was. Characters the instrument cannot show are refused with a message.
    // False when the program has no row now.
    bool startRename (int programNumber);
    bool isRenaming() const noexcept { return renamingProgram >= 0; }
    // The menu of the instrument's categories over a program's category cell; the choice sets it.
    void showCategoryMenu (int programNumber);
    // The row's menu: the commands about one program (edit it in the sound editor, rename it).
    void showRowMenu (int programNumber);
    // The name cell's editor; it exists only while a name is edited (made when asked for), as a
    // text editor of the framework keeps an idle window awake for as long as it exists.
    juce::TextEditor& getNameEditor();
    juce::String getNameMessage() const { return nameMessage.isVisible() ? nameMessage.getText() : juce::String(); }

    // Selects every program shown whose sound (its bytes apart from the name) equals that of an
    // earlier program shown, and marks those rows while that selection lasts. Returns how many
    // it selected; with none, the selection stays as it was.
    int selectDuplicates();

    // The newest pane that exists (the main window's), for the Find command.
    static ProgramListPane* getMainPane() noexcept;

    void dataChanged() override;
    void preferencesDataChanged() override;
    void twitterStatusChanged (bool authorized) override;
    void mastodonStatusChanged (bool connected) override { twitterStatusChanged (connected); }
    // The counts of new tweets changed: the rows show them.
    void newPresetTweetStateChanged() override;

    void paint (juce::Graphics&) override;
    void resized() override;

private:
    ProgramListView view;
    ProgramListController controller;
    ProgramListLookAndFeel lookAndFeel;
    ui::SelectedRowToProgramNumberTable rowTable;
    std::unique_ptr<ProgramListComponent> list;
    ProgramListSearchBox searchBox;
    ProgramListSearchButton searchButton;
    x38200_data::ProgramQuery query;

    class NameInputFilter;
    std::unique_ptr<juce::TextEditor> nameEditor;
    void releaseNameEditor();
    juce::Label nameMessage { "Program Name Message" };
    std::unique_ptr<NameInputFilter> nameFilter;
    int renamingProgram = -1;

    void finishRename (bool commit);
    void showNameMessage (const juce::String& text);
    void textEditorReturnKeyPressed (juce::TextEditor&) override;
    void textEditorEscapeKeyPressed (juce::TextEditor&) override;
    void textEditorFocusLost (juce::TextEditor&) override;

    void queryChanged (const juce::String& text);
    // Shows what the query finds in the library now, and keeps the selection to what is shown.
    void applyFilter();
    // The current program whose row the search hides (it stays current, unselected), or -1.
    int hiddenCurrentProgram = -1;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ProgramListPane)
};
} // namespace x38200_ui

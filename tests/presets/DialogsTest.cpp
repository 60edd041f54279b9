/*
 * Tests the application's modal dialogs (preferences, the write warning and the preset information
 * editor) both as bare components and as shown by the application's commands. When a command opens
 * a dialog, a ModalDialogDriver callback acts on the window as a user would, and the test then
 * checks the return value, the preferences, the files written, or what the loopback instrument
 * received. The tests share the PreferencesData singleton, the loopback MIDI backend, the
 * DataCenter library and the installed FileChooserService. SetUp puts these back into a known
 * state for each test. TearDown checks that no dialog left the modal-state flag set and removes
 * any chooser a test installed.
 */
#include "PresetsTestSupport.h"
#include "application/TransferDialogRunner.h"
#include "support/DialogTestSupport.h"
#include "support/TransferTestSupport.h"

#include "application/FileChooserService.h"
#include "application/LanguageAndFontSetup.h"
#include "application/PresetAndPreferencesCommands.h"
#include "common/CPXRResource.h"
#include "common/PreferencesData.h"
#include "data/DataCenter.h"
#include "file/LibraryFiles.h"
#include "files/FileTestHelpers.h"
#include "midi/MidiCommunicationManager.h"
#include "midi/MidiDeviceManager.h"
#include "support/TestSupport.h"
#include "ui/dialogs/AlertDialog.h"
#include "ui/dialogs/ModalDialogState.h"
#include "ui/dialogs/PreferencesEditComponent.h"
#include "ui/dialogs/PresetInformationEditComponent.h"
#include "ui/dialogs/WriteWarningComponent.h"
#include "ui/widgets/FontLibrary.h"

#include <gtest/gtest.h>

#include <cstring>
#include <stdexcept>

using namespace tarnombi::test;
using namespace x38200_preferences;

namespace
{
// Fixture for the dialog tests. They need a real X display, because the dialogs open as windows.
class DialogsTest : public testing::Test
{
protected:
    void SetUp() override
    {
        // Skipping here also skips TearDown's modal-state check, so a run without a display
        // reports skips rather than failures.
        if (!hasDisplay())
            GTEST_SKIP() << "window tests need an X display (DISPLAY is not set)";
        loopbackBackend(); // before the device manager exists
        startInterface ("en_US.UTF-8");
        // The backend is fetched again after startInterface so its ports and its log of sent
        // messages can be emptied, so each test starts with neither.
        auto& backend = loopbackBackend();
        backend.removeAllPorts();
        backend.clearSent();
        // Baseline preferences: automatic scanning, automatic receiving and the write warning all
        // on, no stored ports, and a list height of 25. That height is the second entry of
        // fontHeightTable, so the font slider starts at position 1.
        auto& preferences = PreferencesData::instance();
        preferences.setValue (PreferencesMidiPortAutoScan, true);
        preferences.setValue (PreferencesAutoReceive, true);
        preferences.setValue (PreferencesWarnBeforeWriting, true);
        preferences.setValue (PreferencesMidiInPort, "");
        preferences.setValue (PreferencesMidiOutPort, "");
        preferences.setValue (PreferencesProgramListHeight, 25);
    }

    // The short message loop lets windows that were closed asynchronously finish closing before
    // the modal flag is checked. Clearing the chooser service stops a HandingChooser installed by
    // one test from answering for the next.
    void TearDown() override
    {
        runMessageLoopFor (20);
        EXPECT_FALSE (ui::ModalDialogState::instance().isShowing()) << "no dialog keeps the flag";
        x38200_application::FileChooserService::set (nullptr);
    }
};

// Throwing, instead of returning null, makes a dialog of the wrong kind fail inside the driver
// callback rather than dereference a null pointer.
template <class Content> Content& contentOf (juce::DialogWindow& window)
{
    auto* content = dynamic_cast<Content*> (window.getContentComponent());
    if (content == nullptr)
        throw std::runtime_error ("unexpected dialog content");
    return *content;
}

// Closes the dialog as the user would: a button of the content, Escape, or the title bar's close button.
enum class Close
{
    ok,
    cancel,
    escape,
    closeButton
};

// The ok and cancel buttons are pressed only for those two cases. Escape goes through a key press
// on the window, and the close button calls DocumentWindow's handler, which a DialogWindow
// inherits.
void closeDialog (juce::DialogWindow& window, Close how, juce::Button& ok, juce::Button& cancel)
{
    switch (how)
    {
        case Close::ok:
            ok.triggerClick();
            break;
        case Close::cancel:
            cancel.triggerClick();
            break;
        case Close::escape:
            pressEscape (window);
            break;
        case Close::closeButton:
            static_cast<juce::DocumentWindow&> (window).closeButtonPressed();
            break;
    }
}
} // namespace

//==============================================================================
TEST_F (DialogsTest, PreferencesChildrenBoundsAndTexts)
{
    // The component is built directly, with no window, so its fixed size and the placement of its
    // children can be checked without any modal loop.
    PreferencesEditComponent dialog;
    EXPECT_EQ (dialog.getWidth(), 540);
    EXPECT_EQ (dialog.getHeight(), 363);
    // One row of the layout table: the child, the text it must show, and its bounds relative to
    // the dialog.
    struct Child
    {
        juce::Component& component;
        juce::String text;
        juce::Rectangle<int> bounds;
    };
    const Child children[] = {
        { dialog.midiGroup, "MIDI ports", { 8, 8, 520, 136 } },
        { dialog.manualToggle, "Specify MIDI ports manually", { 32, 32, 344, 24 } },
        { dialog.midiInLabel, "MIDI IN", { 32, 64, 80, 24 } },
        { dialog.midiInChoice, "", { 120, 64, 376, 24 } },
        { dialog.midiOutLabel, "MIDI OUT", { 32, 96, 80, 24 } },
        { dialog.midiOutChoice, "", { 120, 96, 376, 24 } },
        { dialog.otherGroup, "Misc.", { 8, 144, 520, 168 } },
        { dialog.autoReceiveToggle, "Receive library data automatically", { 32, 168, 416, 24 } },
        { dialog.warningToggle, "Warn before writing data", { 32, 192, 416, 24 } },
        { dialog.verifyToggle, "Verify writes to the instrument", { 32, 216, 416, 24 } },
        { dialog.fontSizeLabel, "List font size", { 48, 248, 160, 24 } },
        { dialog.fontSizeSlider, "", { 216, 248, 184, 24 } },
        { dialog.fontSizeValueLabel, "2", { 416, 248, 32, 24 } },
        { dialog.backupsLabel, "Library backups kept", { 48, 276, 160, 24 } },
        { dialog.backupsKeptSlider, "", { 216, 276, 116, 24 } },
        { dialog.cancelButton, "Cancel", { 328, 326, 94, 24 } },
        { dialog.okButton, "OK", { 432, 326, 94, 24 } },
    };
    // Every child must be a direct child of the dialog, not nested inside a group box, and must
    // sit at the exact bounds given in the table.
    for (const auto& child : children)
    {
        EXPECT_EQ (child.component.getBounds(), child.bounds) << child.text;
        EXPECT_EQ (child.component.getParentComponent(), &dialog);
        juce::String text;
        // The text is read according to the child's type. Sliders and combo boxes match none of
        // the three casts, so their text stays empty, which is why their rows in the table expect
        // "".
        if (auto* group = dynamic_cast<juce::GroupComponent*> (&child.component))
            text = group->getText();
        else if (auto* button = dynamic_cast<juce::Button*> (&child.component))
            text = button->getButtonText();
        else if (auto* label = dynamic_cast<juce::Label*> (&child.component))
        {
            text = label->getText();
            // Labels also must not be editable, must be centred vertically and aligned left, and
            // must be drawn in black.
            EXPECT_FALSE (label->isEditable());
            EXPECT_EQ (label->getJustificationType(), juce::Justification::centredLeft);
            EXPECT_EQ (label->findColour (juce::Label::textColourId), juce::Colours::black);
        }
        EXPECT_EQ (text, child.text);
    }
    EXPECT_EQ (dialog.fontSizeLabel.getFont().getHeight(), 15.0f);
    EXPECT_EQ (dialog.fontSizeSlider.getSliderStyle(), juce::Slider::LinearHorizontal);
    EXPECT_EQ (dialog.fontSizeSlider.getTextBoxPosition(), juce::Slider::NoTextBox);
    // The font slider runs from 0 to 4 in steps of 1 and indexes the five heights of
    // fontHeightTable. The value label shows the position plus one, so position 1 shows "2".
    EXPECT_EQ (dialog.fontSizeSlider.getMinimum(), 0.0);
    EXPECT_EQ (dialog.fontSizeSlider.getMaximum(), 4.0);
    EXPECT_EQ (dialog.fontSizeSlider.getInterval(), 1.0);
    EXPECT_EQ (dialog.backupsKeptSlider.getSliderStyle(), juce::Slider::IncDecButtons);
    EXPECT_EQ (dialog.backupsKeptSlider.getMinimum(), 1.0) << "the newest backup always stays";
    EXPECT_FALSE (dialog.midiInChoice.isTextEditable());
    EXPECT_EQ ((std::vector<int> (std::begin (PreferencesEditComponent::fontHeightTable),
                                  std::end (PreferencesEditComponent::fontHeightTable))),
               (std::vector<int> { 20, 25, 30, 35, 40 }));
}

// Builds the dialog from different stored preferences and checks what its controls show. It then
// checks that applying the unchanged controls writes the same values back.
TEST_F (DialogsTest, PreferencesControlsShowTheStoredValues)
{
    auto& backend = loopbackBackend();
    auto& preferences = PreferencesData::instance();
    // position is the slider index the stored height maps to, and valueText is that index plus
    // one. shownIn and shownOut are the texts the port boxes show, and inItems is the number of
    // entries in the input box.
    struct Case
    {
        const char* what;
        int listHeight;
        bool autoScan;
        bool withPorts;
        juce::String storedIn, storedOut;
        int position;
        juce::String valueText;
        juce::String shownIn, shownOut;
        int inItems;
    };
    // Worked rows: 27 maps to position 2 (height 30) and shows "3", and 45 maps to position 4, the
    // largest. "Gone - Port" is not among the two sources, so it is added with the "(not
    // connected)" mark, giving the input box three entries.
    const Case cases[] = {
        { "27 rounds up to 30", 27, true, true, "Synth - In", "Synth - Out", 2, "3", "Synth - In", "Synth - Out", 2 },
        { "above 40 is the largest", 45, false, true, "Synth - In", "Synth - Out", 4, "5", "Synth - In", "Synth - Out",
          2 },
        { "20 is the smallest", 20, false, true, "Other - In 2", "", 0, "1", "Other - In 2", "", 2 },
        { "a port that is gone stays, marked", 25, false, true, "Gone - Port", "Synth - Out", 1, "2",
          "Gone - Port (not connected)", "Synth - Out", 3 },
        { "no ports and none stored", 25, false, false, "", "", 1, "2", "", "", 0 },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        // The ports are rebuilt for every case, so ports added for an earlier case do not count
        // towards inItems in a later one.
        backend.removeAllPorts();
        if (c.withPorts)
        {
            backend.addSource ("Synth", "In");
            backend.addSource ("Other", "In 2");
            backend.addDestination ("Synth", "Out");
        }
        preferences.setValue (PreferencesProgramListHeight, c.listHeight);
        preferences.setValue (PreferencesMidiPortAutoScan, c.autoScan);
        preferences.setValue (PreferencesMidiInPort, c.storedIn);
        preferences.setValue (PreferencesMidiOutPort, c.storedOut);
        preferences.setValue (PreferencesVerifyWrites, true);
        preferences.setValue (PreferencesBackupsKept, 7);

        // The dialog is built only after the preferences are set, because it shows the stored
        // values as soon as it is constructed.
        PreferencesEditComponent dialog;
        EXPECT_EQ ((int) dialog.fontSizeSlider.getValue(), c.position);
        EXPECT_TRUE (dialog.verifyToggle.getToggleState());
        EXPECT_EQ ((int) dialog.backupsKeptSlider.getValue(), 7);
        // Text that is not a number gives back the current value, 7. Surrounding spaces are
        // ignored, so " 12 " parses as 12.
        EXPECT_EQ (dialog.backupsKeptSlider.getValueFromText ("abc"), 7.0) << "a typo keeps the backups";
        EXPECT_EQ (dialog.backupsKeptSlider.getValueFromText (" 12 "), 12.0);
        EXPECT_EQ (dialog.fontSizeValueLabel.getText(), c.valueText);
        EXPECT_EQ (dialog.manualToggle.getToggleState(), !c.autoScan);
        EXPECT_EQ (dialog.midiInChoice.isEnabled(), !c.autoScan);
        EXPECT_EQ (dialog.midiOutChoice.isEnabled(), !c.autoScan);
        EXPECT_EQ (dialog.midiInChoice.getText(), c.shownIn);
        EXPECT_EQ (dialog.midiOutChoice.getText(), c.shownOut);
        EXPECT_EQ (dialog.midiInChoice.getNumItems(), c.inItems);
        // The placeholder text is checked only for the case whose input box has no ports and no
        // stored port.
        if (!c.withPorts && c.storedIn.isEmpty())
        {
            EXPECT_EQ (dialog.midiInChoice.getTextWhenNoChoicesAvailable(), "(no choices)");
        }

        // OK with nothing changed keeps every stored value (30 for 27: the table's step).
        const auto before = allPreferences();
        // Called directly here, doing what OK does, with no window shown.
        dialog.setPreferencesDataFromControls();
        auto after = allPreferences();
        // The height written back is the table entry at the slider position, so 45 is stored as
        // 40. That key is then reset to its old value so every other key can be compared exactly.
        EXPECT_EQ (after[PreferencesProgramListHeight],
                   juce::String (PreferencesEditComponent::fontHeightTable[c.position]));
        after[PreferencesProgramListHeight] = before.at (PreferencesProgramListHeight);
        EXPECT_EQ (after, before);
    }

    // Turning manual ports on enables both boxes.
    preferences.setValue (PreferencesMidiPortAutoScan, true);
    PreferencesEditComponent dialog;
    EXPECT_FALSE (dialog.midiInChoice.isEnabled());
    dialog.manualToggle.triggerClick();
    // The test waits on the message loop rather than checking straight after the click, which
    // allows the boxes to become enabled asynchronously.
    ASSERT_TRUE (runMessageLoopUntil ([&] { return dialog.midiInChoice.isEnabled(); }));
    EXPECT_TRUE (dialog.midiOutChoice.isEnabled());
}

// Runs the preferences command twice through a real modal dialog: once cancelled after every
// control was changed, and once accepted with OK.
TEST_F (DialogsTest, PreferencesOkWritesSavesAndAppliesCancelChangesNothing)
{
    auto& backend = loopbackBackend();
    backend.addSource ("Synth", "In");
    backend.addSource ("Other", "In 2");
    backend.addDestination ("Synth", "Out");
    backend.addDestination ("Other", "Out 2");
    auto& preferences = PreferencesData::instance();
    preferences.setValue (PreferencesMidiPortAutoScan, false);
    preferences.setValue (PreferencesMidiInPort, "Synth - In");
    preferences.setValue (PreferencesMidiOutPort, "Synth - Out");

    // Cancel after changing every control: no key changes.
    const auto before = allPreferences();
    {
        // The callback runs once executePreferences has put the dialog on screen. It receives the
        // dialog window, whose content is the preferences component.
        ModalDialogDriver driver (
            [] (juce::DialogWindow& window)
            {
                auto& dialog = contentOf<PreferencesEditComponent> (window);
                EXPECT_EQ (window.getName(), "Preferences");
                // Turning the manual toggle off means automatic scanning, which is why the OK half
                // below expects "1" for the auto-scan key.
                dialog.manualToggle.setToggleState (false, juce::sendNotification);
                dialog.midiInChoice.setSelectedId (2);
                dialog.midiOutChoice.setSelectedId (2);
                dialog.autoReceiveToggle.setToggleState (false, juce::sendNotification);
                dialog.warningToggle.setToggleState (false, juce::sendNotification);
                dialog.verifyToggle.setToggleState (false, juce::sendNotification);
                dialog.backupsKeptSlider.setValue (3, juce::sendNotificationSync);
                // Position 4 is the last step of the table, so the value label must read "5".
                dialog.fontSizeSlider.setValue (4, juce::sendNotificationSync);
                EXPECT_EQ (dialog.fontSizeValueLabel.getText(), "5");
                dialog.cancelButton.triggerClick();
            });
        // executePreferences returns true even when the dialog is cancelled. The result says that
        // the dialog was shown; it returns false only when another dialog already holds the modal
        // state, as checked near the end of WriteWarningAsATable.
        EXPECT_TRUE (x38200_application::executePreferences());
        EXPECT_TRUE (driver.ran());
    }
    EXPECT_EQ (allPreferences(), before);

    // OK: the keys, written to the file, and with automatic scanning a rescan.
    preferences.getPreferencesFile().deleteFile();
    {
        ModalDialogDriver driver (
            [] (juce::DialogWindow& window)
            {
                auto& dialog = contentOf<PreferencesEditComponent> (window);
                // Id 2 is the second port in each box, which the checks below show to be "Other -
                // In 2" and "Other - Out 2".
                dialog.midiInChoice.setSelectedId (2);
                dialog.midiOutChoice.setSelectedId (2);
                dialog.manualToggle.setToggleState (false, juce::sendNotification);
                dialog.autoReceiveToggle.setToggleState (false, juce::sendNotification);
                dialog.warningToggle.setToggleState (false, juce::sendNotification);
                dialog.verifyToggle.setToggleState (false, juce::sendNotification);
                dialog.backupsKeptSlider.setValue (12, juce::sendNotificationSync);
                // Position 3 selects 35 from the table. The list font is then 35 × 0.6 = 21, as
                // checked below.
                dialog.fontSizeSlider.setValue (3, juce::sendNotificationSync);
                dialog.okButton.triggerClick();
            });
        EXPECT_TRUE (x38200_application::executePreferences());
        EXPECT_TRUE (driver.ran());
    }
    auto after = allPreferences();
    EXPECT_EQ (after[PreferencesWarnBeforeWriting], "0");
    EXPECT_EQ (after[PreferencesVerifyWrites], "0");
    EXPECT_EQ (after[PreferencesBackupsKept], "12");
    EXPECT_EQ (after[PreferencesAutoReceive], "0");
    EXPECT_EQ (after[PreferencesMidiPortAutoScan], "1");
    EXPECT_EQ (after[PreferencesMidiInPort], "Other - In 2");
    EXPECT_EQ (after[PreferencesMidiOutPort], "Other - Out 2");
    EXPECT_EQ (after[PreferencesProgramListHeight], "35");
    const auto saved = juce::XmlDocument::parse (preferences.getPreferencesFile());
    ASSERT_NE (saved, nullptr) << "OK saves the file";
    EXPECT_EQ (saved->getChildByName (PreferencesMidiInPort)->getStringAttribute ("Value"), "Other - In 2");
    EXPECT_EQ (ui::FontLibrary::instance().getFont ("ProgramListName").getHeight(), 21.0f) << "35 × 0.6";
    EXPECT_TRUE (midi::MidiDeviceManager::instance().isAutoDeviceScan());
    // With automatic scanning back on, applying the preferences rescans the ports, which shows up
    // as messages in either of the backend's sent logs. The test also waits for the scan to end,
    // so it does not run on into the next test.
    EXPECT_TRUE (
        runMessageLoopUntil ([&] { return !backend.getSent (0).empty() || !backend.getSent (1).empty(); }, 10000))
        << "automatic scanning rescans the ports";
    EXPECT_TRUE (runMessageLoopUntil ([] { return midi::MidiDeviceManager::instance().isScanFinished(); }, 15000))
        << "the rescan ends";
}

//==============================================================================
TEST_F (DialogsTest, WriteWarningChildren)
{
    // Built without a window to check its fixed 455 × 110 size, the component names of its buttons
    // and their placement.
    WriteWarningComponent warning;
    EXPECT_EQ (warning.getWidth(), 455);
    EXPECT_EQ (warning.getHeight(), 110);
    EXPECT_EQ (warning.getDontWarningButton().getName(), "DontWarning");
    EXPECT_EQ (warning.getDontWarningButton().getButtonText(), "Do not confirm from next time");
    EXPECT_EQ (warning.getDontWarningButton().getBounds(), juce::Rectangle<int> (16, 72, 256, 24));
    EXPECT_EQ (warning.getCancelButton().getName(), "CancelButton");
    EXPECT_EQ (warning.getCancelButton().getBounds(), juce::Rectangle<int> (288, 72, 72, 24));
    EXPECT_EQ (warning.getOkButton().getName(), "OkButton");
    EXPECT_EQ (warning.getOkButton().getBounds(), juce::Rectangle<int> (368, 72, 72, 24));
    // Labels are collected in child order, each with its bounds, so both the two lines of text and
    // where they sit are compared in one string.
    juce::StringArray lines;
    for (auto* child : warning.getChildren())
        if (auto* label = dynamic_cast<juce::Label*> (child))
            lines.add (label->getText() + " " + label->getBounds().toString());
    EXPECT_EQ (lines.joinIntoString (" | "),
               "This operation will rewrite data on the TarnOMBI. 16 16 424 16 | Are you sure? 16 40 424 16");
}

// Runs the write warning as the application shows it, for each combination of the stored
// preference, the way the dialog is closed and the state of its check box.
TEST_F (DialogsTest, WriteWarningAsATable)
{
    // shown says whether the dialog appears at all, goesAhead is the expected return value, and
    // warnAfter is the expected preference once the dialog has closed.
    struct Case
    {
        bool warn;
        Close press;
        bool check;
        bool shown;
        bool goesAhead;
        bool warnAfter;
    };
    // Only OK with the box checked turns the warning off. Every way of cancelling leaves it on,
    // whatever the box says, and with the warning already off the dialog is skipped and the call
    // returns true.
    const Case cases[] = {
        { false, Close::ok, false, false, true, false },   // not asked
        { true, Close::ok, false, true, true, true },      // asked, OK
        { true, Close::ok, true, true, true, false },      // OK and "do not confirm"
        { true, Close::cancel, false, true, false, true }, // nothing is written
        { true, Close::cancel, true, true, false, true },  // Cancel ignores the check box
        { true, Close::escape, true, true, false, true },  // Escape is Cancel
        { true, Close::closeButton, true, true, false, true },
    };
    auto& preferences = PreferencesData::instance();
    for (const auto& c : cases)
    {
        SCOPED_TRACE (testing::Message() << "warn " << c.warn << " press " << (int) c.press << " check " << c.check);
        preferences.setValue (PreferencesWarnBeforeWriting, c.warn);
        juce::String title;
        ModalDialogDriver driver (
            [&] (juce::DialogWindow& window)
            {
                auto& warning = contentOf<WriteWarningComponent> (window);
                title = window.getName();
                // The box is set without notification, so no listener runs. The outcome depends
                // only on the box's state when the dialog closes.
                warning.getDontWarningButton().setToggleState (c.check, juce::dontSendNotification);
                closeDialog (window, c.press, warning.getOkButton(), warning.getCancelButton());
            },
            3000);
        const bool goesAhead = x38200_application::showWriteWarningDialog();
        // When no dialog is expected, the loop runs for 100 ms so that a dialog opening late would
        // still set driver.ran() and fail the check.
        if (!c.shown)
            runMessageLoopFor (100);
        EXPECT_EQ (driver.ran(), c.shown);
        EXPECT_EQ (goesAhead, c.goesAhead);
        EXPECT_EQ (preferences.getBoolValue (PreferencesWarnBeforeWriting, true), c.warnAfter);
        if (c.shown)
        {
            EXPECT_EQ (title, "Warning");
        }
    }

    // While another dialog shows, no warning opens and nothing may be written.
    preferences.setValue (PreferencesWarnBeforeWriting, true);
    // Holding the modal-state lock makes the application act as if another dialog were open. The
    // warning then returns false, so no write may go ahead, and the 300 ms driver would close any
    // window that opened anyway.
    ui::ScopedModalDialogStateLock other;
    ModalDialogDriver driver ([] (juce::DialogWindow& window) { window.exitModalState (1); }, 300);
    EXPECT_FALSE (x38200_application::showWriteWarningDialog());
    runMessageLoopFor (50);
    EXPECT_FALSE (driver.ran());
    // And no preferences dialog either.
    EXPECT_FALSE (x38200_application::executePreferences());
}

//==============================================================================
namespace
{
// Stands in for the platform's file dialogs and hands back one fixed file. The title and pattern
// from a save request go into static fields, so a test can still read them after replacing or
// removing the chooser through FileChooserService::set.
class HandingChooser : public x38200_application::FileChooserService
{
public:
    explicit HandingChooser (juce::File fileToHand) : file (std::move (fileToHand)) {}
    juce::File chooseFileToOpen (const juce::String&, const juce::String&) override { return file; }
    juce::File chooseFileToSave (const juce::String& title, const juce::String& pattern) override
    {
        askedTitle = title;
        askedPattern = pattern;
        return file;
    }

    juce::File file;
    static inline juce::String askedTitle, askedPattern;
};

// Worked example: with buttons[0] at x 100 and buttons[1] at x 60, firstIsRight is true, so an
// increment request returns buttons[0] and a decrement request returns buttons[1].
juce::Button* findSliderButton (juce::Slider& slider, bool increment)
{
    // The increment button sits to the right of the decrement button.
    juce::Array<juce::Button*> buttons;
    for (auto* child : slider.getChildren())
        if (auto* button = dynamic_cast<juce::Button*> (child))
            buttons.add (button);
    // Only a slider with exactly two button children (the inc/dec style) is handled; any other
    // slider gives null.
    if (buttons.size() != 2)
        return nullptr;
    const bool firstIsRight = buttons[0]->getX() > buttons[1]->getX();
    return increment == firstIsRight ? buttons[0] : buttons[1];
}

// Returns the first Label child, which is the slider's value box, or null when the slider has
// none.
juce::Label* findSliderTextBox (juce::Slider& slider)
{
    for (auto* child : slider.getChildren())
        if (auto* label = dynamic_cast<juce::Label*> (child))
            return label;
    return nullptr;
}
} // namespace

TEST_F (DialogsTest, PresetInformationEditorLayoutAndVersionBox)
{
    PresetInformationEditComponent editor;
    EXPECT_EQ (editor.getWidth(), 480);
    EXPECT_EQ (editor.getHeight(), 400);
    EXPECT_EQ (editor.dataIdEditor.getBounds(), juce::Rectangle<int> (152, 24, 288, 24));
    EXPECT_EQ (editor.copyrightEditor.getBounds(), juce::Rectangle<int> (152, 184, 288, 24));
    EXPECT_EQ (editor.prefixEditor.getBounds(), juce::Rectangle<int> (152, 272, 288, 24));
    EXPECT_EQ (editor.versionCaption.getBounds(), juce::Rectangle<int> (24, 224, 120, 24));
    EXPECT_EQ (editor.versionCaption.getFont().getHeight(), 15.0f);
    EXPECT_EQ (editor.versionSlider.getBounds(), juce::Rectangle<int> (152, 224, 150, 24));
    EXPECT_EQ (editor.okButton.getBounds(), juce::Rectangle<int> (272, 360, 78, 24));
    EXPECT_EQ (editor.cancelButton.getBounds(), juce::Rectangle<int> (360, 360, 78, 24));
    // The information field starts at 0 while the version slider shows its minimum of 1.
    EXPECT_EQ (editor.presetInformation.version, 0);

    // The value box takes no typing; the buttons stop at 1 and 1000.
    auto* box = findSliderTextBox (editor.versionSlider);
    ASSERT_NE (box, nullptr);
    EXPECT_FALSE (box->isEditable());
    EXPECT_EQ (box->getWidth(), 80);
    EXPECT_EQ (box->getHeight(), 20);
    auto* up = findSliderButton (editor.versionSlider, true);
    auto* down = findSliderButton (editor.versionSlider, false);
    ASSERT_NE (up, nullptr);
    ASSERT_NE (down, nullptr);
    EXPECT_EQ (editor.versionSlider.getValue(), 1.0);
    down->triggerClick();
    // The loop runs briefly before the check, so a change arriving asynchronously would be caught.
    // The value must still be 1, because the down button stops at the minimum.
    runMessageLoopFor (20);
    EXPECT_EQ (editor.versionSlider.getValue(), 1.0);
    up->triggerClick();
    ASSERT_TRUE (runMessageLoopUntil ([&] { return editor.versionSlider.getValue() == 2.0; }));
    editor.versionSlider.setValue (1000.0);
    up->triggerClick();
    runMessageLoopFor (20);
    EXPECT_EQ (editor.versionSlider.getValue(), 1000.0);
}

// Saves the library as a preset through the preset information dialog and checks that the file is
// written only after OK, with the user's fields filled in.
TEST_F (DialogsTest, MakePresetFileWritesOnlyWhatTheUserConfirmed)
{
    auto& library = x38200_data::DataCenter::instance().libraryData;
    library = makeSampleLibrary (3);
    const auto folder = makeTemporaryFolder ("make-preset");

    // Cancel, Escape and the close button write nothing.
    for (const auto how : { Close::cancel, Close::escape, Close::closeButton })
    {
        // Every close kind reuses the same file name, so a write by any earlier iteration would
        // also fail the exists check.
        const auto file = folder.getChildFile ("cancelled.topreset");
        x38200_application::FileChooserService::set (std::make_unique<HandingChooser> (file));
        ModalDialogDriver driver (
            [&] (juce::DialogWindow& window)
            {
                auto& editor = contentOf<PresetInformationEditComponent> (window);
                editor.nameEditor.setText ("Never confirmed");
                closeDialog (window, how, editor.okButton, editor.cancelButton);
            });
        // The command returns true even when the dialog is cancelled. Only the missing file shows
        // that nothing was written.
        EXPECT_TRUE (x38200_application::executeFileSaveLibraryAsPreset());
        EXPECT_TRUE (driver.ran());
        EXPECT_FALSE (file.exists()) << (int) how;
    }

    // OK copies every field; the name typed without the extension gets it.
    x38200_application::FileChooserService::set (std::make_unique<HandingChooser> (folder.getChildFile ("My Sounds")));
    juce::String title;
    ModalDialogDriver driver (
        [&] (juce::DialogWindow& window)
        {
            auto& editor = contentOf<PresetInformationEditComponent> (window);
            title = window.getName();
            editor.dataIdEditor.setText ("MY-SOUNDS-1");
            editor.nameEditor.setText (juce::String::fromUTF8 ("私の音色"));
            editor.authorEditor.setText ("A. Author");
            editor.dateEditor.setText ("2026-12-12");
            editor.copyrightEditor.setText ("(c) 2026");
            editor.prefixEditor.setText ("#mysounds");
            editor.versionSlider.setValue (42.0);
            saveScreenshot (window, "preset-information-filled");
            editor.okButton.triggerClick();
        });
    EXPECT_TRUE (x38200_application::executeFileSaveLibraryAsPreset());
    EXPECT_EQ (title, "Preset Information");
    EXPECT_EQ (HandingChooser::askedTitle, "Save preset file");
    EXPECT_EQ (HandingChooser::askedPattern, "*.topreset;*.TOPRESET");

    const auto written = folder.getChildFile ("My Sounds.topreset");
    ASSERT_TRUE (written.existsAsFile());
    x38200_data::PresetData preset;
    ASSERT_EQ (x38200_file::PresetFileReader (preset).readFromFile (written), 0);
    EXPECT_EQ (preset.information.dataID, "MY-SOUNDS-1");
    EXPECT_EQ (preset.information.name, juce::String::fromUTF8 ("私の音色"));
    EXPECT_EQ (preset.information.author, "A. Author");
    EXPECT_EQ (preset.information.updateDate, "2026-12-12");
    EXPECT_EQ (preset.information.copyright, "(c) 2026");
    EXPECT_EQ (preset.information.prefix, "#mysounds");
    EXPECT_EQ (preset.information.version, 42);
    // In the preset, every program keeps the library's program name but loses its programmer and
    // comment texts. The library itself is not changed, as the checks on program 1 below show.
    for (int i = 0; i < x38200_data::PresetData::NumPrograms; ++i)
    {
        EXPECT_TRUE (preset.getProgramData (i).information.programmer.isEmpty());
        EXPECT_TRUE (preset.getProgramData (i).information.comment.isEmpty());
        EXPECT_EQ (preset.getProgramData (i).getProgramName(), library.getProgramData (i).getProgramName());
    }
    EXPECT_EQ (library.getProgramData (1).information.programmer, "Programmer 1") << "the library keeps its texts";
    EXPECT_TRUE (library.getProgramData (1).information.comment.isNotEmpty());
}

// When the name from the chooser, completed with the extension, matches an existing file, the user
// is asked before the preset dialog opens.
TEST_F (DialogsTest, MakePresetFileAsksBeforeReplacingAFileTheDialogDidNotName)
{
    const auto folder = makeTemporaryFolder ("replace-preset");
    const auto existing = folder.getChildFile ("Bank.topreset");
    ASSERT_TRUE (existing.replaceWithText ("old"));
    x38200_application::FileChooserService::set (std::make_unique<HandingChooser> (folder.getChildFile ("Bank")));

    // Answer 1 goes on to the dialog and overwrites the file; 0 and 2 stop there and leave "old"
    // in place. Answer 1 comes last so that the first two iterations still find the original text.
    for (const int answer : { 2, 0, 1 })
    {
        juce::String question;
        // The responder answers the alert in place of the user and records its message, the third
        // argument.
        AlertDialog::ScopedResponder responder (
            [&] (int, const juce::String&, const juce::String& message)
            {
                question = message;
                return answer;
            });
        ModalDialogDriver driver ([] (juce::DialogWindow& window)
                                  { contentOf<PresetInformationEditComponent> (window).okButton.triggerClick(); },
                                  3000);
        EXPECT_TRUE (x38200_application::executeFileSaveLibraryAsPreset());
        EXPECT_EQ (question, "\"Bank.topreset\" already exists. Do you want to replace it?");
        EXPECT_EQ (driver.ran(), answer == 1) << answer;
        EXPECT_EQ (existing.loadFileAsString() == "old", answer != 1) << answer;
    }

    // A modal dialog already showing: nothing is asked.
    ui::ScopedModalDialogStateLock other;
    // With another dialog holding the modal state, the command returns false without asking
    // anything.
    EXPECT_FALSE (x38200_application::executeFileSaveLibraryAsPreset());
}

//==============================================================================
TEST_F (DialogsTest, Screenshots)
{
    // The stored output port is not among the destinations, so the screenshot also shows how a
    // missing port is marked.
    auto& backend = loopbackBackend();
    backend.addSource ("TarnOMBI", "MIDI");
    backend.addDestination ("TarnOMBI", "MIDI");
    auto& preferences = PreferencesData::instance();
    preferences.setValue (PreferencesMidiPortAutoScan, false);
    preferences.setValue (PreferencesMidiInPort, "TarnOMBI - MIDI");
    preferences.setValue (PreferencesMidiOutPort, "USB Interface - Port 1");

    // Each language restarts the interface so the dialogs are built with that language's texts.
    // The screenshot names end in "en" or "ja".
    for (const auto* lang : { "en_US.UTF-8", "ja_JP.UTF-8" })
    {
        startInterface (lang);
        const juce::String suffix = juce::String (lang).substring (0, 2);
        {
            ModalDialogDriver driver (
                [&] (juce::DialogWindow& window)
                {
                    // The short loop lets the window paint before it is captured.
                    // exitModalState(0) then closes it without pressing any of its buttons.
                    runMessageLoopFor (50);
                    saveScreenshot (window, "preferences-" + suffix);
                    window.exitModalState (0);
                });
            x38200_application::executePreferences();
        }
        // Set before the warning is shown, because with the preference off the warning would not
        // appear and there would be nothing to capture.
        preferences.setValue (PreferencesWarnBeforeWriting, true);
        {
            ModalDialogDriver driver (
                [&] (juce::DialogWindow& window)
                {
                    runMessageLoopFor (50);
                    saveScreenshot (window, "write-warning-" + suffix);
                    window.exitModalState (0);
                });
            x38200_application::showWriteWarningDialog();
        }
        {
            x38200_application::FileChooserService::set (
                std::make_unique<HandingChooser> (makeTemporaryFolder ("shot").getChildFile ("x.topreset")));
            ModalDialogDriver driver (
                [&] (juce::DialogWindow& window)
                {
                    runMessageLoopFor (50);
                    saveScreenshot (window, "preset-information-" + suffix);
                    window.exitModalState (0);
                });
            x38200_application::executeFileSaveLibraryAsPreset();
        }
    }
    // English is restored so that later tests find the English texts they compare against.
    startInterface ("en_US.UTF-8");
}

//==============================================================================
// The write warning in front of a write to the instrument, as Write Library, Write Program
// and the header's "Write" button use it: the emulated instrument's log shows what reached it.
TEST_F (DialogsTest, WriteWarningGuardsWhatReachesTheInstrument)
{
    // Sends a real program write to the emulated instrument behind the loopback ports, and checks
    // that the warning decides whether the bytes arrive.
    auto& rig = LoopbackInstrument::get();
    auto& backend = loopbackBackend();
    auto& devices = midi::MidiDeviceManager::instance();
    auto& library = x38200_data::DataCenter::instance().libraryData;
    library = makeSampleLibrary (5);
    // The fonts are set up only if the transfer dialog's status font is missing, so an earlier
    // setup is not repeated.
    if (!ui::FontLibrary::instance().contains ("MidiCommunicationDialogStatus"))
        x38200_application::initializeFontLibrary();
    // The write runs in the transfer's own dialog, as the menu commands do.
    x38200_application::installTransferDialog();

    // sent means the instrument received a write. The other fields have the same meaning as in
    // WriteWarningAsATable.
    struct Case
    {
        bool warn;
        Close press;
        bool check;
        bool shown, sent, warnAfter;
    };
    const Case cases[] = {
        { false, Close::ok, false, false, true, false },   { true, Close::ok, false, true, true, true },
        { true, Close::ok, true, true, true, false },      { true, Close::cancel, true, true, false, true },
        { true, Close::escape, false, true, false, true },
    };
    auto& preferences = PreferencesData::instance();
    for (const auto& c : cases)
    {
        SCOPED_TRACE (testing::Message() << "warn " << c.warn << " press " << (int) c.press << " check " << c.check);
        // Each case rebuilds the ports, resets the emulated instrument and points both manual
        // ports at it, so nothing from the previous case's write remains.
        backend.removeAllPorts();
        backend.addSource ("TarnOMBI", "MIDI");
        backend.addDestination ("TarnOMBI", "MIDI");
        rig.reset();
        devices.setAutoDeviceScan (false);
        devices.setManualMidiInputPort ("TarnOMBI - MIDI");
        devices.setManualMidiOutputPort ("TarnOMBI - MIDI");
        preferences.setValue (PreferencesWarnBeforeWriting, c.warn);

        bool shown = false;
        ModalDialogDriver driver (
            [&] (juce::DialogWindow& window)
            {
                // The driver also sees the transfer dialog opened by the write itself; that one is
                // left alone.
                auto* warning = dynamic_cast<WriteWarningComponent*> (window.getContentComponent());
                if (warning == nullptr)
                    return; // the transfer's own dialog, which closes by itself
                shown = true;
                warning->getDontWarningButton().setToggleState (c.check, juce::dontSendNotification);
                closeDialog (window, c.press, warning->getOkButton(), warning->getCancelButton());
            });
        // The write happens only when the warning allows it, in the same order the menu commands
        // use.
        if (x38200_application::showWriteWarningDialog())
        {
            EXPECT_EQ (
                x38200_midi::MidiCommunicationManager::instance().executeWriteSelectedProgramData ({ 7 }, library), 0);
        }

        EXPECT_EQ (shown, c.shown);
        EXPECT_EQ (!rig.getSent().empty(), c.sent);
        // Program 7 on the instrument must equal the library's bytes exactly when a write was
        // expected, and must differ from them otherwise.
        const auto received = rig.instrument().getProgram (7);
        EXPECT_EQ (std::memcmp (received.bytes, library.getProgramData (7).rawData.bytes, sizeof (received.bytes)) == 0,
                   c.sent);
        EXPECT_EQ (preferences.getBoolValue (PreferencesWarnBeforeWriting, true), c.warnAfter);
    }
}

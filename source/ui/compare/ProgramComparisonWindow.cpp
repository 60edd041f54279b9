/*
 * Shows two synthesizer programs' parameters side by side in a resizable window. ComparedProgram
 * locates a program either in the library (no preset index) or inside a preset, by preset ID when
 * it has one and by index otherwise. ProgramComparisonComponent turns the listed parameters into
 * table rows, inserting a section header row whenever the section changes, and it listens to both
 * data-change broadcasters. ProgramComparisonWindow hosts the component, and
 * ProgramComparisonWindowManager keeps at most one window open, replacing it on each open.
 */
#include "ui/compare/ProgramComparisonWindow.h"

#include "common/CPXRResource.h"
#include "ui/widgets/FontLibrary.h"

namespace x38200_ui
{
namespace
{
constexpr juce::uint32 backgroundColour = 0xFF000000;
constexpr juce::uint32 sectionColour = 0xFF464646;
constexpr juce::uint32 lineColour = 0xFF2A2A2A;
// The first program's colour for its name, and for its values where they differ; secondColour does
// the same for the second program.
constexpr juce::uint32 firstColour = 0xFFFFD08A;
constexpr juce::uint32 secondColour = 0xFF8CC8FF;
// A value that both programs share, among all parameters.
constexpr juce::uint32 sameColour = 0xFF8C8C8C;
// Background of a differing row, used only while all parameters are listed.
constexpr juce::uint32 differingRowColour = 0xFF2C2416;

// Column IDs start at 1 because a JUCE table header does not accept 0 as a column ID.
enum Column
{
    ParameterColumn = 1,
    FirstColumn = 2,
    SecondColumn = 3
};

// Fonts come from the shared FontLibrary by name; bold picks the bold face.
juce::Font font (bool bold = false)
{
    return ui::FontLibrary::instance().getFont (bold ? "DefaultBoldFont" : "DefaultFont");
}

// The data layer says " (not in effect)" in English; the window says it in the interface's language.
juce::String shownValue (const std::string& text)
{
    const juce::String value (juce::CharPointer_UTF8 (text.c_str()));
    const juce::String suffix = " (not in effect)";
    // The suffix is 16 characters long, so "On (not in effect)" becomes "On" plus a space plus the
    // localized text.
    if (value.endsWith (suffix))
        return value.dropLastCharacters (suffix.length()) + " " + getLocalizedString ("CompareNotInEffect");
    return value;
}
} // namespace

//==============================================================================
const x38200_data::ProgramData* ComparedProgram::find() const
{
    auto& data = x38200_data::DataCenter::instance();
    // A negative program number means no program is chosen.
    if (programNumber < 0)
        return nullptr;
    // With no preset index, the program comes from the library and must be below
    // LibraryData::NumPrograms.
    if (presetIndex < 0)
        return programNumber < x38200_data::LibraryData::NumPrograms ? &data.libraryData.getProgramData (programNumber)
                                                                     : nullptr;
    if (programNumber >= x38200_data::PresetData::NumPrograms)
        return nullptr;
    // A preset that can no longer be found makes the whole program count as gone.
    const auto index = findPresetIndex();
    return index < 0 ? nullptr : &data.presetLibrary.getPresetData (index).getProgramData (programNumber);
}

int ComparedProgram::findPresetIndex() const
{
    const auto& presets = x38200_data::DataCenter::instance().presetLibrary;
    // Without an ID, the stored index is used as long as it is still within the preset count.
    if (presetID.isEmpty())
        return presetIndex < presets.getNumPresetData() ? presetIndex : -1;
    // With an ID, the first preset carrying it wins, wherever it now sits in the list.
    for (int i = 0; i < presets.getNumPresetData(); ++i)
        if (presets.getPresetData (i).information.dataID == presetID)
            return i;
    return -1;
}

ComparedProgram ComparedProgram::pinned() const
{
    auto copy = *this;
    const auto& presets = x38200_data::DataCenter::instance().presetLibrary;
    // Records the ID of the preset currently at the index. Later lookups then go through the ID,
    // so they keep finding the same preset if the list's order changes.
    if (copy.presetIndex >= 0 && copy.presetID.isEmpty() && copy.presetIndex < presets.getNumPresetData())
        copy.presetID = presets.getPresetData (copy.presetIndex).information.dataID;
    return copy;
}

juce::String ComparedProgram::describe() const
{
    const auto* program = find();
    // A program that is gone is described as a dash.
    if (program == nullptr)
        return "-";
    // Numbers are shown 1-based: program 0 named "Lead" reads "1 Lead", and inside a preset
    // "PresetName: 1 Lead".
    auto text = juce::String (programNumber + 1) + " " + program->getProgramName().trimEnd();
    if (presetIndex >= 0)
        text = x38200_data::DataCenter::instance().presetLibrary.getPresetData (findPresetIndex()).information.name +
               ": " + text;
    return text;
}

//==============================================================================
ProgramComparisonComponent::ProgramComparisonComponent (ComparedProgram first, ComparedProgram second)
    : sides { first.pinned(), second.pinned() }
{
    // paint fills every pixel, so the component can be opaque.
    setOpaque (true);
    for (int i = 0; i < 2; ++i)
    {
        names[i].setFont (font (true).withHeight (15.0f));
        names[i].setColour (juce::Label::textColourId, juce::Colour (i == 0 ? firstColour : secondColour));
        // Both names are justified toward the slash between them.
        names[i].setJustificationType (i == 0 ? juce::Justification::centredRight : juce::Justification::centredLeft);
        addAndMakeVisible (names[i]);
    }
    versus.setText ("/", juce::dontSendNotification);
    versus.setFont (font (true).withHeight (15.0f));
    versus.setColour (juce::Label::textColourId, juce::Colours::white);
    versus.setJustificationType (juce::Justification::centred);
    addAndMakeVisible (versus);
    count.setFont (font());
    count.setColour (juce::Label::textColourId, juce::Colours::white);
    addAndMakeVisible (count);

    copyButton.setButtonText (getLocalizedString ("CompareCopyAsText"));
    copyButton.onClick = [this] { juce::SystemClipboard::copyTextToClipboard (getText()); };
    addAndMakeVisible (copyButton);
    showAllButton.setButtonText (getLocalizedString ("CompareShowAllParameters"));
    showAllButton.setColour (juce::ToggleButton::textColourId, juce::Colours::white);
    showAllButton.setColour (juce::ToggleButton::tickColourId, juce::Colours::white);
    showAllButton.setColour (juce::ToggleButton::tickDisabledColourId, juce::Colours::grey);
    // Toggling rebuilds the rows from either all parameters or only the differing ones.
    showAllButton.onClick = [this] { refresh(); };
    addAndMakeVisible (showAllButton);

    auto& header = table.getHeader();
    header.addColumn (getLocalizedString ("CompareColumnParameter"), ParameterColumn, 220, 60);
    // The value columns get their titles from the programs' descriptions in refresh.
    header.addColumn ({}, FirstColumn, 180, 60);
    header.addColumn ({}, SecondColumn, 180, 60);
    header.setStretchToFitActive (true);
    header.setPopupMenuActive (false);
    header.setColour (juce::TableHeaderComponent::backgroundColourId, juce::Colour (0xFF2A2A2A));
    header.setColour (juce::TableHeaderComponent::textColourId, juce::Colours::white);
    header.setColour (juce::TableHeaderComponent::outlineColourId, juce::Colour (sectionColour));
    table.setHeaderHeight (24);
    table.setRowHeight (20);
    table.setColour (juce::ListBox::backgroundColourId, juce::Colour (backgroundColour));
    // The columns stretch to the table's width: there is nothing to scroll sideways to.
    table.getViewport()->setScrollBarsShown (true, false);
    addAndMakeVisible (table);

    setSize (DefaultWidth, DefaultHeight);
    // refresh runs after setSize so the labels and table are filled before the window shows them.
    refresh();
    data::DataChangeBroadcaster::instance().addListener (this);
    data::PresetDataChangeBroadcaster::instance().addListener (this);
}

ProgramComparisonComponent::~ProgramComparisonComponent()
{
    // The broadcasters may already be gone at shut-down, hence the existence checks.
    if (data::DataChangeBroadcaster::exists())
        data::DataChangeBroadcaster::instance().removeListener (this);
    if (data::PresetDataChangeBroadcaster::exists())
        data::PresetDataChangeBroadcaster::instance().removeListener (this);
}

void ProgramComparisonComponent::refresh()
{
    // Both sides are looked up again, so a deleted or renamed program shows up here.
    const auto* first = sides[0].find();
    const auto* second = sides[1].find();
    differences.clear();
    listed.clear();
    if (first != nullptr && second != nullptr)
    {
        // Differences are always computed, so the count keeps naming the differing parameters even
        // while all parameters are listed.
        differences = x38200_data::listParameterDifferences (first->rawData, second->rawData);
        listed = showAllButton.getToggleState()
                     ? x38200_data::listParametersSideBySide (first->rawData, second->rawData)
                     : differences;
    }

    rows.clear();
    juce::String section;
    // Sections A, A, B give the rows: header A, 0, 1, header B, 2. Header rows hold -1 and data
    // rows hold indices into listed. The rows.empty() test makes sure the first row is always a
    // header, even when its section name is empty.
    for (size_t i = 0; i < listed.size(); ++i)
    {
        const juce::String area (listed[i].section);
        if (rows.empty() || area != section)
        {
            section = area;
            rows.push_back ({ -1, section });
        }
        rows.push_back ({ (int) i, section });
    }

    for (int i = 0; i < 2; ++i)
    {
        names[i].setText (sides[i].describe(), juce::dontSendNotification);
        table.getHeader().setColumnName (i == 0 ? FirstColumn : SecondColumn, sides[i].describe());
    }
    const auto n = (int) differences.size();
    // Either program gone, no differences, exactly one difference, or a count substituted for %1
    // in the localized text.
    count.setText (first == nullptr || second == nullptr ? getLocalizedString ("CompareProgramGone")
                   : n == 0                              ? getLocalizedString ("CompareSameSound")
                   : n == 1                              ? getLocalizedString ("CompareCountOne")
                            : getLocalizedString ("CompareCount").replace ("%1", juce::String (n)),
                   juce::dontSendNotification);
    // With nothing listed, there is nothing to copy.
    copyButton.setEnabled (!listed.empty());
    table.updateContent();
    table.repaint();
}

juce::String ProgramComparisonComponent::getText() const
{
    juce::String text;
    // The copied text has one summary line and a tab-separated header line. Each section follows
    // after a blank line.
    text << sides[0].describe() << " / " << sides[1].describe() << ": " << count.getText() << "\n";
    text << getLocalizedString ("CompareColumnParameter") << "\t" << sides[0].describe() << "\t" << sides[1].describe()
         << "\n";
    for (const auto& row : rows)
    {
        if (row.difference < 0)
        {
            text << "\n" << row.section << "\n";
            continue;
        }
        const auto& d = listed[(size_t) row.difference];
        text << juce::String (d.name) << "\t" << shownValue (d.first) << "\t" << shownValue (d.second) << "\n";
    }
    return text;
}

void ProgramComparisonComponent::paintRowBackground (juce::Graphics& g, int row, int width, int height, bool)
{
    // Section rows take the full-width section colour and no separator line.
    if (row >= 0 && row < (int) rows.size() && rows[(size_t) row].difference < 0)
    {
        g.setColour (juce::Colour (sectionColour));
        g.fillRect (0, 0, width, height);
        return;
    }
    // Among all parameters, the rows that differ stand out.
    if (showAllButton.getToggleState() && row >= 0 && row < (int) rows.size() &&
        listed[(size_t) rows[(size_t) row].difference].differs)
    {
        g.setColour (juce::Colour (differingRowColour));
        g.fillRect (0, 0, width, height);
    }
    g.setColour (juce::Colour (lineColour));
    g.fillRect (0, height - 1, width, 1);
}

void ProgramComparisonComponent::paintCell (juce::Graphics& g, int row, int columnId, int width, int height, bool)
{
    if (row < 0 || row >= (int) rows.size())
        return;
    const auto& entry = rows[(size_t) row];
    juce::String text;
    if (entry.difference < 0)
    {
        // The section title is drawn once, from the parameter column, and reaches across the whole
        // table.
        if (columnId != ParameterColumn)
            return;
        g.setColour (juce::Colours::white);
        g.setFont (font (true));
        // The area's title may run over the other columns.
        g.drawText (entry.section, 8, 0, table.getWidth() - 16, height, juce::Justification::centredLeft, true);
        return;
    }
    const auto& d = listed[(size_t) entry.difference];
    text = columnId == ParameterColumn ? juce::String (d.name)
           : columnId == FirstColumn   ? shownValue (d.first)
                                       : shownValue (d.second);
    // A program whose oscillator or effect has no such control shows a dash, not an empty cell.
    if (text.isEmpty())
        text = juce::String (juce::CharPointer_UTF8 ("\xe2\x80\x94"));
    // Equal values are grey in every column. Differing values take their side's colour, and the
    // parameter name turns white.
    const auto valueColour =
        !d.differs ? juce::Colour (sameColour) : juce::Colour (columnId == FirstColumn ? firstColour : secondColour);
    g.setColour (columnId == ParameterColumn ? (d.differs ? juce::Colours::white : juce::Colour (sameColour))
                                             : valueColour);
    g.setFont (font());
    // Parameter names are indented 16 pixels, past the section titles at 8.
    g.drawText (text, columnId == ParameterColumn ? 16 : 8, 0, width - 16, height, juce::Justification::centredLeft,
                true);
}

void ProgramComparisonComponent::paint (juce::Graphics& g)
{
    g.fillAll (juce::Colour (backgroundColour));
}

void ProgramComparisonComponent::resized()
{
    auto area = getLocalBounds().reduced (10);
    auto top = area.removeFromTop (28);
    // At a width of 700, the inner width is 680, so each name gets (680 - 30) / 2 = 325 and the
    // slash gets 30.
    const auto half = (top.getWidth() - 30) / 2;
    names[0].setBounds (top.removeFromLeft (half));
    versus.setBounds (top.removeFromLeft (30));
    names[1].setBounds (top);
    area.removeFromTop (4);
    auto bar = area.removeFromTop (28);
    copyButton.setBounds (bar.removeFromRight (juce::jmax (120, copyButton.getBestWidthForHeight (bar.getHeight()))));
    bar.removeFromRight (8);
    // Giving the toggle its height first lets changeWidthToFitText measure against it. Its width
    // is then capped at half of what is left, so the count keeps some room.
    showAllButton.setSize (0, bar.getHeight());
    showAllButton.changeWidthToFitText();
    showAllButton.setBounds (bar.removeFromRight (juce::jmin (showAllButton.getWidth(), bar.getWidth() / 2)));
    count.setBounds (bar);
    area.removeFromTop (6);
    table.setBounds (area);
}

//==============================================================================
ProgramComparisonWindow::ProgramComparisonWindow (ComparedProgram first, ComparedProgram second)
    : juce::DocumentWindow (getLocalizedString ("MenuMidiComparePrograms"), juce::Colours::black,
                            juce::DocumentWindow::closeButton, true)
{
    setUsingNativeTitleBar (true);
    // The window owns and deletes the component; the raw pointer is kept only for access.
    comparison = new ProgramComparisonComponent (first, second);
    setContentOwned (comparison, true);
    setResizable (true, false);
    setResizeLimits (360, 240, 4000, 4000);
    centreWithSize (getWidth(), getHeight());
    setVisible (true);
}

ProgramComparisonWindow::~ProgramComparisonWindow()
{
    // Removes the owned content while the window is still whole.
    clearContentComponent();
}

void ProgramComparisonWindow::closeButtonPressed()
{
    // Only signals the manager asynchronously, so nothing is done to the window inside its own
    // button callback.
    ProgramComparisonWindowManager::instance().triggerAsyncUpdate();
}

bool ProgramComparisonWindow::keyPressed (const juce::KeyPress& key)
{
    if (key == juce::KeyPress::escapeKey)
    {
        closeButtonPressed();
        return true;
    }
    return juce::DocumentWindow::keyPressed (key);
}

//==============================================================================
ProgramComparisonWindowManager::~ProgramComparisonWindowManager()
{
    // A pending update is cancelled so that it cannot fire into a manager being destroyed.
    cancelPendingUpdate();
    window.reset();
}

void ProgramComparisonWindowManager::open (ComparedProgram first, ComparedProgram second)
{
    // An update queued by the old window's close is cancelled so it cannot reach the window
    // created next.
    cancelPendingUpdate();
    window.reset();
    window = std::make_unique<ProgramComparisonWindow> (first, second);
    // The window is already visible from its constructor; this also gives it keyboard focus.
    window->toFront (true);
}

void ProgramComparisonWindowManager::close()
{
    cancelPendingUpdate();
    window.reset();
}
} // namespace x38200_ui

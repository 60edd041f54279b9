/*
 * Draws one favorite slot and handles the drags that start from it or land on it. It caches the
 * slot's program number, its three-digit text and the program's name from the library, and reloads
 * them on every data-change broadcast, repainting only when one of them changed. A separate
 * listener on the instrument differences keeps the corner mark and the tooltip. Checking and
 * performing drops is left to FavoriteEdits; this component only tracks the hover and drag-over
 * state it draws. A drag starts at most once per entry of the pointer.
 */
#include "ui/favorites/FavoriteDisplayComponent.h"

#include "ui/favorites/FavoriteDataDragItem.h"
#include "ui/favorites/FavoriteEdits.h"
#include "ui/programlist/DragItems.h"
#include "ui/programlist/DraggableTableListBox.h"
#include "ui/programlist/ProgramListArtwork.h"
#include "ui/widgets/FontLibrary.h"

FavoriteDisplayComponent::FavoriteDisplayComponent (const int& bankIndex, const int& slotIndex)
    : bank (bankIndex), slot (slotIndex), onImage (x38200_ui::ProgramListArtwork::getFavoriteSlotOn()),
      offImage (x38200_ui::ProgramListArtwork::getFavoriteSlotOff())
{
    setSize (Width, Height);
    updateDisplayContent();
    // The destructor removes this listener only while the broadcaster still exists, so it does not
    // rely on the order in which the singletons are torn down.
    data::DataChangeBroadcaster::instance().addListener (this);
    // The differences object is optional. A slot built while none exists never listens to it, even
    // if one appears later.
    if (x38200_data::InstrumentDifferences::exists())
        x38200_data::InstrumentDifferences::instance().addListener (this);
    updateDifferenceMark();
}

FavoriteDisplayComponent::~FavoriteDisplayComponent()
{
    if (data::DataChangeBroadcaster::exists())
        data::DataChangeBroadcaster::instance().removeListener (this);
    if (x38200_data::InstrumentDifferences::exists())
        x38200_data::InstrumentDifferences::instance().removeListener (this);
}

void FavoriteDisplayComponent::instrumentDifferencesChanged()
{
    updateDifferenceMark();
}

void FavoriteDisplayComponent::updateDifferenceMark()
{
    const auto exists = x38200_data::InstrumentDifferences::exists();
    // With no differences object, the slot is unmarked and its tooltip is empty. The tooltip is
    // reset on every call, but a repaint happens only when the mark itself flips.
    const bool nowMarked = exists && x38200_data::InstrumentDifferences::instance().isFavoriteSlotMarked (bank, slot);
    setTooltip (nowMarked ? x38200_data::InstrumentDifferences::instance().describeFavoriteSlotMark (bank, slot)
                          : juce::String());
    if (nowMarked != marked)
    {
        marked = nowMarked;
        repaint();
    }
}

void FavoriteDisplayComponent::updateDisplayContent()
{
    const auto& library = x38200_data::DataCenter::instance().libraryData;
    const auto value = library.favoriteData.getFavoriteData (bank, slot);
    bool changed = false;
    // programNumber starts at -1, so the first call always sets the number text; a value of 0
    // shows as "001".
    if (value != programNumber)
    {
        programNumber = value;
        numberText = x38200_ui::FavoriteEdits::getNumberText (value);
        changed = true;
    }
    // The library answers a number outside the programs with its spare program.
    const auto name = library.getProgramData (value).getProgramName();
    if (name != programName)
    {
        programName = name;
        changed = true;
    }
    if (changed)
        repaint();
}

void FavoriteDisplayComponent::dataChanged()
{
    updateDisplayContent();
}

void FavoriteDisplayComponent::paint (juce::Graphics& g)
{
    const auto bounds = getLocalBounds().toFloat();
    // Drag-over takes precedence over hover. A drop target shows the lit image, while a hovered
    // slot fills the off image's alpha shape with the dark translucent HoverMaskColour.
    if (dragOver)
    {
        g.drawImage (onImage, bounds);
    }
    else if (hovered)
    {
        g.setColour (juce::Colour (HoverMaskColour));
        g.drawImage (offImage, bounds, juce::RectanglePlacement::stretchToFit, true);
    }
    else
    {
        g.drawImage (offImage, bounds);
    }

    const auto& fonts = ui::FontLibrary::instance();
    // The text column is 70 pixels wide and starts 36 left of centre. With Width 91 that gives
    // left = 45 - 36 = 9, so the column spans x 9 to 79.
    const auto left = getWidth() / 2 - 36;
    g.setColour (juce::Colours::white);
    g.setFont (fonts.getFont ("FavoriteDisplayNumber"));
    g.drawText (numberText, left, 8, 70, 20, juce::Justification::centred, false);
    g.setFont (fonts.getFont ("FavoriteDisplayName"));
    // The name is kept to one line and may be squeezed to 70% of its width before it is truncated.
    g.drawFittedText (programName, left, 22, 70, 20, juce::Justification::centred, 1, 0.7f);

    if (marked)
    {
        g.setColour (juce::Colour (DifferenceMarkColour));
        // A 7-pixel dot whose right edge sits 7 pixels in from the component's right edge, 6
        // pixels from the top.
        g.fillEllipse ((float) getWidth() - 14.0f, 6.0f, 7.0f, 7.0f);
    }
}

void FavoriteDisplayComponent::mouseEnter (const juce::MouseEvent& e)
{
    hovered = true;
    repaint();
    // Each entry clears dragStarted and sets the point the drag threshold is measured from, so one
    // hover can start only one drag.
    dragStarted = false;
    enterPosition = e.getPosition();
}

void FavoriteDisplayComponent::mouseExit (const juce::MouseEvent&)
{
    hovered = false;
    repaint();
}

void FavoriteDisplayComponent::mouseDrag (const juce::MouseEvent& e)
{
    if (dragStarted)
        return;
    auto* container = juce::DragAndDropContainer::findParentDragContainerFor (this);
    if (container == nullptr)
        return;
    const auto moved = e.getPosition() - enterPosition;
    // For example, a move of (3, 1) sums to 4 and starts nothing, while (3, 2) sums to 5 and
    // starts the drag.
    if (std::abs (moved.x) + std::abs (moved.y) < DragThreshold)
        return;
    dragStarted = true;
    container->startDragging (x38200_ui::FavoriteDataDragItem (x38200_ui::FavoriteDataDragID, bank, slot), this);
}

void FavoriteDisplayComponent::mouseWheelMove (const juce::MouseEvent& e, const juce::MouseWheelDetails& wheel)
{
    // Hands the wheel to the base class, which passes it on to the parent, so a surrounding
    // viewport can still scroll over the slots.
    juce::Component::mouseWheelMove (e, wheel);
}

bool FavoriteDisplayComponent::checkDescription (const juce::var& description) const
{
    return x38200_ui::FavoriteEdits::accepts (description, bank, slot);
}

bool FavoriteDisplayComponent::isInterestedInDragSource (const SourceDetails& details)
{
    return checkDescription (details.description);
}

void FavoriteDisplayComponent::itemDragEnter (const SourceDetails& details)
{
    // Only an acceptable description lights the slot, while leaving the slot always clears the lit
    // state.
    if (!checkDescription (details.description))
        return;
    dragOver = true;
    repaint();
}

void FavoriteDisplayComponent::itemDragExit (const SourceDetails&)
{
    dragOver = false;
    repaint();
}

void FavoriteDisplayComponent::itemDropped (const SourceDetails& details)
{
    dragOver = false;
    repaint();
    // The copy key is read at the moment of the drop; the result of the drop is not used here.
    x38200_ui::FavoriteEdits::drop (details.description, bank, slot, isDragCopy());
}

bool FavoriteDisplayComponent::isDragCopy()
{
    return ui::isDragCopyKeyDown();
}

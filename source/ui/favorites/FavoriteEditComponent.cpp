#include "ui/favorites/FavoriteEditComponent.h"

#include "ui/favorites/FavoriteEdits.h"
#include "ui/programlist/ProgramListArtwork.h"

using x38200_ui::FavoriteEdits;

FavoriteEditComponent::FavoriteEditComponent() : background (x38200_ui::ProgramListArtwork::getFavoritesBackground())
{
    for (int bank = FavoriteEdits::FirstBank; bank <= FavoriteEdits::LastBank; ++bank)
    {
        for (int slot = 0; slot < FavoriteEdits::NumSlots; ++slot)
        {
            auto display = std::make_unique<FavoriteDisplayComponent> (bank, slot);
            display->setName (FavoriteEdits::getSlotName (bank, slot));
            addAndMakeVisible (*display);
            slots.push_back (std::move (display));
        }
    }
    setSize (Width, Height);
}

FavoriteEditComponent::~FavoriteEditComponent() = default;

FavoriteDisplayComponent* FavoriteEditComponent::getSlot (int bank, int slot) const
{
    if (bank < FavoriteEdits::FirstBank || bank > FavoriteEdits::LastBank || slot < 0 ||
        slot >= FavoriteEdits::NumSlots)
        return nullptr;
    return slots[(size_t) ((bank - FavoriteEdits::FirstBank) * FavoriteEdits::NumSlots + slot)].get();
}

void FavoriteEditComponent::paint (juce::Graphics& g)
{
    // The panel reaches y 520, below the fifth bank's slots (451 to 508), with the margins of the
    // other banks; a panel that ended at y 439 would leave the fifth bank on the page background.
    g.drawImage (background, juce::Rectangle<float> (22.0f, 6.0f, 738.0f, (float) PanelBottom - 6.0f));
}

void FavoriteEditComponent::resized()
{
    for (const auto& display : slots)
        display->setTopLeftPosition (FavoriteEdits::getSlotX (display->getSlot()),
                                     FavoriteEdits::getBankY (display->getBank()));
}

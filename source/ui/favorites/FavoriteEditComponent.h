#pragma once

#include "ui/favorites/FavoriteDisplayComponent.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>
#include <vector>

// The favorites page: the five favorite banks of eight slots over their background. The main
// window's right pane shows a fresh one inside its viewport whenever the page is chosen; it
// must sit inside a drag-and-drop container (the main component) for slot drags.
class FavoriteEditComponent : public juce::Component
{
public:
    static constexpr int Width = 770;
    static constexpr int Height = 560;
    // Where the dark panel behind the slots ends.
    static constexpr int PanelBottom = 520;

    FavoriteEditComponent();
    ~FavoriteEditComponent() override;

    // bank 1 to 5, slot 0 to 7; null otherwise.
    FavoriteDisplayComponent* getSlot (int bank, int slot) const;

    void paint (juce::Graphics&) override;
    void resized() override;

private:
    juce::Image background;
    std::vector<std::unique_ptr<FavoriteDisplayComponent>> slots;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (FavoriteEditComponent)
};

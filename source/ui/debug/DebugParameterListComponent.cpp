/*
 * Shows, in a one-column, one-row table, the name of the component that holds the keyboard focus.
 * The timer has the table update and repaint every RefreshIntervalMs, and each repaint of row 0
 * reads the focus again in paintCell, which keeps the text it drew for getLastShownText.
 */
#include "ui/debug/DebugParameterListComponent.h"

DebugParameterListComponent::DebugParameterListComponent()
    : table (std::make_unique<juce::TableListBox> ("new component", this))
{
    table->getHeader().addColumn ({}, 1, 500, 30, -1, juce::TableHeaderComponent::defaultFlags);
    table->setColour (juce::ListBox::backgroundColourId, juce::Colours::white);
    addAndMakeVisible (*table);
    setSize (600, 400);
    startTimer (RefreshIntervalMs);
}

DebugParameterListComponent::~DebugParameterListComponent()
{
    // The timer stops and the model is cleared first, so neither a tick nor the table calls back
    // into this object while its members are destroyed.
    stopTimer();
    table->setModel (nullptr);
}

int DebugParameterListComponent::getNumRows()
{
    return 1;
}

void DebugParameterListComponent::paintRowBackground (juce::Graphics&, int, int, int, bool) {}

void DebugParameterListComponent::paintCell (juce::Graphics& g, int rowNumber, int, int width, int height, bool)
{
    if (rowNumber != 0)
        return;
    // Cleared before the focus check, so it stays empty when no component holds the focus.
    lastShownText = {};
    if (auto* focused = juce::Component::getCurrentlyFocusedComponent())
    {
        lastShownText = focused->getName();
        drawCellText (g, width, height, lastShownText);
    }
}

void DebugParameterListComponent::drawCellText (juce::Graphics& g, int width, int height, const juce::String& text)
{
    if (text.isEmpty())
        return;
    g.setColour (juce::Colours::black);
    g.setFont (juce::Font (14.0f));
    g.drawText (text, 5, 0, width - 5, height, juce::Justification::centredLeft, false);
}

void DebugParameterListComponent::timerCallback()
{
    ++refreshes;
    table->updateContent();
    table->repaint();
}

void DebugParameterListComponent::paint (juce::Graphics& g)
{
    g.fillAll (juce::Colours::white);
}

void DebugParameterListComponent::resized()
{
    table->setBounds (getLocalBounds());
}

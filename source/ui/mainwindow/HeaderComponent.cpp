/*
 * Builds the header from embedded images and from pieces made on request by MainWindowPieces. The
 * pieces are the program name display and the connection lamp, and either may be absent. It
 * watches three models: the current program, general data changes, and the right pane's page.
 * Program changes rebuild the two display lines through makeHeaderDisplayLines, which are either
 * handed to the display component or painted by the header itself. The three page buttons mirror
 * RightPanePageModel, while "Write" runs a command instead of calling buttonClicked.
 */
#include "ui/mainwindow/HeaderComponent.h"

#include "common/CPXRResource.h"

#include "ui/mainwindow/MainWindowPieces.h"
#include "ui/mainwindow/MainWindowRules.h"
#include "ui/widgets/FontLibrary.h"

namespace x38200_ui
{
HeaderComponent::HeaderComponent()
{
    // Every image is checked with isValid before use, so a missing resource falls back to a plain
    // fill or is left out.
    buttonOff = getEmbeddedImage ("page_button_off.png");
    buttonOn = getEmbeddedImage ("page_button_on.png");
    backgroundTile = getEmbeddedImage ("header_tile.png");
    logo = getEmbeddedImage ("header_logo.png");
    displayFrame = getEmbeddedImage ("header_display.png");

    auto& pieces = MainWindowPieces::get();
    // Each factory is optional; with no factory, or a null result, the pointer stays null and
    // paint and resized skip that piece.
    if (pieces.createProgramNameDisplay)
        programNameDisplay = pieces.createProgramNameDisplay();
    if (programNameDisplay != nullptr)
    {
        programNameDisplay->setName ("new component");
        addAndMakeVisible (*programNameDisplay);
    }

    if (pieces.createConnectionLamp)
        connectionLamp = pieces.createConnectionLamp();
    if (connectionLamp != nullptr)
        addAndMakeVisible (*connectionLamp);

    // The registered "HeaderModeButton" font is used when the library has it; otherwise 13 px
    // plain.
    const auto font = ui::FontLibrary::exists() && ui::FontLibrary::instance().contains ("HeaderModeButton")
                          ? ui::FontLibrary::instance().getFont ("HeaderModeButton")
                          : juce::Font (13.0f, juce::Font::plain);
    // Keys and buttons pair up by index: Write, Favorites, Web, Info.
    const char* keys[] = { "HeaderButtonWrite", "HeaderButtonFavorites", "HeaderButtonWeb", "HeaderButtonInfo" };
    ui::ImageTextButton* buttons[] = { &writeButton, &favoritesButton, &webButton, &infoButton };
    for (int i = 0; i < 4; ++i)
    {
        auto& button = *buttons[i];
        button.setName ("new button");
        button.setButtonText (getLocalizedString (keys[i]));
        button.font = font;
        // The lamp at the left of the images stays clear of the label.
        button.textIndent = 10;
        button.textColour = juce::Colours::white;
        // The off image is shown normally and the on image while pressed; updatePageButtonImages
        // later swaps the normal image for the current page.
        button.setImages (false, true, false, buttonOff, 1.0f, {}, {}, 1.0f, {}, buttonOn, 1.0f, {});
        addAndMakeVisible (button);
        // Only the three page buttons report to buttonClicked; "Write" acts only through its
        // command below.
        if (i > 0)
            button.addListener (this);
    }
    // "Write" performs Write Library Data and is disabled whenever the command is.
    if (pieces.commandManager != nullptr && pieces.writeCommandID != 0)
        writeButton.setCommandToTrigger (pieces.commandManager, pieces.writeCommandID, true);
    else
        writeButton.setEnabled (false);

    // Sets the page images and display lines from the models' current state before listening, so
    // the header is correct before the first change arrives.
    updatePageButtonImages (RightPanePageModel::instance().getPage());
    updateDisplayContent();

    x38200_data::CurrentProgramData::instance().addListener (this);
    data::DataChangeBroadcaster::instance().addListener (this);
    RightPanePageModel::instance().addListener (this);
}

HeaderComponent::~HeaderComponent()
{
    // The models are removed only if they still exist, since they may already be gone when the
    // header is destroyed at shutdown.
    if (x38200_data::CurrentProgramData::exists())
        x38200_data::CurrentProgramData::instance().removeListener (this);
    if (data::DataChangeBroadcaster::exists())
        data::DataChangeBroadcaster::instance().removeListener (this);
    if (RightPanePageModel::exists())
        RightPanePageModel::instance().removeListener (this);
}

void HeaderComponent::paint (juce::Graphics& g)
{
    // Tiles the whole header in 64 by 64 cells, each scaled from the full tile image; with no
    // tile, the header takes MainComponent's background colour.
    if (backgroundTile.isValid())
        for (int y = 0; y < getHeight(); y += 64)
            for (int x = 0; x < getWidth(); x += 64)
                g.drawImage (backgroundTile, x, y, 64, 64, 0, 0, backgroundTile.getWidth(), backgroundTile.getHeight());
    else
        g.fillAll (juce::Colour (0xFF262626));

    // Uses the same layOutHeader call as resized, so what is painted lines up with the child
    // components.
    const auto layout = layOutHeader (getWidth());
    g.setColour (juce::Colours::black);
    g.fillRect (layout.blackRectangle);
    if (logo.isValid())
        g.drawImage (logo, layout.logo.toFloat());
    if (displayFrame.isValid())
        g.drawImage (displayFrame, layout.displayFrame.toFloat());

    // Until the program name display is built in, the header shows the two lines itself.
    if (programNameDisplay == nullptr)
    {
        auto area = layout.display;
        g.setColour (juce::Colour (0xFFE8B04A));
        g.setFont (juce::Font (13.0f, juce::Font::plain));
        g.drawText (displayLines[0], area.removeFromTop (area.getHeight() / 2), juce::Justification::centredLeft, true);
        g.setFont (juce::Font (15.0f, juce::Font::bold));
        g.drawText (displayLines[1], area, juce::Justification::centredLeft, true);
    }
}

void HeaderComponent::resized()
{
    const auto layout = layOutHeader (getWidth());
    if (programNameDisplay != nullptr)
        programNameDisplay->setBounds (layout.display);
    writeButton.setBounds (layout.writeButton);
    if (connectionLamp != nullptr)
        connectionLamp->setBounds (layout.connectionLamp);
    for (size_t i = 0; i < pageButtons.size(); ++i)
        pageButtons[i]->setBounds (layout.pageButtons[i]);
}

void HeaderComponent::currentProgramDataChanged()
{
    updateDisplayContent();
}

void HeaderComponent::dataChanged()
{
    updateDisplayContent();
}

void HeaderComponent::rightPanePageChanged()
{
    updatePageButtonImages (RightPanePageModel::instance().getPage());
}

// Index 0, 1 or 2 of pageButtons becomes the page number. The images are set here directly as well
// as through the model's notice.
void HeaderComponent::buttonClicked (juce::Button* button)
{
    for (int i = 0; i < 3; ++i)
    {
        if (button == pageButtons[(size_t) i])
        {
            RightPanePageModel::instance().changePage (i);
            updatePageButtonImages (i);
        }
    }
}

void HeaderComponent::updatePageButtonImages (int currentPage)
{
    for (int i = 0; i < 3; ++i)
    {
        // The current page's button shows the on image at rest and the others show off; every
        // button shows on while pressed. A page outside 0 to 2 leaves all three off.
        const auto& normal = i == currentPage ? buttonOn : buttonOff;
        pageButtons[(size_t) i]->setImages (false, true, false, normal, 1.0f, {}, {}, 1.0f, {}, buttonOn, 1.0f, {});
    }
}

void HeaderComponent::updateDisplayContent()
{
    const auto& current = x38200_data::CurrentProgramData::instance();
    const auto valid = current.isValid();
    // The name is read only when the program is valid, or else empty. The second argument is true
    // only when the program comes from preset data.
    displayLines = makeHeaderDisplayLines (valid, current.getSource() == x38200_data::CurrentProgramData::PresetData,
                                           current.getProgramNumber(),
                                           valid ? current.getProgramData().getProgramName() : juce::String());

    auto& pieces = MainWindowPieces::get();
    if (programNameDisplay != nullptr && pieces.setDisplayString)
        pieces.setDisplayString (*programNameDisplay, displayLines[0], displayLines[1]);
    // Always repaints, because when there is no display component the lines are drawn by paint.
    repaint();
}
} // namespace x38200_ui

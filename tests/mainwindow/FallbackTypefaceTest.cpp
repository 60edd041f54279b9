#include "ui/widgets/FallbackTypeface.h"
#include "application/LanguageAndFontSetup.h"
#include "common/CurrentLanguageModel.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <juce_gui_basics/juce_gui_basics.h>

using x38200_application::CurrentLanguageModel;

namespace
{
struct Ink
{
    int pixels = 0;
    juce::String pattern; // the dark pixels, row by row, to tell two glyphs apart
};

Ink inkIn (const juce::Image& image, int x0, int x1)
{
    Ink ink;
    for (int y = 0; y < image.getHeight(); ++y)
        for (int x = juce::jmax (0, x0); x < juce::jmin (image.getWidth(), x1); ++x)
        {
            const bool dark = image.getPixelAt (x, y).getBrightness() < 0.5f;
            ink.pixels += dark ? 1 : 0;
            ink.pattern << (dark ? '#' : '.');
        }
    return ink;
}

// Draws text in "Arial" 13 as the window does: through the application's default look-and-feel.
juce::Image render (const juce::String& text, const juce::Font& font)
{
    juce::Image image (juce::Image::RGB, 400, 24, true, juce::SoftwareImageType());
    juce::Graphics g (image);
    g.fillAll (juce::Colours::white);
    g.setColour (juce::Colours::black);
    g.setFont (font);
    g.drawSingleLineText (text, 2, 17);
    return image;
}

void startFonts (int language)
{
    auto& model = CurrentLanguageModel::instance();
    model.setLanguage (language);
    x38200_application::searchDefaultFont();
    x38200_application::applyDefaultFontFamily();
}
} // namespace

class EveryCharacterDraws : public ::testing::TestWithParam<int>
{
protected:
    // The other tests of this program run in English.
    void TearDown() override { startFonts (CurrentLanguageModel::English); }
};

TEST_P (EveryCharacterDraws, JapaneseAndLatinInArialBothGetInk)
{
    startFonts (GetParam());

    const juce::Font arial ("Arial", 13.0f, juce::Font::plain);
    const auto kana = juce::String::fromUTF8 ("\xe3\x81\x82");  // HIRAGANA A
    const auto kanji = juce::String::fromUTF8 ("\xe6\x97\xa5"); // the sun
    const auto japanese = kana + kanji;
    const auto latin = juce::String ("Prog 001");

    const auto line = render (japanese + " " + latin, arial);
    const auto japaneseWidth = (int) std::ceil (arial.getStringWidthFloat (japanese)) + 2;
    const auto lineWidth = (int) std::ceil (arial.getStringWidthFloat (japanese + " " + latin)) + 2;
    EXPECT_GT (inkIn (line, 0, japaneseWidth).pixels, 20);
    EXPECT_GT (inkIn (line, japaneseWidth, lineWidth).pixels, 20);

    // A family's missing-glyph box looks the same for every character it lacks: two different
    // characters that draw alike would be two boxes.
    const auto first = render (kana, arial);
    const auto second = render (kanji, arial);
    const auto glyphWidth = (int) std::ceil (arial.getStringWidthFloat (kana)) + 4;
    EXPECT_NE (inkIn (first, 0, glyphWidth).pattern, inkIn (second, 0, glyphWidth).pattern);

    // Latin letters still come from the requested family (Liberation Sans stands in for Arial).
    auto typeface = arial.getTypefacePtr();
    ASSERT_NE (typeface, nullptr);
    EXPECT_EQ (typeface->getName(),
               x38200_application::resolveFontFamily ("Arial", juce::Font::findAllTypefaceNames()));

    juce::PNGImageFormat png;
    juce::MemoryOutputStream out;
    png.writeImageToStream (line, out);
    if (const auto folder = juce::SystemStats::getEnvironmentVariable ("TARNOMBI_TEST_OUTPUT_DIR", {});
        folder.isNotEmpty())
        juce::File (folder)
            .getChildFile (GetParam() == CurrentLanguageModel::Japanese ? "fallback-ja.png" : "fallback-en.png")
            .replaceWithData (out.getData(), out.getDataSize());
}

INSTANTIATE_TEST_SUITE_P (Languages, EveryCharacterDraws,
                          ::testing::Values ((int) CurrentLanguageModel::English,
                                             (int) CurrentLanguageModel::Japanese));

// The Japanese family keeps room above and below its letters for ideographs; at the height the
// window asks for, its text would stand a third shorter than in English, and the menus of the
// Japanese window were hard to read. Its capitals now stand as tall as the Latin family's, and
// a Latin family keeps its size.
TEST (FallbackTypeface, AJapaneseFamilyIsDrawnAsTallAsALatinOne)
{
    const auto capitalHeight = [] (const juce::Font& font)
    {
        const auto image = render ("H", font);
        int top = image.getHeight(), bottom = -1;
        for (int y = 0; y < image.getHeight(); ++y)
            for (int x = 0; x < 40; ++x)
                if (image.getPixelAt (x, y).getBrightness() < 0.5f)
                {
                    top = juce::jmin (top, y);
                    bottom = y;
                }
        return bottom - top + 1;
    };
    startFonts (CurrentLanguageModel::English);
    const juce::Font latin (CurrentLanguageModel::instance().getDefaultFontName(), 16.0f, juce::Font::plain);
    const auto latinHeight = capitalHeight (latin);
    EXPECT_GE (latinHeight, 10);

    startFonts (CurrentLanguageModel::Japanese);
    const juce::Font japanese (CurrentLanguageModel::instance().getDefaultFontName(), 16.0f, juce::Font::plain);
    EXPECT_NEAR (capitalHeight (japanese), latinHeight, 1) << japanese.getTypefaceName();
    EXPECT_EQ (capitalHeight (latin), latinHeight) << "a Latin family keeps its size";
    startFonts (CurrentLanguageModel::English);
}

TEST (FallbackTypeface, CharacterMapsComeFromTheInstalledFamilies)
{
    const auto latinFamily = x38200_application::resolveFontFamily ("Arial", juce::Font::findAllTypefaceNames());
    EXPECT_TRUE (ui::familyHasCharacter (latinFamily, 'A'));
    EXPECT_FALSE (ui::familyHasCharacter (latinFamily, 0x3042));
    EXPECT_TRUE (ui::familyHasCharacter ("Noto Sans CJK JP", 0x3042));
    EXPECT_FALSE (ui::familyHasCharacter ("No Such Family", 'A'));
}

// A caret blinks while the text is being worked on, then stays lit: an untouched, focused text
// field leaves the window nothing to repaint.
TEST (FallbackTypeface, TheCaretBlinksAfterItMovesThenStaysLit)
{
    ui::FallbackFontLookAndFeel lookAndFeel;
    std::unique_ptr<juce::CaretComponent> made (lookAndFeel.createCaretComponent (nullptr));
    ASSERT_NE (dynamic_cast<ui::SettlingCaret*> (made.get()), nullptr);

    ui::SettlingCaret caret (nullptr, 1200);
    for (int move = 0; move < 2; ++move)
    {
        caret.setCaretPosition ({ 10, 2, 1, 14 });
        EXPECT_TRUE (caret.isBlinking()) << move;
        EXPECT_EQ (caret.getBounds(), juce::Rectangle<int> (10, 2, 2, 14));
        bool hidden = false;
        static_cast<void> (tarnombi::test::runMessageLoopUntil (
            [&]
            {
                hidden = hidden || !caret.isVisible();
                return !caret.isBlinking();
            },
            5000));
        EXPECT_TRUE (hidden) << "it blinked";
        EXPECT_FALSE (caret.isBlinking()) << "it settled";
        EXPECT_TRUE (caret.isVisible()) << "settled lit";
    }
}

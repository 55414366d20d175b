// The editor's embedded resources: every picture is found under the name the widgets ask for,
// parses with JUCE's SVG reader, covers its declared area and draws in the colour and shape the
// widget relies on; the typeface loads from the embedded bytes.

#include "BinaryData.h"

#include <gtest/gtest.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <algorithm>
#include <map>

namespace
{

const juce::Colour white { 0xffffffff };
const juce::Colour cyan { 0xff42d2dd };
const juce::Colour grey { 0xffbdbdbd };
const juce::Colour gold { 0xffccb51f };

struct Picture
{
    const char* name; // BinaryData resource name
    int width, height; // declared size and viewBox
    float minWidthShare; // part of the declared width the drawing must span, 0..1
    float minHeightShare;
    juce::Colour ink; // the colour most of the opaque pixels have
    bool hasGoldMarks; // sample points drawn in the accent colour
};

const Picture pictures[] = {
    { "filter_lpf_svg", 500, 150, 0.9f, 0.7f, white, false },
    { "filter_hpf_svg", 500, 150, 0.9f, 0.7f, white, false },
    { "filter_bpf_svg", 500, 150, 0.9f, 0.7f, white, false },
    { "filter_notch_svg", 500, 150, 0.9f, 0.7f, white, false },
    { "lfo_sine_svg", 500, 150, 0.9f, 0.7f, white, false },
    { "lfo_tri_svg", 500, 150, 0.9f, 0.7f, white, false },
    { "lfo_saw_up_svg", 500, 150, 0.9f, 0.7f, white, false },
    { "lfo_saw_down_svg", 500, 150, 0.9f, 0.7f, white, false },
    { "lfo_square_svg", 500, 150, 0.9f, 0.7f, white, false },
    { "lfo_rnd_svg", 500, 150, 0.9f, 0.7f, white, true },
    { "lfo_smooth_rnd_svg", 500, 150, 0.9f, 0.7f, white, true },
    { "ActiveOn_button_svg", 200, 200, 0.7f, 0.7f, cyan, false },
    { "ActiveOff_button_svg", 200, 200, 0.7f, 0.7f, grey, false },
    { "Serial_button_svg", 200, 200, 0.9f, 0.3f, cyan, false },
    { "Parallel_button_svg", 200, 200, 0.9f, 0.7f, cyan, false },
    { "Crv_Logo_light_svg", 400, 400, 0.8f, 0.8f, grey, false },
    { "Crv_Typo_Light_svg", 400, 80, 0.9f, 0.35f, grey, false },
    { "Sarovin_Logo_Light_svg", 350, 108, 0.9f, 0.45f, grey, false },
};

void PrintTo (const Picture& picture, std::ostream* os) { *os << picture.name; }

juce::MemoryBlock resource (const char* name)
{
    int size = 0;
    const auto* data = BinaryData::getNamedResource (name, size);
    return data != nullptr ? juce::MemoryBlock (data, (size_t) size) : juce::MemoryBlock();
}

std::unique_ptr<juce::XmlElement> parse (const char* name) { return juce::parseXML (resource (name).toString()); }

juce::Image render (const Picture& picture)
{
    juce::Image image (juce::Image::ARGB, picture.width, picture.height, true);
    juce::Graphics g (image);
    if (auto xml = parse (picture.name))
        if (auto drawable = juce::Drawable::createFromSVG (*xml))
            drawable->draw (g, 1.0f);
    return image;
}

bool isOpaque (juce::Colour c) { return c.getAlpha() > 250; }

// Height of the highest fully drawn pixel of the given colour in column x, as a share of the
// picture's height (1 = top edge); 0 where the column has none.
float inkLevel (const juce::Image& image, float xShare, juce::Colour ink)
{
    const int x = juce::roundToInt (xShare * (float) (image.getWidth() - 1));
    const auto inked = [&] (int y) {
        const auto c = image.getPixelAt (x, y);
        return isOpaque (c) && c.withAlpha (1.0f) == ink;
    };

    // The middle of the topmost stroke that crosses the column.
    for (int y = 0; y < image.getHeight(); ++y)
    {
        if (inked (y))
        {
            int end = y;
            while (end + 1 < image.getHeight() && inked (end + 1))
                ++end;
            return 1.0f - 0.5f * (float) (y + end) / (float) image.getHeight();
        }
    }
    return 0.0f;
}

bool hasElement (const juce::XmlElement& e, const juce::String& tag)
{
    for (auto* child : e.getChildIterator())
        if (child->hasTagName (tag) || hasElement (*child, tag))
            return true;
    return false;
}

class PictureTest : public testing::TestWithParam<Picture>
{};

} // namespace

TEST_P (PictureTest, ParsesAndFillsItsDeclaredArea)
{
    const auto& picture = GetParam();

    const auto bytes = resource (picture.name);
    ASSERT_GT (bytes.getSize(), 200u) << picture.name;
    ASSERT_LT (bytes.getSize(), 20000u) << picture.name;

    const auto xml = parse (picture.name);
    ASSERT_NE (xml, nullptr);
    EXPECT_TRUE (xml->hasTagName ("svg"));
    EXPECT_EQ (xml->getIntAttribute ("width"), picture.width);
    EXPECT_EQ (xml->getIntAttribute ("height"), picture.height);
    EXPECT_EQ (xml->getStringAttribute ("viewBox"),
               "0 0 " + juce::String (picture.width) + " " + juce::String (picture.height));
    EXPECT_FALSE (hasElement (*xml, "text")); // lettering is drawn, never left to a font
    EXPECT_FALSE (hasElement (*xml, "style"));

    const auto drawable = juce::Drawable::createFromSVG (*xml);
    ASSERT_NE (drawable, nullptr);
    const auto bounds = drawable->getDrawableBounds();
    const auto area = juce::Rectangle<float> ((float) picture.width, (float) picture.height);
    EXPECT_FALSE (bounds.isEmpty());
    EXPECT_TRUE (area.expanded (1.0f).contains (bounds)) << bounds.toString();
    EXPECT_GE (bounds.getWidth(), picture.minWidthShare * area.getWidth()) << bounds.toString();
    EXPECT_GE (bounds.getHeight(), picture.minHeightShare * area.getHeight()) << bounds.toString();
}

TEST_P (PictureTest, DrawsInItsInkColour)
{
    const auto& picture = GetParam();
    const auto image = render (picture);

    std::map<juce::uint32, int> opaqueCounts;
    for (int y = 0; y < image.getHeight(); ++y)
        for (int x = 0; x < image.getWidth(); ++x)
            if (const auto c = image.getPixelAt (x, y); isOpaque (c))
                ++opaqueCounts[c.withAlpha (1.0f).getARGB()];

    ASSERT_FALSE (opaqueCounts.empty());
    const auto mostUsed = std::max_element (opaqueCounts.begin(), opaqueCounts.end(),
                                            [] (auto& a, auto& b) { return a.second < b.second; });
    EXPECT_EQ (juce::Colour (mostUsed->first).toDisplayString (false), picture.ink.toDisplayString (false));
    EXPECT_EQ (opaqueCounts.count (gold.getARGB()) > 0, picture.hasGoldMarks);
}

INSTANTIATE_TEST_SUITE_P (Resources, PictureTest, testing::ValuesIn (pictures),
                          [] (const auto& paramInfo) { return juce::String (paramInfo.param.name).toStdString(); });

namespace
{

// Where along the picture a curve must stand high (above 60 % of the height) or low (below 40 %,
// or absent, as where a filter's response has fallen off the floor).
struct CurvePoint
{
    const char* name;
    float xShare;
    bool high;
};

const CurvePoint curvePoints[] = {
    { "lfo_sine_svg", 0.25f, true },    { "lfo_sine_svg", 0.75f, false },    { "lfo_tri_svg", 0.08f, false },
    { "lfo_tri_svg", 0.5f, true },      { "lfo_tri_svg", 0.92f, false },     { "lfo_saw_up_svg", 0.1f, false },
    { "lfo_saw_up_svg", 0.9f, true },   { "lfo_saw_down_svg", 0.1f, true },  { "lfo_saw_down_svg", 0.9f, false },
    { "lfo_square_svg", 0.25f, true },  { "lfo_square_svg", 0.75f, false },  { "filter_lpf_svg", 0.1f, true },
    { "filter_lpf_svg", 0.95f, false }, { "filter_hpf_svg", 0.05f, false },  { "filter_hpf_svg", 0.9f, true },
    { "filter_bpf_svg", 0.05f, false }, { "filter_bpf_svg", 0.5f, true },    { "filter_bpf_svg", 0.95f, false },
    { "filter_notch_svg", 0.1f, true }, { "filter_notch_svg", 0.5f, false }, { "filter_notch_svg", 0.9f, true },
};

} // namespace

TEST (ResourcesTests, WaveAndResponsePicturesHaveTheirShape)
{
    for (const auto& point : curvePoints)
    {
        const auto picture = std::find_if (std::begin (pictures), std::end (pictures),
                                           [&] (auto& p) { return juce::String (p.name) == point.name; });
        ASSERT_NE (picture, std::end (pictures));

        const float level = inkLevel (render (*picture), point.xShare, white);
        if (point.high)
            EXPECT_GT (level, 0.6f) << point.name << " at " << point.xShare;
        else
            EXPECT_LT (level, 0.4f) << point.name << " at " << point.xShare;
    }
}

TEST (ResourcesTests, TypefaceLoadsFromTheEmbeddedFont)
{
    ASSERT_GT (BinaryData::RobotoMedium_ttfSize, 50000);
    int size = 0;
    ASSERT_EQ (BinaryData::getNamedResource ("RobotoMedium_ttf", size), BinaryData::RobotoMedium_ttf);
    EXPECT_EQ (size, BinaryData::RobotoMedium_ttfSize);

    const auto typeface = juce::Typeface::createSystemTypefaceFor (BinaryData::RobotoMedium_ttf,
                                                                   (size_t) BinaryData::RobotoMedium_ttfSize);
    ASSERT_NE (typeface, nullptr);
    EXPECT_EQ (typeface->getName(), "Roboto");
    EXPECT_TRUE (typeface->getStyle().containsIgnoreCase ("Medium")) << typeface->getStyle();

    juce::Array<int> glyphs;
    juce::Array<float> offsets;
    typeface->getGlyphPositions ("S", glyphs, offsets);
    ASSERT_EQ (glyphs.size(), 1);
    juce::Path outline;
    EXPECT_TRUE (typeface->getOutlineForGlyph (glyphs[0], outline));
    EXPECT_FALSE (outline.isEmpty());
}

TEST (ResourcesTests, ChangelogNamesTheVersionAndFormats)
{
    ASSERT_GT (BinaryData::Beta_Changelog_txtSize, 100);
    const auto text = juce::String::fromUTF8 (BinaryData::Beta_Changelog_txt, BinaryData::Beta_Changelog_txtSize);
    EXPECT_TRUE (text.contains (SAROVIN_VERSION));
    for (const auto* format : { "VST3", "LV2", "Standalone" })
        EXPECT_TRUE (text.contains (format)) << format;
}

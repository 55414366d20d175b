#include "ImageChecks.h"

#include "widgets/CrvColours.h"

namespace testing_helpers
{

void saveImage (const juce::Image& image, const juce::String& folderName, const juce::String& name)
{
    auto folder = juce::File::getCurrentWorkingDirectory().getChildFile (folderName);
    folder.createDirectory();
    auto file = folder.getChildFile (name + ".png");
    file.deleteFile();
    juce::FileOutputStream out (file);
    juce::PNGImageFormat().writeImageToStream (image, out);
}

juce::Image render (juce::Component& component, const juce::String& name)
{
    juce::Image image (juce::Image::ARGB, component.getWidth(), component.getHeight(), true);
    {
        juce::Graphics g (image);
        g.fillAll (crv::CrvColours::panel);
        component.paintEntireComponent (g, true);
    }

    saveImage (image, "widget-images", name);
    return image;
}

void saveScreenshot (juce::Component& component, const juce::String& name, float scale)
{
    saveImage (component.createComponentSnapshot (component.getLocalBounds(), true, scale), "editor-images", name);
}

float likeness (juce::Colour pixel, juce::Colour colour)
{
    const float dr = pixel.getFloatRed() - colour.getFloatRed();
    const float dg = pixel.getFloatGreen() - colour.getFloatGreen();
    const float db = pixel.getFloatBlue() - colour.getFloatBlue();
    return 1.0f - std::sqrt (dr * dr + dg * dg + db * db) / 1.7321f; // over the cube's diagonal, sqrt 3
}

} // namespace testing_helpers

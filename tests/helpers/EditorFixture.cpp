#include "EditorFixture.h"

#include "ComponentHelpers.h"
#include "ImageChecks.h"
#include "ProcessorHarness.h"

namespace testing_helpers
{

void EditorFixture::SetUp()
{
    processor.prepareToPlay (44100.0, 512);
    open();
}

void EditorFixture::TearDown()
{
    close();
    processor.setUIScale (1.0f);
}

void EditorFixture::open() { editor.emplace (processor); }

void EditorFixture::close() { editor.reset(); }

void EditorFixture::tick() { editor->timerCallback(); }

void EditorFixture::renderAndTick()
{
    render (processor, silence (512), 512);
    tick();
}

juce::Rectangle<int> EditorFixture::onCanvas (juce::Component& control) const
{
    return editor->content.getLocalArea (&control, control.getLocalBounds());
}

void EditorFixture::saveScreenshot (const juce::String& name, float scale)
{
    testing_helpers::saveScreenshot (*editor, name, scale);
}

} // namespace testing_helpers

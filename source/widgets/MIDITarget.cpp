#include "MIDITarget.h"

#include "CrvColours.h"

namespace crv
{

juce::PopupMenu::Options MIDITarget::controllerMenuOptions (juce::Component& control)
{
    return juce::PopupMenu::Options()
        .withTargetComponent (&control)
        .withMousePosition()
        .withItemThatMustBeVisible (1)
        .withMinimumWidth (60);
}

void MIDITarget::showControllerMenu (juce::Component& control)
{
    juce::PopupMenu menu;
    menu.addItem (1, "ASSIGN TO LAST CC");
    menu.addItem (2, "CLEAR CC MAPPING");

    // Plug-ins may not run modal loops: the menu answers asynchronously, and a control deleted
    // meanwhile is simply not told.
    juce::WeakReference<MIDITarget> target (this);
    menu.showMenuAsync (controllerMenuOptions (control), [target] (int result) {
        if (auto* t = target.get())
            t->handleControllerMenuResult (result);
    });
}

void MIDITarget::handleControllerMenuResult (int result)
{
    if (result == 1)
        assignRequested = true;
    else if (result == 2)
        clearRequested = true;
    else
        return;

    sendChangeMessage();
}

juce::String MIDITarget::describe (const juce::String& valueText) const
{
    auto text = parameterName.replaceCharacter ('_', ' ');
    if (valueText.isNotEmpty())
        text << ": " << valueText;
    if (mappedController >= 0)
        text << "\nCC " << mappedController;
    if (hint.isNotEmpty())
        text << "\n" << hint;
    return text;
}

void MIDITarget::showMappedController (int controller)
{
    if (controller == mappedController)
        return;

    mappedController = controller;
    controllerMarkChanged();
}

void MIDITarget::paintControllerMark (juce::Graphics& g, juce::Rectangle<float> area) const
{
    if (mappedController < 0)
        return;

    constexpr float diameter = 5.0f;
    const juce::Rectangle<float> dot (area.getRight() - diameter, area.getY(), diameter, diameter);
    g.setColour (CrvColours::lime);
    g.fillEllipse (dot);
    g.setColour (CrvColours::window);
    g.drawEllipse (dot, 0.5f);
}

} // namespace crv

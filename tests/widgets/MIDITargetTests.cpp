#include "widgets/MIDITarget.h"

#include <gtest/gtest.h>

namespace
{
struct ChangeCounter : juce::ChangeListener
{
    int calls = 0;
    void changeListenerCallback (juce::ChangeBroadcaster*) override { ++calls; }
};
} // namespace

TEST (MIDITarget, AMenuChoiceSetsItsRequestAndTellsTheListenersDismissingDoesNothing)
{
    struct Case
    {
        int result;
        bool assign, clear;
    };
    const Case cases[] = {
        { 1, true, false }, { 2, false, true }, { 0, false, false }, { 3, false, false }, { -1, false, false }
    };

    for (auto& c : cases)
    {
        crv::MIDITarget control;
        ChangeCounter listener;
        control.addChangeListener (&listener);

        control.handleControllerMenuResult (c.result);
        control.dispatchPendingMessages(); // the change message, delivered now instead of queued

        EXPECT_EQ (control.assignRequested, c.assign) << c.result;
        EXPECT_EQ (control.clearRequested, c.clear) << c.result;
        EXPECT_EQ (listener.calls, c.assign || c.clear ? 1 : 0) << c.result;
        control.removeChangeListener (&listener);
    }
}

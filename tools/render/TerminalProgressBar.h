#pragma once

#include <juce_core/juce_core.h>

#include <ostream>

namespace crv
{

/** A one-line progress bar redrawn in place with carriage returns, meant for a terminal.
    Redraws only when the shown percentage changes; finish() (or the destructor) ends the line,
    so that whatever is printed next starts on a line of its own. */
class TerminalProgressBar
{
public:
    explicit TerminalProgressBar (std::ostream& terminal);
    ~TerminalProgressBar();

    void update (double fractionDone);
    void finish();

private:
    void draw (int percent);

    std::ostream& terminal;
    int shownPercent = -1;
    bool finished = false;

    JUCE_DECLARE_NON_COPYABLE (TerminalProgressBar)
};

} // namespace crv

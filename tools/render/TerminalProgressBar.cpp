#include "TerminalProgressBar.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace crv
{

namespace
{
constexpr int barWidth = 40; // characters between the brackets
}

TerminalProgressBar::TerminalProgressBar (std::ostream& terminalToDrawOn) : terminal (terminalToDrawOn) {}

TerminalProgressBar::~TerminalProgressBar() { finish(); }

void TerminalProgressBar::update (double fractionDone)
{
    const int percent = (int) std::floor (std::clamp (fractionDone, 0.0, 1.0) * 100.0);

    if (! finished && percent != shownPercent)
        draw (percent);
}

void TerminalProgressBar::finish()
{
    if (finished || shownPercent < 0)
        return;

    terminal << '\n' << std::flush;
    finished = true;
}

void TerminalProgressBar::draw (int percent)
{
    const auto filled = (size_t) (percent * barWidth / 100);

    terminal << "\rRendering [" << std::string (filled, '#') << std::string ((size_t) barWidth - filled, '.') << "] "
             << (percent < 10    ? "  "
                 : percent < 100 ? " "
                                 : "")
             << percent << '%' << std::flush;

    shownPercent = percent;
}

} // namespace crv

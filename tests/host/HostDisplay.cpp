#include "HostDisplay.h"

#include <X11/Xlib.h>

namespace testing_helpers
{

namespace
{
int carryOn (Display*, XErrorEvent*) { return 0; }
} // namespace

void installHostXErrorHandler() { XSetErrorHandler (carryOn); }

} // namespace testing_helpers

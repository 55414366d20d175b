#pragma once

namespace testing_helpers
{

/** Does what a Linux host does before showing plug-in windows: installs an X error handler
    that carries on (Xlib's default one ends the process at the first error, and a
    bare X server without a window manager answers some window-manager properties with one). */
void installHostXErrorHandler();

} // namespace testing_helpers

#pragma once

#include <juce_graphics/juce_graphics.h>

namespace crv::CrvColours
{

/** The fixed palette of the plug-in's dark, flat style. */
inline const juce::Colour background { 0xff272727 }; // menus, lists, box and button fill, knob body
inline const juce::Colour outline { 0xff303030 }; // frames
inline const juce::Colour text { 0xffbdbdbd }; // text, highlights, default fill
inline const juce::Colour accent { 0xff1c91ab };
inline const juce::Colour lime { 0xff96ca30 }; // modulation indication
inline const juce::Colour yellow { 0xffccb51f };
inline const juce::Colour teal { 0xff4bc89a };
inline const juce::Colour purple { 0xff9731c2 };
inline const juce::Colour green { 0xff199143 };
inline const juce::Colour orange { 0xffc67624 };

inline const juce::Colour knobRim { 0xff3f3f3f };
inline const juce::Colour panel { 0xff181818 };
inline const juce::Colour panelBorder { 0xff3b3b3b };

inline const juce::Colour window { 0xff000000 }; // behind the editor's sections
inline const juce::Colour controlShadow { 0x66000000 }; // under knobs and displays
inline const juce::Colour modulatedOutline { 0xcc96ca30 }; // a combo box whose parameter is modulated: lime at 80%
inline const juce::Colour commandText { 0xff303030 }; // the on-colour of buttons that never stay on (CONFIG, preset)

} // namespace crv::CrvColours

#include "LFODisplay.h"

#include "BinaryData.h"

namespace crv
{

void LFODisplay::initialise (float value, juce::Colour colour)
{
    loadPictures ({ { BinaryData::lfo_sine_svg, BinaryData::lfo_sine_svgSize },
                    { BinaryData::lfo_square_svg, BinaryData::lfo_square_svgSize },
                    { BinaryData::lfo_saw_up_svg, BinaryData::lfo_saw_up_svgSize },
                    { BinaryData::lfo_saw_down_svg, BinaryData::lfo_saw_down_svgSize },
                    { BinaryData::lfo_tri_svg, BinaryData::lfo_tri_svgSize },
                    { BinaryData::lfo_rnd_svg, BinaryData::lfo_rnd_svgSize },
                    { BinaryData::lfo_smooth_rnd_svg, BinaryData::lfo_smooth_rnd_svgSize } },
                  value, colour);
}

} // namespace crv

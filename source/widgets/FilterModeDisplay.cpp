#include "FilterModeDisplay.h"

#include "BinaryData.h"

namespace crv
{

void FilterModeDisplay::initialise (float value, juce::Colour colour)
{
    loadPictures ({ { BinaryData::filter_lpf_svg, BinaryData::filter_lpf_svgSize },
                    { BinaryData::filter_hpf_svg, BinaryData::filter_hpf_svgSize },
                    { BinaryData::filter_bpf_svg, BinaryData::filter_bpf_svgSize },
                    { BinaryData::filter_notch_svg, BinaryData::filter_notch_svgSize } },
                  value, colour);
}

} // namespace crv

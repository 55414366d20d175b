#pragma once

#include <string>
#include <utility>
#include <vector>

/** The benchmarks' worst case, which the processor's benchmark and the LV2 benchmark both set:
    three chains in series with pitch and echoes on in each, and every modulation target driven by
    one of the four LFOs at an audio rate. By parameter ID, in the parameters' own units. */
namespace worstCase
{
/** Every setting but the modulation depths. */
inline std::vector<std::pair<std::string, float>> stageSettings()
{
    std::vector<std::pair<std::string, float>> settings { { "Chain_Bypass_1", 0.0f },
                                                          { "Chain_Bypass_2", 0.0f },
                                                          { "Chain2_Serial_Mode", 1.0f },
                                                          { "Chain3_Serial_Mode", 1.0f } };
    for (int c = 1; c <= 3; ++c)
    {
        const auto n = std::to_string (c);
        settings.emplace_back ("Pitch_Shifter_" + n + "_Pitch", 5.0f);
        settings.emplace_back ("Delay_" + n + "_Mix", 50.0f);
        settings.emplace_back ("Delay_" + n + "_Feed", 50.0f);
    }
    for (int lfo = 1; lfo <= 4; ++lfo)
    {
        settings.emplace_back ("LFO_" + std::to_string (lfo) + "_High_Rate_Enable", 1.0f);
        settings.emplace_back ("LFO_" + std::to_string (lfo) + "_High_Rate", 100.0f * (float) lfo);
    }
    return settings;
}

/** The LFO (0 to 3) that drives target t, in the matrix's order of targets, and its depth. */
inline int lfoFor (int target) { return target % 4; }
constexpr float depth = 40.0f;
} // namespace worstCase

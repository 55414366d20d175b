#include "core/ValueTexts.h"

#include <gtest/gtest.h>

namespace valueTexts = crv::valueTexts;

TEST (ValueTexts, ShowTheRoundedValueWithItsUnitAndNothingOutsideATable)
{
    struct Case
    {
        const valueTexts::ValueToText& toText;
        float value;
        const char* text;
    };
    const Case cases[] = {
        { valueTexts::percent, 25.0f, "25.00 %" },      { valueTexts::percent, 12.3456f, "12.35 %" },
        { valueTexts::milliseconds, 249.6f, "250 Ms" }, { valueTexts::hertz, 10999.7f, "11000 Hz" },
        { valueTexts::hertzFine, 0.125f, "0.125 Hz" },  { valueTexts::semitones, -12.0f, "-12 Semi" },
        { valueTexts::semitones, -0.4f, "0 Semi" },     { valueTexts::decibels, 0.0f, "+0.00 dB" },
        { valueTexts::decibels, -69.99f, "-69.99 dB" }, { valueTexts::decibels, -70.0f, "-INF dB" },
        { valueTexts::switchState, 1.0f, "1.00" },      { valueTexts::tempoDivision, 0.0f, "8 Bars" },
        { valueTexts::tempoDivision, 7.4f, "1/4" },     { valueTexts::tempoDivision, 8.0f, "1/8d" },
        { valueTexts::tempoDivision, 17.0f, "1/128" },  { valueTexts::tempoDivision, 18.0f, "" },
        { valueTexts::tempoDivision, -1.0f, "" },       { valueTexts::filterMode, 0.0f, "LPF" },
        { valueTexts::filterMode, 3.0f, "NOTCH" },      { valueTexts::filterMode, 4.0f, "" },
    };

    for (auto& c : cases)
        EXPECT_EQ (c.toText (c.value), c.text) << c.value;
}

TEST (ValueTexts, NeverShowANegativeZero)
{
    // A snapped 0 dB lands at -1.6e-6; each kind gets values that round to zero from below.
    struct Case
    {
        const valueTexts::ValueToText& toText;
        const char* text;
    };
    const Case cases[] = {
        { valueTexts::percent, "0.00 %" },   { valueTexts::milliseconds, "0 Ms" },
        { valueTexts::hertz, "0 Hz" },       { valueTexts::hertzFine, "0.000 Hz" },
        { valueTexts::semitones, "0 Semi" }, { valueTexts::decibels, "+0.00 dB" },
        { valueTexts::switchState, "0.00" }, { valueTexts::tempoDivision, "8 Bars" },
        { valueTexts::filterMode, "LPF" },
    };

    for (auto& c : cases)
        for (auto value : { -0.0f, -1.6e-6f, -0.0004f })
            EXPECT_EQ (c.toText (value), c.text) << value;

    EXPECT_EQ (valueTexts::percent (-0.006f), "-0.01 %");
    EXPECT_EQ (valueTexts::decibels (-0.006f), "-0.01 dB");
    EXPECT_EQ (valueTexts::hertzFine (-0.0006f), "-0.001 Hz");
}

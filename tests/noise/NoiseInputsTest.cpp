// Reading the noise parameter file and the channel response file.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "NoiseTestSupport.h"
#include "noise/NoiseInputs.h"
#include "platform/Errors.h"

namespace {

using noisetest::NoiseDirTest;
using noisetest::WriteBytes;
using ::testing::HasSubstr;
using ::testing::ThrowsMessage;

using NoiseInputsTest = NoiseDirTest;

TEST_F(NoiseInputsTest, ParametersReadAlikeWhateverTheWhiteSpace) {
    for (const char* text : {"100 12 10 2 3 1.5 1.38e-23 3 75 290 .5 2\n",
                             "100\r\n12\r\n10\r\n2\r\n3\r\n1.5\r\n1.38e-23\r\n3\r\n75\r\n290\r\n.5\r\n2",
                             "\t100   12\n\n10 2\t3 1.5\n1.38e-23 3 75 290 .5 2 and anything after",
                             "100 12 10 2 3 1.5 1.38e-23 3 75 290 .5 2,nothing after the twelfth is read"}) {
        SCOPED_TRACE(text);
        WriteBytes("input_app_2.txt", text);
        const NoiseParameters p = ReadNoiseParameters();
        EXPECT_EQ(p.ResponseCount, 100);
        EXPECT_EQ(p.CanvasScaleX, 12);
        EXPECT_EQ(p.SweepCount, 10);
        EXPECT_EQ(p.ChartRowStep, 2);
        EXPECT_EQ(p.ChartColumnStep, 3);
        EXPECT_EQ(p.ResultScale, 1.5f);
        EXPECT_EQ(p.BoltzmannConstant, 1.38e-23f);
        EXPECT_EQ(p.NoiseFactorDb, 3.0f);
        EXPECT_EQ(p.InputResistance, 75.0f);
        EXPECT_EQ(p.Temperature, 290.0f);
        EXPECT_EQ(p.BandScale, 0.5f);
        EXPECT_EQ(p.ChartLevelScale, 2.0f);
    }
}

TEST_F(NoiseInputsTest, ResponseReadsLeadValuesAndExactlyTheCountAsked) {
    for (const char* text : {"7 8 0.5\n0.25 2 9", "7 8 0.5\n0.25 2,9"}) {
        SCOPED_TRACE(text);
        WriteBytes("output_app_11_dachx.txt", text);
        const ChannelResponse r = ReadChannelResponse(3);
        EXPECT_EQ(r.LeadValue1, 7.0f);
        EXPECT_EQ(r.LeadValue2, 8.0f);
        EXPECT_EQ(r.Values[1], 0.5f);
        EXPECT_EQ(r.Values[2], 0.25f);
        EXPECT_EQ(r.Values[3], 2.0f);
        EXPECT_EQ(r.Values[4], 0.0f) << "the 9 is never read";
    }
}

TEST_F(NoiseInputsTest, ResponseFillsTheWholeTableAt199) {
    std::string text = "0 0";
    for (int i = 1; i <= 199; ++i) text += " " + std::to_string(i);
    WriteBytes("output_app_11_dachx.txt", text);
    const ChannelResponse r = ReadChannelResponse(199);
    EXPECT_EQ(r.Values[1], 1.0f);
    EXPECT_EQ(r.Values[199], 199.0f);
}

TEST_F(NoiseInputsTest, ResponseCountBeyondTheTableIsRefusedBeforeReading) {
    WriteBytes("output_app_11_dachx.txt", "0 0 1 2 3");
    EXPECT_THAT([] { ReadChannelResponse(200); },
                ThrowsMessage<Exception>(HasSubstr("поле ResponseCount (размерность массива "
                                                   "амплитудно-частотной характеристики) = 200")));
    EXPECT_THAT([] { ReadChannelResponse(-1); },
                ThrowsMessage<Exception>(HasSubstr("= -1, допустимо от 0 до 199")));
}

TEST_F(NoiseInputsTest, FloatBeyondSingleRangeIsAnOverflowFault) {
    WriteBytes("input_app_2.txt", "100 12 10 1 1 1e39 1 0 1 1 1 1");
    EXPECT_THROW(ReadNoiseParameters(), EOverflow);
}

}  // namespace

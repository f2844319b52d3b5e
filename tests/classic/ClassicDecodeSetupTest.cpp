// The archive decoders take their units and divisors from the parameters read.
#include "support/Support.h"

#include "classic/ClassicArchiveDecoder.h"
#include "classic/ClassicDecodeSetup.h"
#include "classic/ClassicState.h"

using DecodeSetup = SornTest;

TEST_F(DecodeSetup, FlowDivisorComesFromTheParameterSet)
{
    ClassicDecodeContext ctx;
    Cls().FlowScale = 0;
    FillDecodeContextFromParams(ctx);
    EXPECT_DOUBLE_EQ(ctx.flowDivisor, 1.0);   // nothing read yet

    Cls().FlowScale = float(32768.0 / 160.0);
    FillDecodeContextFromParams(ctx);
    EXPECT_DOUBLE_EQ(ctx.flowDivisor, double(float(32768.0 / 160.0)));
    Cls().FlowScale = 0;
}

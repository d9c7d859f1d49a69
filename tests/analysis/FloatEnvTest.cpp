// SPDX-License-Identifier: GPL-3.0-or-later
#include "analysis/FloatEnv.h"
#include "analysis/Errors.h"
#include "analysis/NumberText.h"

#include <gtest/gtest.h>

#include <cfenv>
#include <cfloat>
#include <cmath>
#include <fpu_control.h>
#include <functional>
#include <limits>

namespace {

fpu_control_t ControlWord() {
    fpu_control_t cw;
    _FPU_GETCW(cw);
    return cw;
}

// Leaves the arithmetic in a state no computation of the program should see: 53-bit significand and
// rounding up (upward, so that the positive overflows below still reach infinity).
void SpoilArithmetic() {
    const fpu_control_t cw = static_cast<fpu_control_t>((ControlWord() & ~(_FPU_EXTENDED | _FPU_RC_ZERO)) |
                                                        _FPU_DOUBLE | _FPU_RC_UP);
    _FPU_SETCW(cw);
    std::fesetround(FE_UPWARD);
}

// 1/3 and 2/3 computed at run time, and their texts, which show the last bits of the significand.
void ExpectExtendedNearest() {
    volatile Real one = 1;
    volatile Real three = 3;
    EXPECT_EQ(one / three, 0xa.aaaaaaaaaaaaaabp-5L);
    EXPECT_EQ(NumberToText(2 * one / three), "0.666666666666667");
    EXPECT_EQ(ControlWord() & (_FPU_EXTENDED | _FPU_RC_ZERO), _FPU_EXTENDED | _FPU_RC_NEAREST);
    EXPECT_EQ(ControlWord() & 0x3f, 0x3f) << "all x87 exceptions masked";
    EXPECT_EQ(std::fegetround(), FE_TONEAREST);
}

class FloatEnvTest : public ::testing::Test {
  protected:
    void TearDown() override { SetupArithmetic(); }
};

TEST_F(FloatEnvTest, SetupGivesExtendedPrecisionToNearest) {
    SpoilArithmetic();
    SetupArithmetic();
    ExpectExtendedNearest();
}

// Every fault raises its error kind and leaves the arithmetic environment set up again, so the next
// computation runs as if nothing had happened.
TEST_F(FloatEnvTest, FaultsRaiseTheirKindAndRestoreTheEnvironment) {
    const Real inf = std::numeric_limits<Real>::infinity();
    const Real nan = std::numeric_limits<Real>::quiet_NaN();
    enum class Kind { Invalid, ZeroDivide, Overflow };
    const struct {
        const char* label;
        std::function<void()> run;
        Kind kind;
    } cases[] = {
        {"1 / 0", [] { CheckedDiv(1, 0); }, Kind::ZeroDivide},
        {"-1 / -0", [] { CheckedDiv(-1, -0.0L); }, Kind::ZeroDivide},
        {"0 / 0", [] { CheckedDiv(0, 0); }, Kind::Invalid},
        {"inf / inf", [inf] { CheckedDiv(inf, -inf); }, Kind::Invalid},
        {"NaN / 2", [nan] { CheckedDiv(nan, 2); }, Kind::Invalid},
        {"max / 0.5", [] { CheckedDiv(LDBL_MAX, 0.5L); }, Kind::Overflow},
        {"max * 2", [] { CheckedMul(LDBL_MAX, 2); }, Kind::Overflow},
        {"inf * 0", [inf] { CheckedMul(inf, 0); }, Kind::Invalid},
        {"NaN * 1", [nan] { CheckedMul(1, nan); }, Kind::Invalid},
        {"exp(11357)", [] { CheckedExp(11357); }, Kind::Overflow},
        {"exp(inf)", [inf] { CheckedExp(inf); }, Kind::Invalid},
        {"exp(-inf)", [inf] { CheckedExp(-inf); }, Kind::Invalid},
        {"exp(NaN)", [nan] { CheckedExp(nan); }, Kind::Invalid},
        {"RoundToInteger(2^63)", [] { RoundToInteger(9223372036854775808.0L); }, Kind::Invalid},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        SpoilArithmetic();
        switch (c.kind) {
        case Kind::Invalid:
            EXPECT_THROW(c.run(), InvalidOperationError);
            break;
        case Kind::ZeroDivide:
            EXPECT_THROW(c.run(), ZeroDivideError);
            break;
        case Kind::Overflow:
            EXPECT_THROW(c.run(), OverflowError);
            break;
        }
        ExpectExtendedNearest();
        // The same fault is raised again the next time.
        if (c.kind == Kind::ZeroDivide) {
            EXPECT_THROW(c.run(), ZeroDivideError);
        }
    }
}

TEST_F(FloatEnvTest, QuietResults) {
    const Real inf = std::numeric_limits<Real>::infinity();
    // Underflow and denormals are silent.
    EXPECT_EQ(CheckedExp(-20000), 0.0L);
    const Real denormal = CheckedDiv(LDBL_MIN, 4);
    EXPECT_GT(denormal, 0.0L);
    EXPECT_LT(denormal, LDBL_MIN);
    EXPECT_EQ(CheckedMul(denormal, 4), LDBL_MIN);
    // Exact operations on an infinity, as the hardware does them.
    EXPECT_EQ(CheckedDiv(inf, 0.434294481L), inf);
    EXPECT_EQ(CheckedDiv(5, inf), 0.0L);
    // Extended results.
    EXPECT_EQ(CheckedExp(1), std::exp(1.0L));
    EXPECT_EQ(CheckedDiv(1, 3), 0xa.aaaaaaaaaaaaaabp-5L);
    EXPECT_EQ(NumberToText(CheckedMul(100, 0.1L)), "10");
}

TEST_F(FloatEnvTest, ParsingLeavesTheEnvironmentAsItWas) {
    SetupArithmetic();
    const fpu_control_t before = ControlWord();
    EXPECT_THROW(TextToNumber("1E4933"), ConversionError);
    EXPECT_EQ(TextToNumber("1E-4950"), TextToNumber("1E-4950"));
    EXPECT_EQ(ControlWord(), before);
    EXPECT_EQ(std::fegetround(), FE_TONEAREST);
}

} // namespace

// SPDX-License-Identifier: GPL-3.0-or-later
#include "ImportTestHelpers.h"
#include "JcampTestWriter.h"

#include "import/JcampReader.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <string>
#include <vector>

using namespace importtest;

namespace {

// Whole-number ordinates as spectra have them: stretches that repeat a value, stretches of equal steps
// (what DUP folds), jumps of every size, both signs.
std::vector<std::int64_t> RandomOrdinates(std::mt19937_64& random, std::size_t n) {
    std::vector<std::int64_t> y;
    std::int64_t value = static_cast<std::int64_t>(random() % 2000001) - 1000000;
    std::int64_t step = 0;
    for (std::size_t i = 0; i < n; ++i) {
        switch (random() % 5) {
        case 0:
            break; // the same value again
        case 1:
            value += step; // the same step again
            break;
        case 2:
            step = static_cast<std::int64_t>(random() % 21) - 10;
            value += step;
            break;
        case 3:
            step = static_cast<std::int64_t>(random() % 200001) - 100000;
            value += step;
            break;
        default:
            step = static_cast<std::int64_t>(random() % 2000000001) - 1000000000;
            value += step;
            break;
        }
        y.push_back(value);
    }
    return y;
}

} // namespace

// Random spectra written in every form by the test writer read back exactly: each abscissa the whole
// number written, each ordinate the written integer times YFACTOR.
TEST(AsdfRoundTrip, RandomSpectraInEveryForm) {
    const struct {
        const char* text;
        Real value;
    } factors[] = {{"1", 1}, {"0.001", 0.001L}, {"2.5E-4", 2.5e-4L}, {"0.5", 0.5L}};
    const jcamptest::Form forms[] = {jcamptest::Form::Affn, jcamptest::Form::Pac,    jcamptest::Form::Sqz,
                                     jcamptest::Form::Dif,  jcamptest::Form::SqzDup, jcamptest::Form::DifDup};
    std::mt19937_64 random(20240611);
    for (int trial = 0; trial < 150; ++trial) {
        const std::size_t n = 1 + random() % (trial < 20 ? 4 : 400);
        const std::vector<std::int64_t> y = RandomOrdinates(random, n);
        const std::int64_t firstX = static_cast<std::int64_t>(random() % 100000) - 1000;
        const std::int64_t step = (random() % 2 == 0 ? 1 : -1) * static_cast<std::int64_t>(1 + random() % 50);
        const auto& factor = factors[random() % 4];
        for (const jcamptest::Form form : forms) {
            const std::size_t perLine = 1 + random() % 16;
            const std::string text = jcamptest::XyDataFile(y, firstX, step, form, perLine, factor.text);
            SCOPED_TRACE("trial " + std::to_string(trial) + ", " + jcamptest::FormName(form) + ":\n" +
                         text.substr(0, 600));
            RawSpectrum raw;
            try {
                raw = ReadJcampPoints(text, "r.jdx", {});
            } catch (const AppError& error) {
                ADD_FAILURE() << error.Message();
                continue;
            }
            ASSERT_EQ(raw.x.size(), n);
            ASSERT_EQ(raw.y.size(), n);
            for (std::size_t i = 0; i < n; ++i) {
                const Real x = static_cast<Real>(firstX + static_cast<std::int64_t>(i) * step);
                const Real expected = static_cast<Real>(y[i]) * factor.value;
                ASSERT_TRUE(SameBits(raw.x[i], x)) << "point " << i << ": x " << raw.x[i] << " not " << x;
                ASSERT_TRUE(SameBits(raw.y[i], expected))
                    << "point " << i << ": y " << raw.y[i] << " not " << expected;
            }
        }
    }
}

// The writer's forms on the worked example of the compressed forms: 1 2 3 3 2 1 0 -1 -2 -3.
TEST(AsdfRoundTrip, TheWriterOnTheWorkedExample) {
    const std::vector<std::int64_t> y = {1, 2, 3, 3, 2, 1, 0, -1, -2, -3};
    using jcamptest::Form;
    using jcamptest::XyDataLines;
    EXPECT_EQ(XyDataLines(y, 1, 1, Form::Affn, 10), "1 1 2 3 3 2 1 0 -1 -2 -3\r\n");
    EXPECT_EQ(XyDataLines(y, 1, 1, Form::Pac, 10), "1+1+2+3+3+2+1+0-1-2-3\r\n");
    EXPECT_EQ(XyDataLines(y, 1, 1, Form::Sqz, 10), "1ABCCBA@abc\r\n");
    EXPECT_EQ(XyDataLines(y, 1, 1, Form::Dif, 10, false), "1AJJ%jjjjjj\r\n");
    EXPECT_EQ(XyDataLines(y, 1, 1, Form::DifDup, 10, false), "1AJT%jX\r\n");
    EXPECT_EQ(XyDataLines(y, 1, 1, Form::DifDup, 5), "1AJT%j\r\n5BjV\r\n9bj\r\n10c\r\n");
}

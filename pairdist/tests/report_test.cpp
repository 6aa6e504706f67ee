// Results report: volume-fraction correction, the verdict thresholds, the
// fixed/exponent choice of the summary's value lines and the table layout.
#include "report.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

TEST(VolumeFraction, CorrectionIsTheSameForARatioAndItsInverse) {
  // a = 2: 0.125·(24 + 24 − 2)/5 = 1.15, whether the prolate ratio is 2 or 0.5.
  EXPECT_NEAR(volume_fraction_factor(2.0f), 1.15f, 1e-6f);
  EXPECT_NEAR(volume_fraction_factor(0.5f), 1.15f, 1e-6f);
  EXPECT_NEAR(volume_fraction_factor(1.0f), 1.0f, 1e-6f);
}

TEST(Verdict, ThresholdsOnTheMeanConvergenceMeasure) {
  using Lines = std::vector<std::string>;
  const Lines almost{"Convergence of algorithm almost OK..."};
  const Lines ok{"Convergence of algorithm OK"};
  const Lines not_ok{"Convergence of algorithm NOT OK", "Try fewer points in p(r)",
                     "and/or provide estimate of dmax and/or log(alpha)"};
  EXPECT_EQ(verdict_lines(0.9f), almost);
  EXPECT_EQ(verdict_lines(0.95f), almost);
  EXPECT_EQ(verdict_lines(0.951f), ok);
  EXPECT_EQ(verdict_lines(0.899f), not_ok);
}

TEST(SummaryValueLine, FixedPointBetweenOneAndAboutAHundredThousandElseExponent) {
  const char* label = "I(0) estimated             : ";
  struct Case {
    real mean, spread;
    const char* numbers;  // mean, "  +- ", spread, trailing blank
  };
  const Case cases[] = {
      // e8.3 has no room for the zero before the point.
      {2.5e6f, 1.0e4f, "0.250E+07  +- .100E+05 "},
      {0.5f, 0.01f, "0.500E+00  +- .100E-01 "},
      {1.0f, 0.01f, "     1.00  +-     0.01 "},
      {100.0f, 2.5f, "   100.00  +-     2.50 "},
      {-0.1766f, 0.0f, "-.177E+00  +- .000E+00 "},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(value_line(label, c.mean, c.spread, 3), std::string(" ") + label + c.numbers);
  }
  // Diameter and Rg use two exponent digits; the other lines never switch.
  EXPECT_EQ(value_line("Maximum diameter           : ", 0.5f, 0.1f, 2),
            " Maximum diameter           :  0.50E+00  +- 0.10E+00 ");
  EXPECT_EQ(value_line("Chi-square for solution    : ", 0.996f, 0.001f, 0),
            " Chi-square for solution    :      1.00  +-     0.00 ");
}

TEST(SummaryValueLine, DefaultSolverShowsASmallSpreadAndAnUnknownOneInsteadOfZero) {
  const char* label = "Chi-square for solution    : ";
  struct Case {
    real spread;
    const char* numbers;
  };
  const Case cases[] = {
      {0.001f, "     1.00  +- 0.10E-02 "},
      {0.004f, "     1.00  +- 0.40E-02 "},
      {0.005f, "     1.00  +- 0.50E-02 "},  // just below 0.005 in single precision
      {0.006f, "     1.00  +-     0.01 "},
      {0.0f, "     1.00  +-     0.00 "},    // a fixed value keeps its 0
      {std::nanf(""), "     1.00  +-      n/a "},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(value_line(label, 0.996f, c.spread, 0, true), std::string(" ") + label + c.numbers);
  }
  // the exponent form of I(0) is untouched by a small spread
  EXPECT_EQ(value_line("I(0) estimated             : ", 0.5f, 0.0001f, 3, true),
            " I(0) estimated             : 0.500E+00  +- .100E-03 ");
}

TEST(SummaryValueLine, DiameterIntervalLineFollowsTheDiameterLinesForm) {
  EXPECT_EQ(diameter_interval_line(56.5f, 68.25f, 58.0f),
            " Maximum diameter interval  :     56.50  to     68.25 ");
  EXPECT_EQ(diameter_interval_line(0.4f, 0.6f, 0.5f),
            " Maximum diameter interval  :  0.40E+00  to  0.60E+00 ");
}

TEST(ResultsTable, RowLayoutWithoutLeadingBlank) {
  const real row[9] = {23.21f, 1.0f, -123.4f, 0.996f, 15.5f, 0.0f, 56.74f, 0.1766f, -1234.5f};
  EXPECT_EQ(table_row(row),
            " 23.21  1.00 -.12E+03   0.996   15.500  0.000  56.74 .177E+00  -1234.50");
}

}  // namespace

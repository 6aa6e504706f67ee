// The line writer: free-format items and fixed-format fields, compared
// character by character with the layouts every printed line depends on.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <sstream>

#include "format.h"

namespace {

// One expected rendering of free_real: the whole 16-column text, blanks included.
struct RealCase {
  real value;
  const char* expected;  // all 16 columns
};

// Values from 0.1 to below 1e9, and zero, are fixed point, others take an exponent, always nine
// significant digits of the float's exact value (0.4 prints 0.400000006). Fixed values keep four
// trailing blanks where the exponent would go; -0.0 keeps its sign.
TEST(FreeReal, WritesNineSignificantDigitsInSixteenColumns) {
  const RealCase cases[] = {
      {1.0f, "  1.00000000    "},
      {0.0001f, "  9.99999975E-05"},
      {1000.0f, "  1000.00000    "},
      {0.5f, " 0.500000000    "},
      {1.0e9f, "  1.00000000E+09"},
      {0.0f, "  0.00000000    "},
      {-0.0f, " -0.00000000    "},
      {-2.5f, " -2.50000000    "},
      {0.4f, " 0.400000006    "},
      {0.01f, "  9.99999978E-03"},
      {157.079514f, "  157.079514    "},
      {-1.0e-20f, " -9.99999968E-21"},
      // The edges of the fixed-point range: 0.1 is fixed, the float just
      // below it is not; the largest float below 1e9 is fixed with no decimals.
      {0.1f, " 0.100000001    "},
      {0.099999994f, "  9.99999940E-02"},
      {999999936.0f, "  999999936.    "},
      {123456.789f, "  123456.789    "},
  };
  for (const RealCase& c : cases) EXPECT_EQ(free_real(c.value), c.expected) << "value " << c.value;
}

TEST(FreeReal, WritesNonFiniteValuesByName) {
  // Non-finite values are right-aligned by name in the same 16 columns, with the sign kept for
  // -Infinity.
  EXPECT_EQ(free_real(std::numeric_limits<real>::quiet_NaN()), "             NaN");
  EXPECT_EQ(free_real(-std::numeric_limits<real>::infinity()), "       -Infinity");
}

TEST(FreeLine, SeparatesItemsByOneBlankExceptBetweenTexts) {
  struct Case {
    FreeLine line;
    const char* expected;
  };
  // Each item gets one leading blank, except a text right after a text ("ab" then "cd" give "
  // abcd"): integers fill 12 columns including that blank, reals 17, and an empty line is empty.
  const Case cases[] = {
      {FreeLine().real(1.0f), "   1.00000000    "},
      {FreeLine().real(0.0001f), "   9.99999975E-05"},
      {FreeLine().integer(5), "           5"},
      {FreeLine(), ""},
      {FreeLine().text("end"), " end"},
      {FreeLine().text("ab").text("cd").integer(-7).text("x"), " abcd          -7 x"},
      {FreeLine().text("ndata = ").integer(120).integer(120).real(1000.0f).real(0.4f),
       " ndata =          120         120   1000.00000      0.400000006    "},
      {FreeLine().text("ndata2 = ").integer(120).real(0.39f).real(0.4f).real(0.01f),
       " ndata2 =          120  0.389999986      0.400000006       9.99999978E-03"},
  };
  for (const Case& c : cases) EXPECT_EQ(c.line.str(), c.expected);
}

struct FieldCase {
  std::string actual;
  const char* expected;
};

TEST(FixedFields, FollowWidthDecimalsAndOverflowRules) {
  const FieldCase cases[] = {
      // Ew.d: 0.ddd mantissa; the zero is dropped only when the sign needs its room.
      {field_e(123.4f, 8, 2), "0.12E+03"},
      {field_e(-123.4f, 8, 2), "-.12E+03"},
      {field_e(2.5e6f, 9, 3), "0.250E+07"},
      {field_e(2.5e6f, 10, 3), " 0.250E+07"},
      {field_e(-123.4f, 8, 3), "********"},
      {field_e(0.0f, 8, 2), "0.00E+00"},
      {field_e(1.0e-5f, 8, 2), "0.10E-04"},
      {field_e(0.0996f, 8, 2), "0.10E+00"},  // rounding carries into the exponent
      {field_e(9.96f, 8, 2), "0.10E+02"},
      // Fw.d
      {field_f(0.0f, 9, 2), "     0.00"},
      {field_f(56.74f, 6, 2), " 56.74"},
      {field_f(-0.5f, 5, 2), "-0.50"},
      {field_f(-0.5f, 4, 2), "-.50"},
      {field_f(0.5f, 3, 2), ".50"},
      {field_f(0.5f, 2, 2), "**"},
      {field_f(1000.0f, 6, 4), "******"},
      {field_f(90000.0f, 4, 1), "****"},
      {field_f(9.96f, 4, 1), "10.0"},
      {field_f(9.96f, 3, 1), "***"},
      {field_f(0.125f, 5, 2), " 0.12"},  // an exact tie rounds to the even digit
      {field_f(0.375f, 5, 2), " 0.38"},
      {field_f(12.0f, 4, 0), " 12."},
      {field_f(std::numeric_limits<real>::quiet_NaN(), 6, 2), "   NaN"},
      {field_f(std::numeric_limits<real>::infinity(), 2, 1), "**"},
      // Iw and nX
      {field_i(0, 9), "        0"},
      {field_i(-5, 3), " -5"},
      {field_i(1000, 3), "***"},
      {field_i(-10, 2), "**"},
      {field_x(3), "   "},
  };
  for (const FieldCase& c : cases) EXPECT_EQ(c.actual, c.expected);
}

TEST(FixedLine, ConcatenatesFieldsWithoutSeparators) {
  const FixedLine line = FixedLine()
                             .x(1)
                             .text("Cpu time used: ")
                             .f(12.3f, 4, 1)
                             .text(" seconds of maximum ")
                             .f(90000.0f, 4, 1)
                             .i(7, 3);
  // Fields join with nothing between them; an overflowing field keeps its width, so "****" leaves
  // the following "  7" in place.
  EXPECT_EQ(line.str(), " Cpu time used: 12.3 seconds of maximum ****  7");
}

TEST(WriteLine, EndsEachLineWithALineEnd) {
  std::ostringstream out;
  write_line(out, FreeLine().integer(1));
  // An empty line still gets its line end, giving two newlines in a row.
  write_line(out, FreeLine());
  EXPECT_EQ(out.str(), "           1\n\n");
}

}  // namespace

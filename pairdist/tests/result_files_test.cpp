// Result files on a small hand-made mean solution: the grid files by
// transformation, the run log's input line, the closing list and the batch lines.
#include "result_files.h"

#include <gtest/gtest.h>

#include <cstring>

#include "dialogue.h"
#include "scratch_dir.h"

namespace {

// Each test starts from a zeroed analysis state with the same eight result names and a common grid
// of four points, so no test depends on another's leftovers.
class ResultFilesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::memset(&state(), 0, sizeof(AnalysisState));
    ResultNames& n = dialogue_answers().names;
    // The names keep their trailing blanks, and the closing list prints them at that width ("
    // p_1(r) in : mex.d  ").
    n = {"mex.d  ", "trans_mex.d  ", "out_mex.d  ", "gs_mex.d  ", "gx_mex.d  ",
         "in_mex.d  ",   "st_mex.d  ", "plx.d  "};
    // Common grid of n = 4 over 8: p(r) 1 … 4, halves 5 … 6 and 7 … 8.
    AnalysisState& st = state();
    // r runs 2, 4, 6, 8 with p(r) 1 … 4 and variance 0.25, so every p(r) line carries an error bar
    // of √0.25 = 0.5.
    for (int l = 1; l <= 4; ++l) {
      st.data3.r[l] = 2.0f * l;
      st.data7.f[l] = static_cast<real>(l);
      st.data7.f[1001 + l] = 0.25f;  // error bar 0.5
    }
    // Slots 5 … 6 and 7 … 8 are the two halves, each on r = 12, 24. Their variances stay zero, so
    // their files show an error of 0.
    st.data3.r[5] = st.data3.r[7] = 12.0f;
    st.data3.r[6] = st.data3.r[8] = 24.0f;
    st.data7.f[5] = -1.0f;
    st.data7.f[7] = 3.0f;
  }
  ScratchDir dir;
};

TEST_F(ResultFilesTest, DebyeGridFilesStartWithZerosAndHoldErrorBars) {
  state().data15.transform = 'D';
  // Five lines in mex.d are the zero line plus four points. Three lines in gx and gs are the zero
  // line plus two points.
  EXPECT_FLOAT_EQ(write_grid_files(4), 10.0f);
  const auto pr = lines_of(dir.read("mex.d"));
  ASSERT_EQ(pr.size(), 5u);
  EXPECT_EQ(pr[0], "           0           0           0");
  EXPECT_EQ(pr[1], "   2.00000000       1.00000000      0.500000000    ");
  const auto gx = lines_of(dir.read("gx_mex.d"));
  ASSERT_EQ(gx.size(), 3u);
  // gx_mex.d takes the half in slots 5 … 6 (p = −1 at r = 12), and gs_mex.d takes slots 7 … 8 (p =
  // 3).
  EXPECT_EQ(gx[1], "   12.0000000      -1.00000000       0.00000000    ");
  const auto gs = lines_of(dir.read("gs_mex.d"));
  ASSERT_EQ(gs.size(), 3u);
  EXPECT_EQ(gs[1], "   12.0000000       3.00000000       0.00000000    ");
}

TEST_F(ResultFilesTest, CosineHasNoZeroLineAndKWritesRTimesP) {
  state().data15.transform = 'C';
  write_grid_files(4);
  EXPECT_EQ(lines_of(dir.read("mex.d")).size(), 4u);
  // With 'K' the zero line returns and each point is scaled by r. At r = 4: p = 2 gives 8, and
  // error 0.5 gives 2.
  state().data15.transform = 'K';
  EXPECT_EQ(write_grid_files(4), 0.0f);
  const auto pr = lines_of(dir.read("mex.d"));
  ASSERT_EQ(pr.size(), 5u);
  // r = 4: r·p = 8, r·error = 2.
  EXPECT_EQ(pr[2], "   4.00000000       8.00000000       2.00000000    ");
}

TEST(RunLog, InputValuesLineMarksTheDefaultQmaxAsTooWide) {
  // The value 1000 does not fit its field and is written as asterisks.
  EXPECT_EQ(input_values_line(0.0001f, 1000.0f, 157.08f, 0.0f, -100.0f, 1.0f, 'M', 50, 0.1f, 2),
            "Input values:   0.0001 ****** 157.08 0.0000 -100.00  1.000 M  50  0.1000   2");
}

TEST_F(ResultFilesTest, ClosingListNamesInterparticleFilesOnlyWithAVolumeFraction) {
  // Without a volume fraction the list has five lines; with one it has eight.
  const auto plain = lines_of(closing_list(false));
  ASSERT_EQ(plain.size(), 5u);
  EXPECT_EQ(plain[0], " p_1(r) in             :       mex.d  ");
  EXPECT_EQ(plain[4], " Parameters in         :       parameters.d");
  const auto full = lines_of(closing_list(true));
  ASSERT_EQ(full.size(), 8u);
  EXPECT_EQ(full[1], " p_struct(r) in        :    gs_mex.d  ");
  EXPECT_EQ(full[5], " Structure factor in   :    st_mex.d  ");
}

TEST(BatchFile, OneLinePerFigureScript) {
  EXPECT_EQ(batch_line(1), " wgnuplot plot1.pl");
  EXPECT_EQ(batch_line(5), " wgnuplot plot5.pl");
}

}  // namespace

// Test helper: runs gnuplot on figure scripts in a directory and checks that
// each draws its GIF (exit status 0, nothing on standard error, a GIF header
// with the expected width and a plausible size).
#pragma once

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <initializer_list>
#include <iterator>
#include <string>

inline bool gnuplot_available() {
  return std::system("command -v gnuplot >/dev/null 2>&1") == 0;
}

// A fresh, empty directory under the test's temporary area.
inline std::string make_scratch_dir(const std::string& tag) {
  const char* tmp = std::getenv("TMPDIR");
  std::string templ = std::string(tmp != nullptr ? tmp : "/tmp") + "/pairdist_" + tag + "_XXXXXX";
  char* made = mkdtemp(templ.data());
  if (made == nullptr) ADD_FAILURE() << "cannot create " << templ;
  return templ;
}

// Removes a scratch directory unless the test failed (then it stays for a look).
inline void remove_scratch_dir_if_passed(const std::string& dir) {
  if (!::testing::Test::HasFailure()) std::system(("rm -rf '" + dir + "'").c_str());
}

inline std::string read_file(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Runs "gnuplot plot<k>.pl" in `dir` for each k and checks "fig<k>.gif"; `width`
// is the expected image width (0: any).
inline void expect_gnuplot_draws(const std::string& dir, std::initializer_list<int> scripts,
                                 int width) {
  for (int k : scripts) {
    const std::string script = "plot" + std::to_string(k) + ".pl";
    const std::string gif = dir + "/fig" + std::to_string(k) + ".gif";
    std::remove(gif.c_str());
    const std::string cmd =
        "cd '" + dir + "' && gnuplot " + script + " >gnuplot.out 2>gnuplot.err";
    const int status = std::system(cmd.c_str());
    EXPECT_EQ(status, 0) << script;
    const std::string err = read_file(dir + "/gnuplot.err");
    EXPECT_EQ(err, "") << script << " in " << dir;
    const std::string image = read_file(gif);
    ASSERT_GE(image.size(), 13u) << gif << " missing or truncated";
    EXPECT_TRUE(image.compare(0, 6, "GIF87a") == 0 || image.compare(0, 6, "GIF89a") == 0) << gif;
    EXPECT_EQ(static_cast<unsigned char>(image.back()), 0x3Bu) << gif << " lacks the GIF trailer";
    const int w = static_cast<unsigned char>(image[6]) | (static_cast<unsigned char>(image[7]) << 8);
    if (width > 0) {
      EXPECT_EQ(w, width) << gif;
    }
    EXPECT_GT(image.size(), 1000u) << gif << " is implausibly small";
    EXPECT_LT(image.size(), 2000000u) << gif << " is implausibly large";
  }
}

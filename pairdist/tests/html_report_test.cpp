// report.html: one row per curve with status, Rg, I(0), Dmax, chi²/N, warnings
// and figure thumbnails; texts escaped, links relative and URL-encoded; and the
// page of a real run rendered by a headless browser: a screenshot that is not
// blank, one table row per curve, and the rows sorted by the page's script.
#include <gtest/gtest.h>

#include <png.h>

#include <cstdio>
#include <filesystem>
#include <regex>
#include <set>
#include <string>
#include <vector>

#include "html_report.h"
#include "scratch_dir.h"

namespace {

namespace fs = std::filesystem;

std::size_t count_of(const std::string& text, const std::string& part) {
  std::size_t n = 0;
  for (auto at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
  return n;
}

// The <tbody> of the page.
std::string table_body(const std::string& page) {
  const auto start = page.find("<tbody>");
  const auto end = page.find("</tbody>");
  if (start == std::string::npos || end == std::string::npos) return "";
  return page.substr(start, end - start);
}

CurveResult curve(std::size_t index, const std::string& file, const std::string& status,
                  double rg) {
  CurveResult c;
  c.index = index;
  c.file = file;
  c.folder = "out/" + fs::path(file).stem().string() + ".pairdist";
  c.status = status;
  c.rg = {rg, 0.5};
  c.i0 = {0.177, 0.0004};
  c.dmax = {57.07, 0.99};
  c.chi2 = {0.96, 0.0};
  return c;
}

TEST(HtmlReport, HasOneRowPerCurveWithEscapedTextsAndRelativeFigureLinks) {
  ScratchDir dir;
  std::vector<CurveResult> curves = {curve(0, "data/one & two.dat", "ok", 23.2),
                                     curve(1, "data/bad.dat", "input error", std::nan("")),
                                     curve(2, "data/three.dat", "ok", 30.1)};
  curves[0].warnings = {"Warning: chi-square 2.3 is outside 0.5 ... 1.5"};
  curves[1].message = "bad.dat: column 1 does not look like q <script>alert(1)</script>";
  fs::create_directories(dir.path() / curves[0].folder);
  std::ofstream(dir.path() / curves[0].folder / "fit.png") << "png";
  std::ofstream(dir.path() / curves[0].folder / "pr.png") << "png";

  const std::string page = html_report(dir.path() / "out", curves);
  const std::string body = table_body(page);
  EXPECT_EQ(count_of(body, "<tr "), 3u);
  EXPECT_EQ(count_of(body, "class=\"ok warned\""), 1u);
  EXPECT_EQ(count_of(body, "class=\"failed\""), 1u);
  EXPECT_NE(body.find("<li>Warning: chi-square 2.3 is outside 0.5 ... 1.5</li>"), std::string::npos);
  // Texts from files and messages are escaped; the folder with a blank is URL-encoded
  // relative to the report's folder.
  EXPECT_EQ(page.find("<script>alert"), std::string::npos);
  EXPECT_NE(body.find("&lt;script&gt;alert(1)&lt;/script&gt;"), std::string::npos);
  EXPECT_NE(body.find("data/one &amp; two.dat"), std::string::npos);
  EXPECT_NE(body.find("<a href=\"one%20%26%20two.pairdist/fit.png\"><img "
                      "src=\"one%20%26%20two.pairdist/fit.png\""), std::string::npos) << body;
  EXPECT_EQ(count_of(body, "<img "), 2u);  // the other curves have no figures
  // Numbers sort by their full value; a missing value has an empty key.
  EXPECT_NE(body.find("data-sort=\"23.199999999999999\">23.2 ± 0.5</td>"), std::string::npos);
  EXPECT_NE(body.find("<td class=\"number\" data-sort=\"\">–</td>"), std::string::npos);
  // Nothing is fetched from elsewhere.
  EXPECT_EQ(std::regex_search(page, std::regex("(src|href)=\"(https?:)?//")), false);
}

// The pixels of a PNG file as RGBA, with its size; empty when it cannot be read.
std::vector<unsigned char> read_png(const std::string& path, unsigned& width, unsigned& height) {
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_file(&image, path.c_str())) return {};
  image.format = PNG_FORMAT_RGBA;
  std::vector<unsigned char> pixels(PNG_IMAGE_SIZE(image));
  if (!png_image_finish_read(&image, nullptr, pixels.data(), 0, nullptr)) return {};
  width = image.width;
  height = image.height;
  return pixels;
}

// Runs headless Chromium on `url` with `mode` ("--dump-dom" or "--screenshot=FILE")
// from a fresh profile in `dir`; returns its standard output.
std::string chromium(const ScratchDir& dir, const std::string& mode, const std::string& url) {
  const std::string profile = (dir.path() / ("profile" + std::to_string(std::rand()))).string();
  const std::string command =
      "timeout 120 chromium --headless --no-sandbox --disable-gpu "
      "--disable-background-networking --disable-component-update --disable-sync "
      "--no-first-run --user-data-dir='" + profile + "' --window-size=1400,900 " + mode + " '" +
      url + "' 2>/dev/null";
  std::string out;
  if (std::FILE* pipe = popen(command.c_str(), "r")) {
    char buffer[4096];
    for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;) out.append(buffer, n);
    pclose(pipe);
  }
  return out;
}

TEST(HtmlReport, RendersInAHeadlessBrowserWithOneRowPerCurveSortedByItsScript) {
  if (std::system("command -v chromium >/dev/null 2>&1") != 0) GTEST_SKIP() << "no chromium";
  ScratchDir dir;
  const std::string example = PAIRDIST_EXAMPLES "/dev_sphere_R30.dat";
  fs::copy_file(example, dir.path() / "sphere.dat");
  // The same sphere with q in 1/nm read as 1/Å: ten times smaller, Rg 2.3 Å.
  std::ifstream in(example);
  std::ofstream small(dir.path() / "small.dat");
  for (std::string line; std::getline(in, line);) {
    double q = 0, i = 0, sd = 0;
    if (std::sscanf(line.c_str(), "%lf %lf %lf", &q, &i, &sd) == 3) small << 10 * q << ' ' << i << ' ' << sd << '\n';
  }
  small.close();
  dir.write("words.dat", "no numbers here\n");
  const std::string command = "cd '" + dir.path().string() + "' && timeout 300 '" PAIRDIST_BINARY
                              "' sphere.dat small.dat words.dat --out 'the results' "
                              ">stdout.txt 2>stderr.txt";
  ASSERT_EQ(WEXITSTATUS(std::system(command.c_str())), 2) << dir.read("stderr.txt");
  const fs::path report = dir.path() / "the results/report.html";
  ASSERT_TRUE(fs::exists(report));

  const std::string url = "file://" + report.string();
  const std::string dom = chromium(dir, "--dump-dom", url + "#sort=rg-desc");
  const std::string body = table_body(dom);
  ASSERT_EQ(count_of(body, "<tr "), 3u) << dom.substr(0, 2000);
  // Sorted by Rg, largest first; the curve without an Rg last.
  const auto sphere = body.find(">sphere.dat<"), small_row = body.find(">small.dat<"),
             words = body.find(">words.dat<");
  ASSERT_NE(sphere, std::string::npos);
  EXPECT_LT(sphere, small_row);
  EXPECT_LT(small_row, words);
  EXPECT_NE(dom.find("aria-sort=\"descending\""), std::string::npos);

  const std::string shot = (dir.path() / "shot.png").string();
  chromium(dir, "--screenshot=" + shot, url);
  unsigned width = 0, height = 0;
  const std::vector<unsigned char> pixels = read_png(shot, width, height);
  ASSERT_FALSE(pixels.empty()) << "no screenshot";
  std::size_t inked = 0;
  std::set<unsigned> colours;
  for (std::size_t k = 0; k + 3 < pixels.size(); k += 4) {
    const unsigned rgb = pixels[k] << 16 | pixels[k + 1] << 8 | pixels[k + 2];
    colours.insert(rgb);
    if (rgb != 0xFFFFFF) ++inked;
  }
  // Text, table lines, the status colours and the figure thumbnails: far from blank.
  EXPECT_GT(static_cast<double>(inked) / (width * height), 0.03);
  EXPECT_GT(colours.size(), 50u);
}

}  // namespace

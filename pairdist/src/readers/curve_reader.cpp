// Choice of the reader by the file's contents and ending, the --columns
// parser, and the plain "q I sd" writer.
#include "curve_reader.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <fstream>

#include "cansas_xml_reader.h"
#include "curve_rows.h"
#include "nxcansas_reader.h"
#include "text_readers.h"

namespace {

std::string lower_ascii(std::string s) {
  std::transform(s.begin(), s.end(), s.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return s;
}

bool ends_with(const std::string& text, const std::string& end) {
  return text.size() >= end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
}

}  // namespace

std::string parse_columns(const std::string& text, ReadOptions& options) {
  std::vector<std::string> items;
  std::string item;
  // The appended comma flushes the last item; spaces are dropped anywhere, so "1, 2, 4" reads like
  // "1,2,4", and empty items stay as positions.
  for (char c : text + ",") {
    if (c == ',') {
      items.push_back(item);
      item.clear();
    } else if (c != ' ') {
      item += c;
    }
  }
  int q = -1, i = -1, sd = -1;
  // The numeric form needs exactly three all-digit items; anything else, "1,2" included, is tried
  // as names and fails there with the general message.
  bool numbers = items.size() == 3;
  for (const std::string& s : items) {
    numbers = numbers && !s.empty() && std::all_of(s.begin(), s.end(), [](unsigned char c) {
                return std::isdigit(c) != 0;
              });
  }
  if (numbers) {
    // Checked before the conversion: a number of any length may be given.
    constexpr int kMaxColumn = 100000;
    for (const std::string& s : items) {
      // Leading zeros are skipped, and more than six significant digits are refused before
      // std::stoi can overflow; "0000003" is column 3.
      const auto digits = s.find_first_not_of('0');
      if (digits != std::string::npos && s.size() - digits > 6) {
        return "column " + s + " is beyond the last column a file may have (" +
               std::to_string(kMaxColumn) + ")";
      }
    }
    q = std::stoi(items[0]) - 1;
    i = std::stoi(items[1]) - 1;
    sd = std::stoi(items[2]) - 1;
    // A "0" becomes -1 after the shift to 0-based columns.
    if (q < 0 || i < 0 || sd < 0) return "column numbers start at 1";
    // Six digits still allow up to 999999, so the limit is checked after conversion: "100001" is
    // refused, "100000" accepted.
    if (std::max({q, i, sd}) >= kMaxColumn) {
      return "column " + std::to_string(std::max({q, i, sd}) + 1) +
             " is beyond the last column a file may have (" + std::to_string(kMaxColumn) + ")";
    }
  } else {
    for (std::size_t k = 0; k < items.size(); ++k) {
      const std::string name = lower_ascii(items[k]);
      // Names match case-insensitively, "di" standing for sd; other names such as "dq" only take a
      // position. "q,dq,I,sd" gives q 0, I 2, sd 3.
      int* target = name == "q" ? &q : name == "i" ? &i : (name == "sd" || name == "di") ? &sd : nullptr;
      if (target == nullptr) continue;
      if (*target >= 0) return "column " + items[k] + " named twice";
      *target = static_cast<int>(k);
    }
    if (q < 0 || i < 0 || sd < 0) {
      return "expected three column numbers (1,2,3) or the columns by name with q, I and sd "
             "among them (q,I,sd,dq)";
    }
  }
  if (q == i || q == sd || i == sd) return "q, I and sd need three different columns";
  // options change only on success; every error returns before this.
  options.q_column = q;
  options.i_column = i;
  options.sd_column = sd;
  return "";
}

std::vector<Curve> read_curves(const std::string& path, const ReadOptions& options) {
  {
    // The probe's scope closes the file before a reader opens it again.
    std::ifstream probe(path, std::ios::binary);
    if (!probe) throw CurveReadError(path + ": cannot be opened");
  }
  if (is_hdf5_file(path)) return read_nxcansas(path, options);
  // canSAS XML only when the contents parse as such: a text file may well begin
  // with a '<' (a header such as "<q> <I> <sd>").
  std::string not_xml;
  // not_xml is filled only when the file begins like markup but is not canSAS XML.
  if (is_cansas_xml(path, not_xml)) return read_cansas_xml(path, options);
  // The .pdh ending is matched case-insensitively; every other file is read as text.
  if (ends_with(lower_ascii(path), ".pdh")) return read_pdh_curve(path, options);
  try {
    return read_text_curve(path, options);
  } catch (const CurveReadError& e) {
    if (not_xml.empty()) throw;
    throw CurveReadError(std::string(e.what()) + "; read as text because " + not_xml);
  }
}

std::string plain_curve_text(const Curve& curve) {
  std::string text;
  char line[96];
  for (std::size_t k = 0; k < curve.q.size(); ++k) {
    const int n = std::snprintf(line, sizeof line, "%.9g %.9g %.9g\n", curve.q[k],
                                curve.intensity[k], curve.sd[k]);
    // snprintf returns the length it wanted; the min keeps only what fits in the buffer.
    text.append(line, static_cast<std::size_t>(std::min<int>(n, sizeof line - 1)));
  }
  return text;
}

bool write_plain_curve(const std::string& path, const Curve& curve) {
  std::FILE* out = std::fopen(path.c_str(), "w");
  if (out == nullptr) return false;
  const std::string text = plain_curve_text(curve);
  const bool written = std::fwrite(text.data(), 1, text.size(), out) == text.size();
  // fclose runs before written is tested and its result counts, since buffered output can fail
  // only at close.
  return std::fclose(out) == 0 && written;
}

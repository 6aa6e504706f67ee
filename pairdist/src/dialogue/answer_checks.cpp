// Checks of answers (see answer_checks.h).
#include "answer_checks.h"

#include <cstdio>
#include <filesystem>

namespace {

// The files the run writes under fixed names, with what each holds.
struct OwnFile {
  const char* name;
  const char* role;
};
constexpr OwnFile kOwnFiles[] = {
    {"dummy.d", "working file of the data input and scratch file of the answers"},
    {"datatot.d", "working file of every point read"},
    {"dummy2.d", "working file of the rebinned points"},
    {"parameters.d", "summary of the results"},
    {"deconout.d", "file of key results"},
    {"prior.d", "prior profile"},
    {"fort.155", "diagnostic file of the averaged solutions"},
    {"p.bat", "batch file of the figures"},
    {"plot1.pl", "figure script"},
    {"plot2.pl", "figure script"},
    {"plot3.pl", "figure script"},
    {"plot4.pl", "figure script"},
    {"plot5.pl", "figure script"},
};

// True when the two names lead to the same file of the working directory (or
// would, once created).
bool same_file(const std::string& a, const std::string& b) {
  namespace fs = std::filesystem;
  std::error_code error;
  if (fs::exists(a, error) && fs::exists(b, error)) {
    const bool same = fs::equivalent(a, b, error);
    if (!error) return same;
  }
  const fs::path pa = fs::absolute(a, error).lexically_normal();
  const fs::path pb = fs::absolute(b, error).lexically_normal();
  return !error && pa == pb;
}

// log(alpha) outside this range makes the regularised solution or its evidence
// overflow single precision on ordinary curves (the weight estimate itself
// scans -6 … 28); -100 asks for the estimate.
constexpr real kLowestLogAlpha = -20.0f;
constexpr real kHighestLogAlpha = 32.0f;

// A number in its shortest general form, for messages.
std::string short_number(real v) {
  char text[32];
  std::snprintf(text, sizeof text, "%g", static_cast<double>(v));
  return text;
}

}  // namespace

std::string own_file_clash(const std::string& file_name) {
  for (const OwnFile& own : kOwnFiles) {
    if (same_file(file_name, own.name)) {
      return "\"" + file_name + "\" is the program's " + own.role + " \"" + own.name +
             "\", which the run overwrites; give the data file another name";
    }
  }
  return "";
}

std::string unrepresentable_log_alpha(real log_alpha) {
  if (log_alpha == kLogAlphaToEstimate) return "";
  if (log_alpha >= kLowestLogAlpha && log_alpha <= kHighestLogAlpha) return "";
  return "log(alpha) " + short_number(log_alpha) + " lies outside " + short_number(kLowestLogAlpha) + " ... " +
         short_number(kHighestLogAlpha) +
         ", beyond which the regularised solution is not representable; answer a value inside it, or "
         "leave the answer empty to have it estimated";
}

// The version of the layout of results.json and summary.json, written in both
// as "format_version" ("MAJOR.MINOR"): MINOR grows when fields are added, MAJOR
// when a field changes its meaning, its unit or goes away. The fields are
// described in pairdist/README.md.
#pragma once

inline constexpr const char* kResultFormatVersion = "1.0";

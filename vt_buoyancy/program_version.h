// The program's name and version as reports and exports name them.
#ifndef PROGRAM_VERSION_H
#define PROGRAM_VERSION_H

#include <QString>

// The version the build was made with (set by the build; "unknown" otherwise).
QString program_version();

// "vt_buoyancy " followed by the version.
QString program_name_and_version();

#endif

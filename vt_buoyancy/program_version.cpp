// The program's name and version.
#include "program_version.h"

#ifndef VT_BUOYANCY_VERSION
#define VT_BUOYANCY_VERSION "unknown"
#endif

QString program_version()
{
   return QStringLiteral(VT_BUOYANCY_VERSION);
}

QString program_name_and_version()
{
   // Joined after one space, e.g. "vt_buoyancy unknown" when the build sets no version.
   return QStringLiteral("vt_buoyancy ") + program_version();
}

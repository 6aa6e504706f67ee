// The program version, set by the build.
#include "version.h"

const char* pairdist_version() { return PAIRDIST_VERSION; }

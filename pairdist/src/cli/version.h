// The program version, as --version prints it and the result files record it.
#pragma once

// The version of the package ("1.1.0").
const char* pairdist_version();

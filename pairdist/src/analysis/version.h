// The program version, as --version prints it and the result files record it.
#pragma once

const char* pairdist_version();

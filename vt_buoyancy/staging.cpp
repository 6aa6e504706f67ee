// Stand-ins for slots whose own sources do not exist yet. Every slot now has its own
// source; this file is left empty until it is removed.
#include "vt_buoyancy.h"

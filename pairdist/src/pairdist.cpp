// pairdist: the run in the order it happens.
#include "state.h"

int main() {
  state();
  return 0;
}

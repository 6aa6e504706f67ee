// Data input (in progress).
#include "data_input.h"

DataSummary& data_summary() {
  static DataSummary summary{};
  return summary;
}

void read_data() {}
void condition_data() {}

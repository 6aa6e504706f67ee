// Rotor and cell parameters of one triple that the density analysis needs: the cell
// bottom position at rest (cm) and the rotor-stretch coefficients, with
//   stretch(rpm) = c0 × rpm + c1 × rpm²   (cm).
// They come from the run's own description file or its database record; when neither
// names them, defaults of a common 8-hole titanium rotor with a 12 mm double-sector
// centerpiece apply (kDefault… below).
#pragma once

#include <QString>

#include "vt_dataIO.h"

class VT_DB2;

class VT_SimulationParameters
{
public:
  static constexpr double kDefaultBottomAtRest = 7.2;     // cm
  static constexpr double kDefaultStretchC0 = 1.5e-7;     // cm/rpm
  static constexpr double kDefaultStretchC1 = 2.4e-12;    // cm/rpm²

  double bottom_position = kDefaultBottomAtRest;                   // cell bottom at rest, cm
  double rotorcoeffs[2] = {kDefaultStretchC0, kDefaultStretchC1};  // c0 cm/rpm, c1 cm/rpm²
  double meniscus_at_rest = 0.0;  // meniscus at rest from the run description, cm; 0 when not given
  char intensity_reference = 0;   // channel of the cell's reference intensity; 0 when not given
  QString rotor;             // rotor name, when known
  QString centerpiece;       // centerpiece name, when known
  QString origin;            // where the values came from: "database", a file name, or "defaults"

  // Stretch of the rotor at `rpm`, cm.
  double stretch(double rpm) const { return rotorcoeffs[0] * rpm + rotorcoeffs[1] * rpm * rpm; }

  // Fills the record for the triple `data` of run `run_id`. With a connection the run's
  // database record (for the current investigator) is read; without one, or when it
  // names nothing, the run description "<run id>.<data_type>.xml" in the directory of
  // data.source, else in VT_Settings::runDirectory()/<run id>. With `reset_first` every
  // value not found starts from the defaults; otherwise it keeps its present value.
  // Returns true when a run description or database record supplied the values.
  bool initFromData(VT_DB2* db, const VT_DataIO::RawData& data, bool reset_first,
                    const QString& run_id, const QString& data_type);
};

// Rotor stretch and cell bottom of a triple, from the database, the run description
// file or the defaults, in that order.
#include "vt_simulation_parameters.h"

#include <QDir>
#include <QFileInfo>

#include "vt_db2.h"
#include "vt_local_path.h"
#include "vt_run_description.h"
#include "vt_settings.h"

namespace
{
// Accepts zero as well as positive numbers. It rejects null, invalid and non-numeric values and
// negatives, and leaves `out` untouched when it returns false.
bool positive(const QVariant& value, double& out)
{
  if (value.isNull() || !value.isValid())
    return false;
  bool ok = false;
  const double number = value.toDouble(&ok);
  // Written as !(number >= 0.0) so that a NaN, which fails every comparison, is rejected too.
  if (!ok || !(number >= 0.0))
    return false;
  out = number;
  return true;
}
}  // namespace

bool VT_SimulationParameters::initFromData(VT_DB2* db, const VT_DataIO::RawData& data,
                                           bool reset_first, const QString& run_id,
                                           const QString& data_type)
{
  // Without the reset, every field the sources below do not name keeps its value from an earlier
  // call.
  if (reset_first) {
    bottom_position = kDefaultBottomAtRest;
    rotorcoeffs[0] = kDefaultStretchC0;
    rotorcoeffs[1] = kDefaultStretchC1;
    meniscus_at_rest = 0.0;
    intensity_reference = 0;
    rotor.clear();
    centerpiece.clear();
    origin = QStringLiteral("defaults");
  }

  // The run's database record, as stored for the current investigator.
  if (db != nullptr && db->isConnected()
      && db->query({QStringLiteral("get_experiment_info_by_runID"), run_id,
                    QString::number(VT_Settings::vt_inv_ID())}) == VT_DB2::OK
      && db->next()) {
    // Only a bottom or a stretch sets `found`. A record that names just the rotor or centerpiece
    // still falls through to the run description file.
    bool found = false;
    const QString experiment_id = db->value(0).toString();
    const QString db_rotor = db->value(4).toString();
    const QString db_centerpiece = db->value(5).toString();
    double bottom = 0.0;
    double c0 = 0.0;
    double c1 = 0.0;
    // A stored bottom of 0 counts as not given, so the default or earlier value stays.
    if (positive(db->value(9), bottom) && bottom > 0.0) {
      bottom_position = bottom;
      found = true;
    }
    // Both coefficients must be readable for either to be taken. A zero coefficient is accepted.
    if (positive(db->value(10), c0) && positive(db->value(11), c1)) {
      rotorcoeffs[0] = c0;
      rotorcoeffs[1] = c1;
      found = true;
    }
    if (!db_rotor.isEmpty())
      rotor = db_rotor;
    if (!db_centerpiece.isEmpty())
      centerpiece = db_centerpiece;
    // A cell's own centerpiece overrides the run-wide one.
    if (db->query({QStringLiteral("get_rawData_desc"), experiment_id}) == VT_DB2::OK) {
      while (db->next()) {
        if (db->value(4).toInt() != data.cell)
          continue;
        if (positive(db->value(5), bottom) && bottom > 0.0) {
          bottom_position = bottom;
          found = true;
        }
        if (!db->value(6).toString().isEmpty())
          centerpiece = db->value(6).toString();
        break;
      }
    }
    // Returning here skips the description file, so meniscus_at_rest and intensity_reference keep
    // their reset or earlier values.
    if (found) {
      origin = QStringLiteral("database");
      return true;
    }
  }

  // The run description next to the data file, else in the run directory.
  const QString directory = !data.source.isEmpty()
                                ? QFileInfo(data.source).absolutePath()
                                : pathIn(VT_Settings::runDirectory(), run_id);
  const QString file = findRunDescription(directory, run_id, data_type);
  VT_RunDescription description;
  QString error;
  // With no readable description the function returns false. Values stay as reset or as the
  // database part left them, including any rotor or centerpiece already copied.
  if (file.isEmpty() || !readRunDescription(file, description, error))
    return false;
  bool found = false;
  if (description.has_stretch) {
    rotorcoeffs[0] = description.stretch_c0;
    rotorcoeffs[1] = description.stretch_c1;
    found = true;
  }
  if (!description.rotor.isEmpty())
    rotor = description.rotor;
  // Key 0 holds run-wide facts and is applied first, then the triple's own cell, so cell facts
  // win. For example, cell 0 with bottom 7.1 followed by cell 2 with bottom 7.3 gives 7.3.
  for (int key : {0, data.cell}) {
    if (!description.cells.contains(key))
      continue;
    const VT_CellFacts& facts = description.cells[key];
    if (facts.bottom_at_rest > 0.0) {
      bottom_position = facts.bottom_at_rest;
      found = true;
    }
    if (!facts.centerpiece.isEmpty())
      centerpiece = facts.centerpiece;
    if (facts.meniscus_at_rest > 0.0)
      meniscus_at_rest = facts.meniscus_at_rest;
    // A char value of 0 means no reference channel was given.
    if (facts.intensity_reference)
      intensity_reference = facts.intensity_reference;
  }
  // Rotor, centerpiece and meniscus may have been copied even when this returns false. Only the
  // origin is held back.
  if (found)
    origin = file;
  return found;
}

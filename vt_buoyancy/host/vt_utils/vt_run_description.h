// Run description file "<run id>.<data type>.xml" of a run directory: the experiment
// type and label, the rotor with its stretch coefficients, and per cell the centerpiece
// with its bottom position at rest. Lengths in cm, speeds in rpm.
//
//   <run id="demo1" version="1">
//     <experiment type="Buoyancy" label="CsCl gradient, three cells"/>
//     <rotor name="8-hole titanium" stretch_c0="1.5e-07" stretch_c1="2.4e-12"/>
//     <cell number="1" centerpiece="12 mm double sector" bottom_at_rest="7.2"
//           meniscus_at_rest="6.045" intensity_reference="B"/>
//   </run>
#pragma once

#include <QIODevice>
#include <QMap>
#include <QString>

struct VT_CellFacts
{
  QString centerpiece;          // centerpiece name
  double bottom_at_rest = 0.0;  // cm; 0 when not given
  double meniscus_at_rest = 0.0;  // cm, the filling's meniscus; 0 when not given
  // Channel whose intensity scans are the reference (solvent) intensity of the cell's
  // other channels, e.g. 'B'; 0 when not given.
  char intensity_reference = 0;
};

struct VT_RunDescription
{
  QString run_id;
  QString experiment_type;      // e.g. "Buoyancy"; empty when the file names none
  QString label;                // free text
  QString rotor;                // rotor name; empty when not given
  bool has_stretch = false;     // both stretch coefficients were given
  double stretch_c0 = 0.0;      // cm/rpm
  double stretch_c1 = 0.0;      // cm/rpm²
  QMap<int, VT_CellFacts> cells;  // by cell number; key 0 holds facts for every cell
};

// The description file name of a run: "<run id>.<data type>.xml".
QString runDescriptionFileName(const QString& run_id, const QString& data_type);

// Reads a run description. False with "<file>: <what is wrong>" when the file is missing,
// unreadable or not well-formed XML. Missing elements or attributes are not errors.
bool readRunDescription(const QString& file_name, VT_RunDescription& description,
                        QString& error);
// Reads a run description from an open device; messages start with `source_name`.
bool readRunDescription(QIODevice& device, const QString& source_name,
                        VT_RunDescription& description, QString& error);
bool writeRunDescription(const QString& file_name, const VT_RunDescription& description,
                         QString& error);

// Finds the run description in a run directory: "<dir>/<run id>.<data type>.xml", or else
// the only "*.xml" there whose name starts with "<run id>.". Empty when there is none.
QString findRunDescription(const QString& directory, const QString& run_id,
                           const QString& data_type);

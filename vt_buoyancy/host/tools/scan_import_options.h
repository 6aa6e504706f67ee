// The --from-scans options of vt_import_run: turns a folder of instrument scan files into
// a run directory, reporting every refused file and asking for the run facts that the
// scans do not hold.
#pragma once

#include <QCommandLineOption>
#include <QCommandLineParser>
#include <QString>

class QTextStream;

class VT_ScanImportOptions
{
public:
  // Adds the options to `parser`, which must outlive this object.
  explicit VT_ScanImportOptions(QCommandLineParser& parser);

  bool requested() const { return parser_.isSet(from_scans_); }

  // Reads and groups the scans, prints refused files and notes on `err`, asks for missing
  // facts (on a terminal or with --ask), and writes the run directory. A scan file or
  // triple refused stops it before anything is written unless --allow-partial is given;
  // `refused` counts them. False after printing why when no run directory was made.
  bool makeRunDirectory(QTextStream& in, QTextStream& out, QTextStream& err,
                        QString& run_directory, int& refused) const;

private:
  QCommandLineParser& parser_;
  QCommandLineOption from_scans_{"from-scans", "Make the run from this folder of instrument scan files.", "folder"};
  QCommandLineOption output_{"output", "With --from-scans: folder that receives the run directory (default: the run directory of the settings).", "folder"};
  QCommandLineOption run_id_{"run-id", "With --from-scans: the run id (default: the scan folder's name).", "id"};
  QCommandLineOption type_{"type", "With --from-scans: the data type to import (RA, RI, IP, FI) when the folder holds several.", "code"};
  QCommandLineOption experiment_{"experiment-type", "With --from-scans: the experiment type, e.g. Buoyancy.", "text"};
  QCommandLineOption label_{"label", "With --from-scans: a label for the run (default: the first scan's description).", "text"};
  QCommandLineOption rotor_{"rotor", "With --from-scans: the rotor's name.", "name"};
  QCommandLineOption centerpiece_{"centerpiece", "With --from-scans: the centerpiece of the cells.", "name"};
  QCommandLineOption bottom_{"bottom-at-rest", "With --from-scans: the cell bottom at rest, cm.", "cm"};
  QCommandLineOption stretch_{"stretch", "With --from-scans: the rotor stretch coefficients c0 (cm/rpm) and c1 (cm/rpm²).", "c0,c1"};
  QCommandLineOption allow_partial_{"allow-partial", "With --from-scans: import the rest of the run when scan files or triples are refused (without it nothing is imported then)."};
  QCommandLineOption ask_{"ask", "With --from-scans: ask for the facts not given as options even when input is not a terminal."};
};

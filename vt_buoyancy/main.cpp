// Program entry: the application object, the translators of the system locale, the
// command line, and the automatic buoyancy window (or the manual one). With
// --run FOLDER the automatic window opens on that run folder without the loader dialog;
// with --report FILE and/or --csv FILE as well, the run's analysis session (no window)
// analyses every triple, writes the report and/or the table of all data points, and the
// program ends (their folders must exist). --speed and --meniscus steer that
// analysis. A window without a display is refused in one line.
#include <QApplication>
#include <QCommandLineParser>
#include <QFileInfo>
#include <QLocale>
#include <QTextStream>
#include <QTimer>

#include <cmath>
#include <cstring>

#include "analysis_session.h"
#include "catalogues.h"
#include "data_points_csv.h"
#include "program_version.h"
#include "reports.h"
#include "vt_atomic_write.h"
#include "vt_buoyancy.h"

namespace {
// Exit status of a command line that cannot be carried out as given.
constexpr int kUsageError = 2;
// Exit status of a run that was refused or a file that could not be written.
constexpr int kRunError = 1;

// A batch run, help and version show no window and need no display: without one
// chosen, the offscreen platform serves. True for such a command line.
bool use_offscreen_platform_without_window(int argc, char* argv[])
{
   for (int i = 1; i < argc; ++i)
      if (std::strcmp(argv[i], "--report") == 0 || std::strncmp(argv[i], "--report=", 9) == 0
          || std::strcmp(argv[i], "--csv") == 0 || std::strncmp(argv[i], "--csv=", 6) == 0
          || std::strcmp(argv[i], "--help") == 0 || std::strcmp(argv[i], "-h") == 0
          || std::strcmp(argv[i], "--help-all") == 0 || std::strcmp(argv[i], "--version") == 0
          || std::strcmp(argv[i], "-v") == 0)
      {
         if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
            qputenv("QT_QPA_PLATFORM", "offscreen");
         return true;
      }
   return false;
}

// The window needs a display. Without one Qt's own platform plugin would abort the
// program; say instead what can be done without a window. False when there is none.
bool has_display_for_window(int argc, char* argv[])
{
   for (int i = 1; i < argc; ++i)   // Qt's own -platform option chooses for itself
      if (std::strcmp(argv[i], "-platform") == 0 || std::strcmp(argv[i], "--platform") == 0)
         return true;
   const QByteArray platform = qgetenv("QT_QPA_PLATFORM");
   const bool needs_display = platform.isEmpty() || platform.startsWith("xcb")
                              || platform.startsWith("wayland");
   return !needs_display || !qEnvironmentVariableIsEmpty("DISPLAY")
          || !qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY");
}

// The folder a result file goes into must exist: a mistyped path is refused, never created.
bool folder_exists_for(const QString& option, const QString& file_name, QTextStream& err)
{
   const QFileInfo folder(QFileInfo(file_name).absolutePath());
   if (folder.isDir())
      return true;
   err << "vt_buoyancy: " << option << " " << file_name << ": the folder " << folder.filePath()
       << (folder.exists() ? " is not a folder" : " does not exist") << "; nothing analysed or written\n";
   return false;
}

// A batch run keeps standard error for what went wrong: the window's debug lines and
// notes are dropped, warnings and worse pass on.
QtMessageHandler previous_message_handler = nullptr;

void keep_warnings_only(QtMsgType type, const QMessageLogContext& context, const QString& text)
{
   if (type == QtDebugMsg || type == QtInfoMsg)
      return;
   if (previous_message_handler)
      previous_message_handler(type, context, text);
}

// Reads the --meniscus values "CELL=CM" (repeatable) into `meniscus`; false with the
// reason in `problem` when one is not of that form.
bool read_given_meniscus(const QStringList& values, QMap<int, double>& meniscus, QString& problem)
{
   for (const QString& value : values)
   {
      const QStringList parts = value.split('=');
      bool cell_ok = false;
      bool radius_ok = false;
      const int cell = parts.value(0).trimmed().toInt(&cell_ok);
      const double radius = parts.value(1).trimmed().toDouble(&radius_ok);
      if (parts.size() != 2 || !cell_ok || cell < 1 || !radius_ok || !(radius > 0.0)
          || !std::isfinite(radius))
      {
         problem = "--meniscus needs CELL=CM (a cell number and the meniscus at rest in cm), got "
                   + value;
         return false;
      }
      meniscus[cell] = radius;
   }
   return true;
}

// Analyses every triple of the run in `folder` and writes the report to `report_file`
// and the data points to `csv_file` (either may be empty: not written). Each file
// appears complete or not at all.
int run_batch(const QString& folder, const QString& report_file, const QString& csv_file,
              const AnalysisOptions& options)
{
   previous_message_handler = qInstallMessageHandler(keep_warnings_only);
   QTextStream err(stderr);
   AnalysisSession session;
   const bool loaded = session.open_run(folder);
   if (loaded)
      session.analyse(options);
   for (const QString& problem : session.problems())
      err << "vt_buoyancy: " << problem << "\n";
   if (!loaded)
   {
      err << "vt_buoyancy: the run in " << folder << " was not analysed; nothing written\n";
      return kRunError;
   }
   int status = 0;
   QString error;
   const QVector<DataPoint> points = session.data_points();
   if (!report_file.isEmpty()
       && !vt_write_file_atomically(
             report_file, session.report_text(current_report_header(points)).toUtf8(), error))
   {
      err << "vt_buoyancy: the report was not written: " << error << "\n";
      status = kRunError;
   }
   if (!csv_file.isEmpty() && !write_data_points_csv(points, csv_file, &error))
   {
      err << "vt_buoyancy: the data points were not written to " << csv_file << ": " << error
          << "\n";
      status = kRunError;
   }
   return status;
}
}  // namespace

int main(int argc, char* argv[])
{
   if (!use_offscreen_platform_without_window(argc, argv) && !has_display_for_window(argc, argv))
   {
      QTextStream(stderr) << "vt_buoyancy: no display to open the window on; analyse a run "
                             "without a window with --run FOLDER --report FILE and/or --csv FILE, "
                             "or set QT_QPA_PLATFORM=offscreen\n";
      return kUsageError;
   }
   QApplication application(argc, argv);
   QCoreApplication::setApplicationName("vt_buoyancy");
   QCoreApplication::setApplicationVersion(program_version());

   // The catalogues of the system locale, from the working folder or beside the program.
   install_catalogues(application, QLocale::system());

   QCommandLineParser parser;
   parser.setApplicationDescription(
         "Buoyant density equilibrium analysis of analytical-ultracentrifuge runs.\n"
         "Without options the automatic window opens; \"Load Data\" chooses a run.");
   parser.addHelpOption();
   parser.addVersionOption();
   const QCommandLineOption manual("manual", "Open the manual window (peaks picked on the plot).");
   const QCommandLineOption run("run", "Open the automatic window on the run in FOLDER.", "FOLDER");
   const QCommandLineOption report(
         "report",
         "With --run: analyse every triple, write the report to FILE and end without a window.",
         "FILE");
   const QCommandLineOption csv(
         "csv",
         "With --run: analyse every triple, write all data points as a CSV table to FILE and "
         "end without a window (alone or with --report).",
         "FILE");
   const QCommandLineOption speed(
         "speed", "With --report/--csv: analyse the speed step at RPM (default: the last step "
                  "with 3 or more scans).",
         "RPM");
   const QCommandLineOption meniscus(
         "meniscus",
         "With --report/--csv: the meniscus at rest of cell CELL is CM cm (instead of the one "
         "found in the data). Repeat for more cells.",
         "CELL=CM");
   parser.addOptions({manual, run, report, csv, speed, meniscus});
   parser.process(application);

   QTextStream err(stderr);
   if (!parser.positionalArguments().isEmpty())
   {
      err << "vt_buoyancy: unexpected argument " << parser.positionalArguments().first() << "\n";
      return kUsageError;
   }
   if ((parser.isSet(report) || parser.isSet(csv)) && !parser.isSet(run))
   {
      err << "vt_buoyancy: " << (parser.isSet(report) ? "--report" : "--csv")
          << " needs --run FOLDER\n";
      return kUsageError;
   }
   for (const QCommandLineOption* option : {&report, &csv})
      if (parser.isSet(*option) && parser.value(*option).isEmpty())
      {
         err << "vt_buoyancy: --" << option->names().first() << " needs a file name\n";
         return kUsageError;
      }
   if (parser.isSet(manual) && parser.isSet(run))
   {
      err << "vt_buoyancy: --run opens the automatic window; it cannot go with --manual\n";
      return kUsageError;
   }

   AnalysisOptions options;
   if ((parser.isSet(speed) || parser.isSet(meniscus)) && !parser.isSet(report)
       && !parser.isSet(csv))
   {
      err << "vt_buoyancy: --speed and --meniscus steer the analysis of --report and --csv\n";
      return kUsageError;
   }
   if (parser.isSet(speed))
   {
      bool ok = false;
      options.speed_rpm = parser.value(speed).toDouble(&ok);
      if (!ok || !(options.speed_rpm > 0.0))
      {
         err << "vt_buoyancy: --speed needs a speed in rpm, got " << parser.value(speed) << "\n";
         return kUsageError;
      }
   }
   QString meniscus_problem;
   if (!read_given_meniscus(parser.values(meniscus), options.given_meniscus, meniscus_problem))
   {
      err << "vt_buoyancy: " << meniscus_problem << "\n";
      return kUsageError;
   }

   if (parser.isSet(report) || parser.isSet(csv))
   {
      for (const QCommandLineOption* option : {&report, &csv})
         if (parser.isSet(*option)
             && !folder_exists_for("--" + option->names().first(), parser.value(*option), err))
            return kRunError;
      return run_batch(parser.value(run), parser.value(report), parser.value(csv), options);
   }

   if (parser.isSet(manual))
   {
      VT_Buoyancy window;
      window.show();
      return application.exec();
   }

   VT_Buoyancy window("AUTO");
   window.show();
   if (parser.isSet(run))
   {
      const QString folder = parser.value(run);
      // Loaded once the window is on screen, so that its messages have a parent to show on.
      QTimer::singleShot(0, &window, [&window, folder]() { window.open_run(folder); });
   }
   return application.exec();
}

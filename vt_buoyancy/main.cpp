// Program entry: the application object, the translators of the system locale, the
// command line, and the automatic buoyancy window (or the manual one). With
// --run FOLDER the automatic window opens on that run folder without the loader dialog;
// with --report FILE as well, every triple is analysed, the report written to FILE and
// the program ends without showing a window.
#include <QApplication>
#include <QCommandLineParser>
#include <QLocale>
#include <QTextStream>
#include <QTimer>

#include <cstring>

#include "catalogues.h"
#include "program_version.h"
#include "vt_atomic_write.h"
#include "vt_buoyancy.h"

namespace {
// Exit status of a command line that cannot be carried out as given.
constexpr int kUsageError = 2;
// Exit status of a run that was refused or a report that could not be written.
constexpr int kRunError = 1;

// A report run, help and version show no window and need no display: without one
// chosen, the offscreen platform serves.
void use_offscreen_platform_without_window(int argc, char* argv[])
{
   for (int i = 1; i < argc; ++i)
      if (std::strcmp(argv[i], "--report") == 0 || std::strncmp(argv[i], "--report=", 9) == 0
          || std::strcmp(argv[i], "--help") == 0 || std::strcmp(argv[i], "-h") == 0
          || std::strcmp(argv[i], "--help-all") == 0 || std::strcmp(argv[i], "--version") == 0
          || std::strcmp(argv[i], "-v") == 0)
      {
         if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
            qputenv("QT_QPA_PLATFORM", "offscreen");
         return;
      }
}

// A report run keeps standard error for what went wrong: the window's debug lines and
// notes are dropped, warnings and worse pass on.
QtMessageHandler previous_message_handler = nullptr;

void keep_warnings_only(QtMsgType type, const QMessageLogContext& context, const QString& text)
{
   if (type == QtDebugMsg || type == QtInfoMsg)
      return;
   if (previous_message_handler)
      previous_message_handler(type, context, text);
}

// Analyses every triple of the run in `folder` and writes the report to `report_file`,
// complete or not at all.
int write_report(const QString& folder, const QString& report_file)
{
   previous_message_handler = qInstallMessageHandler(keep_warnings_only);
   QTextStream err(stderr);
   VT_Buoyancy window("AUTO");
   window.set_batch_mode(true);
   const bool loaded = window.open_run(folder);
   if (loaded)
      window.wait_for_fits();
   for (const QString& problem : window.problems())
      err << "vt_buoyancy: " << problem << "\n";
   if (!loaded)
   {
      err << "vt_buoyancy: the run in " << folder << " was not analysed; no report written\n";
      return kRunError;
   }
   QString error;
   if (!vt_write_file_atomically(report_file, window.report_text().toUtf8(), error))
   {
      err << "vt_buoyancy: the report was not written: " << error << "\n";
      return kRunError;
   }
   return 0;
}
}  // namespace

int main(int argc, char* argv[])
{
   use_offscreen_platform_without_window(argc, argv);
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
   parser.addOptions({manual, run, report});
   parser.process(application);

   QTextStream err(stderr);
   if (!parser.positionalArguments().isEmpty())
   {
      err << "vt_buoyancy: unexpected argument " << parser.positionalArguments().first() << "\n";
      return kUsageError;
   }
   if (parser.isSet(report) && !parser.isSet(run))
   {
      err << "vt_buoyancy: --report needs --run FOLDER\n";
      return kUsageError;
   }
   if (parser.isSet(report) && parser.value(report).isEmpty())
   {
      err << "vt_buoyancy: --report needs a file name\n";
      return kUsageError;
   }
   if (parser.isSet(manual) && parser.isSet(run))
   {
      err << "vt_buoyancy: --run opens the automatic window; it cannot go with --manual\n";
      return kUsageError;
   }

   if (parser.isSet(report))
      return write_report(parser.value(run), parser.value(report));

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

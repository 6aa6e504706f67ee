// The program's command line: --run FOLDER with --report FILE analyses a run without a
// window (the run's analysis session) and writes the report the session gives, and
// --csv FILE (with the report or alone) the table of the same data points; --meniscus
// and --speed steer the analysis; refused runs, unwritable files and wrong command
// lines end with a non-zero status and the reason on standard error (result files
// into a folder that does not exist, and the window without a display, among them);
// --help and --version answer. The program is run as a separate process, without a display.
#include <QComboBox>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QPushButton>
#include <QtTest>

#include "analysis_session.h"
#include "data_points_csv.h"
#include "program_version.h"
#include "reports.h"
#include "run_fixture.h"
#include "window_probe.h"

namespace {
// Builds the program's path from VT_TEST_BUILD_DIR, or from ".." when that variable is unset or
// empty. For example, VT_TEST_BUILD_DIR=/b gives /b/vt_buoyancy/vt_buoyancy. Without the variable,
// the path is relative to the test's working directory.
QString program()
{
   const QString build = qEnvironmentVariable("VT_TEST_BUILD_DIR");
   return (build.isEmpty() ? QString("..") : build) + "/vt_buoyancy/vt_buoyancy";
}

// status stays -1 when the process does not finish within the wait. run_program sets it to -2 when
// the process crashes. Neither value can be mistaken for an exit code the program returns.
struct Finished
{
   int status = -1;
   QString out;
   QString err;
};

// Runs the program with `arguments`, the settings of `folder` and no display.
Finished run_program(const RunFolder& folder, const QStringList& arguments)
{
   QProcess process;
   QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
   // Each run reads the settings file of its own temporary folder, so runs started by different
   // tests do not share settings.
   environment.insert("VT_SETTINGS_FILE", folder.dir.filePath("settings.ini"));
   // With no platform and no display variable the program has no display. The headless cases must
   // then succeed without one, and the window cases must end with their message.
   environment.remove("QT_QPA_PLATFORM");
   environment.remove("DISPLAY");
   environment.remove("WAYLAND_DISPLAY");
   process.setProcessEnvironment(environment);
   process.start(program(), arguments);
   Finished finished;
   // A run still going after two minutes leaves status at -1 and both outputs empty, so every
   // status comparison fails.
   if (!process.waitForFinished(120000))
      return finished;
   // The exit code counts only on a normal exit. A crash is reported as -2 even if QProcess holds
   // some exit code.
   finished.status = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -2;
   finished.out = QString::fromLocal8Bit(process.readAllStandardOutput());
   finished.err = QString::fromLocal8Bit(process.readAllStandardError());
   return finished;
}

// Two triples with two bands each and a single speed step of three scans: the analysis yields 2 ×
// 2 = 4 data points, the count the tests below expect.
VT_DemoRunOptions two_band_run(const QString& run_id)
{
   VT_DemoRunOptions options;
   options.run_id = run_id;
   options.triples = 2;
   options.speeds = {45000.0};
   options.scans_per_speed = 3;
   options.air_before_meniscus = 0.05;
   options.bands = {{6.25, 0.016, 0.5}, {6.8, 0.018, 0.4}};
   return options;
}

}  // namespace

class CommandLineTest : public QObject
{
   Q_OBJECT

private slots:
   void report_run_writes_the_report_of_the_analysis();
   void meniscus_and_speed_steer_the_analysis();
   void csv_run_writes_the_points_of_the_report();
   void refused_runs_and_wrong_command_lines_say_why_data();
   void refused_runs_and_wrong_command_lines_say_why();
   void help_and_version_answer();
   void open_run_needs_no_loader();
};

void CommandLineTest::report_run_writes_the_report_of_the_analysis()
{
   RunFolder folder;
   const QString run = folder.make_run(two_band_run("cli_run"));
   QVERIFY(!run.isEmpty());
   const QString report = folder.dir.filePath("cli_run.rpt");
   const Finished finished = run_program(folder, {"--run", run, "--report", report});
   // The program's standard error is printed when the status is not 0.
   QVERIFY2(finished.status == 0, qPrintable(finished.err));
   // Nothing but the environment's own notes on standard error.
   QVERIFY2(!finished.err.contains("vt_buoyancy:"), qPrintable(finished.err));

   // The analysis session, run here on the same folder, reports the same.
   AnalysisSession session;
   // The session analyses the same folder with default options, which is what a command line
   // without --meniscus or --speed asks for.
   QVERIFY(session.open_run(run));
   session.analyse(AnalysisOptions());
   QCOMPARE(session.data_points().size(), 4);
   // The creation time is dropped from both texts because the program and the session write their
   // reports at different moments.
   QCOMPARE(report_without_creation_time(file_text(report)),
            report_without_creation_time(
                  session.report_text(current_report_header(session.data_points()))));
   // The report numbers points across the run from 1, while the text in brackets is the point's
   // own name. So the fourth point, the second band of the second triple, is "Peak #2".
   QVERIFY(file_text(report).contains("Peak 4 (Peak #2 from experiment \"cli_run\"):"));
   QVERIFY(file_text(report).contains("Speed step analysed:\t45000 rpm, 3 scans"));
}

void CommandLineTest::meniscus_and_speed_steer_the_analysis()
{
   RunFolder folder;
   VT_DemoRunOptions options = two_band_run("steered_run");
   // Two speed steps, so --speed 40000 has to choose the first one instead of the default step.
   options.speeds = {40000.0, 45000.0};
   const QString run = folder.make_run(options);
   QVERIFY(!run.isEmpty());
   const QString csv = folder.dir.filePath("steered.csv");
   const Finished finished = run_program(
         folder, {"--run", run, "--csv", csv, "--meniscus", "2=6.012", "--speed", "40000"});
   QVERIFY2(finished.status == 0, qPrintable(finished.err));
   // Lines are split at "\n" with or without a preceding "\r". The empty text after the last line
   // break is dropped, leaving 1 header row and 4 point rows.
   const QStringList rows = file_text(csv).split(QRegularExpression("\r?\n"), Qt::SkipEmptyParts);
   QCOMPARE(rows.size(), 1 + 4);
   const QStringList header = data_points_csv_header();
   const int triple = header.indexOf("triple");
   const int source = header.indexOf("meniscus source");
   const int meniscus = header.indexOf("meniscus (cm)");
   const int speed = header.indexOf("speed (rpm)");
   // The table holds the meniscus at speed. The given 6.012 is taken at rest, and the stretch at
   // 40000 rpm is added to it.
   const double stretch = VT_SimulationParameters().stretch(40000.0);
   for (int i = 1; i < rows.size(); ++i)
   {
      const QStringList cells = csv_cells(rows[i]);
      QCOMPARE(cells[speed], QString("40000"));
      // Triple texts begin with the cell number, so "2 /" selects the triples of cell 2. The
      // triples of other cells keep the meniscus found in the data.
      if (cells[triple].startsWith("2 /"))
      {
         QCOMPARE(cells[source], QString("given"));
         QVERIFY(qAbs(cells[meniscus].toDouble() - (6.012 + stretch)) < 1e-12);
      }
      else
      {
         QCOMPARE(cells[source], QString("data"));
      }
   }
}

void CommandLineTest::csv_run_writes_the_points_of_the_report()
{
   RunFolder folder;
   const QString run = folder.make_run(two_band_run("csv_run"));
   QVERIFY(!run.isEmpty());
   const QString report = folder.dir.filePath("csv_run.rpt");
   const QString csv = folder.dir.filePath("csv_run.csv");
   // One program run writes both files, so the table and the report come from the same analysis.
   const Finished both = run_program(folder, {"--run", run, "--report", report, "--csv", csv});
   QVERIFY2(both.status == 0, qPrintable(both.err));
   QVERIFY2(!both.err.contains("vt_buoyancy:"), qPrintable(both.err));

   // Header, then one row per point in report order (the texts hold no line break).
   const QStringList rows = file_text(csv).split(QRegularExpression("\r?\n"), Qt::SkipEmptyParts);
   QCOMPARE(rows.size(), 1 + 4);
   const QStringList header = data_points_csv_header();
   // The first row must equal the header exactly, in order.
   QCOMPARE(csv_cells(rows[0]), header);
   const int position = header.indexOf("peakPosition (cm)");
   const int density = header.indexOf("peakDensity (g/ml)");
   const int position_error = header.indexOf("peakPositionError (cm)");
   const int density_error = header.indexOf("peakDensityError (g/ml)");
   const QString text = file_text(report);
   for (int i = 1; i < rows.size(); ++i)
   {
      const QStringList cells = csv_cells(rows[i]);
      QCOMPARE(cells.size(), header.size());
      // The report's lines of this point, written from the values the table holds.
      auto g = [&cells](int column) { return QString::number(cells[column].toDouble(), 'g', 6); };
      // The point's report number is its row index i, and cells[0] is the point's name.
      const QString peak = QString("Peak %1 (%2 from experiment \"csv_run\"):\n").arg(i).arg(cells[0]);
      const int start = text.indexOf(peak);
      QVERIFY2(start >= 0, qPrintable(peak));
      // The point's block runs from its heading up to the blank line that ends it.
      const QString lines = text.mid(start, text.indexOf("\n\n", start) - start);
      // Column 3 is the triple, which the report prints as the sample location.
      QVERIFY2(lines.contains("\nSample location:\t" + cells[3] + "\n"), qPrintable(lines));
      QVERIFY2(lines.contains("\nPeak position:\t" + g(position) + QString::fromUtf8(" cm \u00b1 ")
                              + g(position_error) + " cm (standard error)\n"),
               qPrintable(lines));
      QVERIFY2(lines.contains("\nPeak density:\t" + g(density) + QString::fromUtf8(" g/ml \u00b1 ")
                              + g(density_error) + " g/ml (standard error)\n"),
               qPrintable(lines));
   }

   // Alone, --csv writes the same table and no report.
   const QString alone = folder.dir.filePath("alone.csv");
   const Finished csv_only = run_program(folder, {"--run", run, "--csv", alone});
   QVERIFY2(csv_only.status == 0, qPrintable(csv_only.err));
   // A run with --csv alone must produce the same table text as the run that also wrote the
   // report.
   QCOMPARE(file_text(alone), file_text(csv));
   // Only the first run's report is in the folder, so the run with --csv alone wrote no .rpt file.
   QCOMPARE(QDir(folder.dir.path()).entryList({"*.rpt"}), QStringList{"csv_run.rpt"});
}

void CommandLineTest::refused_runs_and_wrong_command_lines_say_why_data()
{
   // Status 1 means a refused run or a failed write, and status 2 a wrong command line. Status 0
   // rows analyse the run but still warn. reason must appear somewhere in standard error.
   QTest::addColumn<QString>("case_name");
   QTest::addColumn<int>("status");
   QTest::addColumn<QString>("reason");
   QTest::newRow("wrong type") << "wrong type" << 1 << "Wrong Type of Data: This analysis program";
   QTest::newRow("no run files") << "empty folder" << 1 << "No Files Found: There were no files";
   QTest::newRow("run description missing")
         << "no description" << 1 << "Run Description Missing: The run description";
   QTest::newRow("report without run") << "no run" << 2 << "--report needs --run FOLDER";
   QTest::newRow("stray argument") << "stray" << 2 << "unexpected argument extra";
   QTest::newRow("csv without run") << "csv no run" << 2 << "--csv needs --run FOLDER";
   QTest::newRow("csv not writable")
         << "csv taken" << 1 << "the data points were not written to";
   QTest::newRow("report into a missing folder")
         << "report folder missing" << 1 << "missing/r.rpt: the folder ";
   QTest::newRow("csv into a missing folder")
         << "csv folder missing" << 1 << "missing/r.csv: the folder ";
   // The full message is expected here, including the program prefix and the final line break.
   QTest::newRow("window without a display")
         << "no display" << 2
         << "vt_buoyancy: no display to open the window on; analyse a run without a window with "
            "--run FOLDER --report FILE and/or --csv FILE, or set QT_QPA_PLATFORM=offscreen\n";
   QTest::newRow("run window without a display")
         << "run no display" << 2 << "or set QT_QPA_PLATFORM=offscreen\n";
   QTest::newRow("meniscus not CELL=CM") << "bad meniscus" << 2 << "--meniscus needs CELL=CM";
   QTest::newRow("speed not a number") << "bad speed" << 2 << "--speed needs a speed in rpm";
   // A speed or a cell the run lacks only warns: the status is 0 and the report is still written.
   QTest::newRow("speed the run lacks") << "missing speed" << 0 << "no speed step at 30000 rpm";
   QTest::newRow("meniscus of a cell the run lacks")
         << "missing cell" << 0 << "a meniscus was given for cell 7, which the run does not have";
}

void CommandLineTest::refused_runs_and_wrong_command_lines_say_why()
{
   QFETCH(QString, case_name);
   QFETCH(int, status);
   QFETCH(QString, reason);
   RunFolder folder;
   VT_DemoRunOptions options = two_band_run("refused_run");
   // A run of experiment type "Velocity" is refused as the wrong type of data.
   if (case_name == "wrong type")
      options.experiment_type = "Velocity";
   QString run = folder.make_run(options);
   QVERIFY(!run.isEmpty());
   if (case_name == "empty folder")
   {
      // The argument now points to a new empty folder instead of the run that was made.
      run = folder.dir.filePath("empty");
      QVERIFY(QDir().mkpath(run));
   }
   if (case_name == "no description")
      QVERIFY(QFile::remove(run + "/refused_run.RA.xml"));
   const QString report = folder.dir.filePath("refused.rpt");
   QStringList arguments = {"--run", run, "--report", report};
   if (case_name == "csv no run")
      arguments = QStringList{"--csv", folder.dir.filePath("refused.csv")};
   if (case_name == "csv taken")
   {
      // A folder in the table's place cannot be replaced.
      const QString taken = folder.dir.filePath("taken.csv");
      // A directory already occupies the table's path, so the write must fail.
      QVERIFY(QDir().mkpath(taken));
      arguments = QStringList{"--run", run, "--csv", taken};
   }
   if (case_name == "no run")
      arguments = QStringList{"--report", report};
   // This folder is never made, and the check after the run confirms that the program does not
   // make it either.
   const QString missing = folder.dir.filePath("missing");
   if (case_name == "report folder missing")
      arguments = QStringList{"--run", run, "--report", missing + "/r.rpt"};
   if (case_name == "csv folder missing")
      arguments = QStringList{"--run", run, "--report", report, "--csv", missing + "/r.csv"};
   // With no arguments the program opens its window, which has no display here.
   if (case_name == "no display")
      arguments = QStringList{};
   if (case_name == "run no display")
      arguments = QStringList{"--run", run};
   // A stray word is appended to the default --run/--report command line.
   if (case_name == "stray")
      arguments << "extra";
   if (case_name == "bad meniscus")
      arguments << "--meniscus" << "1:6.05";
   if (case_name == "bad speed")
      arguments << "--speed" << "fast";
   if (case_name == "missing speed")
      arguments << "--speed" << "30000";
   if (case_name == "missing cell")
      arguments << "--meniscus" << "7=6.05";

   const Finished finished = run_program(folder, arguments);
   QCOMPARE(finished.status, status);
   QVERIFY2(finished.err.contains(reason), qPrintable(finished.err));
   // A run that could be read writes its report, even when no triple was analysed.
   QCOMPARE(QFile::exists(report), status == 0);
   QVERIFY(!QFileInfo::exists(missing));   // a mistyped folder is never created
   // This matches both display cases. Exactly one line break means the program's message is the
   // only output.
   if (case_name.endsWith("no display"))   // one line, and no abort of the toolkit
      QCOMPARE(finished.err.count('\n'), 1);
}

void CommandLineTest::help_and_version_answer()
{
   RunFolder folder;
   const Finished help = run_program(folder, {"--help"});
   QCOMPARE(help.status, 0);
   // Each C string is turned into a QString and looked up in the help text.
   for (const QString option :
        {"--run <FOLDER>", "--report <FILE>", "--csv <FILE>", "--manual", "--version",
         "--speed <RPM>", "--meniscus <CELL=CM>"})
      QVERIFY2(help.out.contains(option), qPrintable(help.out));
   const Finished version = run_program(folder, {"--version"});
   QCOMPARE(version.status, 0);
   // The output is trimmed because the program ends the version text with a line break.
   QCOMPARE(version.out.trimmed(), program_name_and_version());
}

void CommandLineTest::open_run_needs_no_loader()
{
   RunFolder folder;
   const QString run = folder.make_run(two_band_run("direct_run"));
   VT_Buoyancy window("AUTO");
   VT_BuoyancyProbe probe{window};
   // The driver is given no answers, so any dialog that opened would show up in closed_dialogs or
   // titles.
   ModalDriver driver;  // answers nothing here: no dialog may open
   QVERIFY(window.open_run(run));
   // The data points only exist once the fits have finished.
   window.wait_for_fits();
   QCOMPARE(driver.closed_dialogs, QStringList());
   QCOMPARE(driver.titles(), QStringList());
   // Two triples and four points, as two_band_run builds them.
   QCOMPARE(probe.triple_selector()->count(), 2);
   QCOMPARE(probe.run_id(), QString("direct_run"));
   QCOMPARE(probe.dpoints().size(), 4);
   QVERIFY(probe.view_reports_button()->isEnabled());
}

QTEST_MAIN(CommandLineTest)
#include "command_line_test.moc"

// Test support: runs the command-line tools (vt_make_demo_run, vt_import_run) from the
// build folder as a user would, with a chosen environment, and collects their output.
#pragma once

#include <QProcess>
#include <QString>
#include <QStringList>

// Outcome of one tool run. exit_code stays -1 when the tool did not finish within the wait or did
// not exit normally (for example, it crashed).
struct ToolResult
{
  int exit_code = -1;
  QString output;
};

// Starts the tool without waiting, so a caller can act while it runs and then collect the result
// with finishTool.
inline void startTool(QProcess& process, const QString& tool, const QStringList& arguments,
                      const QProcessEnvironment& environment, const QString& working_directory = QString())
{
  process.setProcessEnvironment(environment);
  if (!working_directory.isEmpty())
    process.setWorkingDirectory(working_directory);
  // The tool is looked up in the folder that VT_TOOLS_DIR names when the tests are compiled, never
  // on PATH.
  process.setProgram(QStringLiteral(VT_TOOLS_DIR "/") + tool);
  process.setArguments(arguments);
  process.start();
}

inline ToolResult finishTool(QProcess& process)
{
  ToolResult result;
  // After 60 seconds without finishing, the default result is returned: exit code -1 and empty
  // output.
  if (!process.waitForFinished(60000))
    return result;
  result.exit_code = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
  // Standard output comes first and standard error after it; the two streams are joined, not
  // interleaved in time.
  result.output = QString::fromLocal8Bit(process.readAllStandardOutput() + process.readAllStandardError());
  return result;
}

inline ToolResult runTool(const QString& tool, const QStringList& arguments, const QProcessEnvironment& environment,
                          const QString& working_directory = QString())
{
  QProcess process;
  startTool(process, tool, arguments, environment, working_directory);
  return finishTool(process);
}


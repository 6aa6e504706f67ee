// Test fixture of the buoyancy window: settings in a temporary folder, synthetic runs
// made by the run generator, a driver that answers the modal dialogs a slot opens
// (the loader, warning boxes, other dialogs), and a record of failed signal/slot connections.
#ifndef RUN_FIXTURE_H
#define RUN_FIXTURE_H

#include <algorithm>
#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QElapsedTimer>
#include <QEvent>
#include <QFile>
#include <QMessageBox>
#include <QPointer>
#include <QStringList>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

#include <functional>

#include "vt_demo_run.h"
#include "vt_load_auc.h"
#include "vt_settings.h"

// Settings and runs of one test case, all inside a temporary folder.
class RunFolder
{
public:
   RunFolder()
   {
      VT_Settings::setSettingsFile(dir.filePath("settings.ini"));
      VT_Settings::set_runDirectory(dir.path());
      VT_Settings::set_dbLocation(dir.filePath("runs.db"));
      VT_Settings::set_vt_inv_ID(-1);
      VT_Settings::set_vt_inv_name("");
      VT_Settings::set_vt_inv_level(1);
      VT_Settings::set_tempTolerance(0.5);
   }

   // Writes a synthetic run; its directory, or empty (with a test failure) when it cannot.
   QString make_run(const VT_DemoRunOptions& options)
   {
      QString run_directory;
      QString error;
      if (!makeDemoRun(options, dir.path(), run_directory, error))
         qWarning() << "cannot make run:" << error;
      return run_directory;
   }

   QString path() const { return dir.path(); }

   QTemporaryDir dir;
};

// A small run: two triples, two speeds, three scans per speed.
inline VT_DemoRunOptions small_run(const QString& run_id)
{
   VT_DemoRunOptions options;
   options.run_id = run_id;
   options.triples = 2;
   options.speeds = {40000.0, 50000.0};
   options.scans_per_speed = 3;
   options.radial_step = 0.005;
   return options;
}

// The text of file `name`, as UTF-8; empty when it cannot be read.
inline QString file_text(const QString& name)
{
   QFile file(name);
   return file.open(QIODevice::ReadOnly | QIODevice::Text) ? QString::fromUtf8(file.readAll())
                                                           : QString();
}

// The cells of one CSV line: quoted cells may hold commas and doubled quotes.
inline QStringList csv_cells(const QString& line)
{
   QStringList cells;
   QString cell;
   bool quoted = false;
   for (int i = 0; i < line.size(); ++i)
   {
      const QChar c = line[i];
      if (quoted && c == '"' && i + 1 < line.size() && line[i + 1] == '"')
         cell += c, ++i;
      else if (c == '"')
         quoted = !quoted;
      else if (c == ',' && !quoted)
         cells << cell, cell.clear();
      else
         cell += c;
   }
   cells << cell;
   return cells;
}

// A report's text without its header line of creation time: two loads of the same run
// differ in that line only.
inline QString report_without_creation_time(const QString& report)
{
   QStringList lines = report.split('\n');
   lines.erase(std::remove_if(lines.begin(), lines.end(),
                              [](const QString& line) { return line.startsWith("Date and time:"); }),
               lines.end());
   return lines.join('\n');
}

// One warning box as it was shown.
struct ShownMessage
{
   QString title;
   QString text;
};

// Answers the modal dialogs of the slot under test while it runs: the loader is pointed
// at a run and accepted (or cancelled, or closed as accepted without a run), every
// message box is recorded and closed with OK, and any other dialog is recorded and
// cancelled. A dialog still open `stuck_ms` after its answer is closed by force and
// fails the test, so that a dialog that refuses its answer cannot hang the run.
class ModalDriver : public QObject
{
public:
   enum LoaderAction { LoadRun, Cancel, AcceptNothing };

   LoaderAction loader_action = LoadRun;
   bool from_database = false;                // list the runs of the database, not the folder
   QString run_folder;                        // folder that holds the run directories
   QString run_id;                            // run to select
   std::function<void(VT_LoadAUC&)> before_accept;  // last changes before the loader closes
   // Button pressed in a message box that has it; any other box is closed with OK.
   QMessageBox::StandardButton message_answer = QMessageBox::Ok;
   QVector<ShownMessage> messages;
   QStringList closed_dialogs;                // class names of other dialogs, closed unread
   QStringList problems;                      // what the driver could not do
   QStringList forced_shut;                   // class names of dialogs closed by force
   int stuck_ms = 3000;                       // grace between an answer and the force

   ModalDriver()
   {
      timer_.setInterval(5);
      connect(&timer_, &QTimer::timeout, this, &ModalDriver::answer);
      timer_.start();
   }

   // A test that provokes a forced close on purpose empties forced_shut before this runs.
   ~ModalDriver() override
   {
      if (!forced_shut.isEmpty())
         QTest::qFail(qPrintable("dialogs stayed open after their answer: "
                                 + forced_shut.join(", ")),
                      __FILE__, __LINE__);
   }

   QStringList titles() const
   {
      QStringList list;
      for (const ShownMessage& message : messages)
         list << message.title;
      return list;
   }

protected:
   // A dialog that hides has taken its answer; shown again (a second exec) it is new.
   bool eventFilter(QObject* watched, QEvent* event) override
   {
      if (event->type() == QEvent::Hide)
         forget(watched);
      return false;
   }

private:
   struct Answered
   {
      QPointer<QWidget> widget;  // null once the dialog is destroyed
      QElapsedTimer since;       // time since the answer
   };

   // Drops `widget` and every destroyed dialog, so that a new dialog built at the
   // address of a destroyed one is never taken for answered.
   void forget(QObject* widget)
   {
      for (int i = answered_.size() - 1; i >= 0; --i)
         if (answered_[i].widget.isNull() || answered_[i].widget.data() == widget)
            answered_.remove(i);
   }

   // The timer does not fire again while this handler runs, so every action on a dialog
   // is queued: a dialog that the action opens is answered on a later tick.
   void answer()
   {
      QWidget* modal = QApplication::activeModalWidget();
      if (!modal)
         return;
      forget(nullptr);
      for (Answered& entry : answered_)
      {
         if (entry.widget.data() != modal)
            continue;
         if (entry.since.elapsed() >= stuck_ms)
         {
            entry.since.restart();
            shut(modal);
         }
         return;
      }
      Answered entry;
      entry.widget = modal;
      entry.since.start();
      answered_ << entry;
      modal->installEventFilter(this);

      if (VT_LoadAUC* loader = qobject_cast<VT_LoadAUC*>(modal))
      {
         QPointer<VT_LoadAUC> guarded(loader);
         QTimer::singleShot(0, loader, [this, guarded] {
            if (guarded)
               drive_loader(*guarded);
         });
      }
      else if (QMessageBox* box = qobject_cast<QMessageBox*>(modal))
      {
         messages << ShownMessage{box->windowTitle(), box->text()};
         const QMessageBox::StandardButton answer = message_answer;
         QTimer::singleShot(0, box, [box, answer] {
            if (QAbstractButton* button = box->button(answer))
               button->click();
            else
               box->done(QMessageBox::Ok);
         });
      }
      else if (QDialog* dialog = qobject_cast<QDialog*>(modal))
      {
         closed_dialogs << dialog->metaObject()->className();
         QTimer::singleShot(0, dialog, [dialog] { dialog->reject(); });
      }
   }

   void drive_loader(VT_LoadAUC& loader)
   {
      switch (loader_action)
      {
      case Cancel:
         loader.reject();
         return;
      case AcceptNothing:
         loader.QDialog::done(QDialog::Accepted);
         return;
      case LoadRun:
         break;
      }
      if (loader.database_source() != from_database)
         loader.set_source(from_database);
      if (!from_database)
         loader.set_run_directory(run_folder);
      if (!loader.select_run(run_id))
         problems << "run " + run_id + " is not listed";
      if (before_accept)
         before_accept(loader);
      loader.accept();
   }

   // Closes a dialog that kept its answer waiting, past any accept() of its own.
   void shut(QWidget* modal)
   {
      forced_shut << modal->metaObject()->className();
      QPointer<QWidget> guarded(modal);
      QTimer::singleShot(0, modal, [guarded] {
         if (QDialog* dialog = qobject_cast<QDialog*>(guarded.data()))
            dialog->QDialog::done(QDialog::Rejected);
         else if (guarded)
            guarded->close();
      });
   }

   QTimer timer_;
   QVector<Answered> answered_;
};

// Records the warnings of string connections that found no signal or slot (a failed
// string connection only warns).
class ConnectionWatch
{
public:
   ConnectionWatch()
   {
      failures().clear();
      previous() = qInstallMessageHandler(&ConnectionWatch::handle);
   }
   ~ConnectionWatch() { qInstallMessageHandler(previous()); }

   static QStringList& failures()
   {
      static QStringList list;
      return list;
   }

private:
   static QtMessageHandler& previous()
   {
      static QtMessageHandler handler = nullptr;
      return handler;
   }

   static void handle(QtMsgType type, const QMessageLogContext& context, const QString& text)
   {
      if (type == QtWarningMsg && text.contains("QObject::connect"))
         failures() << text;
      if (previous())
         previous()(type, context, text);
   }
};

#endif

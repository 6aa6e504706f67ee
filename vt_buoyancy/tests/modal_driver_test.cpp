// The dialog driver of the window tests: it must answer every modal dialog a slot opens,
// including one shown again, one at the address of an earlier one and one opened while
// the loader is being driven, and it must close a dialog that refuses its answer instead
// of waiting for it forever.
#include <QDialog>
#include <QMessageBox>
#include <QtTest>

#include "run_fixture.h"

namespace {
// Runs the loader as `load` does and returns its result.
int run_loader(QVector<VT_DataIO::RawData>& data, QStringList& triples, QString& directory)
{
   VT_LoadAUC loader(true, data, triples, directory);
   return loader.exec();
}
}  // namespace

class ModalDriverTest : public QObject
{
   Q_OBJECT

private slots:
   void dialogs_in_a_row_are_each_answered();
   void dialog_opened_while_the_loader_is_driven_is_answered();
   void loader_that_refuses_to_close_is_closed_by_force();
};

void ModalDriverTest::dialogs_in_a_row_are_each_answered()
{
   ModalDriver driver;
   // The same dialog run twice, as a slot that keeps its dialog would.
   QDialog dialog;
   QCOMPARE(dialog.exec(), static_cast<int>(QDialog::Rejected));
   QCOMPARE(dialog.exec(), static_cast<int>(QDialog::Rejected));
   QCOMPARE(driver.closed_dialogs, QStringList({"QDialog", "QDialog"}));

   // Boxes built one after the other in the same stack frame.
   for (int i = 0; i < 3; ++i)
      QMessageBox::warning(nullptr, QString("Box %1").arg(i), "text");
   QCOMPARE(driver.titles(), QStringList({"Box 0", "Box 1", "Box 2"}));
   QVERIFY(driver.forced_shut.isEmpty());
}

void ModalDriverTest::dialog_opened_while_the_loader_is_driven_is_answered()
{
   RunFolder folder;
   const VT_DemoRunOptions options = small_run("driven_run");
   QVERIFY(!folder.make_run(options).isEmpty());
   ModalDriver driver;
   driver.run_folder = folder.path();
   driver.run_id = options.run_id;
   driver.before_accept = [](VT_LoadAUC& loader) {
      QMessageBox::warning(&loader, "Asked while loading", "text");
   };

   QVector<VT_DataIO::RawData> data;
   QStringList triples;
   QString directory;
   QCOMPARE(run_loader(data, triples, directory), static_cast<int>(QDialog::Accepted));
   QCOMPARE(driver.titles(), QStringList({"Asked while loading"}));
   QCOMPARE(triples.size(), options.triples);
   QVERIFY(driver.problems.isEmpty());
}

void ModalDriverTest::loader_that_refuses_to_close_is_closed_by_force()
{
   RunFolder folder;
   ModalDriver driver;
   driver.stuck_ms = 200;
   driver.run_folder = folder.path();
   driver.run_id = "unlisted_run";

   // The folder lists no run, so the loader answers its accept with a warning and stays
   // open.
   QVector<VT_DataIO::RawData> data;
   QStringList triples;
   QString directory;
   QCOMPARE(run_loader(data, triples, directory), static_cast<int>(QDialog::Rejected));
   QCOMPARE(driver.problems, QStringList({"run unlisted_run is not listed"}));
   QCOMPARE(driver.titles(), QStringList({"No Run Selected"}));
   QCOMPARE(driver.forced_shut, QStringList({"VT_LoadAUC"}));
   QVERIFY(triples.isEmpty());
   driver.forced_shut.clear();
}

QTEST_MAIN(ModalDriverTest)
#include "modal_driver_test.moc"

// The speed step analysed: by default the last step with at least three scans, never a
// check scan or a step of two; a requested speed whatever its scans, with a note when it
// has too few to judge equilibrium; a speed the run does not have is refused.
#include <QtTest>

#include "speed_steps.h"

namespace {
// A triple whose scans have the given speeds, in order.
VT_DataIO::RawData triple_with_speeds(const QVector<double>& speeds)
{
   VT_DataIO::RawData data;
   for (double rpm : speeds)
   {
      VT_DataIO::Scan scan;
      scan.rpm = rpm;
      data.scanData << scan;
   }
   return data;
}
}  // namespace

class SpeedStepsTest : public QObject
{
   Q_OBJECT

private slots:
   void steps_group_scans_by_speed();
   void choice_data();
   void choice();
};

void SpeedStepsTest::steps_group_scans_by_speed()
{
   const QVector<SpeedStep> steps =
         speed_steps_of(triple_with_speeds({3000, 40000, 40000, 50000, 40000, 50000}));
   QCOMPARE(steps.size(), 3);
   QCOMPARE(steps[0].rpm, 3000.0);
   QCOMPARE(steps[1].scans, (QVector<int>{1, 2, 4}));
   QCOMPARE(steps[2].scans, (QVector<int>{3, 5}));
   QCOMPARE(step_list_text(steps), QString("3000 rpm: 1 scan(s), 40000 rpm: 3 scan(s), "
                                           "50000 rpm: 2 scan(s)"));
}

void SpeedStepsTest::choice_data()
{
   QTest::addColumn<QVector<double>>("speeds");
   QTest::addColumn<double>("requested");
   QTest::addColumn<int>("chosen");
   QTest::addColumn<QString>("problem");
   QTest::addColumn<QString>("note");
   const QVector<double> check_then_run{3000, 45000, 45000, 45000, 45000};
   QTest::newRow("check scan first") << check_then_run << 0.0 << 1 << "" << "";
   QTest::newRow("last step cut short")
         << QVector<double>{40000, 40000, 40000, 50000, 50000, 50000, 60000, 60000} << 0.0 << 1
         << "" << "";
   QTest::newRow("only steps of two scans")
         << QVector<double>{40000, 40000, 50000, 50000} << 0.0 << -1 << "no speed step has 3"
         << "";
   QTest::newRow("requested step") << check_then_run << 45000.0 << 1 << "" << "";
   QTest::newRow("requested check scan") << check_then_run << 3000.0 << 0 << ""
                                         << "only 1 scan(s)";
   QTest::newRow("requested speed missing") << check_then_run << 50000.0 << -1
                                            << "no speed step at 50000 rpm" << "";
}

void SpeedStepsTest::choice()
{
   QFETCH(QVector<double>, speeds);
   QFETCH(double, requested);
   QFETCH(int, chosen);
   QFETCH(QString, problem);
   QFETCH(QString, note);
   const StepChoice choice = choose_speed_step(speed_steps_of(triple_with_speeds(speeds)), requested);
   QCOMPARE(choice.index, chosen);
   QVERIFY2(problem.isEmpty() ? choice.problem.isEmpty() : choice.problem.contains(problem),
            qPrintable(choice.problem));
   QVERIFY2(note.isEmpty() ? choice.note.isEmpty() : choice.note.contains(note),
            qPrintable(choice.note));
}

QTEST_GUILESS_MAIN(SpeedStepsTest)
#include "speed_steps_test.moc"

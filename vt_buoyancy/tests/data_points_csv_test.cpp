// The CSV table of data points without a window: header with units, numbers that read
// back exactly, missing values as empty cells, quoting of texts, and a write that leaves
// an older file whole when it fails.
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

#include <limits>

#include "data_points_csv.h"

namespace {
DataPoint point_with_density(double density)
{
   DataPoint point;
   point.name = "band";
   point.triple = "1 / A / 260";
   point.peakPosition = 6.5;
   point.peakDensity = density;
   point.peakVbar = 1.0 / density;
   point.speed = 44000;
   return point;
}

// The data row of a one-point table, split at commas (no quoted cells).
QStringList data_cells(const DataPoint& point)
{
   const QStringList rows = data_points_csv({point}).split("\r\n");
   return rows.value(1).split(',');
}
}  // namespace

class DataPointsCsvTest : public QObject
{
   Q_OBJECT

private slots:
   void header_names_every_field_with_its_unit();
   void numbers_read_back_exactly_and_missing_values_are_empty_data();
   void numbers_read_back_exactly_and_missing_values_are_empty();
   void texts_with_commas_quotes_or_line_breaks_are_quoted_data();
   void texts_with_commas_quotes_or_line_breaks_are_quoted();
   void failed_write_leaves_the_older_file_whole();
};

void DataPointsCsvTest::header_names_every_field_with_its_unit()
{
   const QStringList header = data_points_csv_header();
   QCOMPARE(header.size(), 29);
   QCOMPARE(header.mid(0, 4), (QStringList{"name", "description", "dataset", "triple"}));
   QCOMPARE(header[4], QString("peakPosition (cm)"));
   QCOMPARE(header[5], QString("peakDensity (g/ml)"));
   QCOMPARE(header[7], QString::fromUtf8("temperature (\u00b0C)"));
   QCOMPARE(header[12], QString("speed (rpm)"));
   QCOMPARE(header[16], QString("stretch (cm)"));
   QCOMPARE(header[17], QString("peakPositionError (cm)"));
   QCOMPARE(header[18], QString("peakDensityError (g/ml)"));
   // What a point of the run analysis was analysed from.
   QCOMPARE(header.mid(19, 3), (QStringList{"meniscus source", "meniscus error (cm)", "scans"}));
   QCOMPARE(header[24], QString("band molecular weight (g/mol)"));
   QCOMPARE(header[28], QString("notes"));
   QVERIFY(data_points_csv({}).startsWith(header.join(',') + "\r\n"));
   QCOMPARE(data_points_csv({}).count("\r\n"), 1);
}

void DataPointsCsvTest::numbers_read_back_exactly_and_missing_values_are_empty_data()
{
   QTest::addColumn<double>("density");
   QTest::addColumn<QString>("cell");
   QTest::newRow("ordinary") << 1.70123456789 << "1.70123456789";
   QTest::newRow("a third") << 1.0 / 3.0 << "0.3333333333333333";
   QTest::newRow("whole") << 2.0 << "2";
   QTest::newRow("no value") << std::numeric_limits<double>::quiet_NaN() << "";
   QTest::newRow("infinite") << std::numeric_limits<double>::infinity() << "";
}

void DataPointsCsvTest::numbers_read_back_exactly_and_missing_values_are_empty()
{
   QFETCH(double, density);
   QFETCH(QString, cell);
   // The density's standard error is written as the density is; a picked peak has no
   // standard error of its position.
   DataPoint point = point_with_density(density);
   point.peakDensityError = density;
   const QStringList cells = data_cells(point);
   QCOMPARE(cells.size(), data_points_csv_header().size());
   QCOMPARE(cells[5], cell);
   QCOMPARE(cells[18], cell);
   QCOMPARE(cells[17], QString());
   if (!cell.isEmpty())
      QCOMPARE(cells[5].toDouble(), density);
   QCOMPARE(cells[12], QString("44000"));
   // A picked point says nothing of meniscus source, scans or band width.
   QCOMPARE(cells.mid(19, 4), (QStringList{"", "", "", ""}));
}

void DataPointsCsvTest::texts_with_commas_quotes_or_line_breaks_are_quoted_data()
{
   QTest::addColumn<QString>("name");
   QTest::addColumn<QString>("cell");
   QTest::newRow("plain") << "band A" << "band A,";
   QTest::newRow("comma") << "band, A" << "\"band, A\",";
   QTest::newRow("quote") << "the \"heavy\" band" << "\"the \"\"heavy\"\" band\",";
   QTest::newRow("line break") << "band\nA" << "\"band\nA\",";
}

void DataPointsCsvTest::texts_with_commas_quotes_or_line_breaks_are_quoted()
{
   QFETCH(QString, name);
   QFETCH(QString, cell);
   DataPoint point = point_with_density(1.7);
   point.name = name;
   const QString table = data_points_csv({point});
   const QString row = table.mid(table.indexOf("\r\n") + 2);
   QVERIFY2(row.startsWith(cell), qPrintable(row));
}

void DataPointsCsvTest::failed_write_leaves_the_older_file_whole()
{
   QTemporaryDir dir;
   const QString file = dir.filePath("points.csv");
   QVERIFY(write_data_points_csv({point_with_density(1.7)}, file));
   QFile written(file);
   QVERIFY(written.open(QIODevice::ReadOnly));
   const QByteArray before = written.readAll();
   written.close();
   QCOMPARE(QString::fromUtf8(before), data_points_csv({point_with_density(1.7)}));

   QString error;
   QVERIFY(!write_data_points_csv({point_with_density(1.8)}, dir.filePath("missing/points.csv"),
                                  &error));
   QVERIFY(!error.isEmpty());
   // A directory in the file's place cannot be replaced; the old file is untouched.
   QVERIFY(QDir(dir.path()).mkdir("taken.csv"));
   QVERIFY(!write_data_points_csv({point_with_density(1.8)}, dir.filePath("taken.csv"), &error));
   QVERIFY(written.open(QIODevice::ReadOnly));
   QCOMPARE(written.readAll(), before);
}

QTEST_MAIN(DataPointsCsvTest)
#include "data_points_csv_test.moc"

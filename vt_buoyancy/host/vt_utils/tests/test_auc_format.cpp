// Run data files: round trip, rejection of damaged and hostile files, and a mutation
// loop that must never crash (it runs under the sanitizers in the test script).
#include <QTemporaryDir>
#include <QtEndian>
#include <QtTest>
#include <cstring>
#include <limits>
#include <sys/stat.h>
#include <unistd.h>

#include "vt_dataIO.h"

using VT_DataIO::RawData;
using VT_DataIO::Scan;

namespace
{
// Offsets of the fixed header fields.
constexpr int kVersionAt = 8;
// The text of the description starts right after its 4-byte length field, and the counts follow
// the text (see countsOffset).
constexpr int kReservedAt = 15;
constexpr int kDescriptionLengthAt = 28;
constexpr int kDescriptionAt = 32;

RawData smallRun()
{
  // The base record of most tests: a two-letter type, 4 radii, 3 scans, a description beyond
  // ASCII, and negative and tiny readings.
  RawData data;
  data.type[0] = 'R';
  data.type[1] = 'I';
  data.cell = 2;
  data.channel = 'B';
  data.wavelength = 280.0;
  data.description = QStringLiteral("CsCl gradient, Zelle zwei — µ test");
  data.xvalues = {6.1, 6.2, 6.3, 6.4};
  // Two scans at one speed and then a change give the two speed steps that
  // speedStepsFollowFirstOccurrence expects.
  const double speeds[] = {40000.0, 40000.0, 45000.0};
  for (int s = 0; s < 3; ++s) {
    Scan scan;
    scan.temperature = 20.0 + 0.1 * s;
    scan.rpm = speeds[s];
    scan.seconds = 3600.0 * (s + 1);
    scan.readings = {0.3 + s, -0.25, 1e-9, 1.75};
    data.scanData << scan;
  }
  return data;
}

quint32 crc32(const QByteArray& bytes)
{
  // A bitwise CRC over every byte, least significant bit first, with the register started at all
  // ones and inverted at the end. Tests use it to make an edited file pass the reader's checksum
  // test.
  quint32 crc = 0xFFFFFFFFu;
  for (char byte : bytes) {
    crc ^= static_cast<quint8>(byte);
    for (int k = 0; k < 8; ++k)
      crc = (crc & 1u) ? 0xEDB88320u ^ (crc >> 1) : crc >> 1;
  }
  return crc ^ 0xFFFFFFFFu;
}

// Rewrites the closing checksum so that a changed file passes it.
QByteArray withFixedChecksum(QByteArray bytes)
{
  // A file shorter than 4 bytes has no checksum field, so it is returned unchanged and the reader
  // sees it as it is.
  if (bytes.size() < 4)
    return bytes;
  // The checksum covers every byte before the last four and is stored little-endian in those four.
  const quint32 crc = crc32(bytes.left(bytes.size() - 4));
  qToLittleEndian(crc, bytes.data() + bytes.size() - 4);
  return bytes;
}

void putU32(QByteArray& bytes, int offset, quint32 value)
{
  // There is no bounds check: callers must keep offset + 4 within the array, as the mutation loop
  // does before case 4 writes.
  qToLittleEndian(value, bytes.data() + offset);
}

int countsOffset(const QByteArray& bytes)
{
  // For example, an empty description puts the point count at 28 + 4 + 0 = 32. The scan count is
  // the next 4 bytes, and the radii start 8 bytes after the point count.
  return kDescriptionLengthAt + 4 + static_cast<int>(qFromLittleEndian<quint32>(bytes.constData() + kDescriptionLengthAt));
}

// A valid file whose description holds exactly `description` (any bytes), with its
// length field and checksum set to match.
QByteArray withDescriptionBytes(const QByteArray& description)
{
  RawData data = smallRun();
  // With an empty description, its length field is 0 and its text would start and end at 32.
  // Inserting there and writing the new length gives a file that is valid apart from what the
  // bytes contain: "a\0b" gives length 3 and counts at 35.
  data.description.clear();
  QByteArray bytes = VT_DataIO::encodeRawData(data);
  bytes.insert(kDescriptionAt, description);
  putU32(bytes, kDescriptionLengthAt, static_cast<quint32>(description.size()));
  return withFixedChecksum(bytes);
}
}  // namespace

class TestAucFormat : public QObject
{
  Q_OBJECT

private slots:
  void roundTripKeepsEveryField()
  {
    QTemporaryDir dir;
    const RawData original = smallRun();
    const QString file = dir.filePath(VT_DataIO::aucFileName(QStringLiteral("run1"), original));
    QString error;
    QVERIFY2(VT_DataIO::writeRawData(file, original, error), qPrintable(error));

    RawData read;
    QVERIFY2(VT_DataIO::readRawData(file, read, error), qPrintable(error));
    QCOMPARE(read.dataType(), QStringLiteral("RI"));
    QCOMPARE(read.cell, 2);
    QCOMPARE(read.channel, 'B');
    QCOMPARE(read.wavelength, 280.0);
    QCOMPARE(read.description, original.description);
    QCOMPARE(read.xvalues, original.xvalues);
    QCOMPARE(read.scanCount(), 3);
    QCOMPARE(read.pointCount(), 4);
    for (int s = 0; s < 3; ++s) {
      QCOMPARE(read.scanData[s].temperature, original.scanData[s].temperature);
      QCOMPARE(read.scanData[s].rpm, original.scanData[s].rpm);
      QCOMPARE(read.scanData[s].seconds, original.scanData[s].seconds);
      QCOMPARE(read.scanData[s].readings, original.scanData[s].readings);
    }
    QCOMPARE(read.source, file);
    QCOMPARE(read.tripleText(), QStringLiteral("2 / B / 280"));
    QCOMPARE(QFileInfo(file).fileName(), QStringLiteral("run1.RI.2.B.280.auc"));
  }

  // Reading then writing gives the file back byte for byte, for unusual but valid
  // content too: every file the reader accepts is one the writer would write.
  void acceptedFileIsWrittenBackByteForByte_data()
  {
    QTest::addColumn<QByteArray>("bytes");
    QTest::newRow("ordinary") << VT_DataIO::encodeRawData(smallRun());
    // Byte-order marks, zero bytes, four-byte sequences and noncharacters are valid UTF-8, so the
    // reader must accept them and keep them unchanged.
    QTest::newRow("empty description") << withDescriptionBytes(QByteArray());
    QTest::newRow("byte-order mark") << withDescriptionBytes(QByteArray("\xEF\xBB\xBF" "CsCl"));
    QTest::newRow("zero byte in text") << withDescriptionBytes(QByteArray("a\0b", 3));
    QTest::newRow("four-byte character") << withDescriptionBytes(QByteArray("\xF0\x9F\x98\x80"));
    QTest::newRow("noncharacter") << withDescriptionBytes(QByteArray("\xEF\xBF\xBF"));

    RawData odd = smallRun();
    // Negative zero equals zero and NaN equals nothing when compared as doubles, so only a byte
    // comparison shows that they survive.
    odd.wavelength = -0.0;
    odd.scanData[0].temperature = -0.0;
    odd.scanData[1].readings[0] = std::numeric_limits<double>::quiet_NaN();
    odd.scanData[1].readings[1] = -std::numeric_limits<double>::infinity();
    odd.scanData[2].readings[2] = std::numeric_limits<double>::denorm_min();
    QByteArray bytes = VT_DataIO::encodeRawData(odd);
    // A NaN reading with a payload of its own.
    const int nan_at = countsOffset(bytes) + 8 + 4 * 8 + (24 + 4 * 8) + 24;
    const quint64 payload_nan = 0x7FF4000000C0FFEEull;
    qToLittleEndian(payload_nan, bytes.data() + nan_at);
    QTest::newRow("negative zero, NaN with payload, infinity, denormal") << withFixedChecksum(bytes);
  }

  void acceptedFileIsWrittenBackByteForByte()
  {
    QFETCH(QByteArray, bytes);
    RawData data;
    QString error;
    QVERIFY2(VT_DataIO::parseRawData(bytes, QStringLiteral("odd.auc"), data, error), qPrintable(error));
    // Hex strings are compared so that a mismatch shows where the bytes differ. Parsing then
    // encoding must give the input back exactly.
    QCOMPARE(VT_DataIO::encodeRawData(data).toHex(), bytes.toHex());

    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("copy.auc"));
    // The file writer must produce the same bytes as encodeRawData.
    QVERIFY2(VT_DataIO::writeRawData(file, data, error), qPrintable(error));
    QFile written(file);
    QVERIFY(written.open(QIODevice::ReadOnly));
    QCOMPARE(written.readAll().toHex(), bytes.toHex());
  }

  void temperatureSpreadIsLargestMinusSmallest()
  {
    RawData data = smallRun();
    data.scanData[0].temperature = 20.4;
    data.scanData[1].temperature = 19.9;
    data.scanData[2].temperature = 20.1;
    // 20.4 is the largest and 19.9 the smallest, whatever their scan order.
    QCOMPARE(data.temperature_spread(), 20.4 - 19.9);
    data.scanData.clear();
    // A record with no scans has spread 0.
    QCOMPARE(data.temperature_spread(), 0.0);
  }

  void speedStepsFollowFirstOccurrence()
  {
    const QVector<VT_DataIO::SpeedData> steps = VT_DataIO::speedSteps(smallRun());
    QCOMPARE(steps.size(), 2);
    QCOMPARE(steps[0].speed, 40000.0);
    // Scan numbers start at 1: scans 1 and 2 run at 40000 rpm and scan 3 at 45000 rpm.
    QCOMPARE(steps[0].first_scan, 1);
    QCOMPARE(steps[0].scan_count, 2);
    QCOMPARE(steps[1].speed, 45000.0);
    QCOMPARE(steps[1].first_scan, 3);
    QCOMPARE(steps[1].scan_count, 1);
  }

  void damagedFileIsRejected_data()
  {
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("message");
    const QByteArray good = VT_DataIO::encodeRawData(smallRun());

    // Every cut point, from nothing at all to a file missing only its checksum, must be reported
    // as truncated.
    QTest::newRow("empty") << QByteArray() << "truncated";
    QTest::newRow("cut in magic") << good.left(5) << "truncated";
    QTest::newRow("cut in header") << good.left(20) << "truncated";
    QTest::newRow("cut in description") << good.left(40) << "truncated";
    // 12 bytes into the radii is the middle of the second radius.
    QTest::newRow("cut in radii") << good.left(countsOffset(good) + 8 + 12) << "truncated";
    QTest::newRow("cut in last scan") << good.left(good.size() - 20) << "truncated";
    QTest::newRow("checksum missing") << good.left(good.size() - 4) << "truncated";

    QByteArray magic = good;
    magic[1] = 'X';
    QTest::newRow("wrong magic") << magic << "wrong magic tag";
    QTest::newRow("text file") << QByteArray("6.0 0.3\n6.1 0.4\n") << "wrong magic tag";

    QByteArray version = good;
    putU32(version, kVersionAt, 7);
    // The checksum is repaired so that the reader gets past it to the version check.
    QTest::newRow("wrong version") << withFixedChecksum(version) << "unsupported format version 7";

    QByteArray flipped = good;
    // Bit 4 of the middle byte is flipped and the checksum is left stale.
    flipped[good.size() / 2] = static_cast<char>(flipped[good.size() / 2] ^ 0x10);
    QTest::newRow("bit flip in readings") << flipped << "checksum mismatch";
    QByteArray checksum = good;
    checksum[good.size() - 1] = static_cast<char>(checksum[good.size() - 1] ^ 0x01);
    QTest::newRow("bad checksum") << checksum << "checksum mismatch";
    // Extra bytes move the end of the file, so the last four bytes read as the checksum no longer
    // match.
    QTest::newRow("trailing bytes") << good + QByteArray(16, '\0') << "checksum mismatch";

    QByteArray points = good;
    putU32(points, countsOffset(good), 0xFFFFFFFFu);
    // Counts repaired with the checksum reach the size check. The same edit without the repair, in
    // the row below, gets a different message.
    QTest::newRow("point count beyond file") << withFixedChecksum(points) << "counts do not match the file size";
    QByteArray scans = good;
    putU32(scans, countsOffset(good) + 4, 0x7FFFFFFFu);
    QTest::newRow("scan count beyond file") << withFixedChecksum(scans) << "counts do not match the file size";
    QByteArray description = good;
    putU32(description, kDescriptionLengthAt, 0xFFFFFFF0u);
    QTest::newRow("description beyond file") << withFixedChecksum(description) << "description length";
    QTest::newRow("unchecked point count beyond file") << points << "truncated or corrupt";

    QByteArray zero_scans = good;
    putU32(zero_scans, countsOffset(good) + 4, 0);
    // The file is cut to counts + 8 + 32 radius bytes + 4 checksum bytes, the exact size of a file
    // with zero scans, so the reader reaches the scan-count check itself.
    zero_scans.resize(countsOffset(good) + 8 + 4 * 8 + 4);
    QTest::newRow("no scans") << withFixedChecksum(zero_scans) << "no scans";

    QByteArray descending = good;
    const int radii = countsOffset(good) + 8;
    // Copying the first radius over the second makes them equal. The message names radius 2, so
    // radii are numbered from 1.
    std::memcpy(descending.data() + radii + 8, good.constData() + radii, 8);
    QTest::newRow("radii not ascending") << withFixedChecksum(descending) << "radius 2";

    QByteArray channel = good;
    // Byte 14 holds the channel letter; '?' is not accepted.
    channel[14] = '?';
    QTest::newRow("bad channel") << withFixedChecksum(channel) << "channel";

    // Content the writer would not write back unchanged.
    QByteArray reserved = good;
    // A nonzero reserved byte is refused because encoding the parsed record would write 0 there,
    // which would break the byte-for-byte round trip.
    reserved[kReservedAt] = 0x20;
    QTest::newRow("reserved byte set") << withFixedChecksum(reserved) << "reserved header byte is 32 instead of 0";
    const char* const not_utf8[][2] = {
        {"lone continuation byte", "Zelle \x80"},
        {"Latin-1 text", "Zelle zwei \xB5m"},
        {"cut sequence", "Zelle \xE2\x80"},
        {"overlong slash", "\xC0\xAF"},
        {"encoded surrogate", "\xED\xA0\x80"},
        {"beyond U+10FFFF", "\xF4\x90\x80\x80"},
    };
    // Each bad sequence gets a matching length field and a repaired checksum, so only the UTF-8
    // check can refuse it.
    for (const auto& row : not_utf8)
      QTest::newRow(row[0]) << withDescriptionBytes(QByteArray(row[1])) << "description is not valid UTF-8";
  }

  void damagedFileIsRejected()
  {
    QFETCH(QByteArray, bytes);
    QFETCH(QString, message);
    RawData data = smallRun();
    // The output is preset, so the test shows that a refused file leaves the caller's record
    // unchanged.
    data.description = QStringLiteral("untouched");
    QString error;
    QVERIFY(!VT_DataIO::parseRawData(bytes, QStringLiteral("cell2.auc"), data, error));
    // Messages begin with the name passed to parseRawData, whether or not a file of that name
    // exists.
    QVERIFY2(error.startsWith(QStringLiteral("cell2.auc: ")), qPrintable(error));
    QVERIFY2(error.contains(message), qPrintable(error));
    QCOMPARE(data.description, QStringLiteral("untouched"));
  }

  void unreadableFileNamesTheFile()
  {
    QTemporaryDir dir;
    const QString missing = dir.filePath(QStringLiteral("absent.auc"));
    RawData data;
    QString error;
    QVERIFY(!VT_DataIO::readRawData(missing, data, error));
    QVERIFY2(error.startsWith(missing + QStringLiteral(": cannot be opened")), qPrintable(error));
    // A folder given as the file is refused too.
    QVERIFY(!VT_DataIO::readRawData(dir.path(), data, error));
  }

  void writerRefusesRecordsItCannotStore_data()
  {
    QTest::addColumn<int>("fault");
    QTest::addColumn<QString>("message");
    QTest::newRow("type code") << 0 << "data type code";
    QTest::newRow("cell") << 1 << "cell 0";
    QTest::newRow("readings per scan") << 2 << "scan 2 has 3 readings for 4 radii";
    QTest::newRow("no radii") << 3 << "no radii";
    // The rows use the reader's numbering from 1: scanData[1] is "scan 2" and scanData[0] is "scan
    // 1".
    QTest::newRow("speed not finite") << 4 << "scan 1 has an invalid";
  }

  void writerRefusesRecordsItCannotStore()
  {
    QFETCH(int, fault);
    QFETCH(QString, message);
    RawData data = smallRun();
    switch (fault) {
    case 0: data.type[1] = 'x'; break;
    case 1: data.cell = 0; break;
    case 2: data.scanData[1].readings.removeLast(); break;
    case 3: data.xvalues.clear(); break;
    case 4: data.scanData[0].rpm = std::numeric_limits<double>::infinity(); break;
    }
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("x.auc"));
    QString error;
    QVERIFY(!VT_DataIO::writeRawData(file, data, error));
    QVERIFY2(error.contains(message), qPrintable(error));
    // A refused record leaves no file at all, not even an empty one.
    QVERIFY(!QFile::exists(file));
  }

  void runDirectoryKeepsGoodTriplesAndReportsBadOnes()
  {
    QTemporaryDir dir;
    QString error;
    RawData first = smallRun();
    // Cell 3 is written as a.auc and cell 1 as b.auc.
    first.cell = 3;
    RawData second = smallRun();
    second.cell = 1;
    QVERIFY(VT_DataIO::writeRawData(dir.filePath(QStringLiteral("a.auc")), first, error));
    QVERIFY(VT_DataIO::writeRawData(dir.filePath(QStringLiteral("b.auc")), second, error));
    QFile bad(dir.filePath(QStringLiteral("c.auc")));
    QVERIFY(bad.open(QIODevice::WriteOnly));
    bad.write(VT_DataIO::encodeRawData(first).left(50));
    bad.close();

    QVector<RawData> all;
    QStringList triples;
    QStringList errors;
    // The call returns false because one file is bad, but the good triples are still returned,
    // ordered by cell (1 before 3) whatever the file order.
    QVERIFY(!VT_DataIO::readRunDirectory(dir.path(), all, triples, errors));
    QCOMPARE(triples, QStringList({QStringLiteral("1 / B / 280"), QStringLiteral("3 / B / 280")}));
    QCOMPARE(errors.size(), 1);
    QVERIFY2(errors[0].contains(QStringLiteral("c.auc: truncated")), qPrintable(errors[0]));

    QTemporaryDir empty;
    // An empty folder fails with a message and leaves no data.
    QVERIFY(!VT_DataIO::readRunDirectory(empty.path(), all, triples, errors));
    QVERIFY(all.isEmpty());
    QVERIFY2(errors.value(0).contains(QStringLiteral("no files of the form *.auc")), qPrintable(errors.value(0)));
  }

  // Every entry named like a run file is read or reported: hidden files are read,
  // entries that are no regular file are named, and names beginning with ":" are
  // files of the folder, not resource paths.
  void runDirectoryReadsOrReportsEveryRunEntry()
  {
    QTemporaryDir dir;
    QString error;
    RawData hidden = smallRun();
    hidden.cell = 4;
    RawData colon = smallRun();
    colon.cell = 5;
    QVERIFY(VT_DataIO::writeRawData(dir.filePath(QStringLiteral(".hidden.auc")), hidden, error));
    QVERIFY(VT_DataIO::writeRawData(dir.path() + QStringLiteral("/:colon.auc"), colon, error));

    QVector<RawData> all;
    QStringList triples;
    QStringList errors;
    QVERIFY2(VT_DataIO::readRunDirectory(dir.path(), all, triples, errors), qPrintable(errors.join('\n')));
    QCOMPARE(triples, QStringList({QStringLiteral("4 / B / 280"), QStringLiteral("5 / B / 280")}));
    // The colon path is kept exactly as it was joined from the folder.
    QCOMPARE(all[1].source, dir.path() + QStringLiteral("/:colon.auc"));

    QVERIFY(QFile::link(dir.filePath(QStringLiteral("gone")), dir.filePath(QStringLiteral("dangling.auc"))));
    // Opening a FIFO for reading blocks until a writer appears, so the reader must check the
    // entry's type before opening it.
    QCOMPARE(::mkfifo(QFile::encodeName(dir.filePath(QStringLiteral("pipe.auc"))).constData(), 0600), 0);
    QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("folder.auc")));
    QVERIFY(!VT_DataIO::readRunDirectory(dir.path(), all, triples, errors));
    QCOMPARE(triples.size(), 2);   // the readable files are still read, with nothing hanging on the pipe
    const QStringList expected = {
        dir.path() + QStringLiteral("/dangling.auc: is named like a run data file but is a symbolic link to nothing"),
        dir.path() + QStringLiteral("/folder.auc: is named like a run data file but is a folder"),
        dir.path() + QStringLiteral("/pipe.auc: is named like a run data file but is not a regular file"),
    };
    // The messages are checked position by position, so they must come in name order: dangling,
    // folder, pipe.
    QCOMPARE(errors.size(), expected.size());
    for (int i = 0; i < expected.size(); ++i)
      QVERIFY2(errors[i].startsWith(expected[i]), qPrintable(errors[i]));
  }

  // A folder named ":run" given as a relative path is a folder of the working directory.
  void runDirectoryNamedLikeAResourceIsAFolder()
  {
    QTemporaryDir dir;
    QVERIFY(QDir().mkdir(dir.path() + QStringLiteral("/:run")));
    QString error;
    QVERIFY(VT_DataIO::writeRawData(dir.path() + QStringLiteral("/:run/a.auc"), smallRun(), error));
    const QString previous = QDir::currentPath();
    QVERIFY(QDir::setCurrent(dir.path()));
    QVector<RawData> all;
    QStringList triples;
    QStringList errors;
    const bool read = VT_DataIO::readRunDirectory(QStringLiteral(":run"), all, triples, errors);
    // A single file named that way is written and read in the working directory too.
    RawData single;
    const bool written = VT_DataIO::writeRawData(QStringLiteral(":single.auc"), smallRun(), error);
    const bool read_single = VT_DataIO::readRawData(QStringLiteral(":single.auc"), single, error);
    // The working directory is restored before any check, because a failing QVERIFY returns at
    // once and would leave the process in the temporary folder.
    QDir::setCurrent(previous);
    QVERIFY(written && read_single);
    QVERIFY(QFile::exists(dir.path() + QStringLiteral("/:single.auc")));
    QCOMPARE(single.source, QStringLiteral(":single.auc"));
    QVERIFY2(read, qPrintable(errors.join('\n')));
    QCOMPARE(triples, QStringList({QStringLiteral("2 / B / 280")}));
    // The folder is joined as "./:run", which keeps the path relative to the working directory and
    // not a resource path.
    QCOMPARE(all[0].source, QStringLiteral("./:run/a.auc"));
  }

  // Random damage of a valid file: bit flips, overwritten bytes, cuts and insertions,
  // half of them with a repaired checksum so that the decoder sees the damage itself.
  void randomMutationsNeverCrash()
  {
    const QByteArray good = VT_DataIO::encodeRawData(smallRun());
    // A fixed seed makes every run apply the same mutations, so a failure can be repeated.
    QRandomGenerator random(20240601u);
    int accepted = 0;
    for (int round = 0; round < 20000; ++round) {
      QByteArray bytes = good;
      const int edits = 1 + random.bounded(4);
      for (int e = 0; e < edits; ++e) {
        // at can equal the size, which allows truncation to the full length and insertion at the
        // end; flips and overwrites skip that position.
        const int at = random.bounded(bytes.size() + 1);
        switch (random.bounded(5)) {
        case 0:
          if (at < bytes.size())
            bytes[at] = static_cast<char>(bytes[at] ^ (1 << random.bounded(8)));
          break;
        case 1:
          if (at < bytes.size())
            bytes[at] = static_cast<char>(random.bounded(256));
          break;
        case 2: bytes.truncate(at); break;
        case 3: bytes.insert(at, static_cast<char>(random.bounded(256))); break;
        case 4:
          // 32 random bits are written only where all four bytes fit in the array.
          if (at + 4 <= bytes.size())
            putU32(bytes, at, random.generate());
          break;
        }
      }
      // Even rounds get a repaired checksum, so the decoder's own checks see the damage; odd
      // rounds mostly stop at the checksum test.
      if (round % 2 == 0)
        bytes = withFixedChecksum(bytes);
      RawData data;
      QString error;
      if (VT_DataIO::parseRawData(bytes, QStringLiteral("fuzz.auc"), data, error)) {
        ++accepted;
        // An empty string from checkRawData means the record passes the writer's checks, and
        // re-encoding must give back the same bytes.
        QCOMPARE(VT_DataIO::checkRawData(data), QString());
        QCOMPARE(VT_DataIO::encodeRawData(data), bytes);
      } else {
        QVERIFY(!error.isEmpty());
      }
    }
    // The count is only printed; no number of accepted files is required.
    qInfo() << "mutated files accepted as intact:" << accepted;
  }
};

QTEST_GUILESS_MAIN(TestAucFormat)
#include "test_auc_format.moc"

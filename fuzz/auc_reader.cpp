// Fuzz harness of the run data file reader: any bytes are either refused with a
// message naming the file, or accepted as a record that passes the writer's checks
// and encodes back to exactly the same bytes. Each input is read twice: as it is, and
// with its closing checksum set to match, so that damaged content reaches the checks
// behind the checksum.
#include <QByteArray>
#include <QString>
#include <QtEndian>
#include <cstddef>
#include <cstdint>

#include "fuzz_check.h"
#include "vt_dataIO.h"

namespace
{
void checkFile(const QByteArray& bytes)
{
  VT_DataIO::RawData record;
  QString error;
  if (!VT_DataIO::parseRawData(bytes, QStringLiteral("input.auc"), record, error)) {
    FUZZ_CHECK(error.startsWith(QStringLiteral("input.auc: ")), qPrintable(error));
    return;
  }
  FUZZ_CHECK(VT_DataIO::checkRawData(record).isEmpty(), qPrintable(VT_DataIO::checkRawData(record)));
  FUZZ_CHECK(VT_DataIO::encodeRawData(record) == bytes, "read then written differs from the file");
  const QVector<VT_DataIO::SpeedData> steps = VT_DataIO::speedSteps(record);
  int scans = 0;
  for (const VT_DataIO::SpeedData& step : steps)
    scans += step.scan_count;
  FUZZ_CHECK(scans == record.scanCount(), "speed steps do not cover every scan");
  FUZZ_CHECK(!record.tripleText().isEmpty(), "no triple text");
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
  QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<int>(size));
  checkFile(bytes);
  if (bytes.size() >= 4) {
    const quint32 crc = VT_DataIO::crc32(bytes.constData(), bytes.size() - 4);
    qToLittleEndian(crc, bytes.data() + bytes.size() - 4);
    checkFile(bytes);
  }
  return 0;
}

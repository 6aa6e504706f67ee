// Fuzz harness of the run data file reader: any bytes are either refused with a
// message naming the file, or accepted as a record that passes the writer's checks
// and encodes back to exactly the same bytes.
#include <QByteArray>
#include <QString>
#include <cstddef>
#include <cstdint>

#include "fuzz_check.h"
#include "vt_dataIO.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
  const QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<int>(size));
  VT_DataIO::RawData record;
  QString error;
  if (!VT_DataIO::parseRawData(bytes, QStringLiteral("input.auc"), record, error)) {
    FUZZ_CHECK(error.startsWith(QStringLiteral("input.auc: ")), qPrintable(error));
    return 0;
  }
  FUZZ_CHECK(VT_DataIO::checkRawData(record).isEmpty(), qPrintable(VT_DataIO::checkRawData(record)));
  FUZZ_CHECK(VT_DataIO::encodeRawData(record) == bytes, "read then written differs from the file");
  const QVector<VT_DataIO::SpeedData> steps = VT_DataIO::speedSteps(record);
  int scans = 0;
  for (const VT_DataIO::SpeedData& step : steps)
    scans += step.scan_count;
  FUZZ_CHECK(scans == record.scanCount(), "speed steps do not cover every scan");
  FUZZ_CHECK(!record.tripleText().isEmpty(), "no triple text");
  return 0;
}

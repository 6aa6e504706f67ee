// Fuzz harness of the instrument scan-file reader: any bytes are either refused with a
// message naming the file, or read as a scan whose readings line up (one value per
// radius, standard deviations for all or none) and which, written back in the same
// layout, reads again to the same scan. The file name is taken from the input's first
// byte, so that every optics and scan type reaches the reader.
#include <QByteArray>
#include <QString>
#include <cmath>
#include <cstddef>
#include <cstdint>

#include "fuzz_check.h"
#include "vt_scan_files.h"

namespace
{
const char* const kNames[] = {"00012.RA1", "00012.RI2", "00012.IP3", "00012.FI4",
                              "00012.WA1", "00007.ra8b", "00001.RA1H"};

bool sameNumber(double a, double b)
{
  return a == b || (std::isnan(a) && std::isnan(b));
}

bool sameScan(const VT_ScanFiles::ScanFile& a, const VT_ScanFiles::ScanFile& b)
{
  if (a.x.size() != b.x.size() || a.deviations.size() != b.deviations.size())
    return false;
  for (int i = 0; i < a.x.size(); ++i)
    if (!sameNumber(a.x[i], b.x[i]) || !sameNumber(a.values[i], b.values[i]))
      return false;
  for (int i = 0; i < a.deviations.size(); ++i)
    if (!sameNumber(a.deviations[i], b.deviations[i]))
      return false;
  return sameNumber(a.rpm, b.rpm) && sameNumber(a.seconds, b.seconds)
         && sameNumber(a.temperature, b.temperature) && a.name.cell == b.name.cell;
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
  if (size == 0)
    return 0;
  const QString name = QString::fromLatin1(kNames[data[0] % (sizeof kNames / sizeof *kNames)]);
  const QByteArray bytes(reinterpret_cast<const char*>(data + 1), static_cast<int>(size - 1));
  VT_ScanFiles::ScanFile scan;
  QString error;
  if (!VT_ScanFiles::parseScanFile(bytes, name, scan, error)) {
    FUZZ_CHECK(error.startsWith(name + QStringLiteral(": ")), qPrintable(error));
    return 0;
  }
  FUZZ_CHECK(scan.values.size() == scan.x.size(), "a value per radius");
  FUZZ_CHECK(scan.deviations.isEmpty() || scan.deviations.size() == scan.x.size(),
             "standard deviations for all readings or none");
  VT_ScanFiles::ScanFile again;
  const QByteArray written = VT_ScanFiles::formatScanFile(scan);
  FUZZ_CHECK(VT_ScanFiles::parseScanFile(written, name, again, error), qPrintable(error));
  FUZZ_CHECK(sameScan(scan, again), "written then read differs from the scan read");
  return 0;
}

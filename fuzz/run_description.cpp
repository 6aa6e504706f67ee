// Fuzz harness of the run description reader: any bytes are either refused with a
// message naming the source, or read into a description that, written as a file and
// read again, gives the same description.
#include <QBuffer>
#include <QByteArray>
#include <QTemporaryDir>
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "fuzz_check.h"
#include "vt_run_description.h"

namespace
{
bool sameNumber(double a, double b) { return std::memcmp(&a, &b, sizeof a) == 0; }

bool sameDescription(const VT_RunDescription& a, const VT_RunDescription& b)
{
  if (a.run_id != b.run_id || a.experiment_type != b.experiment_type || a.label != b.label
      || a.rotor != b.rotor || a.has_stretch != b.has_stretch || !sameNumber(a.stretch_c0, b.stretch_c0)
      || !sameNumber(a.stretch_c1, b.stretch_c1) || a.cells.keys() != b.cells.keys())
    return false;
  for (auto cell = a.cells.cbegin(); cell != a.cells.cend(); ++cell) {
    const VT_CellFacts other = b.cells.value(cell.key());
    if (cell.value().centerpiece != other.centerpiece
        || !sameNumber(cell.value().bottom_at_rest, other.bottom_at_rest))
      return false;
  }
  return true;
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
  static QTemporaryDir folder;
  QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<int>(size));
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::ReadOnly);
  VT_RunDescription description;
  QString error;
  if (!readRunDescription(buffer, QStringLiteral("input.xml"), description, error)) {
    FUZZ_CHECK(error.startsWith(QStringLiteral("input.xml: ")), qPrintable(error));
    return 0;
  }
  const QString file = folder.path() + QStringLiteral("/run.RA.xml");
  FUZZ_CHECK(writeRunDescription(file, description, error), qPrintable(error));
  VT_RunDescription again;
  FUZZ_CHECK(readRunDescription(file, again, error), qPrintable(error));
  FUZZ_CHECK(sameDescription(description, again), "written and read again differs");
  return 0;
}

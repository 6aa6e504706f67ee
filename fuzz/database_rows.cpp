// Fuzz harness of reading a run from database rows: the input is decoded into one
// experiment row and up to eight raw data rows (texts, optional numbers, any cell
// value, any data bytes), stored in a scratch SQLite database inside a transaction
// that is rolled back afterwards. Reading the run must refuse it with a message, or
// give valid records of distinct triples, each byte-identical to its stored data;
// exporting it must then stay inside its folder and read back as the same run.
//
// Input layout (all lengths cut to what is left): run id, label, rotor, centerpiece,
// type as texts; bottom at rest, c0, c1 as optional numbers; then per raw data row:
// file name, triple text, data type code as texts; cell (tag byte: 0 null, 1 integer,
// else text); bottom at rest; centerpiece; data bytes. A text is a length byte and
// the bytes (UTF-8, damaged sequences replaced); an optional number is a tag byte
// (even: null) and eight little-endian bytes; data bytes are a tag byte (odd: the
// closing checksum is set to match, so that damaged content reaches the checks behind
// it), a 32-bit length and the bytes.
#include <QCoreApplication>
#include <QDir>
#include <QTemporaryDir>
#include <QVariant>
#include <QtEndian>
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "fuzz_check.h"
#include "vt_db2.h"
#include "vt_db_import.h"

namespace
{
class RowBytes
{
public:
  RowBytes(const std::uint8_t* data, std::size_t size) : data_(data), size_(size) {}
  bool empty() const { return pos_ >= size_; }
  std::size_t left() const { return size_ - pos_; }
  std::uint8_t byte() { return empty() ? 0 : data_[pos_++]; }
  QByteArray bytes(std::size_t count)
  {
    count = std::min(count, left());
    QByteArray out(reinterpret_cast<const char*>(data_ + pos_), static_cast<int>(count));
    pos_ += count;
    return out;
  }
  QString text()
  {
    const QByteArray raw = bytes(byte());
    return QString::fromUtf8(raw.constData(), raw.size());
  }
  QVariant number()
  {
    const bool present = (byte() & 1u) != 0;
    QByteArray raw = bytes(8);
    raw.resize(8);
    const quint64 bits = qFromLittleEndian<quint64>(raw.constData());
    double value;
    std::memcpy(&value, &bits, sizeof value);
    return present ? QVariant(value) : QVariant(QVariant::Double);
  }
  QVariant cell()
  {
    switch (byte()) {
    case 0: return QVariant(QVariant::Int);
    case 1: {
      QByteArray raw = bytes(4);
      raw.resize(4);
      return QVariant(qFromLittleEndian<qint32>(raw.constData()));
    }
    default: return QVariant(text());
    }
  }
  QByteArray blob()
  {
    const bool repair = (byte() & 1u) != 0;
    QByteArray raw = bytes(4);
    raw.resize(4);
    QByteArray out = bytes(qFromLittleEndian<quint32>(raw.constData()));
    if (repair && out.size() >= 4)
      qToLittleEndian(VT_DataIO::crc32(out.constData(), out.size() - 4), out.data() + out.size() - 4);
    return out;
  }

private:
  const std::uint8_t* data_;
  std::size_t size_;
  std::size_t pos_ = 0;
};

constexpr int kInvestigator = 1;
constexpr int kMaxRawRows = 8;

VT_DB2& scratchDatabase()
{
  static int argc = 1;
  static char name[] = "fuzz_database_rows";
  static char* argv[] = {name, nullptr};
  static QCoreApplication app(argc, argv);
  static QTemporaryDir folder;
  static VT_DB2 db(QString(), folder.path() + QStringLiteral("/runs.sqlite"));
  static bool ready = false;
  if (!ready) {
    QString error;
    FUZZ_CHECK(db.lastErrno() == VT_DB2::OK, qPrintable(db.lastError()));
    FUZZ_CHECK(ensureInvestigator(db, kInvestigator, QStringLiteral("Fuzz"), error), qPrintable(error));
    ready = true;
  }
  return db;
}

// Exports the run into an empty folder and checks what arrives there.
void checkExport(VT_DB2& db, const QString& run_id, const QVector<VT_DataIO::RawData>& records,
                 const QStringList& triples)
{
  QTemporaryDir parent;
  QString run_directory;
  QString error;
  const bool exported = exportRunFromDatabase(db, run_id, kInvestigator, parent.path(), run_directory, error);
  const QStringList entries = QDir(parent.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::System
                                                            | QDir::NoDotAndDotDot);
  FUZZ_CHECK(entries.isEmpty() || entries == QStringList{run_id}, "export wrote outside its run folder");
  if (!exported) {
    FUZZ_CHECK(!error.isEmpty(), "export failed without a message");
    return;
  }
  QVector<VT_DataIO::RawData> again;
  QStringList again_triples;
  QStringList errors;
  FUZZ_CHECK(VT_DataIO::readRunDirectory(run_directory, again, again_triples, errors),
             qPrintable(errors.join(QLatin1Char('\n'))));
  FUZZ_CHECK(again_triples == triples, "exported triples differ");
  for (int i = 0; i < records.size(); ++i)
    FUZZ_CHECK(VT_DataIO::encodeRawData(again[i]) == VT_DataIO::encodeRawData(records[i]),
               "exported data differ");
  VT_RunDescription description;
  const QString file = findRunDescription(run_directory, run_id, records.value(0).dataType());
  FUZZ_CHECK(!file.isEmpty(), "no run description exported");
  FUZZ_CHECK(readRunDescription(file, description, error), qPrintable(error));
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
  VT_DB2& db = scratchDatabase();
  RowBytes in(data, size);
  const QString run_id = in.text();
  const QString label = in.text();
  const QString rotor = in.text();
  const QString centerpiece = in.text();
  const QString type = in.text();
  const QVariant bottom = in.number();
  const QVariant c0 = in.number();
  const QVariant c1 = in.number();

  FUZZ_CHECK(db.transaction(), qPrintable(db.lastError()));
  if (db.query(QStringLiteral("new_experiment"), {run_id, kInvestigator, label, rotor, centerpiece,
                                                 QStringLiteral(""), type, bottom, c0, c1}) != VT_DB2::OK) {
    db.rollback();
    return 0;
  }
  const qint64 experiment = db.lastInsertID();
  QVector<QByteArray> stored;
  for (int row = 0; row < kMaxRawRows && !in.empty(); ++row) {
    const QString file_name = in.text();
    const QString triple = in.text();
    const QString data_type = in.text();
    const QVariant cell = in.cell();
    const QVariant cell_bottom = in.number();
    const QString cell_centerpiece = in.text();
    const QByteArray bytes = in.blob();
    if (db.query(QStringLiteral("new_rawData"), {experiment, file_name, triple, data_type, cell,
                                                cell_bottom, cell_centerpiece, bytes}) == VT_DB2::OK)
      stored << bytes;
  }

  VT_RunDescription description;
  QVector<VT_DataIO::RawData> records;
  QStringList triples;
  QString error;
  if (readRunFromDatabase(db, run_id, kInvestigator, description, records, triples, error)) {
    FUZZ_CHECK(records.size() == stored.size(), "rows left out");
    for (int i = 0; i < records.size(); ++i) {
      FUZZ_CHECK(VT_DataIO::checkRawData(records[i]).isEmpty(), "invalid record accepted");
      FUZZ_CHECK(stored.contains(VT_DataIO::encodeRawData(records[i])), "record differs from its row");
      FUZZ_CHECK(triples.indexOf(triples[i]) == i, "one triple read twice");
    }
    checkExport(db, run_id, records, triples);
  } else {
    FUZZ_CHECK(!error.isEmpty(), "refused without a message");
  }
  db.rollback();
  return 0;
}

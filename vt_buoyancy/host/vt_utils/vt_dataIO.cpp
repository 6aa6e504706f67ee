// Run data files (*.auc): encoding, checked decoding and run-directory reading.
// Layout (little-endian, see AUC_FORMAT.md):
//   magic[8] version:u32 type[2] channel:u8 reserved:u8 cell:i32 wavelength:f64
//   description_length:u32 description[UTF-8] point_count:u32 scan_count:u32
//   radii: point_count × f64
//   per scan: temperature:f64 rpm:f64 seconds:f64 readings: point_count × f64
//   crc32 of every preceding byte: u32
#include "vt_dataIO.h"

#include "vt_atomic_write.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTextCodec>
#include <QtEndian>
#include <algorithm>
#include <cmath>
#include <cstring>

#include "vt_local_path.h"

namespace VT_DataIO
{
namespace
{
// The eight bytes that must open every run data file; parseRawData compares them before it reads
// anything else.
constexpr char kMagic[8] = {'V', 'T', 'A', 'U', 'C', '\r', '\n', '\x1a'};
constexpr quint32 kVersion = 1;
// magic, version, type, channel, reserved, cell, wavelength, description length
constexpr qint64 kFixedHeaderBytes = 8 + 4 + 2 + 1 + 1 + 4 + 8 + 4;
// These two u32 counts follow the description. They are needed, together with the fixed header and
// the checksum, before the expected size can be worked out.
constexpr qint64 kCountBytes = 8;      // point count and scan count
constexpr qint64 kScanHeaderBytes = 24; // temperature, rpm, seconds
constexpr qint64 kChecksumBytes = 4;
// Enforced on both sides: checkRawData refuses a longer description before writing, and
// parseRawData refuses a larger announced length before using it.
constexpr quint32 kMaxDescriptionBytes = 65536;
constexpr int kMaxCell = 99;

// Appends little-endian fields.
class Writer
{
public:
  // Writer appends only; it never checks sizes. The content is judged by checkRawData before
  // encodeRawData is called.
  void bytes(const char* data, int size) { out.append(data, size); }
  void u8(quint8 v) { out.append(static_cast<char>(v)); }
  void u32(quint32 v)
  {
    char b[4];
    qToLittleEndian(v, b);
    out.append(b, 4);
  }
  // Negative cells are stored as their two's-complement bit pattern, so Reader::i32 gets the same
  // value back.
  void i32(qint32 v) { u32(static_cast<quint32>(v)); }
  // The double's bit pattern is copied unchanged, so the value round-trips exactly, including
  // infinities and NaN payloads.
  void f64(double v)
  {
    quint64 bits;
    std::memcpy(&bits, &v, 8);
    char b[8];
    qToLittleEndian(bits, b);
    out.append(b, 8);
  }
  QByteArray out;
};

// Reads little-endian fields; every read is checked against the end of the buffer.
class Reader
{
public:
  Reader(const QByteArray& bytes, qint64 end) : data_(bytes.constData()), end_(end) {}
  // Written as pos_ <= end_ - size instead of pos_ + size <= end_ so that a huge size cannot
  // overflow. Example: end 100, position 96, size 4 gives 96 <= 96, so the read is allowed; size 5
  // is refused.
  bool has(qint64 size) const { return size >= 0 && pos_ <= end_ - size; }
  qint64 pos() const { return pos_; }
  // The reads themselves do no bounds check. parseRawData calls them only after the minimum size,
  // has() or the match of expected and actual size has shown the bytes are there.
  quint8 u8() { return static_cast<quint8>(data_[pos_++]); }
  quint32 u32()
  {
    quint32 v = qFromLittleEndian<quint32>(data_ + pos_);
    pos_ += 4;
    return v;
  }
  qint32 i32() { return static_cast<qint32>(u32()); }
  double f64()
  {
    quint64 bits = qFromLittleEndian<quint64>(data_ + pos_);
    pos_ += 8;
    double v;
    std::memcpy(&v, &bits, 8);
    return v;
  }
  // Returns a pointer into the caller's buffer and only moves the position forward. The pointer
  // stays valid only as long as that QByteArray does.
  const char* take(qint64 size)
  {
    const char* p = data_ + pos_;
    pos_ += size;
    return p;
  }

private:
  const char* data_;
  qint64 end_;
  qint64 pos_ = 0;
};

// Only ASCII capital letters and digits are accepted; lowercase letters, spaces and other bytes
// are not.
bool isCodeChar(char c) { return (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9'); }

// Six significant digits: 280 gives "280", 280.5 gives "280.5", 1234567 gives "1.23457e+06". File
// names and triples use this text.
QString wavelengthText(double wavelength) { return QString::number(wavelength, 'g', 6); }

// Decodes a description that must be valid UTF-8 and encode back to the same bytes.
// A leading byte-order mark is kept as part of the text (U+FEFF), so that it is
// written back too.
bool decodeDescription(const char* bytes, int size, QString& text)
{
  // IgnoreHeader keeps a leading byte-order mark as a character. remainingChars catches a
  // multi-byte sequence cut off at the end, and the re-encoding comparison rejects any bytes that
  // would not be written back identically.
  QTextCodec* utf8 = QTextCodec::codecForMib(106);
  QTextCodec::ConverterState state(QTextCodec::IgnoreHeader);
  text = utf8->toUnicode(bytes, size, &state);
  return state.invalidChars == 0 && state.remainingChars == 0
         && text.toUtf8() == QByteArray::fromRawData(bytes, size);
}

// What a directory entry named like a run file is when it is not a regular file.
QString kindOfEntry(const QFileInfo& entry)
{
  // The dangling-link test comes first, because exists() follows the link. A link to a folder is
  // then reported as a folder.
  if (entry.isSymLink() && !entry.exists())
    return QStringLiteral("a symbolic link to nothing");
  if (entry.isDir())
    return QStringLiteral("a folder");
  return QStringLiteral("not a regular file (a pipe, socket or device)");
}
}  // namespace

// Table-driven reflected CRC-32: start at all ones, process one byte per table lookup, and invert
// at the end. Empty input gives 0.
quint32 crc32(const char* bytes, qint64 size)
{
  struct Table
  {
    quint32 entry[256];
    Table()
    {
      for (quint32 n = 0; n < 256; ++n) {
        quint32 c = n;
        for (int k = 0; k < 8; ++k)
          c = (c & 1u) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
        entry[n] = c;
      }
    }
  };
  static const Table table;   // built once, safely even with several threads
  quint32 crc = 0xFFFFFFFFu;
  for (qint64 i = 0; i < size; ++i)
    crc = table.entry[(crc ^ static_cast<quint8>(bytes[i])) & 0xFFu] ^ (crc >> 8);
  return crc ^ 0xFFFFFFFFu;
}

// Difference between the highest and the lowest scan temperature, and 0 when there are no scans.
// Example: 20.1, 20.4 and 19.9 give 0.5.
double RawData::temperature_spread() const
{
  if (scanData.isEmpty())
    return 0.0;
  double low = scanData[0].temperature;
  double high = low;
  for (const Scan& scan : scanData) {
    low = std::min(low, scan.temperature);
    high = std::max(high, scan.temperature);
  }
  return high - low;
}

// Identifies a data set within a run as cell / channel / wavelength, for example "3 / A / 280".
// findDuplicateTriple and readRunDirectory use this text.
QString RawData::tripleText() const
{
  return QStringLiteral("%1 / %2 / %3")
      .arg(cell)
      .arg(QChar::fromLatin1(channel))
      .arg(wavelengthText(wavelength));
}

// Returns the first problem found as a translated message, or an empty string when the data can be
// written. The checks run in a fixed order: codes and header fields, description length, radii,
// then each scan.
QString checkRawData(const RawData& data)
{
  if (!isCodeChar(data.type[0]) || !isCodeChar(data.type[1]))
    return QCoreApplication::translate("VT_DataIO",
                                       "data type code must be two capital letters or digits");
  if (data.cell < 1 || data.cell > kMaxCell)
    return QCoreApplication::translate("VT_DataIO", "cell %1 is outside 1 … %2")
        .arg(data.cell)
        .arg(kMaxCell);
  if (data.channel < 'A' || data.channel > 'Z')
    return QCoreApplication::translate("VT_DataIO", "channel must be a capital letter");
  if (!std::isfinite(data.wavelength) || data.wavelength < 0.0)
    return QCoreApplication::translate("VT_DataIO",
                                       "wavelength must be a finite non-negative number");
  // The limit applies to the UTF-8 byte count, not to the number of characters. For example, 30000
  // characters of two bytes each exceed 65536 bytes.
  if (data.description.toUtf8().size() > static_cast<int>(kMaxDescriptionBytes))
    return QCoreApplication::translate("VT_DataIO", "description longer than %1 bytes")
        .arg(kMaxDescriptionBytes);
  if (data.xvalues.isEmpty())
    return QCoreApplication::translate("VT_DataIO", "no radii");
  if (data.scanData.isEmpty())
    return QCoreApplication::translate("VT_DataIO", "no scans");
  for (int i = 0; i < data.xvalues.size(); ++i) {
    // Radii must be strictly increasing. The negated > also rejects equal neighbours, so 1.0
    // followed by 1.0 fails at "radius 2".
    if (!std::isfinite(data.xvalues[i]) || (i > 0 && !(data.xvalues[i] > data.xvalues[i - 1])))
      return QCoreApplication::translate("VT_DataIO",
                                         "radius %1 is not finite or not above the one before it")
          .arg(i + 1);
  }
  for (int s = 0; s < data.scanData.size(); ++s) {
    const Scan& scan = data.scanData[s];
    if (scan.readings.size() != data.xvalues.size())
      return QCoreApplication::translate("VT_DataIO", "scan %1 has %2 readings for %3 radii")
          .arg(s + 1)
          .arg(scan.readings.size())
          .arg(data.xvalues.size());
    if (!std::isfinite(scan.temperature) || !std::isfinite(scan.rpm) || !std::isfinite(scan.seconds)
        || scan.rpm < 0.0 || scan.seconds < 0.0)
      return QCoreApplication::translate("VT_DataIO",
                                         "scan %1 has an invalid temperature, speed or time")
          .arg(s + 1);
  }
  return QString();
}

// Does no validation itself; writeRawData runs checkRawData first. The reserved byte is always 0,
// as parseRawData requires, and the CRC covers every byte written before it.
QByteArray encodeRawData(const RawData& data)
{
  Writer w;
  w.bytes(kMagic, 8);
  w.u32(kVersion);
  w.bytes(data.type, 2);
  w.u8(static_cast<quint8>(data.channel));
  w.u8(0);
  w.i32(data.cell);
  w.f64(data.wavelength);
  const QByteArray description = data.description.toUtf8();
  w.u32(static_cast<quint32>(description.size()));
  w.bytes(description.constData(), description.size());
  w.u32(static_cast<quint32>(data.xvalues.size()));
  w.u32(static_cast<quint32>(data.scanData.size()));
  for (double radius : data.xvalues)
    w.f64(radius);
  for (const Scan& scan : data.scanData) {
    w.f64(scan.temperature);
    w.f64(scan.rpm);
    w.f64(scan.seconds);
    for (double reading : scan.readings)
      w.f64(reading);
  }
  w.u32(crc32(w.out.constData(), w.out.size()));
  return w.out;
}

bool parseRawData(const QByteArray& bytes, const QString& source_name, RawData& data,
                  QString& error)
{
  // Prefixes each message with source_name. On every failure path, data is left exactly as the
  // caller passed it.
  auto fail = [&](const QString& what) {
    error = source_name + QStringLiteral(": ") + what;
    return false;
  };
  const qint64 size = bytes.size();
  if (size > kMaxAucFileBytes)
    return fail(QCoreApplication::translate(
                    "VT_DataIO", "%1 bytes, larger than the limit of %2 bytes for a run data file")
                    .arg(size)
                    .arg(kMaxAucFileBytes));
  if (size < 8 || std::memcmp(bytes.constData(), kMagic, 8) != 0) {
    // A file shorter than 8 bytes that matches the start of the magic tag is reported as truncated
    // rather than foreign. An empty file compares zero bytes and counts as truncated.
    if (size < 8 && std::memcmp(bytes.constData(), kMagic, static_cast<size_t>(size)) == 0)
      return fail(QCoreApplication::translate(
                      "VT_DataIO", "truncated: %1 bytes, too short to be a run data file")
                      .arg(size));
    return fail(QCoreApplication::translate("VT_DataIO", "not a run data file (wrong magic tag)"));
  }
  // 32 header bytes + 8 count bytes + 4 checksum bytes = 44. Below that, the fixed fields cannot
  // all be read.
  const qint64 minimum = kFixedHeaderBytes + kCountBytes + kChecksumBytes;
  if (size < minimum)
    return fail(QCoreApplication::translate("VT_DataIO",
                                            "truncated: %1 bytes, a run data file has at least %2")
                    .arg(size)
                    .arg(minimum));

  // The reader's end stops before the checksum, so has() never lets the description or the counts
  // run into the trailing four bytes.
  Reader in(bytes, size - kChecksumBytes);
  in.take(8);
  const quint32 version = in.u32();
  if (version != kVersion)
    return fail(QCoreApplication::translate(
                    "VT_DataIO", "unsupported format version %1 (this program reads version %2)")
                    .arg(version)
                    .arg(kVersion));

  const quint32 stored_crc = qFromLittleEndian<quint32>(bytes.constData() + size - kChecksumBytes);
  // The checksum is computed before the counts are trusted, so that a size mismatch can be
  // explained below as bad counts in an intact file or as corruption.
  const bool checksum_ok = crc32(bytes.constData(), size - kChecksumBytes) == stored_crc;

  RawData result;
  result.type[0] = static_cast<char>(in.u8());
  result.type[1] = static_cast<char>(in.u8());
  result.channel = static_cast<char>(in.u8());
  const quint8 reserved = in.u8();
  result.cell = in.i32();
  result.wavelength = in.f64();
  const quint32 description_bytes = in.u32();

  // Expected size from the announced counts, in 64 bits and without overflow: each
  // count is first bounded by what the file could hold at all.
  qint64 expected = -1;
  quint32 points = 0;
  quint32 scans = 0;
  if (description_bytes > kMaxDescriptionBytes)
    return fail(QCoreApplication::translate(
                    "VT_DataIO", "corrupt: description length %1 exceeds the limit of %2 bytes")
                    .arg(description_bytes)
                    .arg(kMaxDescriptionBytes));
  // Checks that the description and both counts lie inside the file before skipping over the
  // description.
  const bool counts_in_file = in.has(description_bytes + kCountBytes);
  if (counts_in_file) {
    in.take(description_bytes);
    points = in.u32();
    scans = in.u32();
    const qint64 header = kFixedHeaderBytes + description_bytes + kCountBytes;
    const qint64 scan_bytes = kScanHeaderBytes + 8 * static_cast<qint64>(points);
    // Bounding points by size and scans by size / scan_bytes keeps every product below the file
    // size, so nothing overflows. Example: 2 points, 1 scan, empty description: 32 + 8 + 16 + (24
    // + 16) + 4 = 100 bytes expected.
    if (8 * static_cast<qint64>(points) <= size && static_cast<qint64>(scans) <= size / scan_bytes)
      expected = header + 8 * static_cast<qint64>(points) + scans * scan_bytes + kChecksumBytes;
  }

  // The cause is chosen in order: an intact checksum means the counts are wrong; counts beyond the
  // end mean truncation; an expected size above the actual one means truncation or corruption;
  // otherwise the file has extra bytes.
  if (expected != size) {
    if (checksum_ok)
      return fail(
          QCoreApplication::translate("VT_DataIO",
                                      "counts do not match the file size: description %1 bytes, "
                                      "%2 points, %3 scans, but the file has %4 bytes")
              .arg(description_bytes)
              .arg(points)
              .arg(scans)
              .arg(size));
    if (!counts_in_file)
      return fail(QCoreApplication::translate(
                      "VT_DataIO",
                      "truncated: the description of %1 bytes and the counts run past "
                      "the end of the %2-byte file")
                      .arg(description_bytes)
                      .arg(size));
    if (expected < 0 || expected > size)
      return fail(
          QCoreApplication::translate("VT_DataIO",
                                      "truncated or corrupt: the header announces %1 points and %2 "
                                      "scans, more than the %3 bytes of the file hold")
              .arg(points)
              .arg(scans)
              .arg(size));
    return fail(
        QCoreApplication::translate("VT_DataIO",
                                    "checksum mismatch, the file is corrupt (%1 bytes more than "
                                    "the header announces)")
            .arg(size - expected));
  }
  if (!checksum_ok)
    return fail(QCoreApplication::translate("VT_DataIO", "checksum mismatch, the file is corrupt"));

  // Intact file: decode the content and check that it makes sense. Only what the writer
  // would write again byte for byte is accepted, so that a file and its copy in the
  // database never differ.
  if (reserved != 0)
    return fail(QStringLiteral("the reserved header byte is %1 instead of 0").arg(reserved));
  // The description starts right after the fixed header at byte 32. Its length was already
  // bounded, so the int cast cannot overflow.
  if (!decodeDescription(bytes.constData() + kFixedHeaderBytes, static_cast<int>(description_bytes),
                         result.description))
    return fail(QStringLiteral("the description is not valid UTF-8 text"));
  // Once expected equals size, every radius and scan read below is known to lie within the file.
  result.xvalues.resize(static_cast<int>(points));
  for (quint32 i = 0; i < points; ++i)
    result.xvalues[static_cast<int>(i)] = in.f64();
  result.scanData.resize(static_cast<int>(scans));
  for (quint32 s = 0; s < scans; ++s) {
    Scan& scan = result.scanData[static_cast<int>(s)];
    scan.temperature = in.f64();
    scan.rpm = in.f64();
    scan.seconds = in.f64();
    scan.readings.resize(static_cast<int>(points));
    for (quint32 i = 0; i < points; ++i)
      scan.readings[static_cast<int>(i)] = in.f64();
  }
  // The decoded data must also pass the writer's own checks, so only content that writeRawData
  // would accept is returned.
  const QString problem = checkRawData(result);
  if (!problem.isEmpty())
    return fail(problem);
  data = result;
  return true;
}

bool readRawData(const QString& file_name, RawData& data, QString& error)
{
  QFile file(localPath(file_name));   // a name beginning with ":" is a file, not a resource
  if (!file.open(QIODevice::ReadOnly)) {
    error = file_name + QCoreApplication::translate("VT_DataIO", ": cannot be opened (") +
            file.errorString() + QStringLiteral(")");
    return false;
  }
  // The size is checked before any bytes are read, so an oversized file is refused without loading
  // it.
  if (file.size() > kMaxAucFileBytes) {
    error = file_name +
            QCoreApplication::translate(
                "VT_DataIO", ": %1 bytes, larger than the limit of %2 bytes for a run data file")
                .arg(file.size())
                .arg(kMaxAucFileBytes);
    return false;
  }
  // Reads at most one byte over the limit. If the file grew after the size check, parseRawData
  // still sees too many bytes and refuses it.
  const QByteArray bytes = file.read(kMaxAucFileBytes + 1);
  if (file.error() != QFileDevice::NoError) {
    error = file_name + QCoreApplication::translate("VT_DataIO", ": cannot be read (") +
            file.errorString() + QStringLiteral(")");
    return false;
  }
  if (!parseRawData(bytes, file_name, data, error))
    return false;
  // The source is set only after a successful parse.
  data.source = file_name;
  return true;
}

bool writeRawData(const QString& file_name, const RawData& data, QString& error)
{
  const QString problem = checkRawData(data);
  if (!problem.isEmpty()) {
    error = file_name + QStringLiteral(": cannot be written: ") + problem;
    return false;
  }
  // Validation comes first, so invalid data is never encoded, and the previous file survives any
  // failed write.
  return vt_write_file_atomically(localPath(file_name), encodeRawData(data), error);
}

QString aucFileName(const QString& run_id, const RawData& data)
{
  // For example, run "r1" with cell 3, channel A and wavelength 280 becomes r1.<data
  // type>.3.A.280.auc.
  return QStringLiteral("%1.%2.%3.%4.%5.auc")
      .arg(run_id, data.dataType())
      .arg(data.cell)
      .arg(QChar::fromLatin1(data.channel))
      .arg(wavelengthText(data.wavelength));
}

QFileInfoList runFileEntries(const QString& directory)
{
  // Hidden and system entries too: a run file must never be passed over because of
  // its name or because it is a dangling link, a pipe or a folder.
  return QDir(localPath(directory))
      .entryInfoList({QStringLiteral("*.auc")},
                     QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                     QDir::Name);
}

bool readRunDirectory(const QString& directory, QVector<RawData>& all_data,
                      QStringList& triples, QStringList& errors)
{
  all_data.clear();
  triples.clear();
  errors.clear();
  // With a missing directory, the lists are left empty and a single error is reported.
  if (!QFileInfo(localPath(directory)).isDir()) {
    errors << directory + QCoreApplication::translate("VT_DataIO", ": no such directory");
    return false;
  }
  const QFileInfoList entries = runFileEntries(directory);
  for (const QFileInfo& entry : entries) {
    const QString file = pathIn(directory, entry.fileName());
    // Entries that are not regular files are reported as errors rather than skipped silently.
    if (!entry.isFile()) {
      errors << file + QStringLiteral(": is named like a run data file but is ") + kindOfEntry(entry);
      continue;
    }
    RawData data;
    QString error;
    // A file that cannot be read adds its error and is left out; the other files are still read.
    if (readRawData(file, data, error))
      all_data << data;
    else
      errors << error;
  }
  // A stable sort keeps the name order of entries with the same cell, channel and wavelength.
  std::stable_sort(all_data.begin(), all_data.end(), [](const RawData& a, const RawData& b) {
    if (a.cell != b.cell)
      return a.cell < b.cell;
    if (a.channel != b.channel)
      return a.channel < b.channel;
    return a.wavelength < b.wavelength;
  });
  for (const RawData& data : all_data)
    triples << data.tripleText();
  // Only a directory with no *.auc entries at all gets this message. The function returns false
  // whenever any error was recorded, even if all_data holds the files that could be read.
  if (entries.isEmpty())
    errors << directory + QCoreApplication::translate("VT_DataIO", ": no files of the form *.auc");
  return errors.isEmpty();
}

// Compares every pair by tripleText and reports the first pair found, with first < second. Because
// the text keeps six significant digits, wavelengths 280.0001 and 280.0002 both read "280" and
// count as duplicates.
bool findDuplicateTriple(const QVector<RawData>& all_data, int& first, int& second)
{
  for (int i = 0; i < all_data.size(); ++i) {
    for (int j = 0; j < i; ++j) {
      if (all_data[j].tripleText() == all_data[i].tripleText()) {
        first = j;
        second = i;
        return true;
      }
    }
  }
  return false;
}

// Groups scans by exactly equal rpm, in order of first appearance; first_scan is 1-based. Scans at
// the same speed that are not next to each other join the earlier group. Example: 40000, 40000,
// 50000, 40000 gives {first 1, count 3, 40000} and {first 3, count 1, 50000}.
QVector<SpeedData> speedSteps(const RawData& data)
{
  QVector<SpeedData> steps;
  for (int j = 0; j < data.scanData.size(); ++j) {
    const double speed = data.scanData[j].rpm;
    auto same = std::find_if(steps.begin(), steps.end(),
                             [speed](const SpeedData& step) { return step.speed == speed; });
    if (same != steps.end()) {
      ++same->scan_count;
      continue;
    }
    SpeedData step;
    step.first_scan = j + 1;
    step.scan_count = 1;
    step.speed = speed;
    steps << step;
  }
  return steps;
}
}  // namespace VT_DataIO

// Instrument scan files: checked line-by-line reading, folder reading and writing.
// Numbers are read with std::from_chars, which ignores the process locale, so a run
// reads the same on every desktop.
#include "vt_scan_files.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QSaveFile>
#include <QTextCodec>
#include <charconv>
#include <cmath>

namespace VT_ScanFiles
{
namespace
{
// The newline is not in this set because next_line splits lines on '\n' before fields are split,
// and a trailing '\r' is already cut off there.
bool isBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\f' || c == '\v'; }

// The blank-separated fields of one line, as views into the file's bytes.
struct Field
{
  const char* begin;
  const char* end;
  QString text() const { return QString::fromLatin1(begin, static_cast<int>(end - begin)); }
};

// Counts every field but stores only the first `capacity` of them, so a caller can pass a fixed
// array and still see how many fields there were. For example, "a b c" with capacity 2 stores a
// and b and returns 3, which is how the header check spots more than eight fields.
int splitFields(const char* begin, const char* end, Field* fields, int capacity)
{
  int count = 0;
  const char* p = begin;
  while (p < end) {
    while (p < end && isBlank(*p))
      ++p;
    if (p == end)
      break;
    const char* start = p;
    while (p < end && !isBlank(*p))
      ++p;
    if (count < capacity)
      fields[count] = Field{start, p};
    ++count;
  }
  return count;
}

// A whole field as a finite number; a leading '+' is allowed.
bool toNumber(const Field& field, double& value)
{
  const char* begin = field.begin;
  if (begin < field.end && *begin == '+')
    ++begin;
  const auto result = std::from_chars(begin, field.end, value);
  return result.ec == std::errc() && result.ptr == field.end && std::isfinite(value);
}

// Only integral values up to 1e9 in size pass, so the int cast cannot overflow. "3" and "3.0" give
// 3; "3.5" and "2e9" fail.
bool toWholeNumber(const Field& field, int& value)
{
  double number = 0.0;
  if (!toNumber(field, number) || number != std::floor(number) || std::fabs(number) > 1e9)
    return false;
  value = static_cast<int>(number);
  return true;
}

// Any invalid UTF-8 sequence makes the whole line fall back to Latin-1, which maps every byte to a
// character, so the description line never fails to decode.
QString decodeText(const char* begin, const char* end)
{
  const QByteArray bytes(begin, static_cast<int>(end - begin));
  QTextCodec::ConverterState state;
  const QString text = QTextCodec::codecForName("UTF-8")->toUnicode(bytes.constData(), bytes.size(), &state);
  return state.invalidChars == 0 ? text : QString::fromLatin1(bytes);
}

// Gives the shortest text that reads back as the same double, always with '.' as the decimal
// point. formatScanFile relies on this so that written values read back exactly.
QString number(double value) { return QString::number(value, 'g', QLocale::FloatingPointShortest); }
}  // namespace

// An empty result for any other letter is how parseScanName turns down unknown data letters.
QString dataTypeOf(char data_letter)
{
  switch (data_letter) {
  case 'A': return QStringLiteral("RA");
  case 'I': return QStringLiteral("RI");
  case 'P': return QStringLiteral("IP");
  case 'F': return QStringLiteral("FI");
  default: return QString();
  }
}

// Inverts dataTypeOf by trying all four letters: "RA" gives 'A', "IP" gives 'P', and any other
// code gives 0.
char dataLetterOf(const QString& data_type)
{
  for (char letter : {'A', 'I', 'P', 'F'})
    if (dataTypeOf(letter) == data_type)
      return letter;
  return 0;
}

QString ScanFile::dataType() const { return dataTypeOf(name.data_letter); }

bool parseScanName(const QString& file_name, ScanName& name)
{
  const int dot = file_name.lastIndexOf(QLatin1Char('.'));
  // Equal first and last dot positions mean there is exactly one dot. `dot < 1` turns down names
  // without a dot (-1) and names that start with one.
  if (dot < 1 || dot != file_name.indexOf(QLatin1Char('.')))
    return false;
  const QString stem = file_name.left(dot);
  const QString extension = file_name.mid(dot + 1).toUpper();
  // At most nine digits, so the toInt below cannot overflow. The stem is never empty because the
  // dot is at index 1 or later.
  if (stem.size() > 9 || extension.size() < 3 || extension.size() > 4)
    return false;
  for (QChar c : stem)
    if (c < QLatin1Char('0') || c > QLatin1Char('9'))
      return false;
  // The extension is upper-cased, so "00012.ip2" becomes "IP2": type 'I' with letter 'P' is stored
  // as type 'R', data 'P', cell 2.
  char type = extension[0].toLatin1();
  const char letter = extension[1].toLatin1();
  // Interference scans are named "IP" (or "RP"): radial scans of fringes.
  if (type == 'I' && letter == 'P')
    type = 'R';
  const char cell = extension[2].toLatin1();
  const char channel = extension.size() == 4 ? extension[3].toLatin1() : 0;
  if ((type != 'R' && type != 'W') || dataTypeOf(letter).isEmpty() || cell < '1' || cell > '8'
      || (channel && (channel < 'A' || channel > 'H')))
    return false;
  name.number = stem.toInt();
  name.scan_type = type;
  name.data_letter = letter;
  name.cell = cell - '0';
  name.channel = channel;
  return true;
}

// The inverse of parseScanName. The number is zero-padded to five digits (larger numbers keep all
// their digits), and an R/P scan is named "IP". For example, number 12, 'R', 'P', cell 3, no
// channel gives "00012.IP3".
QString scanFileName(const ScanName& name)
{
  // A radial interference scan is an "IP" file.
  const char type = name.scan_type == 'R' && name.data_letter == 'P' ? 'I' : name.scan_type;
  QString text = QStringLiteral("%1.%2%3%4")
                     .arg(name.number, 5, 10, QLatin1Char('0'))
                     .arg(QChar::fromLatin1(type))
                     .arg(QChar::fromLatin1(name.data_letter))
                     .arg(name.cell);
  if (name.channel)
    text += QChar::fromLatin1(name.channel);
  return text;
}

bool parseScanFile(const QByteArray& bytes, const QString& file_name, ScanFile& scan,
                   QString& error)
{
  int line_number = 0;
  // A line_number of 0 selects the whole-file form of the message. Every check sets `error`
  // through this lambda and returns false without touching `scan`.
  auto fail = [&](const QString& what) {
    error = line_number > 0 ? QStringLiteral("%1: line %2: %3").arg(file_name).arg(line_number).arg(what)
                            : QStringLiteral("%1: %2").arg(file_name, what);
    return false;
  };
  // The scan is built in a local and copied to `scan` only at the end, so the caller's value stays
  // as it was on any failure.
  ScanFile result;
  result.file_name = file_name;
  // `file_name` may be a full path; only its last part has to be a scan name.
  if (!parseScanName(QFileInfo(file_name).fileName(), result.name))
    return fail(QStringLiteral("not a scan file name (expected <scan number>.<R|W><A|I|P|F><cell 1-8>"
                               "[channel A-H], e.g. 00012.RA1)"));
  // Checked here as well as in readScanFile, because callers may hand in bytes directly.
  if (bytes.size() > kMaxScanFileBytes)
    return fail(QStringLiteral("%1 bytes, larger than the limit of %2 bytes for a scan file")
                    .arg(bytes.size()).arg(kMaxScanFileBytes));
  if (bytes.isEmpty())
    return fail(QStringLiteral("the file is empty"));
  if (bytes.contains('\0'))
    return fail(QStringLiteral("holds binary bytes (NUL), not a text scan file"));

  const char* p = bytes.constData();
  const char* const file_end = p + bytes.size();
  // Each call yields the next line without its '\n' or a trailing '\r', so CRLF files read like LF
  // files. A last line with no '\n' still counts. A final '\n' does not produce an extra empty
  // line, because p then equals file_end.
  auto next_line = [&](const char*& begin, const char*& end) {
    if (p >= file_end)
      return false;
    begin = p;
    while (p < file_end && *p != '\n')
      ++p;
    end = p;
    if (p < file_end)
      ++p;
    if (end > begin && end[-1] == '\r')
      --end;
    ++line_number;
    return true;
  };

  const char* begin = nullptr;
  const char* end = nullptr;
  next_line(begin, end);
  result.description = decodeText(begin, end).trimmed();
  if (!next_line(begin, end)) {
    // A failed next_line does not advance the counter, so the missing header line is numbered by
    // hand.
    line_number = 2;
    return fail(QStringLiteral("missing: the file ends after its description line, without the scan header"));
  }

  // Line 2: type, cell, temperature, speed, time, ω²t, wavelength or radius, count.
  constexpr int kMaxHeaderFields = 8;
  Field header[kMaxHeaderFields];
  const int fields = splitFields(begin, end, header, kMaxHeaderFields);
  if (fields > kMaxHeaderFields)
    return fail(QStringLiteral("scan header has %1 fields, at most %2 are known").arg(fields).arg(kMaxHeaderFields));
  if (fields < 5)
    return fail(QStringLiteral("scan header has %1 fields; it needs at least the type, cell, "
                               "temperature, speed and time").arg(fields));
  const QString type = header[0].text().toUpper();
  const QString expected_type = QString(QChar::fromLatin1(result.name.scan_type)) + QChar::fromLatin1(result.name.data_letter);
  // A file named "IP" was parsed as type 'R' with data 'P', so its expected type is "RP"; the
  // header may still say "IP" or just "I".
  const bool interference_type = expected_type == QLatin1String("RP")
                                 && (type == QLatin1String("IP") || type == QLatin1String("I"));
  // The header may give both letters or just the scan type letter; for example, "R" is accepted
  // for a file named .RA1.
  if (type != expected_type && type != expected_type.left(1) && !interference_type)
    return fail(QStringLiteral("scan type \"%1\" differs from the file name's \"%2\"").arg(header[0].text(), expected_type));
  int cell = 0;
  if (!toWholeNumber(header[1], cell))
    return fail(QStringLiteral("cell \"%1\" is not a whole number").arg(header[1].text()));
  if (cell != result.name.cell)
    return fail(QStringLiteral("cell %1 differs from the file name's cell %2").arg(cell).arg(result.name.cell));
  // Fields 0 and 1 are checked on their own above, so only indices 2 to 7 are used for messages.
  // Field 6 is a wavelength in nm for radial scans and a radius in cm for wavelength scans.
  const char* const names[] = {nullptr, nullptr, "temperature", "rotor speed", "time", "omega-square-t",
                               result.name.scan_type == 'R' ? "wavelength" : "radius", "count"};
  // Fields the header leaves out stay 0, so a five-field header yields omega2t 0.
  double values[kMaxHeaderFields] = {};
  for (int i = 2; i < fields; ++i)
    if (!toNumber(header[i], values[i]))
      return fail(QStringLiteral("%1 \"%2\" is not a finite number").arg(QLatin1String(names[i]), header[i].text()));
  result.temperature = values[2];
  result.rpm = values[3];
  result.seconds = values[4];
  result.omega2t = values[5];
  result.header_fields = fields;
  if (result.temperature < -100.0 || result.temperature > 200.0)
    return fail(QStringLiteral("temperature %1 °C is not a plausible temperature").arg(number(result.temperature)));
  if (result.rpm < 0.0 || result.rpm > 200000.0)
    return fail(QStringLiteral("rotor speed %1 rpm is outside 0 … 200000").arg(number(result.rpm)));
  if (result.seconds < 0.0)
    return fail(QStringLiteral("time %1 s is negative").arg(number(result.seconds)));
  if (fields > 6) {
    result.wavelength = values[6];
    const double limit = result.name.scan_type == 'R' ? 100000.0 : 20.0;   // nm, or cm for a radius
    if (result.wavelength < 0.0 || result.wavelength > limit)
      return fail(QStringLiteral("%1 %2 is outside 0 … %3").arg(QLatin1String(names[6]), number(result.wavelength), number(limit)));
  } else if (result.name.scan_type == 'R' && result.name.data_letter == 'P') {
    result.wavelength = kInterferenceWavelength;
  } else {
    return fail(QStringLiteral("scan header has no %1 (field 7)").arg(QLatin1String(names[6])));
  }
  if (fields > 7) {
    if (!toWholeNumber(header[7], result.count) || result.count < 0)
      return fail(QStringLiteral("count \"%1\" is not a whole number of 0 or more").arg(header[7].text()));
  }

  // Readings: x, value and an optional standard deviation.
  const int first_reading_line = line_number + 1;
  while (next_line(begin, end)) {
    Field reading[3];
    const int columns = splitFields(begin, end, reading, 3);
    // Blank lines are skipped wherever they appear, not only at the end.
    if (columns == 0)
      continue;   // blank lines, e.g. at the end of the file
    if (columns < 2 || columns > 3)
      return fail(QStringLiteral("a reading needs 2 or 3 numbers (%1, value[, standard deviation]), "
                                 "found %2 fields")
                      .arg(result.name.scan_type == 'R' ? QStringLiteral("radius") : QStringLiteral("wavelength"))
                      .arg(columns));
    double x = 0.0;
    double value = 0.0;
    double deviation = 0.0;
    for (int i = 0; i < columns; ++i) {
      double& target = i == 0 ? x : i == 1 ? value : deviation;
      if (!toNumber(reading[i], target))
        return fail(QStringLiteral("\"%1\" is not a finite number").arg(reading[i].text()));
    }
    // Readings must rise strictly, so a repeated x is refused, like a smaller one.
    if (!result.x.isEmpty()) {
      if (!(x > result.x.last()))
        return fail(QStringLiteral("%1 %2 is not above the one before it (%3)")
                        .arg(result.name.scan_type == 'R' ? QStringLiteral("radius") : QStringLiteral("wavelength"))
                        .arg(number(x), number(result.x.last())));
      // The first reading fixes 2 or 3 columns for the whole file. With 2 columns, `deviations`
      // stays empty, so a later 3-column line is refused, and the reverse also holds.
      if ((columns == 3) != !result.deviations.isEmpty())
        return fail(QStringLiteral("%1 columns where the readings before have %2")
                        .arg(columns).arg(result.deviations.isEmpty() ? 2 : 3));
    }
    // This is checked for every reading, including the first, which has no predecessor to compare
    // against.
    if (result.name.scan_type == 'R' && !(x > 0.0 && x < 20.0))
      return fail(QStringLiteral("radius %1 cm is outside 0 … 20 cm").arg(number(x)));
    result.x << x;
    result.values << value;
    if (columns == 3)
      result.deviations << deviation;
  }
  if (result.x.isEmpty()) {
    // Reset so the message takes the whole-file form, naming the line where readings were
    // expected.
    line_number = 0;
    return fail(QStringLiteral("no readings (expected from line %1 on)").arg(first_reading_line));
  }
  scan = result;
  return true;
}

namespace
{
// A path Qt would take for a resource (":name") names a file of the disk here.
QString diskPath(const QString& path)
{
  // QFile treats a path starting with ':' as a Qt resource, so ":data/00012.RA1" is opened as
  // "./:data/00012.RA1".
  return path.startsWith(QLatin1Char(':')) ? QStringLiteral("./") + path : path;
}
}  // namespace

bool readScanFile(const QString& file_name, ScanFile& scan, QString& error)
{
  QFile file(diskPath(file_name));
  if (!file.open(QIODevice::ReadOnly)) {
    error = file_name + QStringLiteral(": cannot be opened (") + file.errorString() + QStringLiteral(")");
    return false;
  }
  // Checking the size before reading means an oversized file is never loaded.
  if (file.size() > kMaxScanFileBytes) {
    error = file_name + QStringLiteral(": %1 bytes, larger than the limit of %2 bytes for a scan file")
                            .arg(file.size()).arg(kMaxScanFileBytes);
    return false;
  }
  // Reading one byte past the limit means a file that grew after the size check still exceeds it,
  // and parseScanFile then refuses it.
  const QByteArray bytes = file.read(kMaxScanFileBytes + 1);
  if (file.error() != QFileDevice::NoError) {
    error = file_name + QStringLiteral(": cannot be read (") + file.errorString() + QStringLiteral(")");
    return false;
  }
  return parseScanFile(bytes, file_name, scan, error);
}

FolderScans readScanFolder(const QString& folder)
{
  FolderScans result;
  if (!QFileInfo(diskPath(folder)).isDir()) {
    result.refused << folder + QStringLiteral(": no such folder");
    return result;
  }
  QStringList paths;
  // Hidden and system files are listed too, so a scan file is not missed because of its
  // attributes.
  QDirIterator it(diskPath(folder), QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
  while (it.hasNext()) {
    // The check comes before next(), so exactly kMaxFolderFiles paths are collected before the
    // note is added.
    if (paths.size() >= kMaxFolderFiles) {
      result.refused << folder + QStringLiteral(": more than %1 files; only the first %1 were looked at")
                                     .arg(kMaxFolderFiles);
      break;
    }
    paths << it.next();
  }
  // Sorting makes the scan order independent of the directory listing order.
  paths.sort();
  for (const QString& path : paths) {
    ScanName name;
    if (!parseScanName(QFileInfo(path).fileName(), name)) {
      result.skipped << path;
      continue;
    }
    ScanFile scan;
    QString error;
    // Names are checked before file types, so only entries named like scans but not regular files
    // get this message.
    if (!QFileInfo(diskPath(path)).isFile())
      result.refused << path + QStringLiteral(": not a regular file");
    else if (readScanFile(path, scan, error))
      result.scans << scan;
    else
      result.refused << error;
  }
  return result;
}

QByteArray formatScanFile(const ScanFile& scan)
{
  QString text = scan.description;
  text.replace(QLatin1Char('\n'), QLatin1Char(' ')).replace(QLatin1Char('\r'), QLatin1Char(' '));
  text += QLatin1Char('\n');
  // The header is always written with all eight fields, even when the scan was read from a shorter
  // header, so a missing omega2t or count comes out as 0. The type is always two letters; an R/P
  // scan writes "RP", which parseScanFile accepts for a file named "IP".
  text += QStringLiteral("%1%2 %3 %4 %5 %6 %7 %8 %9\n")
              .arg(QChar::fromLatin1(scan.name.scan_type))
              .arg(QChar::fromLatin1(scan.name.data_letter))
              .arg(scan.name.cell)
              .arg(number(scan.temperature), number(scan.rpm), number(scan.seconds), number(scan.omega2t),
                   number(scan.wavelength))
              .arg(scan.count);
  QByteArray bytes = text.toUtf8();
  bytes.reserve(bytes.size() + scan.x.size() * 40);
  // Deviations are written only when there is exactly one per x. values.value(i) gives 0 where
  // `values` is shorter than `x`.
  const bool with_deviation = scan.deviations.size() == scan.x.size();
  for (int i = 0; i < scan.x.size(); ++i) {
    bytes += number(scan.x[i]).toLatin1();
    bytes += ' ';
    bytes += number(scan.values.value(i)).toLatin1();
    if (with_deviation) {
      bytes += ' ';
      bytes += number(scan.deviations[i]).toLatin1();
    }
    bytes += '\n';
  }
  return bytes;
}

bool writeScanFile(const QString& file_name, const ScanFile& scan, QString& error)
{
  // QSaveFile writes to a temporary file and commit() renames it over the target, so a failed
  // write leaves any existing file unchanged.
  QSaveFile file(file_name);
  const QByteArray bytes = formatScanFile(scan);
  if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit()) {
    error = file_name + QStringLiteral(": cannot be written (") + file.errorString() + QStringLiteral(")");
    return false;
  }
  return true;
}
}  // namespace VT_ScanFiles

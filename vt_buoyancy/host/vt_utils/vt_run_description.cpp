// Run description file: XML with the experiment, rotor and cell facts of one run.
#include "vt_run_description.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QLocale>
#include <QRegularExpression>
#include <QXmlStreamReader>
#include <QXmlStreamWriter>
#include <cmath>

#include "vt_atomic_write.h"
#include "vt_local_path.h"

namespace
{
// A length or coefficient attribute; `found` is false when it is absent, not a number,
// not finite or negative.
double readLength(const QXmlStreamAttributes& attributes, const QString& name, bool& found)
{
  // `found` is cleared first so that every early return reports the attribute as unusable.
  found = false;
  if (!attributes.hasAttribute(name))
    return 0.0;
  bool ok = false;
  const double value = attributes.value(name).toString().trimmed().toDouble(&ok);
  if (!ok || !std::isfinite(value) || value < 0.0)
    return 0.0;
  found = true;
  return value;
}
}  // namespace

// Example: run id "demo_buoyancy" with type "RA" gives "demo_buoyancy.RA.xml".
QString runDescriptionFileName(const QString& run_id, const QString& data_type)
{
  return run_id + QLatin1Char('.') + data_type + QStringLiteral(".xml");
}

bool readRunDescription(const QString& file_name, VT_RunDescription& description, QString& error)
{
  QFile file(localPath(file_name));   // a name beginning with ":" is a file, not a resource
  if (!file.exists()) {
    error = file_name +
            QCoreApplication::translate("VT_RunDescription", ": run description file is missing");
    return false;
  }
  if (!file.open(QIODevice::ReadOnly)) {
    error = file_name + QCoreApplication::translate("VT_RunDescription", ": cannot be opened (") +
            file.errorString() + QStringLiteral(")");
    return false;
  }
  return readRunDescription(file, file_name, description, error);
}

// Start elements are matched by name at any depth, so a later element with the same name
// overwrites what an earlier one set; `description` is replaced only on success.
bool readRunDescription(QIODevice& device, const QString& source_name,
                        VT_RunDescription& description, QString& error)
{
  VT_RunDescription result;
  bool found_c0 = false;
  bool found_c1 = false;
  QXmlStreamReader xml(&device);
  while (!xml.atEnd()) {
    if (xml.readNext() != QXmlStreamReader::StartElement)
      continue;
    const QXmlStreamAttributes attributes = xml.attributes();
    if (xml.name() == QLatin1String("run")) {
      result.run_id = attributes.value(QLatin1String("id")).toString();
    } else if (xml.name() == QLatin1String("experiment")) {
      result.experiment_type = attributes.value(QLatin1String("type")).toString();
      result.label = attributes.value(QLatin1String("label")).toString();
    } else if (xml.name() == QLatin1String("rotor")) {
      result.rotor = attributes.value(QLatin1String("name")).toString();
      // Each rotor element sets both flags again, so only the last rotor decides whether the
      // stretch is kept.
      result.stretch_c0 = readLength(attributes, QStringLiteral("stretch_c0"), found_c0);
      result.stretch_c1 = readLength(attributes, QStringLiteral("stretch_c1"), found_c1);
    } else if (xml.name() == QLatin1String("cell")) {
      // A cell without a number attribute is stored under key 0, and a later cell with the same
      // number replaces the earlier one.
      int number = 0;
      if (attributes.hasAttribute(QLatin1String("number"))) {
        bool ok = false;
        number = attributes.value(QLatin1String("number")).toString().toInt(&ok);
        if (!ok || number < 1)
          continue;   // a cell that names no usable number describes nothing
      }
      VT_CellFacts facts;
      // `found` is not checked: an absent or bad length stays 0, which the writer treats as
      // unknown and leaves out.
      bool found = false;
      facts.centerpiece = attributes.value(QLatin1String("centerpiece")).toString();
      facts.bottom_at_rest = readLength(attributes, QStringLiteral("bottom_at_rest"), found);
      facts.meniscus_at_rest = readLength(attributes, QStringLiteral("meniscus_at_rest"), found);
      // Only a single letter A–Z is taken; anything else leaves the reference at its default.
      const QString reference = attributes.value(QLatin1String("intensity_reference")).toString().trimmed();
      if (reference.size() == 1 && reference[0] >= QLatin1Char('A') && reference[0] <= QLatin1Char('Z'))
        facts.intensity_reference = reference[0].toLatin1();
      result.cells.insert(number, facts);
    }
  }
  // On a parse error the partly filled result is dropped, and the message gives the XML line.
  if (xml.hasError()) {
    error =
        source_name + QCoreApplication::translate("VT_RunDescription",
                                                ": not a well-formed run description (line %1: %2)")
                        .arg(xml.lineNumber())
                        .arg(xml.errorString());
    return false;
  }
  // The stretch counts only when both coefficients were read: with c0 alone, both are set back to
  // 0 and has_stretch is false.
  result.has_stretch = found_c0 && found_c1;
  if (!result.has_stretch) {
    result.stretch_c0 = 0.0;
    result.stretch_c1 = 0.0;
  }
  description = result;
  return true;
}

bool writeRunDescription(const QString& file_name, const VT_RunDescription& description,
                         QString& error)
{
  bool unwritable_text = false;
  // The lambda returns false when the XML writer fails, so the helper reports the write as failed.
  const bool written = vt_write_file_atomically(localPath(file_name), [&description, &unwritable_text](QIODevice& file) {
    QXmlStreamWriter xml(&file);
    xml.setAutoFormatting(true);
    xml.writeStartDocument();
    xml.writeStartElement(QStringLiteral("run"));
    xml.writeAttribute(QStringLiteral("id"), description.run_id);
    // This reader never reads back the version attribute.
    xml.writeAttribute(QStringLiteral("version"), QStringLiteral("1"));
    xml.writeEmptyElement(QStringLiteral("experiment"));
    xml.writeAttribute(QStringLiteral("type"), description.experiment_type);
    if (!description.label.isEmpty())
      xml.writeAttribute(QStringLiteral("label"), description.label);
    // The rotor element is written only when it has a name or a stretch, and the reader then sees
    // no stretch, as it did before.
    if (!description.rotor.isEmpty() || description.has_stretch) {
      xml.writeEmptyElement(QStringLiteral("rotor"));
      if (!description.rotor.isEmpty())
        xml.writeAttribute(QStringLiteral("name"), description.rotor);
      if (description.has_stretch) {
        // FloatingPointShortest writes the shortest text that parses back to the same double, so
        // readLength recovers the exact value.
        xml.writeAttribute(QStringLiteral("stretch_c0"), QString::number(description.stretch_c0, 'g', QLocale::FloatingPointShortest));
        xml.writeAttribute(QStringLiteral("stretch_c1"), QString::number(description.stretch_c1, 'g', QLocale::FloatingPointShortest));
      }
    }
    for (auto cell = description.cells.cbegin(); cell != description.cells.cend(); ++cell) {
      xml.writeEmptyElement(QStringLiteral("cell"));
      // A key of 0 (a cell read without a number) is written without a number, so reading the file
      // again stores it under 0 once more.
      if (cell.key() > 0)
        xml.writeAttribute(QStringLiteral("number"), QString::number(cell.key()));
      if (!cell.value().centerpiece.isEmpty())
        xml.writeAttribute(QStringLiteral("centerpiece"), cell.value().centerpiece);
      if (cell.value().bottom_at_rest > 0.0)
        xml.writeAttribute(QStringLiteral("bottom_at_rest"),
                           QString::number(cell.value().bottom_at_rest, 'g', QLocale::FloatingPointShortest));
      // A zero reference means none, matching what the reader leaves when the attribute is absent
      // or not a letter.
      if (cell.value().intensity_reference)
        xml.writeAttribute(QStringLiteral("intensity_reference"),
                           QString(QChar::fromLatin1(cell.value().intensity_reference)));
      if (cell.value().meniscus_at_rest > 0.0)
        xml.writeAttribute(QStringLiteral("meniscus_at_rest"),
                           QString::number(cell.value().meniscus_at_rest, 'g', QLocale::FloatingPointShortest));
    }
    xml.writeEndElement();
    xml.writeEndDocument();
    // Qt's writer refuses characters that XML 1.0 cannot hold (most control characters,
    // unpaired surrogates); nothing is written then.
    unwritable_text = xml.hasError();
    return !unwritable_text;
  }, error);
  // This message replaces whatever error the write helper set, because the real cause is the text,
  // not the file.
  if (unwritable_text)
    error = file_name + QStringLiteral(": cannot be written: a text of the description holds a "
                                       "character that an XML file cannot hold (a control character)");
  return written;
}

// The exact name is tried first. Otherwise exactly one "<run id>.<type>.xml" in the folder must
// match, where the type holds no dot; with "r1.RA.xml" and "r1.RI.xml" both present, an empty type
// gives an empty result.
QString findRunDescription(const QString& directory, const QString& run_id,
                           const QString& data_type)
{
  const QString exact = pathIn(directory, runDescriptionFileName(run_id, data_type));
  // An empty type would give "<run id>..xml", so it goes straight to the folder search.
  if (!data_type.isEmpty() && QFile::exists(exact))
    return exact;
  const QStringList candidates =
      QDir(localPath(directory)).entryList({QStringLiteral("*.xml")}, QDir::Files | QDir::Hidden, QDir::Name)
          .filter(QRegularExpression(QStringLiteral("^") + QRegularExpression::escape(run_id)
                                     + QStringLiteral("\\.[^.]+\\.xml$")));
  // No match or several matches give an empty string.
  return candidates.size() == 1 ? pathIn(directory, candidates.first()) : QString();
}

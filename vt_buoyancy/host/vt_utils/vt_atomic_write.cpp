// Whole-file writes through a temporary file renamed into place.
#include "vt_atomic_write.h"

#include <QDir>
#include <QFileInfo>
#include <QSaveFile>

bool vt_write_file_atomically(const QString& file_name,
                              const std::function<bool(QIODevice&)>& write, QString& error)
{
  const QFileInfo info(file_name);
  if (!QDir().mkpath(info.absolutePath())) {
    error = file_name + QStringLiteral(": cannot be written (the folder %1 cannot be created)")
                            .arg(info.absolutePath());
    return false;
  }
  QSaveFile file(file_name);
  // Never fall back to writing over the old file in place, not even in a folder that
  // refuses new files: the old file is worth more than the new one.
  file.setDirectWriteFallback(false);
  if (!file.open(QIODevice::WriteOnly)) {
    error = file_name + QStringLiteral(": cannot be written (") + file.errorString() + QStringLiteral(")");
    return false;
  }
  if (!write(file)) {
    const QString cause = file.error() != QFileDevice::NoError ? file.errorString()
                                                               : QStringLiteral("its content could not be made");
    file.cancelWriting();
    error = file_name + QStringLiteral(": not written (") + cause + QStringLiteral("); the previous file is unchanged");
    return false;
  }
  if (!file.commit()) {
    error = file_name + QStringLiteral(": cannot be written (") + file.errorString()
            + QStringLiteral("); the previous file is unchanged");
    return false;
  }
  return true;
}

bool vt_write_file_atomically(const QString& file_name, const QByteArray& content, QString& error)
{
  return vt_write_file_atomically(
      file_name, [&content](QIODevice& device) { return device.write(content) == content.size(); }, error);
}

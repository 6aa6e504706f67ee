// Joining folder and file names into file-system paths that are never resource paths.
#include "vt_local_path.h"

QString localPath(const QString& path)
{
  return path.startsWith(QLatin1Char(':')) ? QStringLiteral("./") + path : path;
}

QString pathIn(const QString& directory, const QString& name)
{
  if (directory.isEmpty())
    return QStringLiteral("./") + name;
  const QString folder = localPath(directory);
  return folder.endsWith(QLatin1Char('/')) ? folder + name : folder + QLatin1Char('/') + name;
}

// Paths built from folder and file names of run directories. Qt reads a path that
// begins with ":" as a path into the program's compiled-in resources, and
// QDir::filePath() returns such a name unchanged instead of joining it to its folder.
// These helpers join and prefix names so that every path they return names a place in
// the file system, whatever the run id or file name holds.
#pragma once

#include <QString>

// `path` unchanged, or with "./" in front when it begins with ":". An empty path
// stays empty.
QString localPath(const QString& path);

// `name` inside `directory`: "<directory>/<name>", joined as text so that a name
// beginning with ":" stays inside the folder; "./<name>" when `directory` is empty.
QString pathIn(const QString& directory, const QString& name);

// Writing a whole file so that a crash, a full disk or a refused folder never leaves a
// half-written file behind: the content goes to a temporary file next to the target,
// which replaces the target only once everything was written and flushed (QSaveFile).
// Until then the previous file, if any, stays exactly as it was.
#pragma once

#include <QByteArray>
#include <QString>
#include <functional>

class QIODevice;

// Writes `file_name` through `write`, which fills the device it is given and returns
// false when it cannot produce the content (nothing is then replaced). Creates the
// target's folder when missing. On failure returns false and sets `error`, which names
// the file and the cause.
bool vt_write_file_atomically(const QString& file_name,
                              const std::function<bool(QIODevice&)>& write, QString& error);

// Same for content already at hand.
bool vt_write_file_atomically(const QString& file_name, const QByteArray& content, QString& error);

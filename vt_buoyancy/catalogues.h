// Translation catalogues of the program and its host libraries: "vt_buoyancy",
// "vt_gui", "vt_utils" and "vt_db", each followed by "_" and a locale name
// ("vt_buoyancy_de_DE.qm", or the language alone, "vt_buoyancy_de.qm").
#ifndef CATALOGUES_H
#define CATALOGUES_H

#include <QLocale>
#include <QStringList>

class QCoreApplication;

// Folders searched for catalogues, in order: the working folder, the program's folder,
// its "translations" subfolder and the installed "share/vt_buoyancy/translations".
QStringList catalogue_folders();

// Installs one translator per catalogue found for `locale` (the first folder that holds
// it wins); a missing catalogue is passed over in silence. The translators belong to
// `application`. Returns the files loaded.
QStringList install_catalogues(QCoreApplication& application, const QLocale& locale);

#endif

// Translation catalogues of the program and its host libraries.
#include "catalogues.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QTranslator>

namespace {
// These four base names are installed in this order; Qt searches the translator installed last
// first.
const char* const kCatalogues[] = {"vt_buoyancy", "vt_gui", "vt_utils", "vt_db"};
}  // namespace

QStringList catalogue_folders()
{
   const QString program_folder = QCoreApplication::applicationDirPath();
   return {QDir::currentPath(), program_folder, program_folder + "/translations",
           QDir::cleanPath(program_folder + "/../share/vt_buoyancy/translations")};
}

QStringList install_catalogues(QCoreApplication& application, const QLocale& locale)
{
   QStringList loaded;
   const QStringList folders = catalogue_folders();
   for (const char* catalogue : kCatalogues)
   {
      // The application owns each translator that is kept; one that no folder yields is deleted at
      // once.
      QTranslator* translator = new QTranslator(&application);
      bool found = false;
      // Folders are tried in catalogue_folders order, and the break keeps the first that loads.
      for (const QString& folder : folders)
      {
         // Tries "name_de_DE", then "name_de", with the ".qm" suffix.
         if (translator->load(locale, catalogue, "_", folder, ".qm"))
         {
            found = true;
            break;
         }
      }
      if (!found)
      {
         delete translator;
         continue;
      }
      application.installTranslator(translator);
      loaded << translator->filePath();
   }
   return loaded;
}

// Program entry: the application object, the translators of the system locale, and the
// automatic buoyancy window.
#include <QApplication>
#include <QLocale>
#include <QRegularExpression>
#include <QTranslator>

#include "vt_buoyancy.h"

int main(int argc, char* argv[])
{
   QApplication application(argc, argv);

   const QString locale = QLocale::system().name();
   // Everything from the first "/" to the last goes, leaving the program's file name.
   QString program = QCoreApplication::applicationFilePath();
   program.remove(QRegularExpression("/.*/"));

   // Catalogues are looked for in the working directory; a missing one leaves its
   // translator empty.
   QTranslator program_translator;
   program_translator.load(program + "_" + locale);
   application.installTranslator(&program_translator);
   QTranslator gui_translator;
   gui_translator.load("vt_gui_" + locale);
   application.installTranslator(&gui_translator);
   QTranslator utils_translator;
   utils_translator.load("vt_utils_" + locale);
   application.installTranslator(&utils_translator);
   QTranslator db_translator;
   db_translator.load("vt_db_" + locale);
   application.installTranslator(&db_translator);

   VT_Buoyancy window("AUTO");
   window.show();
   return application.exec();
}

// Program entry: the application object, the translators of the system locale, and the
// automatic buoyancy window.
#include <QApplication>
#include <QLocale>

#include "catalogues.h"
#include "vt_buoyancy.h"

int main(int argc, char* argv[])
{
   QApplication application(argc, argv);

   // The catalogues of the system locale, from the working folder or beside the program.
   install_catalogues(application, QLocale::system());

   VT_Buoyancy window("AUTO");
   window.show();
   return application.exec();
}

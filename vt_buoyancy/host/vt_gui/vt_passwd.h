// Master password of the database connection. Asked once per process in a
// password field and kept in memory only; never written anywhere. A connection that
// fails with it forgets it, so the next connection asks again. A database
// that needs no password (the embedded SQLite file) gets an empty text and no
// question.
#ifndef VT_PASSWD_H
#define VT_PASSWD_H

#include <QString>

class VT_Passwd
{
public:
    static QString getPasswd();  // empty when the user cancels (asked again next time)

    static bool password_needed();  // the configured database driver takes a password
    static void forget();           // drop the remembered password
};

#endif

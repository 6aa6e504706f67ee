// Master password, asked once per process and kept in memory only; a failed connection
// forgets it (vt_db_password.h).
#include "vt_passwd.h"

#include <QCoreApplication>
#include <QInputDialog>
#include <QLineEdit>

#include "vt_db_password.h"
#include "vt_settings.h"

bool VT_Passwd::password_needed()
{
    // The embedded SQLite database is a file of the user; it takes no password.
    return !VT_Settings::dbDriver().startsWith(QStringLiteral("QSQLITE"), Qt::CaseInsensitive);
}

QString VT_Passwd::getPasswd()
{
    if (!password_needed())
        return QString();
    if (VT_DbPassword::isRemembered())
        return VT_DbPassword::remembered();

    bool ok = false;
    const QString where = VT_Settings::dbHost().isEmpty()
        ? VT_Settings::dbLocation()
        : VT_Settings::dbLocation() + QStringLiteral(" @ ") + VT_Settings::dbHost();
    const QString password = QInputDialog::getText(
        nullptr, QCoreApplication::translate("VT_Passwd", "Database Password"),
        QCoreApplication::translate("VT_Passwd", "Master password for the database\n%1:")
            .arg(where),
        QLineEdit::Password, QString(), &ok);
    if (!ok)
        return QString();  // cancelled: ask again next time
    VT_DbPassword::remember(password);  // until a connection fails with it
    return password;
}

void VT_Passwd::forget()
{
    VT_DbPassword::forget();
}

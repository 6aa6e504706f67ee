// The master password of the database server while the program runs: remembered in
// memory once the password dialog has asked for it, never written to a file, a log or
// the screen. A connection that fails with the remembered password forgets it, so that
// the next connection asks again instead of failing until the program restarts.
#pragma once

#include <QString>

namespace VT_DbPassword
{
bool isRemembered();
QString remembered();
void remember(const QString& password);
// Overwrites the remembered text before dropping it.
void forget();
// Forgets the remembered password when it is `failed_password`.
void forgetIfRemembered(const QString& failed_password);
}  // namespace VT_DbPassword

// The remembered master password of the database server (memory only).
#include "vt_db_password.h"

namespace
{
struct Memory
{
  QString password;
  bool remembered = false;
};

// Returns one function-local static Memory, built on first use and shared by every VT_DbPassword
// function.
Memory& memory()
{
  static Memory held;
  return held;
}
}  // namespace

namespace VT_DbPassword
{
bool isRemembered() { return memory().remembered; }

QString remembered() { return memory().password; }

void remember(const QString& password)
{
  // Any earlier password is overwritten before the new one is stored.
  forget();
  memory().password = password;
  memory().remembered = true;
}

void forget()
{
  // The characters are overwritten with NULs before clear() releases the text.
  memory().password.fill(QLatin1Char('\0'));
  memory().password.clear();
  memory().remembered = false;
}

void forgetIfRemembered(const QString& failed_password)
{
  if (memory().remembered && memory().password == failed_password)
    forget();
}
}  // namespace VT_DbPassword

// Numbers typed into the window's fields: the locale's decimal separator or a point.
#include "number_input.h"

#include <QCoreApplication>

#include <cmath>

namespace {
// A finite number in `locale`'s notation, group separators refused.
bool read_in(const QString& text, QLocale locale, double* value)
{
   // This works on a copy of the locale. With group separators refused, "1.300" in a locale that
   // groups with a point is not read as 1300; it fails here and the C-locale try then reads it as
   // 1.3.
   locale.setNumberOptions(locale.numberOptions() | QLocale::RejectGroupSeparator);
   bool ok = false;
   const double number = locale.toDouble(text, &ok);
   // Text that does not parse is refused, and so is text that parses to an infinite value.
   if (!ok || !std::isfinite(number))
      return false;
   *value = number;
   return true;
}
}  // namespace

NumberInput read_number(const QString& text, const QLocale& locale)
{
   NumberInput input;
   const QString trimmed = text.trimmed();
   if (trimmed.isEmpty())
   {
      input.problem =
            QCoreApplication::translate("VT_Buoyancy", "The field is empty; enter a number.");
      return input;
   }
   // The user's locale is tried first, then the C locale: in a comma locale "1,30" is read on the
   // first try and "1.30" on the second.
   if (read_in(trimmed, locale, &input.value) || read_in(trimmed, QLocale::c(), &input.value))
   {
      input.ok = true;
      return input;
   }
   // The example in the message follows the separator: a point locale shows only 1.30, while a
   // comma locale also shows "1,30".
   const QChar separator = locale.decimalPoint();
   if (separator == QLatin1Char('.'))
      input.problem = QCoreApplication::translate(
                            "VT_Buoyancy",
                            "\"%1\" is not a number; write it with digits and a decimal "
                            "point, for example 1.30.")
                            .arg(trimmed);
   else
      input.problem = QCoreApplication::translate(
                            "VT_Buoyancy",
                            "\"%1\" is not a number; write it with digits and a decimal point "
                            "or \"%2\", for example 1.30 or %3.")
                            .arg(trimmed, QString(separator), "1" + QString(separator) + "30");
   return input;
}

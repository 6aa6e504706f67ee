// Numbers typed into the window's fields, without widgets: a decimal number written with
// the user's decimal separator or with a point, optionally with an exponent. Anything
// else is refused with a reason, instead of being taken as 0.
#ifndef NUMBER_INPUT_H
#define NUMBER_INPUT_H

#include <QLocale>
#include <QString>

struct NumberInput
{
   bool ok = false;  // the text is a finite number
   double value = 0.0;
   QString problem;  // what is wrong with the text, translated; empty when ok
};

// Reads `text` (blanks around it ignored) as a number: first with the decimal separator
// of `locale` (group separators refused, so that "1.300" cannot become 1300), then with a
// point. Empty text, letters, two separators and infinite values are refused.
NumberInput read_number(const QString& text, const QLocale& locale = QLocale());

#endif

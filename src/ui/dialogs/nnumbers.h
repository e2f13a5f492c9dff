// The number rules of the input fields and value lists, independent of the user's locale.
#pragma once
#include <QString>

// 32000: the value of an empty field, read by the callers as "nothing typed".
constexpr double NoValue = 32000.0;

// A field's text as a decimal number: 32000 when empty; otherwise the leading number after
// blanks (0 when there is none, and for values that are not finite).
double fieldValue(const QString& text);
// A field's text as a whole number (leading digits after blanks; 0 when there are none).
long long fieldWholeValue(const QString& text);
// Whether the whole text (blanks around it aside) is one finite number: a decimal one, or a
// whole one when whole is set. Points, not commas, whatever the locale.
bool isNumberText(const QString& text, bool whole);
// v with five decimals, then trailing zeros removed and a trailing point too (2.50000 -> 2.5,
// 2.00000 -> 2).
QString formatTrimmed(double v);
// The value-list rule: when the text holds a point, trailing zeros go but the digit right after
// the point stays (0.0010 -> 0.001, 5.000 -> 5.0).
QString trimListEntry(const QString& text);

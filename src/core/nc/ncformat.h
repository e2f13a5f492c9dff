// Formatting of generator fragments: a fragment is a printf-style format with at most one
// argument. Only conversions that fit the argument are honoured, and numbers are always written
// with the C conventions (decimal point '.'), whatever the process locale says.
#pragma once
#include <string>
#include <string_view>

// The kind of value a fragment is given.
enum class NcArg { None, Int, Float };

// Width and precision above this are refused (a generator must not make the writer produce
// megabytes of padding).
constexpr int NcFormatMaxField = 100;

// True when fmt can be used as a format for one argument of the given kind: "%%" anywhere;
// besides that exactly one conversion of the argument's kind (integer: d i o u x X; floating:
// f F e E g G a A) for Int and Float, none for None. A conversion is '%', flags from "-+ #0",
// an optional width, an optional '.' and precision (digits only, each at most NcFormatMaxField),
// an optional length modifier (hh h l ll for integers, l L for floating) and the conversion
// character. When false, why (if given) receives the reason.
bool ncFormatFits(std::string_view fmt, NcArg kind, std::string* why = nullptr);

// Appends fmt formatted with the argument (i for Int, d for Float, neither for None) to out.
// fmt must pass ncFormatFits for kind. Integers are taken as the C int they stand for (32 bits,
// or 64 with l and ll; h and hh narrow them as printf does).
void ncFormatAppend(std::string& out, std::string_view fmt, NcArg kind, long long i, double d);

// "%.<decimals>f" of x, locale-free; decimals is clamped to 0..NcFormatMaxField.
std::string ncFixed(double x, int decimals);

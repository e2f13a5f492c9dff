/*
 * Exercises the NC text formatting helpers. ncFormatFits decides whether a text fragment can serve
 * as a printf format for one value of a given kind, and gives a reason when it refuses.
 * ncFormatAppend appends the formatted fragment to a string. ncFixed gives fixed-point text. The
 * tests compare the output against the C library's snprintf and check that a German locale leaves
 * the decimal point alone.
 */
#include <gtest/gtest.h>

#include <clocale>
#include <cstdio>
#include <string>

#include "nc/ncformat.h"
#include "testhome.h"

namespace {

// One fragment, the kind of value it must format, and whether it is expected to be accepted.
struct FitCase {
  const char* name;
  const char* fmt;
  NcArg kind;
  bool fits;
};

TEST(NcFormat, WhichFragmentsAreUsedAsFormats) {
  // A fragment is accepted with at most one conversion matching the kind, and "%%" does not count
  // as a conversion. "%e%%%E" has two real conversions and is refused. Width 100 passes, while
  // 999999999 and precision 101 are refused. A fragment with no conversion fits either kind, but a
  // conversion with NcArg::None does not.
  const FitCase cases[] = {
      {"plain text without value", "G90 G21\n", NcArg::None, true},
      {"percent sign pair without value", "100%%", NcArg::None, true},
      {"conversion without value word", "X%.3f", NcArg::None, false},
      {"float for x", "X%.3f", NcArg::Float, true},
      {"float with flags and width", "X%+09.3f", NcArg::Float, true},
      {"long double modifier", "X%Lf", NcArg::Float, true},
      {"every float conversion", "%e%%%E", NcArg::Float, false},
      {"g conversion", "%g", NcArg::Float, true},
      {"hex float", "%a", NcArg::Float, true},
      {"integer for n", "N%04d ", NcArg::Int, true},
      {"unsigned hex for n", "%#x", NcArg::Int, true},
      {"long for n", "%ld", NcArg::Int, true},
      {"integer conversion for a float", "X%d", NcArg::Float, false},
      {"float conversion for an integer", "N%f", NcArg::Int, false},
      {"two conversions", "X%.3f Y%.3f", NcArg::Float, false},
      {"string conversion", "%s", NcArg::Float, false},
      {"pointer conversion", "%p", NcArg::Int, false},
      {"store conversion", "%n", NcArg::Int, false},
      {"star width reads another argument", "%*d", NcArg::Int, false},
      {"positional argument", "%1$d", NcArg::Int, false},
      {"character conversion", "%c", NcArg::Int, false},
      {"percent at the end", "X%", NcArg::Float, false},
      {"huge width", "%999999999d", NcArg::Int, false},
      {"huge precision", "%.101f", NcArg::Float, false},
      {"width 100 is fine", "%100.3f", NcArg::Float, true},
      {"no conversion with a value", "G0 ", NcArg::Float, true},
      {"length L on an integer", "%Ld", NcArg::Int, false},
      {"length hh on a float", "%hhf", NcArg::Float, false},
  };
  for (const FitCase& c : cases) {
    SCOPED_TRACE(c.name);
    std::string why;
    // Every refusal must fill in a reason. On acceptance the reason is not checked.
    EXPECT_EQ(ncFormatFits(c.fmt, c.kind, &why), c.fits);
    if (!c.fits) {
      EXPECT_FALSE(why.empty());
    }
  }
}

// The formats a generator may use give what the C library's printf gives in the C locale.
TEST(NcFormat, MatchesPrintfInTheCLocale) {
  // The trailing '|' after left-justified and padded formats makes trailing spaces part of the
  // compared text.
  const char* floatFormats[] = {"%f",   "%.3f",  "%.0f",  "%#.0f",  "%10.2f", "%-10.2f|",
                                "%+.3f", "% .3f", "%010.3f", "%e",   "%.2E",   "%#.0e",
                                "%g",   "%.3g",  "%#g",   "%G",     "%.0g",   "%10.4g|",
                                "%F",   "%lf",   "%a",    "%.2a",   "%A",     "%-+12.1e|"};
  // The values cover signed zero and halves such as 0.5 and 2.5 under "%.0f". 999.9996 carries
  // into a new digit when rounded, and 1e-320 is subnormal. Under "%f", 3.0e300 prints over 300
  // digits, which the 1024-byte buffer holds.
  const double values[] = {0.0,     -0.0,     1.0,      -1.5,     2.5,     0.5,    1234.5678,
                           -0.0004, 1e-5,     123456789.0, 1e21,  0.1,     999.9996, 100000.0,
                           1e-320,  3.0e300,  -7.25,    0.00012345};
  for (const char* f : floatFormats) {
    for (double v : values) {
      SCOPED_TRACE(std::string(f) + " of " + std::to_string(v));
      char expect[1024];
      std::snprintf(expect, sizeof expect, f, v);
      std::string got;
      ncFormatAppend(got, f, NcArg::Float, 0, v);
      EXPECT_EQ(got, expect);
    }
  }
  // "%hd" and "%hhu" narrow the int first, as printf does: 65536 under "%hd" prints "0", and -1
  // under "%hhu" prints "255".
  const char* intFormats[] = {"N%d",  "N%04d ", "%5d|", "%-5d|", "%+d", "% d",  "%.3d", "%.0d",
                              "%x",   "%#X",    "%#o",  "%o",    "%u",  "%hd",  "%hhu", "%08.3d"};
  const int ints[] = {0, 1, -1, 10, 255, -32768, 65536, 2147483647, -2147483647 - 1};
  for (const char* f : intFormats) {
    for (int v : ints) {
      SCOPED_TRACE(std::string(f) + " of " + std::to_string(v));
      char expect[256];
      std::snprintf(expect, sizeof expect, f, v);
      std::string got;
      ncFormatAppend(got, f, NcArg::Int, v, 0.0);
      EXPECT_EQ(got, expect);
    }
  }
}

TEST(NcFormat, NonFiniteValuesAndPercent) {
  std::string out;
  // Precision does not apply to infinity, and "%F" gives upper case. The '0' flag does not pad
  // infinity, so "%05.1f" gives "  inf" with spaces. The three calls append to the same string.
  ncFormatAppend(out, "%.3f|%%|", NcArg::Float, 0, 1.0 / 0.0);
  ncFormatAppend(out, "%F|", NcArg::Float, 0, -1.0 / 0.0);
  ncFormatAppend(out, "%05.1f", NcArg::Float, 0, 1.0 / 0.0);
  EXPECT_EQ(out, "inf|%|-INF|  inf");
}

TEST(NcFormat, NumbersIgnoreAGermanLocale) {
  // A German locale makes printf write a decimal comma. The expected text keeps the point.
  GermanLocale de;
  REQUIRE_GERMAN_LOCALE(de);
  std::string out;
  ncFormatAppend(out, "X%.3f ", NcArg::Float, 0, 1.5);
  ncFormatAppend(out, "%g ", NcArg::Float, 0, 0.25);
  ncFormatAppend(out, "%e", NcArg::Float, 0, 1234.5);
  EXPECT_EQ(out, "X1.500 0.25 1.234500e+03");
  // ncFixed rounds to the given digit count: 10.6 with 0 digits gives "11".
  EXPECT_EQ(ncFixed(-2.5, 2), "-2.50");
  EXPECT_EQ(ncFixed(10.6, 0), "11");
}

}  // namespace

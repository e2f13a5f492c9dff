// NC scale and move: an NC program is copied as text and only the numbers behind X, Y, I, J
// and R are rewritten, with a chosen number of decimals.
#include <cmath>

#include "base/nfiles.h"
#include "nc/ncformat.h"
#include "formats/nfilebase.h"
#include "base/nnumber.h"
#include "nc/nfileparse.h"
#include "nc/nncorder.h"
#include "settings/nenv.h"

namespace {

// The conversion of one run.
struct ScaleMove {
  char mode;  // 'm' move, 's' scale
  float x, y, factor;
  int decimals;
  bool isD;
  bool incremental = false;

  // The new value of a coordinate word (letter X, Y, I or J).
  float coordinate(char letter, float v, bool relative) const {
    bool useX = letter == 'X' || letter == 'I';
    float ref = useX ? x : y;
    bool absolute = !incremental && !relative;
    if (mode == 's') return absolute ? (v - ref) * factor + ref : v * factor;
    return absolute ? v + ref : v;
  }
};

// A number at the start of s; its length, 0 when there is none or it is not finite.
std::size_t number(std::string_view s, float& v) {
  double d = 0.0;
  std::size_t n = scanLeadingFloat(s, d);
  if (n == 0) return 0;
  float f = static_cast<float>(d);
  if (!std::isfinite(f)) return 0;
  v = f;
  return n;
}

}  // namespace

bool NNcOrder::ScaleMoveNcFile(const std::string& input, const std::string& output, char mode,
                               float x, float y, float factor, int decimals) {
  ScaleMove sm{mode, x, y, factor, decimals, ncUpperExtension(input) == "D"};
  Clear();
  SetFileName(input);
  bool loaded = LoadBuffer();
  env().ini.logText("Scale/Move NC-File");
  NSafeWriter out(output);
  if (!loaded || !out.open()) {
    env().ini.logText("Error: Opening OutputFile or InputFile");
    return false;
  }

  const char* p = data();
  const std::size_t n = length();
  auto lineEnd = [&](std::size_t i) { return i >= n || p[i] == '\r' || p[i] == '\n'; };
  std::string text;
  text.reserve(n + n / 4);
  std::size_t i = 0;
  while (i < n) {
    char c = p[i];
    // Every line end of the input (CR LF, LF or CR) gives one line end.
    if (c == '\r' || c == '\n') {
      text += '\n';
      i += (c == '\r' && i + 1 < n && p[i + 1] == '\n') ? 2 : 1;
      continue;
    }
    text += c;
    ++i;
    if (c == '(' && sm.isD) {
      while (!lineEnd(i) && p[i] != ')') text += p[i++];
      if (!lineEnd(i)) text += p[i++];
    } else if (c == 'G' && !lineEnd(i) && NFileBase::IsNumberChar(p[i])) {
      long long g = 0;
      if (scanLeadingInt(std::string_view(p + i, n - i), g) > 0) {
        if (g == 90) sm.incremental = false;
        if (g == 91) sm.incremental = true;
      }
    } else if ((c == 'X' || c == 'Y' || c == 'I' || c == 'J') && !lineEnd(i) &&
               NFileBase::IsNumberChar(p[i])) {
      bool relative = false;
      if (p[i] == ':') {
        text += ':';
        ++i;
        relative = true;
      }
      if ((c == 'I' || c == 'J') && !sm.isD) relative = true;
      float v = 0.0f;
      std::size_t len = !lineEnd(i) && NFileBase::IsDigitChar(p[i])
                            ? number(std::string_view(p + i, n - i), v)
                            : 0;
      if (len > 0) {
        text += ncFixed(sm.coordinate(c, v, relative), decimals);
        i += len;
      }
    } else if (c == 'R' && !lineEnd(i) && NFileBase::IsDigitChar(p[i])) {
      float v = 0.0f;
      std::size_t len = number(std::string_view(p + i, n - i), v);
      if (len > 0) {
        text += ncFixed(mode == 's' ? v * factor : v, decimals);
        i += len;
      }
    }
  }
  out.write(text);
  if (!out.commit()) {
    env().ini.logText("Error: Writing OutputFile");
    env().ini.logText(out.error());
    return false;
  }
  return true;
}

// millvane-cli nc-move and nc-scale: an NC program moved by an offset or scaled about a centre,
// as text: only the numbers behind X, Y, I, J and R change.
#include <charconv>
#include <cmath>
#include <cstdio>
#include <string>

#include "commands.h"
#include "nc/nncorder.h"
#include "settings/nenv.h"

namespace {

// A number written with a decimal point, whatever the locale; false when it is none.
bool parseFloat(const std::string& s, float& out) {
  // A leading '+' is skipped because from_chars does not accept one, so "+2.5" reads as 2.5.
  const char* b = s.data();
  const char* e = b + s.size();
  if (b != e && *b == '+') ++b;
  float v = 0;
  auto r = std::from_chars(b, e, v);
  // The whole text must be used and finite. On failure out keeps the value it had.
  if (r.ec != std::errc() || r.ptr != e || !std::isfinite(v)) return false;
  out = v;
  return true;
}

// No range check here; the caller checks the range of --decimals.
bool parseInt(const std::string& s, int& out) {
  auto r = std::from_chars(s.data(), s.data() + s.size(), out);
  return r.ec == std::errc() && r.ptr == s.data() + s.size();
}

// value points at a float of the calling command. seen records whether the option was given at
// all.
struct Option {
  const char* name;
  float* value;
  bool required;
  bool seen = false;
};

int run(CliContext& ctx, const char* command, char mode, std::vector<Option> options) {
  std::vector<std::string> files;
  int decimals = 3;
  for (std::size_t i = 0; i < ctx.args.size(); ++i) {
    const std::string& a = ctx.args[i];
    // Any word not starting with "--" is a file name. A negative value such as "--dx -5" still
    // works, because the value is taken by ++i.
    if (a.rfind("--", 0) != 0) {
      files.push_back(a);
      continue;
    }
    if (i + 1 >= ctx.args.size()) return usageError(command, a + " needs a value");
    const std::string& v = ctx.args[++i];
    if (a == "--decimals") {
      if (!parseInt(v, decimals) || decimals < 0 || decimals > 12)
        return usageError(command, "--decimals needs a whole number from 0 to 12");
      continue;
    }
    Option* opt = nullptr;
    // Given twice, an option takes its last value.
    for (Option& o : options)
      if (a == o.name) opt = &o;
    if (!opt) return usageError(command, "unknown option '" + a + "'");
    if (!parseFloat(v, *opt->value)) return usageError(command, a + " needs a number, not '" + v + "'");
    opt->seen = true;
  }
  if (files.size() != 2) return usageError(command, "an input and an output file are needed");
  for (const Option& o : options)
    if (o.required && !o.seen) return usageError(command, std::string(o.name) + " is missing");
  // x and y come from the first two options by position, and the factor from the third, or 1 when
  // there is none. The order of the lists in cmdNcMove and cmdNcScale therefore matters.
  float x = *options[0].value, y = *options[1].value;
  float factor = options.size() > 2 ? *options[2].value : 1.0f;
  NNcOrder nc(ctx.env);
  if (!nc.ScaleMoveNcFile(files[0], files[1], mode, x, y, factor, decimals)) {
    std::fprintf(stderr, "millvane-cli %s: cannot convert %s into %s\n", command,
                 files[0].c_str(), files[1].c_str());
    return ExitFail;
  }
  return ExitOk;
}

}  // namespace

int cmdNcMove(CliContext& ctx) {
  float dx = 0, dy = 0;
  // Both offsets must be given; 'm' selects moving.
  return run(ctx, "nc-move", 'm', {{"--dx", &dx, true}, {"--dy", &dy, true}});
}

int cmdNcScale(CliContext& ctx) {
  float cx = 0, cy = 0, f = 1;
  // Although f starts at 1, --factor must be given.
  return run(ctx, "nc-scale", 's', {{"--cx", &cx, true}, {"--cy", &cy, true}, {"--factor", &f, true}});
}

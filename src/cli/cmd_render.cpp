// millvane-cli render IN -o OUT.png [--size WxH] [--show rapid,open,markers]: reads IN with
// the reader of its kind, zooms to the whole drawing as the drawing window does, paints it with
// the store's painter on a white image and writes the image as PNG.
#include <charconv>
#include <cstdio>
#include <string>
#include <string_view>

#include "commands.h"
#include "formats/nreaders.h"
#include "port/nimagedc.h"
#include "port/npng.h"
#include "settings/nenv.h"
#include "store/ngraphic.h"

namespace {

// Image size used when --size is not given.
constexpr int DefaultWidth = 800, DefaultHeight = 600;
// The limits checked by parseSize. MaxPixels bounds the product, so 10000x10000 (100 million
// pixels) is refused even though each side alone is allowed.
constexpr int MaxSide = 10000;
constexpr long long MaxPixels = 40000000;

// Everything parsed from the command line. options holds the bitwise OR of the --show bits and
// stays 0 when --show is absent.
struct RenderArgs {
  std::string in, out;
  int width = DefaultWidth, height = DefaultHeight;
  std::uint32_t options = 0;
};

// Accepts only when from_chars consumes every character. So "800px" and "" fail, and a value
// outside the int range fails through its error code.
bool parseInt(std::string_view s, int& v) {
  auto res = std::from_chars(s.data(), s.data() + s.size(), v);
  return res.ec == std::errc() && res.ptr == s.data() + s.size();
}

// "WxH" with both sides in 1..MaxSide and not too many pixels in all.
bool parseSize(std::string_view s, int& w, int& h, std::string& why) {
  // Splits at the first 'x' or 'X': "800x600" gives w=800 and h=600. "800x" fails because the
  // empty height cannot be parsed.
  std::size_t x = s.find_first_of("xX");
  if (x == std::string_view::npos || !parseInt(s.substr(0, x), w) || !parseInt(s.substr(x + 1), h)) {
    why = "--size needs WIDTHxHEIGHT, e.g. 800x600";
    return false;
  }
  // The product is taken in long long, so two sides of up to 10000 cannot overflow int before the
  // comparison.
  if (w < 1 || h < 1 || w > MaxSide || h > MaxSide ||
      static_cast<long long>(w) * h > MaxPixels) {
    why = "--size must be between 1x1 and 10000x10000 with at most 40 million pixels";
    return false;
  }
  return true;
}

// Display options of the painter by name: rapid connections, open contours, markers.
bool parseShow(std::string_view s, std::uint32_t& options, std::string& why) {
  static constexpr struct {
    std::string_view name;
    std::uint32_t bit;
  } Names[] = {{"rapid", 1}, {"open", 2}, {"markers", 4}};
  // Each word between commas must name an option, and repeated words just set the same bit again.
  // For example, "rapid,markers" gives 1|4 = 5. An empty word, as in "rapid,,open" or ",open", is
  // unknown and fails.
  while (!s.empty()) {
    std::size_t comma = s.find(',');
    std::string_view word = s.substr(0, comma);
    bool known = false;
    for (const auto& n : Names)
      if (word == n.name) options |= n.bit, known = true;
    if (!known) {
      why = "--show takes rapid, open and markers, separated by commas; not '" +
            std::string(word) + "'";
      return false;
    }
    // After the last word, comma is npos and s becomes empty. A trailing comma likewise leaves
    // nothing, so "rapid," is accepted.
    s = comma == std::string_view::npos ? std::string_view() : s.substr(comma + 1);
  }
  return true;
}

bool parseArgs(const std::vector<std::string>& args, RenderArgs& r, std::string& why) {
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    // Takes the next argument as the option's value and advances i past it, so the loop does not
    // read that value again as a positional argument.
    auto value = [&](std::string& v) {
      if (i + 1 >= args.size()) {
        why = a + " needs a value";
        return false;
      }
      v = args[++i];
      return true;
    };
    std::string v;
    if (a == "-o" || a == "--output") {
      if (!value(r.out)) return false;
    } else if (a == "--size") {
      if (!value(v) || !parseSize(v, r.width, r.height, why)) return false;
    } else if (a == "--show") {
      if (!value(v) || !parseShow(v, r.options, why)) return false;
    } else if (a.size() > 1 && a[0] == '-') {
      why = "unknown option '" + a + "'";
      return false;
    } else if (r.in.empty()) {
      r.in = a;
    } else {
      why = "unexpected argument '" + a + "'";
      return false;
    }
  }
  // A missing input is reported before a missing output. why stays empty, which is the success
  // result, only when both were given.
  if (r.in.empty()) why = "no drawing given";
  else if (r.out.empty()) why = "no output file given (-o OUT.png)";
  return why.empty();
}

}  // namespace

int cmdRender(CliContext& ctx) {
  RenderArgs r;
  std::string why;
  if (!parseArgs(ctx.args, r, why)) return usageError("render", why);

  NGraphic g(ctx.env, NGraphic::RoleCad);
  std::string error;
  if (!readDrawing(ctx.env, r.in, g, &error)) {
    std::fprintf(stderr, "millvane-cli render: %s\n", error.c_str());
    return ExitFail;
  }
  // The painter options are set before zoomAll fits the drawing to the requested size. Only then
  // is the white image created and painted.
  g.paintOptions = r.options;
  g.zoomAll(r.width, r.height);
  NImageDc image(r.width, r.height, NColors::White);
  g.paintAll(&image, 0, 0, 0, false, false);

  std::vector<std::uint8_t> png =
      NPng::encode(image.data(), image.width(), image.height(), image.width());
  // An empty buffer means encoding failed. The message is set here because error is filled only by
  // writeFileAtomic.
  if (png.empty() || !NPng::writeFileAtomic(r.out, png, error)) {
    if (png.empty()) error = "cannot encode the image";
    std::fprintf(stderr, "millvane-cli render: %s\n", error.c_str());
    return ExitFail;
  }
  return ExitOk;
}

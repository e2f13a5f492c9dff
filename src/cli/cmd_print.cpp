// millvane-cli print IN -o OUT.pdf [--scale 1:1|fit|S] [--page NAME] [--landscape]: reads IN,
// places it on the page as the print preview does (the borders of the settings) and writes the
// printout as a one-page PDF file.
#include <charconv>
#include <cstdio>
#include <string>
#include <string_view>

#include "base/nfiles.h"
#include "commands.h"
#include "formats/nreaders.h"
#include "port/npdfdc.h"
#include "settings/nenv.h"
#include "store/ngraphic.h"
#include "store/nprintpage.h"

namespace {

// parseScale fills in the mode and scale of placement; cmdPrint later adds the borders from the
// settings.
struct PrintArgs {
  std::string in, out;
  NPrintPlacement placement;
  NPageSize page;
  bool landscape = false;
};

// The whole text must be a number; a leading '+' or trailing text fails.
bool parseNumber(std::string_view s, double& v) {
  auto res = std::from_chars(s.data(), s.data() + s.size(), v);
  return res.ec == std::errc() && res.ptr == s.data() + s.size();
}

// fit, A:B (paper to drawing, 1:1 included) or a factor.
bool parseScale(std::string_view s, NPrintPlacement& p, std::string& why) {
  if (s == "fit") {
    p.mode = NPrintPlacement::Fit;
    return true;
  }
  // b defaults to 1, so a bare factor "2" is read as 2:1.
  double a = 0, b = 1;
  const std::size_t colon = s.find(':');
  const bool ok = colon == std::string_view::npos
                      ? parseNumber(s, a)
                      : parseNumber(s.substr(0, colon), a) && parseNumber(s.substr(colon + 1), b);
  // b must be above 0, so "2:0" gives scale 0 and is refused. "1:2" gives 0.5.
  const double scale = ok && b > 0 ? a / b : 0;
  // Written negated so that NaN is refused too. The accepted range is above 0 and below 3200.
  if (!(scale > 0 && scale < 3200)) {
    why = "--scale takes fit, 1:1, A:B or a factor above 0 (paper size per drawing size); not '" +
          std::string(s) + "'";
    return false;
  }
  // Only an exact 1.0, as from "1", "1:1" or "2:2", chooses OneToOne; "1:2" becomes User with 0.5.
  if (scale == 1.0) {
    p.mode = NPrintPlacement::OneToOne;
  } else {
    p.mode = NPrintPlacement::User;
    p.userScale = static_cast<float>(scale);
  }
  return true;
}

bool parseArgs(const std::vector<std::string>& args, PrintArgs& r, std::string& why) {
  // A4 is set before parsing so that --page can replace it.
  pageSizeByName("A4", r.page);
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    // Takes the next argument as the value and advances i. If none is left, it sets why and
    // returns false.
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
    } else if (a == "--scale") {
      if (!value(v) || !parseScale(v, r.placement, why)) return false;
    } else if (a == "--page") {
      if (!value(v)) return false;
      if (!pageSizeByName(v, r.page)) {
        why = "--page takes one of";
        for (const std::string& n : pageSizeNames()) why += " " + n;
        why += "; not '" + v + "'";
        return false;
      }
    } else if (a == "--landscape") {
      r.landscape = true;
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
  // The page is turned only when its shape differs from what was asked. A4 (210 x 297) with
  // --landscape becomes 297 x 210. A landscape page named without --landscape is turned to
  // portrait.
  if (r.landscape != (r.page.width > r.page.height)) std::swap(r.page.width, r.page.height);
  // Only the first missing argument is reported, the input before the output.
  if (r.in.empty()) why = "no drawing given";
  else if (r.out.empty()) why = "no output file given (-o OUT.pdf)";
  return why.empty();
}

}  // namespace

int cmdPrint(CliContext& ctx) {
  PrintArgs r;
  std::string why;
  if (!parseArgs(ctx.args, r, why)) return usageError("print", why);
  const NIni& ini = ctx.env.ini;
  // The borders always come from the settings; no option changes them.
  r.placement.borderLeft = ini.BorderLeft;
  r.placement.borderTop = ini.BorderTop;
  r.placement.borderRight = ini.BorderRight;
  r.placement.borderBottom = ini.BorderBottom;
  if (!r.placement.bordersFit(r.page)) {
    std::fprintf(stderr,
                 "millvane-cli print: the borders of the settings ([Print] BorderLeft, BorderTop, "
                 "BorderRight, BorderBottom) leave no room on a page of %g x %g mm\n",
                 static_cast<double>(r.page.width), static_cast<double>(r.page.height));
    return ExitFail;
  }

  NGraphic g(ctx.env, NGraphic::RoleCad);
  std::string error;
  if (!readDrawing(ctx.env, r.in, g, &error)) {
    std::fprintf(stderr, "millvane-cli print: %s\n", error.c_str());
    return ExitFail;
  }
  NPdfDc pdf(r.page.width, r.page.height);
  const NPrintView view = paintPrintout(g, pdf, r.placement, r.page);
  // The part after the last '/', or the whole name when there is none, since npos + 1 wraps to 0.
  std::string title = r.in.substr(r.in.find_last_of('/') + 1);
  if (!replaceFile(r.out, pdf.document(title), &error)) {
    std::fprintf(stderr, "millvane-cli print: %s\n", error.c_str());
    return ExitFail;
  }
  // The scale printed is the one the placement produced, for example the computed one for fit.
  std::printf("%s: %g x %g mm, scale %g\n", r.out.c_str(), static_cast<double>(r.page.width),
              static_cast<double>(r.page.height), static_cast<double>(view.scale()));
  return ExitOk;
}

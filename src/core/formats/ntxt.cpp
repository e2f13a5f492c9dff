/*
 * Plain-text import and export. ReadFile and ReadBytes reset the cancel flag, let the base class
 * load the bytes, then run readLoaded. readLoaded reserves room in the store, rewinds and calls
 * CreateElements, which shows the converted text in the dialog and sets cancelled_ when the user
 * declines, so readLoaded knows to empty the store. WriteFile goes through the store's visible
 * elements and writes only TEXT ones through a writer whose commit decides success. The free
 * functions do the encoding and line-end conversion for both directions.
 */
#include "formats/ntxt.h"

#include <algorithm>
#include <cstring>

#include "base/nfiles.h"
#include "fonts/latin1.h"
#include "formats/nelementsink.h"
#include "settings/nenv.h"
#include "store/ngraphic.h"

namespace {

// Each line end (LF, CR LF, CR) replaced by eol.
std::string unifyLineEnds(std::string_view s, std::string_view eol) {
  std::string out;
  // The extra sixteenth is room for line ends that grow, for example LF becoming CR LF.
  out.reserve(s.size() + s.size() / 16);
  for (std::size_t i = 0; i < s.size(); ++i) {
    if (s[i] == '\r') {
      // CR directly followed by LF is one line end, so "a\r\nb" yields a single eol and not two.
      if (i + 1 < s.size() && s[i + 1] == '\n') ++i;
      out += eol;
    } else if (s[i] == '\n') {
      out += eol;
    } else {
      out += s[i];
    }
  }
  return out;
}

}  // namespace

std::string txtDialogText(std::string_view bytes, int* unshowable) {
  // find gives npos when there is no NUL, and the min then keeps the whole input.
  bytes = bytes.substr(0, std::min(bytes.size(), bytes.find('\0')));
  std::string latin1;
  int lost = 0;
  if (isMultibyteUtf8(bytes)) {
    // The byte-order mark is dropped only on the UTF-8 path; Latin-1 input keeps its bytes as they
    // are.
    if (bytes.substr(0, 3) == "\xEF\xBB\xBF") bytes.remove_prefix(3);
    latin1 = utf8ToLatin1(bytes);
    // Well-formed UTF-8: every '?' that was not in the bytes stands for a character outside
    // Latin-1.
    lost = static_cast<int>(std::count(latin1.begin(), latin1.end(), '?') -
                            std::count(bytes.begin(), bytes.end(), '?'));
  } else {
    latin1.assign(bytes);
  }
  if (unshowable) *unshowable = lost;
  return unifyLineEnds(latin1, "\r\n");
}

std::string txtEditorFileBytes(std::string_view latin1) {
  return latin1ToUtf8(unifyLineEnds(latin1, "\n"));
}

std::string txtFileText(std::string_view latin1) {
  return latin1ToUtf8(unifyLineEnds(latin1, "\n") + "\n\n");
}

bool NTxt::ReadFile(const std::string& name, NGraphic& g) {
  // Reset here so that a cancel from an earlier read does not make this one fail.
  cancelled_ = false;
  return loadFileFor(name, g) && readLoaded(g);
}

bool NTxt::ReadBytes(std::string_view bytes, NGraphic& g) {
  cancelled_ = false;
  return loadBytesFor(bytes, g) && readLoaded(g);
}

bool NTxt::readLoaded(NGraphic& g) {
  int n = CountElements();
  if (!g.allocElements(n + 256)) {
    emptyStore(g);
    return false;
  }
  // Rewind before CreateElements, and free the buffer afterwards, on the cancel path too.
  Rewind();
  CreateElements();
  FreeBuffer();
  if (cancelled_) emptyStore(g);
  return !cancelled_;
}

int NTxt::CountElements() {
  // At most one element is made, whatever the file holds.
  count = 1;
  return 1;
}

void NTxt::CreateElements() {
  NGraphic& g = *graphic;
  g.resetLayers();
  NTextSettings& settings = current();
  // The dialog edits a copy, so a cancel leaves the stored settings untouched.
  NTextSettings asked = settings;
  int unshowable = 0;
  asked.text = hasBuffer() ? txtDialogText(std::string_view(data(), length()), &unshowable)
                           : std::string();
  // Said once, before the dialog: the '?' in the editor are no fault of the file.
  if (unshowable > 0) env().port.hint(env().msg.str(MsgUnshowableCharacters));
  if (env().port.textDialog(174, asked)) {
    // The text is moved out and cleared, so the settings written back never carry it.
    std::string text = std::move(asked.text);
    asked.text.clear();
    settings = asked;
    // A text without characters, or without a height above 0 (an empty field gives 32000),
    // is no element: the drawing stays empty.
    const bool usable = !text.empty() && settings.height > 0.0f && settings.height < 32000.0f;
    if (usable) {
      int layer = g.getLayer("default", false);
      int slot = g.newElement();
      // A negative slot means no element could be made; the read still counts as done.
      if (slot >= 0) {
        // The length passed includes the terminating NUL.
        g.el(slot).setText(0, 0, settings.font, text.c_str(), static_cast<int>(text.size()) + 1,
                           settings.style, settings.height, settings.angle, settings.radius,
                           settings.charSpacing, settings.blankWidth, settings.lineSpacing,
                           layer);
      }
    }
    g.updateLayerList();
  } else {
    cancelled_ = true;
  }
  // Progress is ended on both paths, the accepted dialog and the cancel alike.
  env().endProgress();
}

bool NTxt::WriteFile(const std::string& name, NGraphic& g) {
  Clear();
  SetFileName(name);
  // The base state is cleared and pointed at g before anything is written.
  graphic = &g;
  NBusyCursor busy(env().port);
  env().progress(0, 248);
  NSafeWriter out(name);
  if (!out.open()) {
    env().endProgress();
    return false;
  }
  const int n = g.elCount;
  const auto hidden = g.hiddenLayers();
  int counter = 0;
  for (int i = 0; i < n; ++i) {
    const NElement& e = g.el(i);
    if (!NGraphic::inDrawing(e, hidden)) continue;
    int code = e.typeCode();
    // Progress is updated every 1000 elements in the drawing; for example, i = 5000 of n = 20000
    // reports 25.
    if (++counter == 1000) {
      counter = 0;
      env().progress(static_cast<int>(static_cast<float>(i) * (100.0f / static_cast<float>(n))));
    }
    if (code != static_cast<int>(TEXT)) continue;
    const char* t = e.textPtr();
    // strnlen bounded by len - 1 stops at the stored terminator; a null pointer or len <= 0 still
    // writes an entry, "\n\n".
    std::size_t size = t && e.len > 0 ? strnlen(t, static_cast<std::size_t>(e.len - 1)) : 0;
    out.write(txtFileText(std::string_view(t ? t : "", size)));
  }
  // Success depends on the commit; a failed open returns false earlier, before anything is
  // written.
  bool ok = out.commit();
  env().endProgress();
  return ok;
}

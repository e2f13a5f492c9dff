// Text reader on arbitrary bytes, and the text writer's bytes read back.
#include <cstring>
#include <string>

#include "formats/ntxt.h"
#include "fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  FuzzWorld w;
  NTxt txt(w.env);
  bool ok = txt.ReadBytes(fuzzBytes(data, size), w.g);
  fuzzCheck(ok, "a text read always succeeds");
  // A file with no character to show gives no element.
  if (txtDialogText(fuzzBytes(data, size)).empty()) {
    fuzzCheck(w.g.elCount == 0, "no characters, no element");
    checkStore(w.g, ok);
    return 0;
  }
  fuzzCheck(w.g.elCount == 1 && w.g.el(0).typeCode() == static_cast<int>(TEXT), "one TEXT");
  const NElement& e = w.g.el(0);
  std::string text(e.textPtr(), strnlen(e.textPtr(), static_cast<std::size_t>(e.len)));
  fuzzCheck(static_cast<std::size_t>(e.len) == text.size() + 1, "text size includes its NUL");
  // What the writer makes of the text reads back as the same text and an empty line.
  std::string back = txtDialogText(txtFileText(text));
  fuzzCheck(back == text + "\r\n\r\n", "written text reads back unchanged");
  checkStore(w.g, ok);
  return 0;
}

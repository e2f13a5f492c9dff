// Plain text files (.txt). Opening shows the whole file in the text dialog and makes one TEXT
// element at the origin from what the dialog returns; saving writes the characters of every
// visible TEXT element, each followed by an empty line, as UTF-8 with LF line ends.
#pragma once
#include <string>
#include <string_view>

#include "formats/nfilebase.h"
#include "port/nport.h"

class NTxt : public NFileBase {
 public:
  explicit NTxt(NEnv& env) : NFileBase(env) {}

  // Replaces the store's elements and layers; false when the file cannot be read or the user
  // cancels the dialog (cancelled() tells which; the store is then left empty).
  bool ReadFile(const std::string& name, NGraphic& g);
  // The same from bytes held in memory.
  bool ReadBytes(std::string_view bytes, NGraphic& g);
  // False when the file cannot be written completely; an existing file then stays as it was.
  bool WriteFile(const std::string& name, NGraphic& g);

  int CountElements();
  void CreateElements();
  bool cancelled() const { return cancelled_; }

  // The text settings the dialog starts from; OK writes the user's choice back (the text itself
  // is not kept here). useSettings makes the reader start from and keep a set that outlives it
  // (the workstation keeps one for the program's life).
  NTextSettings settings;
  void useSettings(NTextSettings* kept) { kept_ = kept; }

 private:
  bool readLoaded(NGraphic& g);
  NTextSettings& current() { return kept_ ? *kept_ : settings; }
  bool cancelled_ = false;
  NTextSettings* kept_ = nullptr;
};

// The dialog's text for file bytes: cut at the first NUL; well-formed UTF-8 with multi-byte
// characters (and a leading byte-order mark dropped) becomes Latin-1, anything else is taken as
// Latin-1 already; line ends LF, CR LF and CR all become CR LF. *unshowable, when given, receives
// the number of characters that became '?' (outside Latin-1, which the stroke fonts cannot show).
std::string txtDialogText(std::string_view bytes, int* unshowable = nullptr);
// The bytes of a file saved from the text dialog's editor: its lines (separated by LF, CR LF or
// CR) joined by LF, Latin-1 turned into UTF-8; nothing is added at the end.
std::string txtEditorFileBytes(std::string_view latin1);
// Hint-line message: characters the stroke fonts cannot show became '?'.
constexpr int MsgUnshowableCharacters = 359;
// The bytes written for one text: its lines (separated by LF, CR LF or CR) each ended by LF,
// then one LF more; Latin-1 turned into UTF-8.
std::string txtFileText(std::string_view latin1);

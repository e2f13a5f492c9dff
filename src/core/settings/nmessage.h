// The message catalog: every text the user sees is a numbered message of a language file.
#pragma once
#include <array>
#include <memory>
#include <string>
#include <vector>
#include <string_view>

class NEnv;

class NMessage {
 public:
  static constexpr int Count = 400;

  explicit NMessage(NEnv& env);

  // Reads the catalog <program folder><Language>.mes; shows a box when it is missing.
  bool load();
  // Reads a catalog from a file; false when it cannot be opened.
  bool loadFile(const std::string& path);
  // Parses catalog text (UTF-8) into the table. Words are separated by blanks, tabs and line
  // ends; an entry is a number and one word of text, in which '_' stands for a blank and '~'
  // for a line feed; the word "//" skips the rest of its line; a number of 400 or more ends
  // the catalog; a later entry replaces an earlier one of the same number.
  void parse(std::string_view bytes);

  // Text of message n, or null when n is out of range or undefined.
  const char* text(int n) const;
  // Text of message n, empty when undefined.
  std::string str(int n) const;
  void set(int n, std::string_view text);

  // Message box with message n and caption message captionN (none when 0); returns the
  // button pressed, or 3 without a box when either number is 400 or more.
  int box(int n, int captionN, int type) const;
  int boxText(std::string_view text, int captionN, int type) const;
  void hint(int n) const;
  void hintText(std::string_view text) const;

  // Opens the help page of a topic in the browser (BrowserPath), without waiting for it.
  void showHelp(std::string_view topic) const;
  // The help page of a topic: <program folder>help/<page>[#anchor]; the help folder itself for
  // an unknown topic (topics are compared exactly).
  std::string helpTarget(std::string_view topic) const;
  // The same as a file:// URL, which browsers and xdg-open resolve with the anchor.
  std::string helpUrl(std::string_view topic) const;
  // Opens a file in the editor (EditorPath), without waiting for it.
  void openInEditor(const std::string& fileName) const;
  // Tells the user that no program could open a document (a file name, or a file:// URL that
  // is shown as its file).
  void reportNotOpened(const std::string& document) const;
  // Whether the topic table knows a topic, and every page (with its anchor) it names.
  static bool knowsHelpTopic(std::string_view topic);
  static std::vector<std::string> helpPages();

  static constexpr int MsgNotOpened = 395;

 private:
  NEnv& env_;
  std::array<std::unique_ptr<std::string>, Count> texts_;
};

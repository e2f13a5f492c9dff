// The core's port to the desktop: everything the model asks of the user interface.
// The workstation implements it on Qt, the command line on the console, the tests by script.
#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

class NDc;

// Message box types and answers (the classic numeric values, which callers compare against).
namespace NBox {
enum Type : int {
  Ok = 0x0, OkCancel = 0x1, YesNoCancel = 0x3, YesNo = 0x4, RetryCancel = 0x5,
  IconError = 0x10, IconQuestion = 0x20, IconWarning = 0x30, IconInfo = 0x40,
};
enum Answer : int { AnsOk = 1, AnsCancel = 2, AnsNone = 3, AnsYes = 6, AnsNo = 7 };
inline int buttons(int type) { return type & 0xF; }
}  // namespace NBox

// Modification time (nanoseconds since the epoch) and size of a file.
struct NFileStat {
  std::int64_t mtimeNs = 0;
  std::int64_t size = 0;
};

struct NDate {
  int day = 1, month = 1, year = 2000;
};

// The settings a TEXT element carries, as the text dialog edits them.
struct NTextSettings {
  bool autoSpacing = true;
  float height = 10.0f;
  float charSpacing = 2.0f;
  float blankWidth = 6.0f;
  float lineSpacing = 14.0f;
  float angle = 0.0f;
  float radius = 0.0f;
  std::uint32_t style = 0;  // element flag bits; the dialog owns CENTER, RIGHT, ROUNDIN, ROUNDOUT
  int font = 0;
  std::string text;  // Latin-1; lines separated by CR LF
};

// One row of the layer window's check list.
struct NLayerItem {
  std::string name;
  bool ticked = true;
};

// The layer window as the layer table sees it: a check list plus the name field of the
// current layer. A store without one (no window) can create no layers.
class NLayerList {
 public:
  virtual ~NLayerList() = default;
  virtual bool ticked(int index) const = 0;
  virtual void rebuild(const std::vector<NLayerItem>& items) = 0;
  virtual std::string nameField() const = 0;
  virtual void setNameField(std::string_view name) = 0;
};

// A layer list without a window: it keeps the rows it was given, ticked as the layers are shown.
class NHeadlessLayerList final : public NLayerList {
 public:
  bool ticked(int index) const override;
  void rebuild(const std::vector<NLayerItem>& items) override { items_ = items; }
  std::string nameField() const override { return name_; }
  void setNameField(std::string_view name) override { name_ = name; }
  void setTicked(int index, bool on);
  const std::vector<NLayerItem>& items() const { return items_; }

 private:
  std::vector<NLayerItem> items_;
  std::string name_;
};

class NPort {
 public:
  virtual ~NPort() = default;

  // The layer window, or null when it does not exist.
  virtual NLayerList* layerList() = 0;

  // Progress bar of the status window with its label; percent 0..100.
  virtual void progressStart(std::string_view label) {}
  virtual void progressSet(int percent) {}
  virtual void progressEnd() {}
  // Main line of the status window (coordinates, hints, progress label).
  virtual void statusText(std::string_view text) {}
  virtual void hint(std::string_view text) { statusText(text); }

  // Modal message box; returns an NBox::Answer.
  virtual int messageBox(std::string_view text, std::string_view caption, int type) = 0;
  // The text dialog (title is a catalog message number); true for OK.
  virtual bool textDialog(int titleMessage, NTextSettings& settings) = 0;

  // True when the user has pressed Escape since the last call (long operations poll it).
  virtual bool escapePressed() { return false; }
  virtual void setBusy(bool busy) {}

  // Modification time and size of a file; false when it cannot be inspected.
  virtual bool fileStatus(const std::string& path, NFileStat& out);
  // Names (not paths) of the entries of a folder whose names end with suffix, sorted.
  virtual std::vector<std::string> listFolder(const std::string& folder, std::string_view suffix);
  virtual NDate today();
  // Starts a program detached, without a shell: argv[0] = program, argv[1] = argument. False
  // when it could not be started at all.
  virtual bool startProgram(const std::string& program, const std::string& argument);
  // The same with any number of arguments: command[0] is the program.
  virtual bool startCommand(const std::vector<std::string>& command);
  // Runs a program without a shell and waits for it (at most a few seconds); out is what it
  // wrote to standard output. False when it could not run, failed or took too long.
  virtual bool runForOutput(const std::vector<std::string>& command, std::string& out);
  // Reaps the programs started so far that have ended, so that none is left as a zombie, and
  // returns those that ended with a failure (a non-zero status or a signal) within
  // FailureWindow of their start: a desktop opener that found no program for the file.
  struct EndedProgram {
    std::string program, argument;
    int status = 0;
  };
  static constexpr int FailureWindowMs = 10000;
  std::vector<EndedProgram> reapPrograms();
  // Programs started and not reaped yet.
  std::size_t runningPrograms() const { return children_.size(); }
  // Full path of an executable found on PATH (name without '/'); empty when there is none.
  virtual std::string findProgram(std::string_view name);

  // ---- the painter's simulation (role: 1 the CAD store, 2 the CAM store)
  // Reads the speed control of the role's tool menu into paintDelay (100 minus the control's
  // position); without a control paintDelay stays as it is.
  virtual void readPaintDelay(int role, int& paintDelay) {}
  // One pause between two simulated steps; the default sleeps.
  virtual void simulationWait(std::int64_t nanoseconds);
  // Polls the queue once during a simulation: a mouse message for the role's tool menu is
  // handled, paintDelay read again and true returned; any other waiting message is dropped.
  virtual bool simulationPoll(int role, int& paintDelay) { return false; }
  // A fresh device context of the drawing window that shows the role's store, owned by the port
  // and valid until the next call; null when there is none (the painter keeps its own).
  virtual NDc* windowDc(int role) { return nullptr; }

 private:
  struct Child {
    int pid = 0;
    std::string program, argument;
    std::int64_t startedMs = 0;  // steady clock
  };
  // Reaps the ended children, keeping the failures for reapPrograms.
  void collectEnded();
  std::vector<Child> children_;  // processes started by startProgram and not yet reaped
  std::vector<EndedProgram> failed_;
};

// While alive, the port shows the busy cursor.
class NBusyCursor {
 public:
  explicit NBusyCursor(NPort& port) : port_(port) { port_.setBusy(true); }
  ~NBusyCursor() { port_.setBusy(false); }
  NBusyCursor(const NBusyCursor&) = delete;
  NBusyCursor& operator=(const NBusyCursor&) = delete;

 private:
  NPort& port_;
};

// The command line's port: boxes go to standard error and answer with their default button,
// the text dialog answers OK with the settings unchanged, progress is a bar on a terminal.
class NConsolePort : public NPort {
 public:
  NConsolePort();
  NLayerList* layerList() override { return &layers_; }
  void progressStart(std::string_view label) override;
  void progressSet(int percent) override;
  void progressEnd() override;
  int messageBox(std::string_view text, std::string_view caption, int type) override;
  bool textDialog(int titleMessage, NTextSettings& settings) override { return true; }
  void setQuiet(bool quiet) { quiet_ = quiet; }

 private:
  NHeadlessLayerList layers_;
  bool tty_ = false;
  bool quiet_ = false;
  bool barShown_ = false;
  int lastPercent_ = -1;
};

// The tests' port: answers are queued in advance, everything asked is recorded.
class NScriptPort : public NPort {
 public:
  NLayerList* layerList() override { return layerWindow_ ? &layers_ : nullptr; }
  void progressStart(std::string_view label) override;
  void progressSet(int percent) override;
  void progressEnd() override;
  void statusText(std::string_view text) override { status.assign(text); }
  void hint(std::string_view text) override { hints.emplace_back(text); }
  int messageBox(std::string_view text, std::string_view caption, int type) override;
  bool textDialog(int titleMessage, NTextSettings& settings) override;
  bool escapePressed() override;
  void setBusy(bool busy) override { busyDepth += busy ? 1 : -1; }
  bool fileStatus(const std::string& path, NFileStat& out) override;
  NDate today() override { return date; }
  bool startProgram(const std::string& program, const std::string& argument) override;
  bool startCommand(const std::vector<std::string>& command) override;
  // Answers from outputs ("program arg ..." and its output) only; false for anything else.
  bool runForOutput(const std::vector<std::string>& command, std::string& out) override;
  // Answers from programsOnPath only, so that tests do not depend on the machine.
  std::string findProgram(std::string_view name) override;
  void readPaintDelay(int role, int& paintDelay) override;
  void simulationWait(std::int64_t nanoseconds) override { waits.push_back(nanoseconds); }
  bool simulationPoll(int role, int& paintDelay) override;
  NDc* windowDc(int role) override;

  // Whether the layer window exists.
  void setLayerWindow(bool exists) { layerWindow_ = exists; }
  NHeadlessLayerList& layers() { return layers_; }

  struct Box {
    std::string text, caption;
    int type;
  };
  std::vector<Box> boxes;          // every box shown
  std::vector<int> boxAnswers;     // answers to give, in order; then the default button
  std::vector<std::string> hints;
  std::string status;
  std::vector<std::string> progressLabels;
  std::vector<int> progressValues;
  int progressEnds = 0;
  int busyDepth = 0;
  int escapeAfter = -1;            // escapePressed() turns true after this many polls (-1 never)
  int escapePolls = 0;
  std::vector<int> textDialogTitles;
  bool textDialogOk = true;
  NTextSettings textDialogResult;  // used when textDialogReplace is set
  bool textDialogReplace = false;
  std::vector<std::pair<std::string, std::string>> started;  // programs started
  std::vector<std::vector<std::string>> commands;            // startCommand's commands
  std::vector<std::pair<std::string, std::string>> outputs;  // runForOutput's answers
  std::vector<std::vector<std::string>> ranForOutput;
  std::vector<std::pair<std::string, std::string>> programsOnPath;  // name, full path
  NDate date{16, 12, 2026};
  bool realFileStatus = true;
  // The painter's simulation.
  int speedControl = -1;              // paintDelay the speed control gives; -1: no control
  std::vector<std::int64_t> waits;    // every simulation pause, nanoseconds
  std::vector<bool> pollAnswers;      // answers of simulationPoll in order; then false
  int polls = 0;
  std::vector<int> polledRoles;       // roles of the polls that handled a message
  NDc* freshDc = nullptr;             // what windowDc hands out
  int windowDcCalls = 0;

 private:
  NHeadlessLayerList layers_;
  bool layerWindow_ = true;
};

// Default answer of a box type (the first button).
int defaultAnswer(int type);

// The table of every tool and snap mode: the one place that names them. The tool column's
// levels, the keys, the history rules of SelectTool, the top bar modes and the command line all
// read it; no other code holds bare tool numbers for these purposes.
#pragma once
#include <span>
#include <string_view>

enum class NFamily { Draw, Zoom, Tag, Edit, Measure, Cam, Snap };

// What the tool column does after choosing the tool.
enum class NAfter {
  Nothing,   // the tool needs no snap mode
  Snaps,     // the column shows the snap modes (level 11): the tool takes points
  Disables,  // the column disables its buttons: the tool picks elements
  Pending,   // an edit tool that waits for a selection (level 8, then "done")
};

struct NToolInfo {
  int id;
  NFamily family;
  std::string_view script;  // the command-line name; empty for ids that have none
  int icon;                 // icon resource of its button; -1 none
  int tip;                  // tooltip message; -1 none
  char key;                 // typed key that chooses it anywhere; 0 none
  NAfter after;
  int topBarMode;           // the top bar mode it shows while it runs; 0 none
  bool history;             // pushed on the tool history when selected
  bool built;               // false: the tool is listed but not built yet
};

// Every tool and snap mode, in the order of the tool column.
std::span<const NToolInfo> toolTable();
// The entry of an id; null when the table has none.
const NToolInfo* toolById(int id);
// The entry of a script name (the id written as a number is accepted too); null when unknown.
const NToolInfo* toolByScript(std::string_view name);
// The entry chosen by a typed key; null when no tool or snap mode has it.
const NToolInfo* toolByKey(char key);
// Whether a tool id enters the tool history when selected (-1 and a few edit tools do not).
bool toolEntersHistory(int id);
// The family whose id range holds id (snap modes: 1000 to 1010); false when none does.
bool familyOf(int id, NFamily& family);

// ---- the levels of the tool column

enum class NButtonKind { Empty, Level, Tool, Inert };

struct NLevelButton {
  NButtonKind kind;
  int target;       // the level it opens, or the tool or snap mode it chooses
  int icon, tip;    // for Level and Inert buttons; a Tool button shows its tool's
  bool repeatable;  // pressing it again repeats it (zoom in twice zooms twice)
};

struct NLevelInfo {
  int level;
  std::string_view layout;  // 'B' a button row, 'S' a gap before it; the last one repeats
  std::span<const NLevelButton> buttons;
};

// The levels 0 (main) to 14; null for a level the column does not have.
const NLevelInfo* levelInfo(int level);
// Every level, in ascending order.
std::span<const NLevelInfo> levels();
// The level that shows the snap modes, the selection level and the CAM mode level.
constexpr int SnapLevel = 11, SelectionLevel = 8, CamModeLevel = 13;

// The main objects of the workstation, through which the windows reach each other. One
// instance, owned by the main window and handed to the windows it creates; slots stay null
// until their window exists.
#pragma once
#include <functional>
#include <string>

struct NUiEnv;
class NGraphic;
class NClientWin;
class NMenuWin;
class NInfoWin;
class NLayerWin;
class NStateWin;
class NInputWin;
class NDrawWin;
class NFileOps;
class NNcOrder;

struct NPointers {
  explicit NPointers(NUiEnv& u) : ui(u) {}
  NPointers(const NPointers&) = delete;
  NPointers& operator=(const NPointers&) = delete;

  NUiEnv& ui;
  NClientWin* client = nullptr;
  NMenuWin* toolMenu1 = nullptr;     // the tool column
  NMenuWin* toolMenu2 = nullptr;     // the top bar
  NMenuWin* toolMenu4Cad = nullptr;  // the display bar under the CAD window
  NMenuWin* toolMenu4Cam = nullptr;  // the display bar under the CAM window
  NInfoWin* infoCad = nullptr;
  NInfoWin* infoCam = nullptr;
  NLayerWin* layerWin = nullptr;
  NStateWin* status = nullptr;
  NInputWin* input = nullptr;
  NDrawWin* cadWin = nullptr;
  NDrawWin* camWin = nullptr;
  NGraphic* cadStore = nullptr;
  NGraphic* camStore = nullptr;
  NFileOps* files = nullptr;
  NNcOrder* nc = nullptr;  // the one NC object: generators, CAM runs, NC files
  NMenuWin* printBar = nullptr;  // the print preview's bar while a preview is open
  // Gives the keyboard focus back to the main window (after a panel was clicked).
  std::function<void()> focusMain;
  bool camShown = false;      // the CAM window is shown (CAM mode)
  bool ctrlHeld = false;      // a script holds the Ctrl key
  // The folder relative file names of a script are taken in (where the program was started).
  std::string scriptBase;
  bool mouseOverCad = false;  // the mouse was last over the CAD drawing window
};

#include "draw/ncam.h"

#include <QDir>
#include <QFileInfo>
#include <algorithm>
#include <cstdio>

#include "dialogs/ndlgcam.h"
#include "dialogs/ndlgwin.h"
#include "dialogs/nnumbers.h"
#include "draw/ndrawwin.h"
#include "draw/ninfowin.h"
#include "draw/ntools.h"
#include "draw/nzoom.h"
#include "nc/ncrun.h"
#include "nc/nncorder.h"
#include "qtport/nuienv.h"
#include "shell/nclientwin.h"
#include "shell/nfileops.h"
#include "shell/npointers.h"

namespace {

// The file dialogs' filters.
const QStringList kAutoFilters = {QStringLiteral("All Files (*)"), QStringLiteral("NC (*.nc)"),
                                  QStringLiteral("CNC (*.cnc)"), QStringLiteral("D (*.d)"),
                                  QStringLiteral("HPGL (*.plt)")};
const QStringList kManualFilters = {QStringLiteral("NC (*.nc)"), QStringLiteral("CNC (*.cnc)"),
                                    QStringLiteral("D (*.d)"), QStringLiteral("HPGL (*.plt)")};
const QStringList kNcFileFilters = {QStringLiteral("NC (Numeric Controlled) (*)")};

// Dialog pictures and help topics of the NC file tools.
constexpr int ScalePicture = 3, MovePicture = 1;

}  // namespace

NNcOrder* NCam::nc() { return win_.pointers().nc; }

NGraphic& NCam::cadStore() { return win_.cad().store(); }

char NCam::Action(int event) {
  // A view tool (zoom, pan, redraw) runs on top of the tool path tool, which resumes after it
  // with the contour in hand.
  const bool viewTool = win_.cad().zoomTool().owns(win_.cad().currentTool);
  if (toolId != ManualPath && state > 0 && !viewTool) {
    // Another tool was chosen while the tool path tool ran: it ends without a trace.
    pathDrop();
    snapper->NSnap::SetMode(userSnapMode_);
    win_.setToolCursor(-1);
    state = 0;
  }
  if (toolId == 0) return NAns::None;
  // The tool path tool stays active; the other commands end when they have run.
  if (toolId == ManualPath) return pathAction(event);
  if (event != NEv::Select && event != NEv::Reselect) return NAns::Handled;
  const int tool = toolId;
  // Every command is done when it returns; what it shows stays until the next tool.
  toolId = 0;
  state = 0;
  switch (tool) {
    case AutoRun: automaticRun(); break;
    case ManualRun: manualRun(); break;
    case WriteManual: writeManualPath(); break;
    case ScaleNc: scaleMove(true); break;
    case MoveNc: scaleMove(false); break;
    default: break;  // 402 and 404 do nothing
  }
  return NAns::Return;
}

// ---- the runs

bool NCam::prepare(bool manual) {
  NPointers& p = win_.pointers();
  NEnv& env = p.ui.env;
  NNcOrder* order = nc();
  if (!order) return false;
  if (cadStore().countVisible() == 0) {
    env.msg.box(255, 0, NBox::Ok);
    return false;
  }
  order->ResetAll();
  if (!order->ReadMachFileList()) return false;
  env.ini.logText("ReadMachFileList successful");
  order->name = env.ini.MachineGenerator;
  env.ini.logText(manual ? "CAM Dialog called (manual)" : "CAM Dialog called");
  NDlgCam dlg(p.ui, win_.window(), 220, manual ? NDlgCam::Manual : NDlgCam::Automatic, *order,
              cadStore());
  if (dlg.Execute() != NDlgWin::ResultOk) return false;
  env.ini.logText(manual ? "CAM dialog (manual): OK" : "CAM dialog: OK");
  // A generator that cannot be loaded has given its message; nothing else follows.
  if (!order->LoadMachineGenerator()) return false;
  env.ini.logText("Extension:");
  env.ini.logText(order->extension);
  return true;
}

std::string NCam::proposedName() const {
  const std::string& file = win_.pointers().cadStore ? win_.pointers().cadStore->fileName
                                                    : std::string();
  QString base = QFileInfo(QString::fromStdString(file)).completeBaseName();
  // A drawing without a name still gets a visible one.
  if (base.isEmpty()) base = QStringLiteral("untitled");
  const NNcOrder* order = win_.pointers().nc;
  const std::string ext = order ? order->extension : std::string("nc");
  return base.toStdString() + "." + ext;
}

std::string NCam::askNcPath(bool manual) {
  NPointers& p = win_.pointers();
  if (!p.files) return {};
  const QString setting = QString::fromStdString(p.ui.env.ini.NCPath);
  const QString folder = !setting.isEmpty() && QFileInfo(setting).isDir()
                             ? setting
                             : p.files->dialogFolder(p.ui.env.ini.NCPath);
  const std::string proposed = proposedName();
  p.ui.env.ini.logText("Default name for the file:");
  p.ui.env.ini.logText(proposed);
  const QString suffix = manual && nc() ? QString::fromStdString(nc()->extension)
                                        : QStringLiteral("nc");
  const QString path = p.files->askSavePath(win_.window(), folder,
                                            manual ? kManualFilters : kAutoFilters,
                                            QDir(folder).filePath(QString::fromStdString(proposed)),
                                            suffix);
  return path.toStdString();
}

void NCam::enterCamMode() {
  NPointers& p = win_.pointers();
  if (p.client) p.client->setCamMode(true);
  p.ui.env.ini.logText("CAM Mode activated");
  // Both windows show the whole drawing at one view.
  NDrawWin& cad = win_.cad();
  cad.ZoomAll();
  cad.zoomTool().copyViewToCam();
  if (win_.host().columnLevel() != CamModeLevel) win_.host().columnShowLevel(CamModeLevel);
  win_.host().showTopBarMode(0);
}

void NCam::showProgram(const std::string& path, const NcRunResult* run) {
  NPointers& p = win_.pointers();
  if (!p.files) return;
  p.files->openFile(path, false);
  p.ui.env.ini.logText("Nc OpenFile:");
  p.ui.env.ini.logText(path);
  enterCamMode();
  if (!p.infoCam || !p.camWin) return;
  // The program and its figures above what the reader said of it.
  const NGraphic& cam = p.camWin->store();
  std::string text = p.ui.env.msg.str(MsgProgram) + " " + path + "\n" +
                     std::to_string(cam.countInDrawing()) + " elements";
  if (run) {
    // "feed 663.363 mm, rapid 106.742 mm, run time about 0:01:08 (...)"
    text += "\n" + ncRunTimeText(run->time, nc() ? nc()->rapidRate : 0.0f) + "\n";
    if (run->verified)
      text += run->check.ok ? "read back: " + std::to_string(run->check.cuts) + " cuts as meant"
                            : "read back: differs: " + run->check.difference;
  }
  const std::string report = p.infoCam->reportText().toStdString();
  p.infoCam->ShowReport(report.empty() ? text : text + "\n" + report);
}

void NCam::automaticRun() {
  NPointers& p = win_.pointers();
  NEnv& env = p.ui.env;
  // A manual run that was prepared ends with any other run.
  manualPath_.clear();
  pathWritten_ = false;
  if (!prepare(false)) return;
  const std::string path = askNcPath(false);
  if (path.empty()) return;
  env.ini.logText("FileOpenSaveDialog: OK");
  if (!p.camWin) return;
  win_.window()->repaint();
  NcRunOptions options;
  options.loadGenerator = false;
  const NcRunResult run = RunCam(*nc(), cadStore(), p.camWin->store(), path, options);
  switch (run.status) {
    case NcRunResult::Written: break;
    case NcRunResult::Cancelled:
      // The user asked for it: no box after the question that confirmed it.
      win_.host().setMainText(env.msg.str(MsgRunCancelled));
      p.camWin->store().init();
      p.camWin->Repaint();
      return;
    case NcRunResult::GeneratorFailed:
    case NcRunResult::NoElements: return;
    default:
      env.msg.boxText(run.error(), 0, NBox::Ok | NBox::IconError);
      p.camWin->store().init();
      p.camWin->Repaint();
      return;
  }
  showProgram(path, &run);
}

void NCam::manualRun() {
  NPointers& p = win_.pointers();
  NEnv& env = p.ui.env;
  // A path kept from an earlier run is never written by this one.
  manualPath_.clear();
  pathWritten_ = false;
  if (!prepare(true)) return;
  const std::string path = askNcPath(true);
  // Without a file there is nothing to build the path for: CAM mode stays off.
  if (path.empty()) return;
  env.ini.logText("FileOpenDialog: OK");
  env.ini.logText("NC: File Path");
  env.ini.logText(path);
  manualPath_ = path;
  env.ini.logText("Nc: Sort graphics manual:");
  if (!p.camWin) return;
  NGraphic& cam = p.camWin->store();
  cam.init();
  const int n = 2 * std::max(cadStore().elCount, 1);
  if (cam.allocElements(n)) {
    env.ini.logText("Nc: ");
    env.ini.logInt(n);
    env.ini.logText("...elements created");
  }
  enterCamMode();
}

void NCam::writeManualPath() {
  NPointers& p = win_.pointers();
  NEnv& env = p.ui.env;
  NNcOrder* order = nc();
  if (manualPath_.empty() || !order || !p.camWin) {
    win_.host().setHelp(MsgManualOnly, -1, -1);
    return;
  }
  NGraphic& cam = p.camWin->store();
  if (cam.countVisible() == 0) {
    // An empty path would make a program that does nothing.
    win_.host().setHelp(MsgEmptyPath, -1, -1);
    return;
  }
  // The path is written as it was built.
  order->optimization = false;
  order->improvePath = false;
  order->rectangleCenter = false;
  order->pointing = false;
  order->sorting = 'n';
  order->direction = 'n';
  order->cutMarks.clear();
  const std::string path = manualPath_;
  if (!order->LoadMachineGenerator()) return;
  if (!order->WriteNcFile(path, cam)) {
    env.msg.boxText("Can't write file\n" + path + "!", 0, NBox::Ok | NBox::IconError);
    env.ini.logText("Can't write file");
    return;
  }
  env.ini.logText("NC Write: OK");
  manualPath_.clear();
  pathWritten_ = true;
  showProgram(path, nullptr);
  env.ini.logText("Nc: OpenFile: OK");
  win_.host().columnShowLevel(0);
  win_.host().showTopBarMode(0);
  win_.host().clearStatus();
}

// ---- NC file tools

void NCam::scaleMove(bool scale) {
  NPointers& p = win_.pointers();
  NEnv& env = p.ui.env;
  if (!p.files) return;
  const QString folder = p.files->dialogFolder(env.ini.NCPath);
  const QString input = p.files->askOpenPath(win_.window(), folder, kNcFileFilters);
  if (input.isEmpty()) return;
  const QString output =
      p.files->askSavePath(win_.window(), QFileInfo(input).absolutePath(), kNcFileFilters,
                           QString(), QString());
  if (output.isEmpty()) return;

  NDlg01 dlg(p.ui, win_.window(), scale ? 260 : 261, scale ? 4 : 3,
             scale ? ScalePicture : MovePicture);
  dlg.setHelpName(scale ? "cam_edit_scale" : "cam_edit_move");
  if (scale) {
    dlg.addRow(262, formatTrimmed(scaleX));
    dlg.addRow(263, formatTrimmed(scaleY));
    dlg.addRow(264, formatTrimmed(scaleFactor));
  } else {
    dlg.addRow(265, formatTrimmed(moveX));
    dlg.addRow(266, formatTrimmed(moveY));
  }
  dlg.addRow(267, QString::number(decimals));
  if (dlg.Execute() != NDlgWin::ResultOk) return;
  // An empty field reads as 0; the decimals are a whole number from 0 to 12.
  const int rows = scale ? 3 : 2;
  const int d = static_cast<int>(dlg.decimalValue(rows));
  if (scale) {
    scaleX = dlg.decimalValue(0);
    scaleY = dlg.decimalValue(1);
    // A factor of 0 puts every coordinate on the centre: refused, the old factor kept.
    const float factor = dlg.decimalValue(2);
    if (factor == 0.0f || !dlg.textValue(2)) {
      env.msg.box(MsgFactorZero, 260, NBox::Ok | NBox::IconWarning);
      return;
    }
    scaleFactor = factor;
  } else {
    moveX = dlg.decimalValue(0);
    moveY = dlg.decimalValue(1);
  }
  decimals = std::clamp(d, 0, 12);

  const std::string in = input.toStdString(), out = output.toStdString();
  NNcOrder conversion(env);
  const bool ok = scale ? conversion.ScaleMoveNcFile(in, out, 's', scaleX, scaleY, scaleFactor, decimals)
                        : conversion.ScaleMoveNcFile(in, out, 'm', moveX, moveY, 1.0f, decimals);
  if (!ok) {
    // Which file failed: the program that could not be read, else the one not written.
    const bool readable = QFileInfo(input).isFile() && QFileInfo(input).isReadable();
    p.files->reportFailure(readable ? 27 : 2, readable ? out : in, std::string());
    return;
  }
  env.msg.box(268, scale ? 260 : 261, NBox::Ok | NBox::IconInfo);
}

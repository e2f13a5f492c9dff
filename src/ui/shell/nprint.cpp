/*
 * Prints the CAD store. NPrintJob makes its printer on first use and holds a placement whose
 * borders start from the settings. Print, the preview and the PDF export all paint through
 * paintPrintout with that placement and the printer's page size. NPreviewWin shows the page in a
 * QPrintPreviewWidget whose paintRequested signal calls back into NPrintJob::paint, so each
 * refresh repaints from the current placement. Its bar, NPrnMenu, reports button presses and typed
 * scales through onCommand and onScale; the preview turns these into placement changes and
 * refreshes. Under a script the preview stays open without a modal loop until closePreview.
 */
#include "shell/nprint.h"

#include <algorithm>

#include <QFileDialog>
#include <QGuiApplication>
#include <QScreen>
#include <QKeyEvent>
#include <QPageSetupDialog>
#include <QPainter>
#include <QPrintDialog>
#include <QPrintPreviewWidget>
#include <QPrinter>
#include <QVBoxLayout>

#include "base/nfiles.h"
#include "dialogs/ndlgwin.h"
#include "dialogs/nnumbers.h"
#include "port/npdfdc.h"
#include "qtport/npainterdc.h"
#include "qtport/nuienv.h"
#include "store/ngraphic.h"

namespace {

// Catalog message numbers for the preview's texts and the PDF export, passed to ui.msg or the
// message service.
constexpr int MsgTitle = 200, MsgScale = 209, MsgBorders = 214, MsgBorderLeft = 210;
constexpr int MsgExportPdf = 384, MsgNoRoom = 398, MsgPdfWritten = 399;

// Catalog numbers of one bar button's icon and tooltip.
struct BarButton {
  int icon, tip;
};
// Button i runs command i.
constexpr BarButton kBarButtons[] = {
    {3008, 208}, {3007, 207}, {3001, 202}, {3002, 203},
    {3003, 204}, {3004, 205}, {3005, 206}, {3006, 214},
};

// The preview's zoom steps, as the drawing window's.
constexpr float ZoomStep = 2.0f;

}  // namespace

// ---- the job

NPrintJob::NPrintJob(NUiEnv& ui, NGraphic& cad) : ui_(ui), cad_(cad) {
  // Only the four borders are taken from the settings; every other field of placement keeps its
  // initial value.
  const NIni& ini = ui.env.ini;
  placement.borderLeft = ini.BorderLeft;
  placement.borderTop = ini.BorderTop;
  placement.borderRight = ini.BorderRight;
  placement.borderBottom = ini.BorderBottom;
}

NPrintJob::~NPrintJob() = default;

QPrinter& NPrintJob::printer() {
  // No printer is set up until something prints, previews, sets a page or asks for the page size;
  // HighResolution paints at the device's full resolution.
  if (!printer_) {
    printer_ = std::make_unique<QPrinter>(QPrinter::HighResolution);
    // The printout places the drawing on the whole sheet itself, between its own borders.
    printer_->setFullPage(true);
  }
  return *printer_;
}

// fullRect is the whole sheet rather than the printable area, which matches setFullPage(true); a
// landscape A4 sheet gives 297 x 210.
NPageSize NPrintJob::pageSize() {
  // Millimetres of the page layout: the sheet as it stands, in its orientation.
  const QRectF r = printer().pageLayout().fullRect(QPageLayout::Millimeter);
  return NPageSize{static_cast<float>(r.width()), static_cast<float>(r.height())};
}

// The size is always given upright; the orientation alone turns it, so pageSize() afterwards
// returns width and height swapped when landscape is true.
void NPrintJob::setPage(const NPageSize& portrait, bool landscape) {
  QPrinter& p = printer();
  p.setPageSize(QPageSize(QSizeF(portrait.width, portrait.height), QPageSize::Millimeter));
  p.setPageOrientation(landscape ? QPageLayout::Landscape : QPageLayout::Portrait);
}

// Works out the placement from the page size, the drawing's print extent and the CAD window's
// current zoom; the zoom buttons read it to step from the zoom shown.
NPrintView NPrintJob::view() {
  return placeOnPage(placement, pageSize(), printExtent(cad_), cad_.zoom);
}

// Dots per millimetre map page millimetres to device pixels: a 600 dpi printer gives 600 / 25.4,
// about 23.6 dots per mm.
NPrintView NPrintJob::paint(QPainter& painter, double dotsPerMmX, double dotsPerMmY) {
  NPainterDc dc(painter, dotsPerMmX, dotsPerMmY);
  return paintPrintout(cad_, dc, placement, pageSize());
}

bool NPrintJob::cmPrint(QWidget* parent) {
  QPrinter& p = printer();
  p.setDocName(QString::fromStdString(title));
  // The dialog edits the same printer object, so the paper and settings chosen there remain for
  // later previews and exports.
  QPrintDialog dialog(&p, parent);
  if (dialog.exec() != QDialog::Accepted) return false;
  QPainter painter;
  if (!painter.begin(&p)) return false;  // the print system has reported why
  paint(painter, p.logicalDpiX() / 25.4, p.logicalDpiY() / 25.4);
  // Whether end() succeeds is the result of the whole command.
  return painter.end();
}

void NPrintJob::cmPrintSetup(QWidget* parent) {
  QPageSetupDialog dialog(&printer(), parent);
  dialog.exec();
  // command(-1) matches no bar button, so it only repaints an open preview on the new page.
  if (preview_) preview_->command(-1);  // the page may have changed
}

void NPrintJob::cmPrintPreview(QWidget* parent) {
  // Only one preview at a time; a second call while one is open does nothing.
  if (preview_) return;
  preview_ = std::make_unique<NPreviewWin>(ui_, *this, parent);
  if (onPreview) onPreview(preview_.get());
  // Under a script the preview is shown without a modal loop and stays open, so later script lines
  // can drive it until closePreview.
  if (ui_.port.scripted) {
    preview_->show();
    return;
  }
  // exec blocks until the dialog is closed, and the preview is torn down right after.
  preview_->exec();
  closePreview();
}

void NPrintJob::closePreview() {
  // Returns at once when no preview is open, so a second close does nothing.
  if (!preview_) return;
  if (onPreview) onPreview(nullptr);
  preview_->hide();
  // Deletion is deferred because closePreview can run from inside the preview's own Close command;
  // deleting at once would destroy the object whose method is still running.
  preview_.release()->deleteLater();
}

// Paints into a PDF device context of the current page's millimetre size with the preview's
// placement, then writes the document through replaceFile, whose reason becomes the caller's
// error.
bool NPrintJob::exportPdf(const std::string& path, std::string& error) {
  const NPageSize page = pageSize();
  NPdfDc pdf(page.width, page.height);
  paintPrintout(cad_, pdf, placement, page);
  return replaceFile(path, pdf.document(title), &error);
}

void NPrintJob::cmExportPdf(QWidget* parent) {
  QString suggested;
  // Suggests the drawing's name with its extension swapped: '/a/b.dxf' becomes '/a/b.pdf'; a dot
  // counts only after the last slash, so '/a.b/c' becomes '/a.b/c.pdf'.
  if (!cad_.fileName.empty()) {
    std::string base = cad_.fileName;
    const std::size_t slash = base.find_last_of('/'), dot = base.find_last_of('.');
    if (dot != std::string::npos && (slash == std::string::npos || dot > slash)) base.erase(dot);
    suggested = fromPath(base + ".pdf");
  }
  QString name = QFileDialog::getSaveFileName(parent, ui_.msg(MsgExportPdf), suggested,
                                              QStringLiteral("PDF (*.pdf)"));
  // An empty name means the dialog was cancelled.
  if (name.isEmpty()) return;
  // 'plan' becomes 'plan.pdf', while 'PLAN.PDF' is kept as it is.
  if (!name.endsWith(QStringLiteral(".pdf"), Qt::CaseInsensitive)) name += QStringLiteral(".pdf");
  std::string error;
  const std::string path = toPath(name);
  // Success shows a hint with the path; failure shows the reason in an error box titled with the
  // export text.
  if (exportPdf(path, error)) {
    ui_.env.msg.hintText(ui_.env.msg.str(MsgPdfWritten) + " " + path);
  } else {
    ui_.env.msg.boxText(error, MsgExportPdf, NBox::Ok | NBox::IconError);
  }
}

// ---- the preview's bar

NPrnMenu::NPrnMenu(NUiEnv& ui, QWidget* parent) : NMenuWin(ui, parent, 8) {
  // One horizontal row of 25-pixel buttons starting 5 pixels in; the layout string is read by
  // LayoutButtons.
  columns = 32;
  rows = 1;
  buttonSize = 25;
  separatorGap = 4;
  originX = 5;
  originY = 5;
  horizontal = true;
  layout = "BSBSBBBBB";
  // All 16 button slots are created, but only the first eight, those listed in kBarButtons, are
  // shown and enabled; the rest are set up blank.
  for (int i = 0; i < Buttons; ++i) {
    auto* b = new NButton(ui, this, 430 + i);
    if (i < static_cast<int>(std::size(kBarButtons)))
      b->setUp(kBarButtons[i].icon, kBarButtons[i].tip, -1, 0, NLay::Shown | NLay::Enabled);
    else
      b->setUp(-1, -1, -1, 0, 0);
    // A click passes the button's index as the command number, so the order of kBarButtons must
    // match NPrnMenu::Command.
    connect(b, &QToolButton::clicked, this, [this, i] {
      if (onCommand) onCommand(i);
    });
    gridButtons.push_back(b);
  }
  // The scale label and field sit right of the buttons; field 400 is numberFields[0], which
  // scaleField and SetNumber(0, ...) address.
  new NStatic(this, 401, ui.msg(MsgScale), 250, 10, 35, 17, NLay::Shown);
  numberFields.push_back(new NInp(this, this, 400, QString(), 290, 10, 30, 17,
                                  NLay::Shown | NLay::Framed | NLay::Enabled));
  LayoutButtons();
  setFixedHeight(36);
}

void NPrnMenu::controlChanged(int id) {
  // Only the scale field, id 400, reports, with its content read as a number and NoValue as the
  // fallback.
  if (id == 400 && onScale) onScale(NumberValue(0, NoValue));
}

void NPrnMenu::controlKey(QWidget* from, QKeyEvent* e) {
  NMenuWin::controlKey(from, e);
  // Return or Enter in any control of the bar also submits the scale field, after the base class
  // has handled the key.
  if (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) controlChanged(400);
}

// ---- the preview

NPreviewWin::NPreviewWin(NUiEnv& ui, NPrintJob& job, QWidget* parent)
    : QDialog(parent), ui_(ui), job_(job) {
  setWindowTitle(ui.msg(14));
  auto* box = new QVBoxLayout(this);
  box->setContentsMargins(0, 0, 0, 0);
  box->setSpacing(0);
  bar_ = new NPrnMenu(ui, this);
  // The widget previews the job's own printer, so the page size and orientation follow Print Setup
  // and setPage.
  page_ = new QPrintPreviewWidget(&job.printer(), this);
  // A uniform grey surrounds the page.
  QPalette pal = page_->palette();
  pal.setColor(QPalette::Window, QColor(128, 128, 128));
  pal.setColor(QPalette::Base, QColor(128, 128, 128));
  pal.setColor(QPalette::Dark, QColor(128, 128, 128));
  page_->setPalette(pal);
  page_->setAutoFillBackground(true);
  box->addWidget(bar_);
  box->addWidget(page_, 1);
  // The bar's callbacks lead back into this window.
  bar_->onCommand = [this](int c) { command(c); };
  bar_->onScale = [this](double v) { setScale(v); };
  connect(page_, &QPrintPreviewWidget::paintRequested, this, [this](QPrinter* p) {
    QPainter painter(p);
    // The view of each painting is kept for lastView.
    view_ = job_.paint(painter, p->logicalDpiX() / 25.4, p->logicalDpiY() / 25.4);
    // The scale field shows the scale of every mode but the one typed into it.
    if (job_.placement.mode != NPrintPlacement::User) bar_->SetNumber(0, view_.scale());
  });
  // The whole page in view at any size of the window.
  page_->setZoomMode(QPrintPreviewWidget::FitInView);
  // The window is at most 760 x 900 and at most nine tenths of the primary screen's free area: a
  // 1366 x 728 free area gives 760 x 655.
  const QRect room = QGuiApplication::primaryScreen()->availableGeometry();
  resize(std::min(760, room.width() * 9 / 10), std::min(900, room.height() * 9 / 10));
}

void NPreviewWin::refresh() { page_->updatePreview(); }

void NPreviewWin::command(int c) {
  NPrintPlacement& p = job_.placement;
  switch (c) {
    case NPrnMenu::Close:
      // A modal preview ends with accept, so cmPrintPreview closes it after exec; a scripted one
      // is closed through the job, and returns at once because this object is then scheduled for
      // deletion.
      if (isModal()) accept();
      else job_.closePreview();
      return;
    case NPrnMenu::Print: job_.cmPrint(this); break;
    case NPrnMenu::Screen: p.mode = NPrintPlacement::Screen; break;
    case NPrnMenu::OneToOne: p.mode = NPrintPlacement::OneToOne; break;
    case NPrnMenu::ZoomIn:
    case NPrnMenu::ZoomOut:
      // From the zoom shown, whatever mode chose it.
      p.keptZoom = job_.view().zoom * (c == NPrnMenu::ZoomIn ? ZoomStep : 1 / ZoomStep);
      p.mode = NPrintPlacement::Kept;
      break;
    case NPrnMenu::Fit: p.mode = NPrintPlacement::Fit; break;
    case NPrnMenu::Borders: bordersDialog(); break;
    default: break;
  }
  // Every command that gets here, unknown numbers such as -1 included, repaints the page.
  refresh();
}

void NPreviewWin::setScale(double v) {
  // Refuses values outside (0, 32000), NaN included since it fails both tests, and the scale
  // already in force in User mode, so Enter on an unchanged field does not repaint.
  if (!(v > 0 && v < 32000) || (job_.placement.mode == NPrintPlacement::User &&
                                static_cast<float>(v) == job_.placement.userScale))
    return;
  job_.placement.mode = NPrintPlacement::User;
  job_.placement.userScale = static_cast<float>(v);
  refresh();
}

bool NPreviewWin::setBorders(float left, float top, float right, float bottom) {
  // Works on a copy, so borders that leave no room change nothing.
  NPrintPlacement p = job_.placement;
  p.borderLeft = left, p.borderTop = top, p.borderRight = right, p.borderBottom = bottom;
  if (!p.bordersFit(job_.pageSize())) return false;
  job_.placement = p;
  refresh();
  return true;
}

void NPreviewWin::bordersDialog() {
  NPrintPlacement& p = job_.placement;
  // Four rows, one for each border, filled in with the current values.
  NDlg01 dlg(ui_, this, MsgBorders, 4, 12);
  const float values[] = {p.borderLeft, p.borderTop, p.borderRight, p.borderBottom};
  for (int i = 0; i < 4; ++i) dlg.addRow(MsgBorderLeft + i, formatTrimmed(values[i]));
  // Cancel keeps the borders; borders that are refused keep the old ones and bring a warning.
  if (dlg.Execute() != NDlgWin::ResultOk) return;
  if (!setBorders(dlg.decimalValue(0), dlg.decimalValue(1), dlg.decimalValue(2),
                  dlg.decimalValue(3)))
    ui_.env.msg.box(MsgNoRoom, MsgBorders, NBox::Ok | NBox::IconWarning);
}

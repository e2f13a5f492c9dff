// Printing: the printer (made on first use), the placement of the drawing on the page chosen
// last in the preview (fit until then), Print, Print Setup, the print preview and the export
// of the printout as a PDF file. The page arithmetic is the core's; the drawing is painted by
// the store's painter through a vector device context.
#pragma once
#include <QDialog>
#include <functional>
#include <memory>
#include <string>

#include "dialogs/nmenuwin.h"
#include "store/nprintpage.h"

class QPrinter;
class QPrintPreviewWidget;
class QPainter;
class NGraphic;
struct NUiEnv;
class NPreviewWin;

class NPrintJob {
 public:
  NPrintJob(NUiEnv& ui, NGraphic& cad);
  ~NPrintJob();

  // The printer, made on first use.
  QPrinter& printer();
  // The page of the printer's layout in millimetres, as it stands (landscape swapped).
  NPageSize pageSize();
  // Chooses the printer's paper (portrait size) and orientation.
  void setPage(const NPageSize& portrait, bool landscape);

  NPrintPlacement placement;
  std::string title;  // the document title for the print system and the PDF

  // The view of the drawing on the page by the placement, without painting.
  NPrintView view();
  // Paints the drawing on one page of an active painter on the printer (or on an image at
  // dotsPerMm): the placement of the preview, world y upwards.
  NPrintView paint(QPainter& painter, double dotsPerMmX, double dotsPerMmY);
  // Print: the print dialog, then the page. False when cancelled or the printer failed.
  bool cmPrint(QWidget* parent);
  void cmPrintSetup(QWidget* parent);
  void cmPrintPreview(QWidget* parent);
  // Writes the printout as a PDF file (same page and placement as the preview); false with the
  // reason when it could not be written.
  bool exportPdf(const std::string& path, std::string& error);
  void cmExportPdf(QWidget* parent);
  // The preview while it is open. A script run opens it without waiting (the script's
  // commands then act on it) until closePreview.
  NPreviewWin* preview() const { return preview_.get(); }
  void closePreview();
  // Told when the preview opens (with it) and closes (with null).
  std::function<void(NPreviewWin*)> onPreview;

 private:
  NUiEnv& ui_;
  NGraphic& cad_;
  std::unique_ptr<QPrinter> printer_;
  std::unique_ptr<NPreviewWin> preview_;
};

// The preview's bar: close, print, screen scale, 1:1, zoom in, zoom out, fit, borders; the
// scale label and field.
class NPrnMenu : public NMenuWin {
 public:
  NPrnMenu(NUiEnv& ui, QWidget* parent);
  static constexpr int Buttons = 16;
  enum Command { Close, Print, Screen, OneToOne, ZoomIn, ZoomOut, Fit, Borders };
  std::function<void(int)> onCommand;
  std::function<void(double)> onScale;
  NInp* scaleField() const { return numberFields[0]; }

 protected:
  void controlChanged(int id) override;
  void controlKey(QWidget* from, QKeyEvent* event) override;
};

class NPreviewWin : public QDialog {
 public:
  NPreviewWin(NUiEnv& ui, NPrintJob& job, QWidget* parent);
  // Runs a command of the bar, as its button does.
  void command(int c);
  // A scale typed into the field (mode User).
  void setScale(double value);
  // Borders from the dialog: refused (false, old values kept) when they leave no room.
  bool setBorders(float left, float top, float right, float bottom);
  NPrnMenu& bar() { return *bar_; }
  QPrintPreviewWidget& page() { return *page_; }
  // The view of the last painting.
  const NPrintView& lastView() const { return view_; }

 private:
  void refresh();
  void bordersDialog();

  NUiEnv& ui_;
  NPrintJob& job_;
  NPrnMenu* bar_;
  QPrintPreviewWidget* page_;
  NPrintView view_;
};

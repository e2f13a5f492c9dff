/*
 * Builds the layer dialog: a picture, a label and an editable list of the given names that starts
 * with empty text; OK keeps what the list shows, and a script writes the text.
 */
#include "dialogs/ndlglayer.h"

#include <QKeyEvent>
#include <QLineEdit>

#include "qtport/nqt.h"
#include "qtport/nuienv.h"

NDlgLayer::NDlgLayer(NUiEnv& ui, QWidget* parent, int titleMessage, int labelMessage,
                     const std::vector<std::string>& names)
    : NDlgWin(ui, parent, titleMessage, Width, Height) {
  pictures.push_back(new NBmp(ui_, this, Picture, 10, 13, NLay::Shown | NLay::Framed));
  labels.push_back(new NStatic(this, -1, ui_.msg(labelMessage), 145, 13, 94, 17, 0));
  list_ = new NComboBox(this, this, 2000, 241, 13, 58, 120,
                        NLay::Shown | NLay::Enabled, 16);
  for (const std::string& n : names) list_->addItem(fromLatin1(n));
  list_->setEditText(QString());
  others.push_back(list_);
  addStandardButtons(1950, 126, 127, 334);
  setHelpName("dlg_layer");
}

void NDlgLayer::onOk() {
  // Cut to 16 characters before conversion, so a 20-character name keeps its first 16.
  result_ = toLatin1(list_->currentText().left(16));
  done(ResultOk);
}

void NDlgLayer::fillScripted(const std::vector<std::string>& values) {
  list_->setEditText(values.empty() ? QString() : fromLatin1(values[0]));
}

void NDlgLayer::showEvent(QShowEvent* e) {
  NDlgWin::showEvent(e);
  // Focus goes to the list after the base's showEvent(), so typing lands in its text at once.
  list_->setFocus(Qt::TabFocusReason);
}

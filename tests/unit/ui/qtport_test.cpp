// The Qt port: message boxes and their answers, the Escape check, the busy cursor, the text
// dialog's stand-in.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QInputDialog>
#include <QKeyEvent>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QTest>
#include <QTimer>

#include "qtport/nqtport.h"
#include "settings/nenv.h"

namespace {

// Answers the next modal box by pressing the given button.
void pressLater(QMessageBox::StandardButton button, QString* text = nullptr) {
  // The zero-delay timer fires only once the modal box's own event loop runs, so call this before
  // messageBox, which blocks until the click.
  QTimer::singleShot(0, [=] {
    auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    ASSERT_NE(box, nullptr);
    if (text) *text = box->text();
    box->button(button)->click();
  });
}

TEST(QtPort, BoxesAnswerWithTheClassicCodes) {
  NQtPort port;
  struct Case {
    int type;
    QMessageBox::StandardButton press;
    int answer;
  };
  const Case cases[] = {
      {NBox::Ok, QMessageBox::Ok, NBox::AnsOk},
      {NBox::OkCancel, QMessageBox::Cancel, NBox::AnsCancel},
      {NBox::YesNo | NBox::IconWarning, QMessageBox::Yes, NBox::AnsYes},
      {NBox::YesNoCancel | NBox::IconQuestion, QMessageBox::No, NBox::AnsNo},
      {NBox::RetryCancel, QMessageBox::Retry, 4},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.type);
    QString shown;
    pressLater(c.press, &shown);
    // The text is passed as UTF-8 bytes and must reach the box decoded as the Unicode string
    // checked below.
    EXPECT_EQ(port.messageBox("Gr\xc3\xbc\xc3\x9f" "e", "Caption", c.type), c.answer);
    EXPECT_EQ(shown, QStringLiteral("Gr\u00fc\u00dfe"));  // catalog texts are UTF-8
  }
  // Every call is counted, so the five cases give five.
  EXPECT_EQ(port.boxCount(), 5);
}

TEST(QtPort, EscapeIsRememberedOnce) {
  NQtPort port;
  QWidget w;
  w.show();
  EXPECT_FALSE(port.escapePressed());
  QKeyEvent esc(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
  // sendEvent delivers at once, so no pump is needed; the port notices Escape even though it is
  // sent to an unrelated widget.
  QCoreApplication::sendEvent(&w, &esc);
  EXPECT_TRUE(port.escapePressed());
  // Reading the flag clears it.
  EXPECT_FALSE(port.escapePressed());
}

TEST(QtPort, BusyCursorNests) {
  NQtPort port;
  EXPECT_EQ(QApplication::overrideCursor(), nullptr);
  {
    NBusyCursor a(port);
    NBusyCursor b(port);
    ASSERT_NE(QApplication::overrideCursor(), nullptr);
    EXPECT_EQ(QApplication::overrideCursor()->shape(), Qt::WaitCursor);
  }
  // Only when both guards have undone their part is the cursor stack empty again.
  EXPECT_EQ(QApplication::overrideCursor(), nullptr);
}

TEST(QtPort, TextDialogStandInEditsTheText) {
  NQtPort port;
  NTextSettings settings;
  settings.text = "Stra\xdf" "e\r\nzwei";  // Latin-1, CR LF between lines
  settings.height = 7.5f;
  QTimer::singleShot(0, [] {
    auto* dlg = qobject_cast<QInputDialog*>(QApplication::activeModalWidget());
    ASSERT_NE(dlg, nullptr);
    // The Latin-1 text reaches the dialog decoded, with CR LF turned into a single newline.
    EXPECT_EQ(dlg->textValue(), QStringLiteral("Stra\u00dfe\nzwei"));
    dlg->setTextValue(QStringLiteral("eins\n\u00e4"));
    dlg->accept();
  });
  EXPECT_TRUE(port.textDialog(173, settings));
  // The edited text comes back as Latin-1 bytes with CR LF restored between the lines.
  EXPECT_EQ(settings.text, "eins\r\n\xe4");
  // Fields the dialog does not edit keep their value.
  EXPECT_FLOAT_EQ(settings.height, 7.5f);
}

}  // namespace

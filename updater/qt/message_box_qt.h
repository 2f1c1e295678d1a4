#pragma once

#include <QMessageBox>

class QPlainTextEdit;

// A message box that stays within its screen's available area, whatever the length of its
// text (a server's text may run to thousands of characters or lines). A box whose text
// fits is Qt's box exactly; a larger text moves into a scrollable, selectable area of a
// bounded size in the label's place, so that the whole box and its buttons stay on the
// screen. text() is always the whole text.
class ScreenFittingMessageBox : public QMessageBox {
    Q_OBJECT

public:
    ScreenFittingMessageBox(Icon icon, const QString& title, const QString& text, StandardButtons buttons,
                            QWidget* parent);

    // The area that holds a text too large for the box, or null while the label holds it.
    QPlainTextEdit* scrollingText() const { return m_scrollingText; }

protected:
    void showEvent(QShowEvent* event) override;

private:
    void fitIntoScreen();
    void moveTextIntoScrollingArea(QSize area);

    QPlainTextEdit* m_scrollingText = nullptr;
};

// The start-up benchmark's reference: the smallest Qt Widgets program a user would compare
// the window with, a program of its own that links Qt Widgets alone, with a dialog of the
// window's size holding what the window holds at its first paint (a text line, a progress
// bar, a button). Run with QUARN_BENCH_FIRST_PAINT_SINCE_NS, as the window is.
#include <QApplication>
#include <QDialog>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>

#include "qt/first_paint_report_qt.h"

int main(int argc, char* argv[])
{
    QApplication qt(argc, argv);
    const FirstPaintReport report(qt);
    QDialog dialog;
    dialog.setWindowTitle(QStringLiteral("Quarn Updater"));
    QFont font = dialog.font();
    font.setPointSize(8);
    dialog.setFont(font);
    // The window's 265 x 162 dialog units and its controls' places, in pixels.
    dialog.setFixedSize(398, 263);
    auto* label = new QLabel(QStringLiteral("Switch Quarn to D/L mode and connect it to your computer."), &dialog);
    label->setGeometry(9, 42, 380, 52);
    label->setAlignment(Qt::AlignHCenter | Qt::AlignBottom);
    label->setWordWrap(true);
    auto* bar = new QProgressBar(&dialog);
    bar->setGeometry(54, 85, 290, 23);
    auto* button = new QPushButton(QStringLiteral("Update Quarn Now!"), &dialog);
    button->setGeometry(138, 109, 122, 37);
    dialog.show();
    return qt.exec();
}

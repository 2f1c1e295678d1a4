#include "qt/message_box_qt.h"

#include <QGridLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QScreen>
#include <QStyle>

#include <algorithm>

namespace {

// The window manager's frame is known only once it has framed the window, after the box
// is sized: until then room is kept for a title bar and borders of about this size.
constexpr QMargins kFrameAllowance(8, 40, 8, 8);
// What a text area keeps around its text, on both sides together.
constexpr int kTextMargins = 8;

QMargins FrameMargins(const QWidget& window)
{
    const QRect frame = window.frameGeometry();
    const QRect inner = window.geometry();
    return QMargins(std::max(inner.left() - frame.left(), kFrameAllowance.left()),
                    std::max(inner.top() - frame.top(), kFrameAllowance.top()),
                    std::max(frame.right() - inner.right(), kFrameAllowance.right()),
                    std::max(frame.bottom() - inner.bottom(), kFrameAllowance.bottom()));
}

// `frame` moved as little as possible to lie within `area` (which it must fit).
QRect Within(QRect frame, const QRect& area)
{
    frame.moveLeft(std::clamp(frame.left(), area.left(), area.right() - frame.width() + 1));
    frame.moveTop(std::clamp(frame.top(), area.top(), area.bottom() - frame.height() + 1));
    return frame;
}

}  // namespace

ScreenFittingMessageBox::ScreenFittingMessageBox(Icon icon, const QString& title, const QString& text,
                                                 StandardButtons buttons, QWidget* parent)
    : QMessageBox(icon, title, text, buttons, parent)
{}

void ScreenFittingMessageBox::showEvent(QShowEvent* event)
{
    // Qt sizes the box to its text and places it here; only then is it known to fit.
    QMessageBox::showEvent(event);
    fitIntoScreen();
}

void ScreenFittingMessageBox::fitIntoScreen()
{
    const QRect available = screen()->availableGeometry();
    const QMargins frame = FrameMargins(*this);
    const QSize room = available.size().shrunkBy(frame);
    if (width() <= room.width() && height() <= room.height()) return;

    auto* label = findChild<QLabel*>(QStringLiteral("qt_msgbox_label"));
    if (label == nullptr || qobject_cast<QGridLayout*>(layout()) == nullptr) return;  // not the box this knows
    if (m_scrollingText == nullptr) {  // a box shown again keeps its area
        // Where the label lies in the box as Qt sized it, and so what else the box needs.
        layout()->setGeometry(rect());
        const QSize around = size() - label->size();
        // The label's width again for the text, beside the scroll bar it now needs; the
        // text's height, taller in proportion where the area is narrower than the label.
        const int scrollBar = style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, this);
        const int width = std::min(label->width() + scrollBar + kTextMargins, room.width() - around.width());
        const int textWidth = std::max(1, width - scrollBar - kTextMargins);
        const int height = label->height() * std::max(label->width(), textWidth) / textWidth +
                           label->fontMetrics().lineSpacing() + kTextMargins;
        moveTextIntoScrollingArea(QSize(width, std::min(height, room.height() - around.height())));
    }
    if (m_scrollingText == nullptr) return;
    layout()->activate();
    setFixedSize(layout()->totalMinimumSize().boundedTo(room));

    // Over the window it belongs to, as Qt places a box, but wholly on the screen.
    const QWidget* owner = parentWidget() != nullptr ? parentWidget()->window() : nullptr;
    QRect placed(QPoint(), size().grownBy(frame));
    placed.moveCenter(owner != nullptr && owner->isVisible() ? owner->frameGeometry().center() : available.center());
    placed = Within(placed, available);
    move(placed.topLeft());  // a window's position is that of its frame
}

// The label's text in a read-only area of `area` pixels that wraps it (anywhere when a word
// is wider than the area), scrolls it and lets it be selected and copied.
void ScreenFittingMessageBox::moveTextIntoScrollingArea(QSize area)
{
    auto* label = findChild<QLabel*>(QStringLiteral("qt_msgbox_label"));
    auto* grid = qobject_cast<QGridLayout*>(layout());
    int row = 0, column = 0, rowSpan = 0, columnSpan = 0;
    grid->getItemPosition(grid->indexOf(label), &row, &column, &rowSpan, &columnSpan);

    m_scrollingText = new QPlainTextEdit(this);
    m_scrollingText->setObjectName(QStringLiteral("scrollingText"));
    m_scrollingText->setPlainText(text());
    m_scrollingText->setReadOnly(true);
    m_scrollingText->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    m_scrollingText->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    m_scrollingText->setWordWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    m_scrollingText->setFont(label->font());
    m_scrollingText->document()->setDocumentMargin(kTextMargins / 2);
    // It reads as the box's text, on the box's background, with the scroll bar as the sign
    // that there is more.
    m_scrollingText->setFrameShape(QFrame::NoFrame);
    QPalette palette = m_scrollingText->palette();
    palette.setColor(QPalette::Base, palette.color(QPalette::Window));
    m_scrollingText->setPalette(palette);
    m_scrollingText->setFixedSize(area);

    label->hide();  // it keeps the text that text() returns
    grid->addWidget(m_scrollingText, row, column, rowSpan, columnSpan);
    m_scrollingText->show();
}

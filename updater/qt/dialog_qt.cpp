#include "qt/dialog_qt.h"

#include <QAccessible>
#include <QIcon>
#include <QKeyEvent>
#include <QLabel>
#include <QMessageBox>
#include <QProgressBar>
#include <QPushButton>

#include "core/texts.h"
#include "qt/message_box_qt.h"
#include "qt/picture_control_qt.h"
#include "linux/translation_qt.h"
#include "resources/resources_qt.h"

namespace {

// "MS Shell Dlg" at 8 points on a 96 dpi screen: 6 × 13 pixels per 4 × 8 dialog units.
constexpr int kBaseUnitX = 6;
constexpr int kBaseUnitY = 13;

int MulDiv(int value, int numerator, int denominator)
{
    return (value * numerator + denominator / 2) / denominator;
}

// Every text reaches the screen in the user's language.
QString ToQString(const texts::Message& text)
{
    return quarn::translation::InLanguage(text);
}

QLabel* CentredLine(QWidget* parent)
{
    auto* label = new QLabel(parent);
    label->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    label->setTextFormat(Qt::PlainText);
    return label;
}

QProgressBar* Bar(QWidget* parent)
{
    auto* bar = new QProgressBar(parent);
    bar->setRange(0, 100);
    bar->setValue(0);
    bar->setTextVisible(false);
    return bar;
}

}  // namespace

QRect QuarnUpdaterWindow::DialogUnitsToPixels(int x, int y, int width, int height)
{
    return QRect(MulDiv(x, kBaseUnitX, 4), MulDiv(y, kBaseUnitY, 8), MulDiv(width, kBaseUnitX, 4),
                 MulDiv(height, kBaseUnitY, 8));
}

QuarnUpdaterWindow::QuarnUpdaterWindow(UpdaterServices& services, QWidget* parent, unsigned pollIntervalMs)
    : QDialog(parent), m_statusText(CentredLine(this)), m_picture(MakePictureControl(this)),
      m_updateButton(new QPushButton(ToQString(texts::kUpdateButton), this)), m_downloadProgress(Bar(this)),
      m_updateProgress(Bar(this)), m_downloadText(CentredLine(this)), m_updateText(CentredLine(this)),
      m_logic(*this, services, pollIntervalMs)
{
    setWindowTitle(ToQString(texts::kWindowTitle));
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowCloseButtonHint);
    QFont font = this->font();
    font.setPointSize(8);
    setFont(font);
    setFixedSize(DialogUnitsToPixels(0, 0, 265, 162).size());

    // The template's controls, in tab order, at their dialog-unit positions.
    m_picture->setGeometry(DialogUnitsToPixels(43, 61, 179, 38));
    m_updateButton->setGeometry(DialogUnitsToPixels(92, 67, 81, 23));
    m_downloadProgress->setGeometry(DialogUnitsToPixels(36, 52, 193, 14));
    m_updateProgress->setGeometry(DialogUnitsToPixels(36, 100, 193, 14));
    // The three text lines are centred on the window's middle. They span the whole
    // width rather than the template's 193 units, which were measured for a narrower
    // font than the ones found here: the same centre, and no clipped text.
    m_downloadText->setGeometry(DialogUnitsToPixels(0, 41, 265, 8));
    m_updateText->setGeometry(DialogUnitsToPixels(0, 89, 265, 8));
    // The status line ends where the template's does, but may grow upwards over the
    // room the hidden download line leaves: a text that tells the user how to fix
    // something (such as access to the device) takes up to four wrapped lines.
    m_statusText->setGeometry(DialogUnitsToPixels(6, 26, 253, 32));
    m_statusText->setAlignment(Qt::AlignHCenter | Qt::AlignBottom);
    m_statusText->setWordWrap(true);
    m_updateButton->setDefault(true);
    m_updateButton->setAutoDefault(false);
    m_statusText->setObjectName(QStringLiteral("statusText"));
    m_picture->setObjectName(QStringLiteral("picture"));
    m_updateButton->setObjectName(QStringLiteral("updateButton"));
    m_downloadProgress->setObjectName(QStringLiteral("downloadProgress"));
    m_updateProgress->setObjectName(QStringLiteral("updateProgress"));
    m_downloadText->setObjectName(QStringLiteral("downloadText"));
    m_updateText->setObjectName(QStringLiteral("updateText"));

    // What a screen reader says of each control. The text lines and the button are named
    // by what they show, so that a new text is a new name (see show()).
    m_statusText->setAccessibleDescription(ToQString(texts::kStatusDescription));
    m_picture->setAccessibleName(ToQString(texts::kPictureName));
    m_picture->setAccessibleDescription(ToQString(texts::kPictureDescription));
    m_downloadProgress->setAccessibleName(ToQString(texts::kDownloadBarName));
    m_downloadProgress->setAccessibleDescription(ToQString(texts::kDownloadBarDescription));
    m_updateProgress->setAccessibleName(ToQString(texts::kUpdateBarName));
    m_updateProgress->setAccessibleDescription(ToQString(texts::kUpdateBarDescription));

    m_controls = {
        {Control::StatusText, m_statusText},         {Control::Picture, m_picture},
        {Control::UpdateButton, m_updateButton},     {Control::DownloadProgress, m_downloadProgress},
        {Control::UpdateProgress, m_updateProgress}, {Control::DownloadText, m_downloadText},
        {Control::UpdateText, m_updateText},
    };

    connect(m_updateButton, &QPushButton::clicked, this, [this] { m_logic.OnOK(); });
    connect(&m_timer, &QTimer::timeout, this, [this] { m_logic.OnTimer(kPollTimerId); });
}

void QuarnUpdaterWindow::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    if (!m_initialised) {
        m_initialised = true;
        m_logic.OnInitDialog();
    }
}

void QuarnUpdaterWindow::paintEvent(QPaintEvent* event)
{
    QDialog::paintEvent(event);
    if (m_iconSet) return;
    m_iconSet = true;
    // The icon file holds every size from 16 to 256 pixels, which take longer to decode
    // than the whole window takes to build: it is read once the window is on the screen,
    // not before.
    QTimer::singleShot(0, this, [this] {
        emit firstPainted();
        quarn::resources::EnsureLoaded();
        setWindowIcon(QIcon(QString::fromLatin1(quarn::resources::kIconPath)));
    });
}

void QuarnUpdaterWindow::keyPressEvent(QKeyEvent* event)
{
    // Enter is the dialog's default command: the update action, which the logic honours
    // only where the button is shown.
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        m_logic.OnOK();
        return;
    }
    QDialog::keyPressEvent(event);
}

void QuarnUpdaterWindow::accept()
{
    m_logic.OnOK();
}

void QuarnUpdaterWindow::reject()
{
    if (m_logic.OnCancel()) QDialog::reject();
}

void QuarnUpdaterWindow::show(Control control, bool visible)
{
    QWidget* widget = m_controls.at(control);
    // A hidden button would keep the focus (there is no other control to pass it to) and
    // take the keys unseen: the window takes it over.
    if (!visible && widget == m_updateButton && m_updateButton->hasFocus()) setFocus(Qt::OtherFocusReason);
    const bool appears = visible && widget->isHidden();
    widget->setVisible(visible);
    if (!appears) return;
    if (widget == m_updateButton) {
        // The one control that takes the keyboard: it has the focus whenever it is there,
        // so Enter or Space goes to it. Without it the window has the focus: its Enter is
        // the update action (which does nothing then) and its Escape the cancel command.
        m_updateButton->setFocus(Qt::OtherFocusReason);
    } else if (widget != m_picture && qobject_cast<QLabel*>(widget) != nullptr) {
        // Each state shows its news in a text line. A label announces a new text as a
        // change of its name, but the state sets the text before it shows the line, and a
        // screen reader passes over changes of what is not on the screen: the line is
        // announced again as it appears. A name change is what Qt's bridge to AT-SPI
        // passes on as a property change of the accessible name; it drops alerts.
        QAccessibleEvent announcement(widget, QAccessible::NameChanged);
        QAccessible::updateAccessibility(&announcement);
    }
}

void QuarnUpdaterWindow::setText(Control control, const texts::Message& text)
{
    QWidget* widget = m_controls.at(control);
    if (auto* button = qobject_cast<QPushButton*>(widget)) {
        button->setText(ToQString(text));
    } else if (auto* label = qobject_cast<QLabel*>(widget)) {
        label->setText(ToQString(text));
    }
}

void QuarnUpdaterWindow::setProgress(Control bar, int position)
{
    if (auto* progress = qobject_cast<QProgressBar*>(m_controls.at(bar))) progress->setValue(position);
}

void QuarnUpdaterWindow::startTimer(int /*id*/, unsigned intervalMs)
{
    m_timer.start(static_cast<int>(intervalMs));
}

void QuarnUpdaterWindow::endDialog()
{
    QDialog::accept();
}

void QuarnUpdaterWindow::showNotice(const texts::Message& text)
{
    auto* box =
        new ScreenFittingMessageBox(QMessageBox::Information, windowTitle(), ToQString(text), QMessageBox::Ok, this);
    box->setTextFormat(Qt::PlainText);
    box->button(QMessageBox::Ok)->setText(quarn::translation::OkButton());
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->open();
    std::erase_if(m_notices, [](const QPointer<QMessageBox>& notice) { return notice.isNull(); });
    m_notices.emplace_back(box);
}

void QuarnUpdaterWindow::withdrawNotices()
{
    for (const QPointer<QMessageBox>& notice : m_notices)
        if (!notice.isNull()) notice->accept();  // as its OK button would
    m_notices.clear();
}

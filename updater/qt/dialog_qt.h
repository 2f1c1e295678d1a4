#pragma once

#include <QDialog>
#include <QPointer>
#include <QTimer>

#include <map>
#include <vector>

#include "app/dialog.h"
#include "app/dialog_controls.h"

class QLabel;
class QMessageBox;
class QProgressBar;
class QPushButton;
class QWidget;

// The updater's window in Qt: a fixed dialog with the seven controls where dialog
// template 102 puts them, driven by CQuarnUpdaterDlg.
class QuarnUpdaterWindow : public QDialog, private DialogControls {
    Q_OBJECT

public:
    // `pollIntervalMs`: how often the window looks for a Quarn (kPollIntervalMs; shorter in tests).
    explicit QuarnUpdaterWindow(UpdaterServices& services, QWidget* parent = nullptr,
                                unsigned pollIntervalMs = kPollIntervalMs);
    using QDialog::show;  // beside the controls' show(Control, bool)

    CQuarnUpdaterDlg& logic() { return m_logic; }
    QWidget* control(Control control) const { return m_controls.at(control); }

    // Dialog units of the template's 8-point font to pixels.
    static QRect DialogUnitsToPixels(int x, int y, int width, int height);

signals:
    // Once, right after the window's first paint: what can wait until the window is on
    // the screen starts here.
    void firstPainted();

public slots:
    void accept() override;  // the update action
    void reject() override;  // the cancel command

protected:
    void showEvent(QShowEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void show(Control control, bool visible) override;
    void setText(Control control, const texts::Message& text) override;
    void setProgress(Control bar, int position) override;
    void startTimer(int id, unsigned intervalMs) override;
    void endDialog() override;
    void showNotice(const texts::Message& text) override;
    void withdrawNotices() override;

    std::map<Control, QWidget*> m_controls;
    QLabel* m_statusText;
    QLabel* m_picture;
    QPushButton* m_updateButton;
    QProgressBar* m_downloadProgress;
    QProgressBar* m_updateProgress;
    QLabel* m_downloadText;
    QLabel* m_updateText;
    QTimer m_timer;
    // The notices still open; each deletes itself when it closes.
    std::vector<QPointer<QMessageBox>> m_notices;
    CQuarnUpdaterDlg m_logic;
    bool m_initialised = false;
    bool m_iconSet = false;
};

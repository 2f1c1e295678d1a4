#include "qt/updater_app_qt.h"

#include <QApplication>
#include <QFileInfo>
#include <QMessageBox>
#include <QPushButton>

#include <cstdio>
#include <system_error>

#include "core/shown_text.h"
#include "core/texts.h"
#include "linux/termination_signals_linux.h"
#include "qt/dialog_qt.h"
#include "qt/message_box_qt.h"
#include "linux/settings_check_qt.h"
#include "linux/translation_qt.h"
#include "qt/ui_waker_qt.h"
#include "app/settings_problem_services.h"
#include "app/ui_channel.h"

namespace {

// The message box's caption is the program file's name without its extension.
QString ApplicationName()
{
    return QFileInfo(QCoreApplication::applicationFilePath()).completeBaseName();
}

}  // namespace

UpdaterApplication::UpdaterApplication(const UpdaterSettings& settings, TerminationSignals* termination,
                                       std::string servicesModule, unsigned pollIntervalMs)
    : m_settings(settings),
      m_servicesModule(servicesModule.empty() ? UpdateServicesModulePath() : std::move(servicesModule)),
      m_waker(std::make_unique<UiWakerQt>()),
      m_channel(std::make_unique<UiChannel>(m_waker->wake())),
      m_termination(termination)
{
    m_waker->attach(*m_channel);
    m_window = std::make_unique<QuarnUpdaterWindow>(m_services, nullptr, pollIntervalMs);

    QuarnUpdaterWindow* window = m_window.get();
    QObject::connect(window, &QuarnUpdaterWindow::firstPainted, window, [this] {
        try {
            m_loading = std::thread([this] { loadServices(); });
        } catch (const std::system_error& error) {
            m_loaded.problem = error.what();
            settleServices();
        }
    });
    m_channel->setHandler([this, window](Notification notification, std::uint32_t value) {
        const auto start = std::chrono::steady_clock::now();
        window->logic().OnNotification(notification, value);
        if (m_observer) m_observer(notification, value, std::chrono::steady_clock::now() - start);
    });
    m_channel->setMessageBox([window](const texts::Message& text) {
        // The program's own texts in the user's language, the server's words as it sent them,
        // with what would not show as itself escaped (before the text becomes a QString,
        // which reads UTF-8 and would lose a byte that is not). Within the screen however
        // long the text: a server may send thousands of characters.
        ScreenFittingMessageBox box(QMessageBox::Warning, ApplicationName(),
                                    QString::fromStdString(ShownText(quarn::translation::InLanguageUtf8(text))),
                                    QMessageBox::Ok, window);
        box.setTextFormat(Qt::PlainText);  // a server's words are never markup
        box.button(QMessageBox::Ok)->setText(quarn::translation::OkButton());
        box.exec();
    });

    if (m_termination != nullptr) {
        // Both come from other threads; the window is only touched on its own.
        m_termination->setOnDeferred([window](int) {
            QMetaObject::invokeMethod(
                window, [window] { window->logic().OnEndDeferred(); }, Qt::QueuedConnection);
        });
        m_termination->setOnDue([this, window](int signal) {
            QMetaObject::invokeMethod(
                window,
                [this, window, signal] {
                    m_exitStatus = 128 + signal;
                    window->done(QDialog::Rejected);
                },
                Qt::QueuedConnection);
        });
    }
}

UpdaterApplication::~UpdaterApplication()
{
    if (m_termination != nullptr) {
        m_termination->setOnDeferred(nullptr);
        m_termination->setOnDue(nullptr);
    }
    m_channel->close();
    if (m_loading.joinable()) m_loading.join();
    m_services.stop();
    m_window.reset();
}

void UpdaterApplication::loadServices()
{
    // The window's texts stay as they are; a history that cannot be kept is said where a
    // program's own trouble goes.
    const UpdateServicesContext context{
        m_settings, *m_channel, m_termination, [](std::string_view path, std::string_view reason) {
            const std::string text =
                quarn::translation::InLanguageUtf8(texts::Message(texts::kHistoryNotWritten, {path, reason}));
            std::fprintf(stderr, "%s: %s\n", ApplicationName().toLocal8Bit().constData(), text.c_str());
        }};
    m_loaded = LoadUpdateServices(m_servicesModule, context);
    // Dropped, unrun, when the window has gone meanwhile; the destructor then joins.
    QMetaObject::invokeMethod(m_window.get(), [this] { settleServices(); }, Qt::QueuedConnection);
}

void UpdaterApplication::settleServices()
{
    if (m_loading.joinable()) m_loading.join();
    if (m_loaded.services != nullptr) {
        m_services.arrive(std::move(m_loaded.services));
    } else {
        m_services.fail(texts::Message(texts::kUpdatePartMissing, {m_loaded.problem}));
    }
    m_window->logic().OnTimer(kPollTimerId);
}

void UpdaterApplication::run()
{
    m_window->exec();
}

bool CQuarnUpdaterApp::InitInstance()
{
    QCoreApplication::setOrganizationName(QString::fromLatin1(kSettingsHome));
    QCoreApplication::setApplicationName(QString::fromLatin1(kSettingsApplication));
    if (const std::vector<texts::Message> problems = CheckUpdaterSettings(); !problems.empty()) {
        SettingsProblemServices nothing(problems.front());
        QuarnUpdaterWindow window(nothing);
        window.exec();
        return false;
    }
    UpdaterApplication application(ReadUpdaterSettings(), &m_termination);
    application.run();
    m_exitStatus = application.exitStatus();
    return false;
}

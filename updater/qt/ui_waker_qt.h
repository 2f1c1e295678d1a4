#pragma once

#include <QObject>
#include <QSocketNotifier>

#include "app/ui_channel.h"

// Wakes the Qt event loop for a UiChannel: a worker writes to an eventfd, and the
// user-interface thread, woken by its socket notifier, runs the channel's queued calls.
// Nothing but the counter crosses threads through Qt: the calls themselves stay in the
// channel's own locked queue.
class UiWakerQt : public QObject {
    Q_OBJECT

public:
    explicit UiWakerQt(QObject* parent = nullptr);
    ~UiWakerQt() override;

    UiChannel::Wake wake();
    void attach(UiChannel& channel) { m_channel = &channel; }

private:
    void drain();

    int m_eventFd;
    QSocketNotifier* m_notifier;
    UiChannel* m_channel = nullptr;
};

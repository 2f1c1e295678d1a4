// A stand-in for a screen reader: listens on the accessibility bus (its address is the
// one argument) for changes of accessible names, as a reader registers for them, and
// prints each changed object's name as the reader would read it back, one line each:
//   name<TAB><the object's accessible name>
// It prints "listening" once it is registered.

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusVariant>

#include <cstdio>

namespace {
const QString kConnection = QStringLiteral("accessibility");
}  // namespace

class NameChangeSink : public QObject {
    Q_OBJECT

public slots:
    void onPropertyChange(const QDBusMessage& event)
    {
        if (event.arguments().isEmpty() || event.arguments().first().toString() != QLatin1String("accessible-name"))
            return;
        // The event names the object; a reader asks it for its name.
        QDBusMessage get = QDBusMessage::createMethodCall(
            event.service(), event.path(), QStringLiteral("org.freedesktop.DBus.Properties"), QStringLiteral("Get"));
        get << QStringLiteral("org.a11y.atspi.Accessible") << QStringLiteral("Name");
        const QDBusMessage reply = QDBusConnection(kConnection).call(get);
        if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty()) {
            std::printf("unreadable\t%s\n", qPrintable(reply.errorMessage()));
        } else {
            const QString name = reply.arguments().first().value<QDBusVariant>().variant().toString();
            std::printf("name\t%s\n", name.toUtf8().constData());
        }
        std::fflush(stdout);
    }
};

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s <accessibility bus address>\n", argv[0]);
        return 2;
    }
    QDBusConnection bus = QDBusConnection::connectToBus(QString::fromLocal8Bit(argv[1]), kConnection);
    if (!bus.isConnected()) {
        std::fprintf(stderr, "cannot connect to %s: %s\n", argv[1], qPrintable(bus.lastError().message()));
        return 1;
    }
    NameChangeSink sink;
    bus.connect(QString(), QString(), QStringLiteral("org.a11y.atspi.Event.Object"), QStringLiteral("PropertyChange"),
                &sink, SLOT(onPropertyChange(QDBusMessage)));
    // Programs send only the events some listener has registered for with the registry.
    QDBusMessage registration = QDBusMessage::createMethodCall(
        QStringLiteral("org.a11y.atspi.Registry"), QStringLiteral("/org/a11y/atspi/registry"),
        QStringLiteral("org.a11y.atspi.Registry"), QStringLiteral("RegisterEvent"));
    registration << QStringLiteral("object:property-change:accessible-name") << QStringList() << QString();
    const QDBusMessage reply = bus.call(registration);
    if (reply.type() != QDBusMessage::ReplyMessage) {
        std::fprintf(stderr, "cannot register: %s\n", qPrintable(reply.errorMessage()));
        return 1;
    }
    std::printf("listening\n");
    std::fflush(stdout);
    return app.exec();
}

#include "atspi_listener.moc"

// A stand-in for the desktop's notification service on a test's private
// session bus: owns org.freedesktop.Notifications and prints each Notify call
// as one line, "notify<TAB>summary<TAB>body", then answers with an id.
#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusError>
#include <QDBusVariant>
#include <QObject>
#include <QStringList>
#include <QVariantMap>
#include <cstdio>

// Answers the desktop notification calls of a program under test and turns each one into text on
// standard output for the test to read. main exports the object's slots before it claims the bus
// name, and prints "ready" after both, so a reader that waits for that word finds the service
// complete. Calls are then answered from the event loop, and the one thing remembered between them
// is the last id given out.
class Notifications : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.Notifications")
public slots:
    uint Notify(const QString& app, uint replaces, const QString& icon, const QString& summary,
                const QString& body, const QStringList& actions, const QVariantMap& hints, int timeout) {
        Q_UNUSED(replaces);
        Q_UNUSED(icon);
        Q_UNUSED(actions);
        Q_UNUSED(hints);
        Q_UNUSED(timeout);
        std::printf("notify\t%s\t%s\t%s\n", qPrintable(app), qPrintable(summary), qPrintable(body));
        // Standard output into a pipe is buffered in blocks; without the flush a waiting reader
        // would not see the call yet.
        std::fflush(stdout);
        // Counts up before returning, so the first id is 1; the protocol does not allow 0 as an
        // id.
        return ++last_;
    }
    QStringList GetCapabilities() { return {QStringLiteral("body")}; }
    QString GetServerInformation(QString& vendor, QString& version, QString& protocolVersion) {
        vendor = QStringLiteral("test");
        version = QStringLiteral("1");
        protocolVersion = QStringLiteral("1.2");
        return QStringLiteral("notify_standin");
    }

private:
    uint last_ = 0;
};

int main(int argc, char* argv[]) {
    QCoreApplication app(argc, argv);
    Notifications service;
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.registerObject(QStringLiteral("/org/freedesktop/Notifications"), &service,
                            QDBusConnection::ExportAllSlots) ||
        !bus.registerService(QStringLiteral("org.freedesktop.Notifications"))) {
        std::fprintf(stderr, "notify_standin: %s\n", qPrintable(bus.lastError().message()));
        return 1;
    }
    std::printf("ready\n");
    std::fflush(stdout);
    return app.exec();
}

#include "notify_standin.moc"

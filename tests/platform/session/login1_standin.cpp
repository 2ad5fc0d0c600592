// A stand-in for the login manager on a test's private system bus
// (DBUS_SYSTEM_BUS_ADDRESS): owns org.freedesktop.login1 and answers Inhibit
// with one end of a pipe, as logind does, printing one line per event:
//   ready
//   inhibit<TAB>N<TAB>what<TAB>who<TAB>why<TAB>mode    (N counts from 1)
//   released<TAB>N                                      (the caller closed its end)
// With --refuse every Inhibit is answered with an access error instead.
#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusContext>
#include <QDBusError>
#include <QDBusMessage>
#include <QDBusUnixFileDescriptor>
#include <QObject>
#include <QSocketNotifier>
#include <cstdio>
#include <fcntl.h>
#include <unistd.h>

class Manager : public QObject, protected QDBusContext {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.login1.Manager")
public:
    explicit Manager(bool refuse) : refuse_(refuse) {}

public slots:
    QDBusUnixFileDescriptor Inhibit(const QString& what, const QString& who, const QString& why,
                                    const QString& mode) {
        const int n = ++count_;
        std::printf("inhibit\t%d\t%s\t%s\t%s\t%s\n", n, qPrintable(what), qPrintable(who), qPrintable(why),
                    qPrintable(mode));
        std::fflush(stdout);
        if (refuse_) {
            sendErrorReply(QDBusError::AccessDenied, QStringLiteral("the stand-in refuses"));
            return {};
        }
        int ends[2];
        if (pipe2(ends, O_CLOEXEC) != 0) {
            sendErrorReply(QDBusError::Failed, QStringLiteral("no pipe"));
            return {};
        }
        // The caller holds the write end; its closing is the read end's end.
        auto* watch = new QSocketNotifier(ends[0], QSocketNotifier::Read, this);
        connect(watch, &QSocketNotifier::activated, this, [watch, n, fd = ends[0]] {
            char byte = 0;
            if (read(fd, &byte, 1) > 0)
                return;
            std::printf("released\t%d\n", n);
            std::fflush(stdout);
            watch->setEnabled(false);
            watch->deleteLater();
            close(fd);
        });
        QDBusUnixFileDescriptor hold(ends[1]); // a copy of its own
        close(ends[1]);
        return hold;
    }

private:
    bool refuse_;
    int count_ = 0;
};

int main(int argc, char* argv[]) {
    QCoreApplication app(argc, argv);
    Manager manager(app.arguments().contains(QStringLiteral("--refuse")));
    QDBusConnection bus = QDBusConnection::systemBus();
    if (!bus.registerObject(QStringLiteral("/org/freedesktop/login1"), &manager,
                            QDBusConnection::ExportAllSlots) ||
        !bus.registerService(QStringLiteral("org.freedesktop.login1"))) {
        std::fprintf(stderr, "login1_standin: %s\n", qPrintable(bus.lastError().message()));
        return 1;
    }
    std::printf("ready\n");
    std::fflush(stdout);
    return QCoreApplication::exec();
}

#include "login1_standin.moc"

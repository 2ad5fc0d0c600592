// bench_shared_store SERVER [ROUNDS] [CLIENTS]
//
// Against the PostgreSQL server SERVER (a libpq connection string; the tables
// are created if missing), in one process on the offscreen platform:
//   keystroke  two schedule windows, each with its own copy of the staged
//              store and its own share of the server; one key typed into
//              bell 3's field on the first, to the new text in the second's
//              field: median and slowest of ROUNDS (default 50);
//   bare       the baseline in the same run, interleaved: pg_notify on one
//              connection to the notification read on another's socket;
//   clients    CLIENTS (default 50) connections listening as the copies do,
//              each reading the bell's time when told, as a copy does: from
//              the push of an edit to the last of them having read it.
// Prints key=value lines.
#include "app/bells/ScheduleWindow.h"
#include "app/store/ServerStore.h"
#include "app/store/SharedStore.h"
#include "platform/pgsql/Connection.h"
#include "platform/pgsql/NotificationWatcher.h"
#include "platform/toolkit/TextBox.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>
#include <cstdio>
#include <memory>

using belvor::store::SharedStore;
using platform::pgsql::Connection;

namespace {

struct Figures {
    double median;
    double slowest;
};

Figures figures(QList<double> ms) {
    std::sort(ms.begin(), ms.end());
    return {ms.at(ms.size() / 2), ms.last()};
}

void print(const char* key, const Figures& f) {
    std::printf("%s_median_ms=%.2f\n%s_slowest_ms=%.2f\n", key, f.median, key, f.slowest);
}

// Spins the event loop until `done` or 10 seconds; false on the timeout.
template <typename F> bool waitFor(F done) {
    QElapsedTimer t;
    t.start();
    while (!done()) {
        if (t.elapsed() > 10000)
            return false;
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 10);
    }
    return true;
}

struct Computer {
    QTemporaryDir dir;
    std::unique_ptr<belvor::ScheduleWindow> window;
    SharedStore* store = nullptr;

    Computer(const QString& name, const QString& server) {
        const QDir staged(QCoreApplication::applicationDirPath() + QStringLiteral("/../workdir"));
        QFile::copy(staged.filePath(QStringLiteral("db_taim.mdb")),
                    dir.filePath(QStringLiteral("db_taim.mdb")));
        QFile(dir.filePath(QStringLiteral("db_taim.mdb")))
            .setPermissions(QFile::ReadOwner | QFile::WriteOwner);
        QDir::setCurrent(dir.path());
        window = std::make_unique<belvor::ScheduleWindow>();
        store = new SharedStore(window->bells(),
                                {server, dir.filePath(QStringLiteral("pending")), name, 200, {}}, nullptr);
    }
};

} // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    const QStringList args = QCoreApplication::arguments();
    if (args.size() < 2) {
        std::fprintf(stderr, "usage: bench_shared_store SERVER [ROUNDS] [CLIENTS]\n");
        return 2;
    }
    const QString server = args.at(1);
    const int rounds = args.value(2, QStringLiteral("50")).toInt();
    const int clients = args.value(3, QStringLiteral("50")).toInt();

    platform::com::Result<Connection> setUp = Connection::open(server);
    const platform::com::Status created =
        setUp ? belvor::store::ServerStore(setUp.value()).create() : platform::com::Status(setUp.error());
    if (!created) {
        std::fprintf(stderr, "bench_shared_store: %s\n", qPrintable(created.error().description));
        return 1;
    }

    auto a = std::make_unique<Computer>(QStringLiteral("a"), server);
    auto b = std::make_unique<Computer>(QStringLiteral("b"), server);
    if (!waitFor([&] { return a->store->isOnline() && b->store->isOnline(); })) {
        std::fprintf(stderr, "bench_shared_store: the copies did not reach the server\n");
        return 1;
    }
    // Let the first pull settle before measuring.
    waitFor([&] { return a->window->field(3)->text() == b->window->field(3)->text(); });

    platform::com::Result<Connection> sending = Connection::open(server);
    platform::com::Result<Connection> listening = Connection::open(server);
    if (!sending || !listening) {
        std::fprintf(stderr, "bench_shared_store: %s\n",
                     qPrintable((sending ? listening : sending).error().description));
        return 1;
    }
    Connection sender = std::move(sending).value();
    Connection listener = std::move(listening).value();
    static_cast<void>(listener.exec(QStringLiteral("LISTEN bench")));
    platform::pgsql::NotificationWatcher watcher(listener);
    int notified = 0;
    QObject::connect(&watcher, &platform::pgsql::NotificationWatcher::notified, [&] { ++notified; });

    QList<double> keystroke;
    QList<double> bare;
    platform::TextBox* typed = a->window->field(3);
    platform::TextBox* shown = b->window->field(3);
    for (int i = 0; i < rounds; ++i) {
        // The text before the key, set without typing, so nothing goes up yet.
        typed->setText(QStringLiteral("r%1-").arg(i));
        typed->setCursorPosition(int(typed->text().size()));
        const QString expected = typed->text() + QLatin1Char('5');
        QElapsedTimer t;
        t.start();
        QTest::keyClick(typed, Qt::Key_5);
        if (!waitFor([&] { return shown->text() == expected; })) {
            std::fprintf(stderr, "bench_shared_store: round %d did not arrive\n", i);
            return 1;
        }
        keystroke.append(double(t.nsecsElapsed()) / 1e6);

        const int before = notified;
        t.restart();
        static_cast<void>(sender.exec(QStringLiteral("SELECT pg_notify('bench', $1)"), {QString::number(i)}));
        waitFor([&] { return notified > before; });
        bare.append(double(t.nsecsElapsed()) / 1e6);
    }
    print("keystroke", figures(keystroke));
    print("bare_notify", figures(bare));
    std::printf("keystroke_vs_bare=%.1f\n", figures(keystroke).median / figures(bare).median);

    // Many copies: each listens, and reads the bell when told. The two
    // windows go first: their store-file writes would count here.
    a.reset();
    b.reset();
    std::vector<std::unique_ptr<Connection>> copies;
    std::vector<std::unique_ptr<platform::pgsql::NotificationWatcher>> watchers;
    int read = 0;
    for (int i = 0; i < clients; ++i) {
        platform::com::Result<Connection> opened = Connection::open(server);
        if (!opened) {
            std::printf("clients_connected=%d\nclients_error=%s\n", i,
                        qPrintable(opened.error().description));
            return 0;
        }
        auto c = std::make_unique<Connection>(std::move(opened).value());
        static_cast<void>(belvor::store::ServerStore(*c).listen());
        auto w = std::make_unique<platform::pgsql::NotificationWatcher>(*c);
        Connection* conn = c.get();
        QObject::connect(w.get(), &platform::pgsql::NotificationWatcher::notified,
                         [conn, &read](const platform::pgsql::Notification& n) {
                             if (belvor::store::ServerStore(*conn).read(
                                     belvor::store::ServerStore::bellOfPayload(n.payload)))
                                 ++read;
                         });
        copies.push_back(std::move(c));
        watchers.push_back(std::move(w));
    }
    QList<double> all;
    belvor::store::ServerStore pusher(sender);
    for (int i = 0; i < rounds; ++i) {
        read = 0;
        QElapsedTimer t;
        t.start();
        pusher.push({4,
                     QStringLiteral("c%1").arg(i),
                     QDateTime::currentDateTimeUtc().addYears(1),
                     QStringLiteral("bench"),
                     {}});
        if (!waitFor([&] { return read >= clients; })) {
            std::fprintf(stderr, "bench_shared_store: %d of %d copies read round %d\n", read, clients, i);
            return 1;
        }
        all.append(double(t.nsecsElapsed()) / 1e6);
    }
    std::printf("clients=%d\n", clients);
    print("clients_all_read", figures(all));
    return 0;
}

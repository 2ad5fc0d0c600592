// Typing into the schedule window while another process holds the store
// (BEGIN EXCLUSIVE), for bench/store_locked/run.sh:
//   bench_store_locked [ROUNDS] [KEYS]
// Each round types KEYS keys (default 20) into bell 1's field, one every
// 20 ms with the event loop running between them, once into a free store (the
// baseline) and once into the store held by a second process, in alternating
// order. A 1 ms heartbeat on the interface thread measures its longest stall
// over the typing: the longest wait any keystroke, retry or redraw caused.
// After the locked typing the holder lets go, and the time until the store
// holds the typed text is taken too. Medians over ROUNDS (default 15) are
// printed as "key=value" lines for the summary, after a readable line.
//   bench_store_locked hold PATH
// is the holder: takes PATH with BEGIN EXCLUSIVE, says "held", and lets go
// when its standard input ends or gives a line.
#include "app/bells/ScheduleWindow.h"
#include "app/common/FormNames.h"
#include "platform/data/DataControl.h"
#include "platform/toolkit/Forms.h"
#include "platform/toolkit/TextBox.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QProcess>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest/QTest>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <iostream>
#include <string>

using belvor::ScheduleWindow;
using belvor::Timetable;

namespace {

void say(const QString& line) {
    std::printf("%s\n", qPrintable(line));
    std::fflush(stdout);
}

double median(QList<double> values) {
    if (values.isEmpty())
        return 0.0;
    std::sort(values.begin(), values.end());
    const qsizetype n = values.size();
    return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2.0;
}

QString ms(double value) {
    return QString::number(value, 'f', 2);
}

bool spinUntil(const std::function<bool()>& done, int limitMs) {
    QElapsedTimer t;
    t.start();
    while (!done()) {
        if (t.elapsed() > limitMs)
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    }
    return true;
}

int hold(const QString& path) {
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("holder"));
        db.setDatabaseName(path);
        if (!db.open() || !QSqlQuery(db).exec(QStringLiteral("BEGIN EXCLUSIVE")))
            return 1;
        say(QStringLiteral("held"));
        std::string line;
        std::getline(std::cin, line);
        QSqlQuery(db).exec(QStringLiteral("COMMIT"));
        db.close();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("holder"));
    return 0;
}

// A second process holding the store while it lives.
class Holder {
public:
    explicit Holder(const QString& path) {
        process_.start(QCoreApplication::applicationFilePath(), {QStringLiteral("hold"), path});
        process_.waitForStarted(5000);
        held_ =
            spinUntil([this] { return process_.canReadLine() || process_.waitForReadyRead(10); }, 10000) &&
            process_.readLine().trimmed() == "held";
    }
    ~Holder() { letGo(); }
    bool held() const { return held_; }
    void letGo() {
        if (process_.state() == QProcess::NotRunning)
            return;
        process_.write("go\n");
        process_.closeWriteChannel();
        process_.waitForFinished(5000);
    }

private:
    QProcess process_;
    bool held_ = false;
};

// The longest gap between the beats of a 1 ms timer on this thread.
class Heartbeat {
public:
    Heartbeat() {
        beat_.setTimerType(Qt::PreciseTimer);
        beat_.setInterval(1);
        QObject::connect(&beat_, &QTimer::timeout, [this] {
            const qint64 now = clock_.nsecsElapsed();
            longest_ = std::max(longest_, now - last_);
            last_ = now;
        });
    }
    void start() {
        longest_ = 0;
        clock_.start();
        last_ = 0;
        beat_.start();
    }
    // The longest stall, beyond the beat's own millisecond.
    double stop() {
        beat_.stop();
        return std::max(0.0, double(longest_) / 1e6 - 1.0);
    }

private:
    QTimer beat_;
    QElapsedTimer clock_;
    qint64 last_ = 0;
    qint64 longest_ = 0;
};

struct Typed {
    double stallMs;
    QList<double> keysMs;
};

Typed typeInto(QLineEdit* field, int keys) {
    field->setFocus();
    field->setText(QStringLiteral("07:0"));
    field->setCursorPosition(4);
    Heartbeat heart;
    Typed typed;
    heart.start();
    for (int i = 0; i < keys; ++i) {
        QElapsedTimer t;
        t.start();
        if (i % 2)
            QTest::keyClick(field, Qt::Key_Backspace);
        else
            QTest::keyClick(field, char('0' + i % 10));
        typed.keysMs.append(double(t.nsecsElapsed()) / 1e6);
        spinUntil([] { return false; }, 20);
    }
    typed.stallMs = heart.stop();
    return typed;
}

int bench(int rounds, int keys) {
    QTemporaryDir dir;
    const QDir staged(QCoreApplication::applicationDirPath() + QStringLiteral("/../workdir"));
    const QString store = dir.filePath(QStringLiteral("db_taim.mdb"));
    if (!QFile::copy(staged.filePath(QStringLiteral("db_taim.mdb")), store))
        return 1;
    QFile(store).setPermissions(QFile::ReadOwner | QFile::WriteOwner);
    QDir::setCurrent(dir.path());
    platform::forms::define(belvor::formNames::schedule, [] { return new ScheduleWindow; });
    auto* window = static_cast<ScheduleWindow*>(platform::forms::show(belvor::formNames::schedule));
    platform::DataControl* binding = window->binding(Timetable::WithFiveMinutes);
    QLineEdit* field = window->field(1);
    spinUntil([] { return false; }, 500);

    QList<double> freeStall, lockedStall, freeKeys, lockedKeys, storedAfter;
    int unsaved = 0;
    for (int round = 0; round < rounds; ++round) {
        for (int turn = 0; turn < 2; ++turn) {
            const bool locked = (round + turn) % 2 == 1;
            if (!locked) {
                const Typed typed = typeInto(field, keys);
                freeStall.append(typed.stallMs);
                freeKeys.append(typed.keysMs);
                continue;
            }
            Holder holder(store);
            if (!holder.held())
                return 1;
            const Typed typed = typeInto(field, keys);
            lockedStall.append(typed.stallMs);
            lockedKeys.append(typed.keysMs);
            if (!binding->isSaved(field))
                ++unsaved;
            QElapsedTimer t;
            t.start();
            holder.letGo();
            if (spinUntil([&] { return binding->isSaved(field); }, 10000))
                storedAfter.append(double(t.nsecsElapsed()) / 1e6);
        }
    }
    const double worst = *std::max_element(lockedStall.begin(), lockedStall.end());
    say(QStringLiteral("the interface thread's longest stall while typing %1 keys: locked store median %2 ms "
                       "(slowest round %3 ms), free store median %4 ms, over %5 rounds; a keystroke: locked "
                       "median %6 ms, free median %7 ms; the typed text stored %8 ms (median) after the "
                       "other process let go; %9 of %5 locked rounds showed the text as not saved")
            .arg(keys)
            .arg(ms(median(lockedStall)), ms(worst), ms(median(freeStall)))
            .arg(rounds)
            .arg(ms(median(lockedKeys)), ms(median(freeKeys)), ms(median(storedAfter)))
            .arg(unsaved));
    say(QStringLiteral("locked_stall_ms=%1").arg(ms(median(lockedStall))));
    say(QStringLiteral("locked_stall_slowest_ms=%1").arg(ms(worst)));
    say(QStringLiteral("free_stall_ms=%1").arg(ms(median(freeStall))));
    say(QStringLiteral("locked_key_ms=%1").arg(ms(median(lockedKeys))));
    say(QStringLiteral("free_key_ms=%1").arg(ms(median(freeKeys))));
    say(QStringLiteral("stored_after_let_go_ms=%1").arg(ms(median(storedAfter))));
    platform::forms::unloadAllNow();
    return unsaved == rounds ? 0 : 1;
}

} // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("belvor"));
    QApplication::setQuitOnLastWindowClosed(false);
    const QStringList args = QApplication::arguments();
    if (args.value(1) == QLatin1String("hold") && args.size() > 2)
        return hold(args[2]);
    return bench(args.size() > 1 ? args[1].toInt() : 15, args.size() > 2 ? args[2].toInt() : 20);
}

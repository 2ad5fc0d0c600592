// The bells' own figures, for bench/onset/run.sh:
//   bench_onset onset [N]        from the tick of a bell check to the first
//                                non-silent sample at the sound server's
//                                default sink, N soundings (default 15); the
//                                same for the desktop's own player (paplay)
//                                started at the same moment, as the baseline
//   bench_onset typing [N]       the time one keystroke in a bound time field
//                                takes, its write to the store included, N
//                                keys (default 200); the same keys in an
//                                unbound field as the baseline
//   bench_onset idle SECONDS [armed|unarmed]
//                                the process's CPU time over SECONDS with
//                                both timetables armed and the window
//                                hidden, as after Run (or none armed, the
//                                baseline); without the last word it runs
//                                both side by side and prints both
// It works in a temporary copy of <build>/workdir (store and sounds), with
// every stored time twelve hours away so that no real bell rings. Medians are
// printed as "key=value" lines for the summary, after a readable line.
#include "app/bells/ScheduleWindow.h"
#include "app/common/FormNames.h"
#include "platform/kernel/Clock.h"
#include "platform/mci/MultimediaControl.h"
#include "platform/toolkit/Forms.h"
#include "platform/toolkit/TextBox.h"
#include "platform/toolkit/UiTimer.h"
#include "tests/support/FakeClock.h"
#include "tests/support/ScopedSeam.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QProcess>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest/QTest>

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <functional>
#include <optional>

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

// Runs the event loop until `done` holds or `limitMs` passes.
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

// A working folder like the program's: the built store and sounds, with
// every time twelve hours away from now.
struct WorkFolder {
    QTemporaryDir dir;
    QString previous = QDir::currentPath();

    WorkFolder() {
        const QDir staged(QCoreApplication::applicationDirPath() + QStringLiteral("/../workdir"));
        for (const QString& name : staged.entryList(QDir::Files)) {
            QFile::copy(staged.filePath(name), dir.filePath(name));
            QFile(dir.filePath(name)).setPermissions(QFile::ReadOwner | QFile::WriteOwner);
        }
        QDir::setCurrent(dir.path());
    }
    ~WorkFolder() { QDir::setCurrent(previous); }
};

ScheduleWindow* openSchedule() {
    platform::forms::define(belvor::formNames::schedule, [] { return new ScheduleWindow; });
    auto* window = static_cast<ScheduleWindow*>(platform::forms::show(belvor::formNames::schedule));
    const QString far = QTime::currentTime().addSecs(12 * 3600).toString(QStringLiteral("HH:mm"));
    for (int bell = 1; bell <= 26; ++bell)
        window->field(bell)->setText(far);
    return window;
}

// The sink's monitor, read as it comes: the moment of the first sample above
// -40 dBFS after a starting point.
class Listener {
public:
    Listener() {
        QObject::connect(&parec_, &QProcess::readyReadStandardOutput, [this] { take(); });
        parec_.start(QStringLiteral("parec"),
                     {QStringLiteral("-d"), QStringLiteral("@DEFAULT_MONITOR@"), QStringLiteral("--raw"),
                      QStringLiteral("--format=s16le"), QStringLiteral("--rate=48000"),
                      QStringLiteral("--channels=1"), QStringLiteral("--latency-msec=5")});
        clock_.start();
    }
    ~Listener() {
        parec_.terminate();
        parec_.waitForFinished(2000);
    }
    bool started() { return parec_.waitForStarted(5000); }
    qint64 nowNs() const { return clock_.nsecsElapsed(); }
    // Forgets what was heard; the next loud sample counts from here.
    void reset() {
        heardAtNs_.reset();
        lastLoudNs_ = 0;
    }
    std::optional<qint64> heardAtNs() const { return heardAtNs_; }
    // True once nothing was heard for `quietMs`.
    bool quietFor(int quietMs) const { return nowNs() - lastLoudNs_ > qint64(quietMs) * 1000000; }

private:
    void take() {
        const qint64 arrived = nowNs();
        pending_ += parec_.readAllStandardOutput();
        const qsizetype samples = pending_.size() / 2;
        for (qsizetype i = 0; i < samples; ++i) {
            const auto lo = quint16(quint8(pending_[2 * i]));
            const auto hi = quint16(quint8(pending_[2 * i + 1]));
            const int value = qint16(quint16(lo | (hi << 8)));
            if (std::abs(value) > 328) {
                // The sample reached the sink this long before it arrived here.
                const qint64 at = arrived - (samples - i) * 1000000000LL / 48000;
                lastLoudNs_ = arrived;
                if (!heardAtNs_)
                    heardAtNs_ = at;
            }
        }
        pending_.remove(0, samples * 2);
    }

    QProcess parec_;
    QElapsedTimer clock_;
    QByteArray pending_;
    std::optional<qint64> heardAtNs_;
    qint64 lastLoudNs_ = 0;
};

// True once the sound server lists a recording stream: before that the first
// sounding could pass unheard.
bool recording() {
    QProcess pactl;
    pactl.start(QStringLiteral("pactl"),
                {QStringLiteral("list"), QStringLiteral("short"), QStringLiteral("source-outputs")});
    return pactl.waitForFinished(5000) && !pactl.readAllStandardOutput().trimmed().isEmpty();
}

int onset(int runs) {
    WorkFolder work;
    ScheduleWindow* window = openSchedule();
    belvor::test::FakeClock clock(QDateTime(QDate(2026, 9, 1), QTime(6, 59, 30)));
    belvor::test::ScopedSeam useClock(platform::setClock, &clock);
    window->field(1)->setText(QStringLiteral("07:00"));
    Listener listener;
    if (!listener.started()) {
        say(QStringLiteral("onset: parec did not start"));
        return 1;
    }
    if (!spinUntil([] { return recording(); }, 10000)) {
        say(QStringLiteral("onset: the recording did not start"));
        return 1;
    }
    // The listener notes the time on this thread: let the window's first
    // paint (fonts and all) pass first, and drop a first round as warm-up.
    if (!QTest::qWaitForWindowExposed(window))
        say(QStringLiteral("onset: the window was not shown"));
    QList<double> belvor, paplay;
    window->bells()->arm(Timetable::WithFiveMinutes);
    for (int i = -1; i < runs; ++i) {
        if (i == 0) {
            belvor.clear();
            paplay.clear();
        }
        // One sounding of bell 1 from its tick; then paplay from its start.
        spinUntil([&] { return listener.quietFor(300); }, 5000);
        // Bell 1 alone armed again: arming its timetable while its other
        // checks tick would take their phase, and a tick in the minute of
        // arming then compares nothing. Each round's tick comes a day later,
        // in bell 1's minute: a check compares no minute twice.
        window->timer(1)->setEnabled(true);
        clock.set(QDateTime(clock.now().date().addDays(1), QTime(7, 0, 30)));
        listener.reset();
        qint64 t0 = listener.nowNs();
        emit window->timer(1)->tick();
        if (spinUntil([&] { return listener.heardAtNs().has_value(); }, 3000))
            belvor.append(double(*listener.heardAtNs() - t0) / 1e6);
        window->jjj()->setCommand(QStringLiteral("stop"));

        spinUntil([&] { return listener.quietFor(300); }, 5000);
        listener.reset();
        QProcess player;
        t0 = listener.nowNs();
        player.start(QStringLiteral("paplay"), {QStringLiteral("Ring.wav")});
        if (spinUntil([&] { return listener.heardAtNs().has_value(); }, 3000))
            paplay.append(double(*listener.heardAtNs() - t0) / 1e6);
        player.kill();
        player.waitForFinished(2000);
    }
    say(QStringLiteral("onset from the tick to the sink: median %1 ms over %2 soundings (min %3, max %4); "
                       "paplay from its start: median %5 ms over %6")
            .arg(ms(median(belvor)))
            .arg(belvor.size())
            .arg(ms(belvor.isEmpty() ? 0 : *std::min_element(belvor.begin(), belvor.end())))
            .arg(ms(belvor.isEmpty() ? 0 : *std::max_element(belvor.begin(), belvor.end())))
            .arg(ms(median(paplay)))
            .arg(paplay.size()));
    QStringList each;
    for (double v : belvor)
        each.append(ms(v));
    say(QStringLiteral("each sounding, in order: %1 ms").arg(each.join(QStringLiteral(", "))));
    say(QStringLiteral("onset_ms=%1").arg(ms(median(belvor))));
    say(QStringLiteral("onset_paplay_ms=%1").arg(ms(median(paplay))));
    say(QStringLiteral("onset_runs=%1").arg(belvor.size()));
    platform::forms::unloadAllNow();
    return belvor.size() == runs ? 0 : 1;
}

int typing(int keys) {
    WorkFolder work;
    ScheduleWindow* window = openSchedule();
    platform::TextBox unbound;
    auto timeKeys = [keys](QLineEdit* field) {
        QList<double> took;
        field->setText(QStringLiteral("07:0"));
        field->setCursorPosition(4);
        for (int i = 0; i < keys; ++i) {
            const bool erase = i % 2;
            QElapsedTimer t;
            t.start();
            if (erase)
                QTest::keyClick(field, Qt::Key_Backspace);
            else
                QTest::keyClick(field, char('0' + i % 10));
            took.append(double(t.nsecsElapsed()) / 1e6);
        }
        return took;
    };
    const QList<double> bound = timeKeys(window->field(1));
    const QList<double> plain = timeKeys(&unbound);
    const double worst = *std::max_element(bound.begin(), bound.end());
    say(QStringLiteral("a keystroke in a bound field: median %1 ms, slowest %2 ms over %3 keys; "
                       "in an unbound field: median %4 ms")
            .arg(ms(median(bound)), ms(worst))
            .arg(keys)
            .arg(ms(median(plain))));
    say(QStringLiteral("typing_key_ms=%1").arg(ms(median(bound))));
    say(QStringLiteral("typing_key_slowest_ms=%1").arg(ms(worst)));
    say(QStringLiteral("typing_key_unbound_ms=%1").arg(ms(median(plain))));
    platform::forms::unloadAllNow();
    return 0;
}

double cpuSeconds() {
    return double(std::clock()) / CLOCKS_PER_SEC;
}

int idleOne(int seconds, bool armed) {
    WorkFolder work;
    ScheduleWindow* window = openSchedule();
    if (armed) {
        window->bells()->arm(Timetable::WithFiveMinutes);
        window->bells()->arm(Timetable::WithoutFiveMinutes);
    }
    // What start-up left in the queue runs first, outside the measurement.
    spinUntil([] { return false; }, 1000);
    // Hidden, as Run leaves it: the checks go on, nothing is drawn and no
    // caret blinks.
    if (QWidget* focused = window->focusWidget())
        focused->clearFocus();
    window->hide();
    spinUntil([] { return false; }, 1000);
    const double before = cpuSeconds();
    QTimer::singleShot(seconds * 1000, qApp, &QCoreApplication::quit);
    QApplication::exec();
    say(QStringLiteral("%1").arg((cpuSeconds() - before) * 1000.0, 0, 'f', 1));
    platform::forms::unloadAllNow();
    return 0;
}

int idle(int seconds) {
    // Both at once over the same minutes, each a process of its own.
    QProcess armed, unarmed;
    const QString self = QCoreApplication::applicationFilePath();
    armed.start(self, {QStringLiteral("idle"), QString::number(seconds), QStringLiteral("armed")});
    unarmed.start(self, {QStringLiteral("idle"), QString::number(seconds), QStringLiteral("unarmed")});
    armed.waitForFinished(seconds * 1000 + 60000);
    unarmed.waitForFinished(seconds * 1000 + 60000);
    const double a = armed.readAllStandardOutput().trimmed().split('\n').last().toDouble();
    const double u = unarmed.readAllStandardOutput().trimmed().split('\n').last().toDouble();
    say(QStringLiteral("CPU over %1 s idle: both timetables armed %2 ms, none armed %3 ms")
            .arg(seconds)
            .arg(a, 0, 'f', 1)
            .arg(u, 0, 'f', 1));
    say(QStringLiteral("idle_seconds=%1").arg(seconds));
    say(QStringLiteral("idle_armed_cpu_ms=%1").arg(a, 0, 'f', 1));
    say(QStringLiteral("idle_unarmed_cpu_ms=%1").arg(u, 0, 'f', 1));
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("belvor"));
    QApplication::setLayoutDirection(Qt::RightToLeft);
    QApplication::setQuitOnLastWindowClosed(false);
    const QStringList args = QApplication::arguments();
    const QString mode = args.value(1);
    if (mode == QLatin1String("onset"))
        return onset(args.size() > 2 ? args[2].toInt() : 15);
    if (mode == QLatin1String("typing"))
        return typing(args.size() > 2 ? args[2].toInt() : 200);
    if (mode == QLatin1String("idle") && args.size() > 3)
        return idleOne(args[2].toInt(), args[3] == QLatin1String("armed"));
    if (mode == QLatin1String("idle"))
        return idle(args.size() > 2 ? args[2].toInt() : 600);
    std::fprintf(stderr, "usage: bench_onset onset [N] | typing [N] | idle SECONDS [armed|unarmed]\n");
    return 2;
}

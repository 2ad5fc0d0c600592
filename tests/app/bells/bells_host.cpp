// The schedule window on its own, in the working folder it is started in,
// for the tests that need a real process: the ways out of the program and the
// journey that waits for a real bell. It takes commands on standard input,
// one a line, and answers on standard output:
//   type N TEXT    types TEXT into the field of bell N as keys ("ok")
//   text N         prints the field's text
//   frame 1|2      shows that timetable's frame, as its option button will
//   arm 1|2 [MS]   arms that timetable, after MS milliseconds if given, and
//                  prints "armed N HH:MM:SS.zzz"
//   end            ends the program at once, as the exit confirmation does
//   close          closes the window, as its close box does
// It prints "ready" once the window is shown, and "done CODE" whenever the
// player ends a sounding.
#include "app/bells/ScheduleWindow.h"
#include "app/bells/TimetableFrame.h"
#include "app/common/FormNames.h"
#include "platform/mci/MultimediaControl.h"
#include "platform/toolkit/Forms.h"
#include "platform/toolkit/Program.h"
#include "platform/toolkit/TextBox.h"

#include <QApplication>
#include <QFile>
#include <QSocketNotifier>
#include <QTime>
#include <QTimer>
#include <QtTest/QTest>

#include <cstdio>

using belvor::ScheduleWindow;
using belvor::Timetable;

namespace {

void say(const QString& line) {
    std::printf("%s\n", qPrintable(line));
    std::fflush(stdout);
}

Timetable timetableOf(const QString& word) {
    return word == QLatin1String("2") ? Timetable::WithoutFiveMinutes : Timetable::WithFiveMinutes;
}

void carryOut(const QString& line) {
    auto* window = static_cast<ScheduleWindow*>(platform::forms::find(belvor::formNames::schedule));
    const QStringList words = line.split(QLatin1Char(' '));
    const QString verb = words.value(0);
    if (verb == QLatin1String("end"))
        return platform::program::end();
    if (verb == QLatin1String("close"))
        return platform::forms::unload(belvor::formNames::schedule);
    if (!window)
        return say(QStringLiteral("no window"));
    if (verb == QLatin1String("type")) {
        platform::TextBox* field = window->field(words.value(1).toInt());
        field->setFocus();
        for (const QChar c : line.section(QLatin1Char(' '), 2))
            QTest::sendKeyEvent(QTest::Click, field, Qt::Key_unknown, QString(c), Qt::NoModifier);
        return say(QStringLiteral("ok"));
    }
    if (verb == QLatin1String("text"))
        return say(window->field(words.value(1).toInt())->text());
    if (verb == QLatin1String("frame")) {
        const Timetable shown = timetableOf(words.value(1));
        const Timetable other =
            shown == Timetable::WithFiveMinutes ? Timetable::WithoutFiveMinutes : Timetable::WithFiveMinutes;
        window->frame(other)->hide();
        window->frame(shown)->show();
        return say(QStringLiteral("ok"));
    }
    if (verb == QLatin1String("arm")) {
        const Timetable timetable = timetableOf(words.value(1));
        QTimer::singleShot(words.value(2).toInt(), window, [window, timetable, which = words.value(1)] {
            window->bells()->arm(timetable);
            say(QStringLiteral("armed %1 %2")
                    .arg(which, QTime::currentTime().toString(QStringLiteral("HH:mm:ss.zzz"))));
        });
        return;
    }
    say(QStringLiteral("unknown command"));
}

} // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("belvor"));
    QApplication::setLayoutDirection(Qt::RightToLeft);
    QApplication::setQuitOnLastWindowClosed(false);
    platform::forms::define(belvor::formNames::schedule, [] { return new ScheduleWindow; });
    auto* window = static_cast<ScheduleWindow*>(platform::forms::show(belvor::formNames::schedule));
    QObject::connect(window->jjj(), &platform::MultimediaControl::done,
                     [](int code) { say(QStringLiteral("done %1").arg(code)); });
    say(QStringLiteral("ready"));

    // Standard input is read on the window's thread as it comes. Not on a
    // thread of its own: one blocked reading it would hold the stream's lock,
    // and the immediate end flushes every stream first.
    QFile input;
    if (!input.open(0, QIODevice::ReadOnly | QIODevice::Unbuffered))
        return 1;
    QSocketNotifier ready(0, QSocketNotifier::Read);
    QObject::connect(&ready, &QSocketNotifier::activated, [&] {
        // The tests write whole lines; read one up to its end.
        QByteArray line;
        char c = 0;
        while (input.read(&c, 1) == 1 && c != '\n')
            line += c;
        if (line.isEmpty() && c != '\n')
            return ready.setEnabled(false); // end of input
        carryOut(QString::fromUtf8(line).trimmed());
    });
    return app.exec();
}

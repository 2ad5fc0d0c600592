// Drives the real player against whatever sound server PULSE_SERVER names,
// for the sound journeys:
//   sound_probe tone FILE RATE CHANNELS FORMAT HZ SECONDS
//       writes a test tone; FORMAT is u8, s16, s24, s32 or f32
//   sound_probe play FILE...
//       sounds each file in turn as a bell does (FileName, DeviceType, prev,
//       open, play), waits for its end and a short pause, and prints
//       "FILE done CODE" (1 played, 8 failed) or "FILE error MESSAGE"
//   sound_probe serve
//       reads "play FILE", "ping" and "quit" lines; prints "command-ms MS"
//       after each sounding's settings, "pong" from the event loop, "done
//       CODE" when a sounding ends, and on quit "max-stall-ms MS", the
//       longest the event loop was held up
#include "platform/mci/MultimediaControl.h"
#include "tests/platform/mci/ToneFile.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QTimer>

#include <cstdio>
#include <iostream>
#include <string>
#include <thread>

namespace {

int writeTone(const QStringList& args) {
    if (args.size() != 6) {
        std::fprintf(stderr, "usage: sound_probe tone FILE RATE CHANNELS FORMAT HZ SECONDS\n");
        return 2;
    }
    return belvor::test::writeTone(args[0], args[1].toInt(), args[2].toInt(), args[3], args[4].toDouble(),
                                   args[5].toDouble())
               ? 0
               : 1;
}

void soundAsABell(platform::MultimediaControl& player, const QString& file) {
    player.setFileName(file);
    player.setDeviceType(QStringLiteral("waveaudio"));
    player.setCommand(QStringLiteral("prev"));
    player.setCommand(QStringLiteral("open"));
    player.setCommand(QStringLiteral("play"));
}

void say(const QString& line) {
    std::printf("%s\n", qPrintable(line));
    std::fflush(stdout);
}

int playFiles(QApplication& app, const QStringList& files) {
    platform::MultimediaControl player;
    int next = 0;
    std::function<void()> playNext = [&] {
        if (next == files.size())
            return app.quit();
        const QString file = files.at(next++);
        soundAsABell(player, file);
        if (!player.status().ok()) {
            say(file + QStringLiteral(" error ") + player.status().error().description);
            QTimer::singleShot(0, playNext);
        }
    };
    QObject::connect(&player, &platform::MultimediaControl::done, [&](int code) {
        say(files.at(next - 1) + QStringLiteral(" done %1").arg(code));
        // A short silence between two sounds, so the recording tells them apart.
        QTimer::singleShot(400, playNext);
    });
    QTimer::singleShot(0, playNext);
    const int code = app.exec();
    platform::mci::waitForNoSoundings(2000);
    return code;
}

int serve(QApplication& app) {
    platform::MultimediaControl player;
    QObject::connect(&player, &platform::MultimediaControl::done,
                     [](int code) { say(QStringLiteral("done %1").arg(code)); });

    // The longest the event loop went without turning, measured by a timer
    // that should come every 10 ms.
    QElapsedTimer beat;
    beat.start();
    qint64 last = 0, worst = 0;
    QTimer heartbeat;
    heartbeat.setTimerType(Qt::PreciseTimer);
    QObject::connect(&heartbeat, &QTimer::timeout, [&] {
        const qint64 now = beat.elapsed();
        worst = std::max(worst, now - last - 10);
        last = now;
    });
    heartbeat.start(10);

    std::thread reader([&app, &player, &worst] {
        std::string line;
        while (std::getline(std::cin, line)) {
            const QString command = QString::fromStdString(line).trimmed();
            if (command == QLatin1String("quit"))
                break;
            if (command == QLatin1String("ping"))
                QMetaObject::invokeMethod(&player, [] { say(QStringLiteral("pong")); });
            if (command.startsWith(QLatin1String("play "))) {
                const QString file = command.mid(5);
                QMetaObject::invokeMethod(&player, [&player, file] {
                    QElapsedTimer took;
                    took.start();
                    soundAsABell(player, file);
                    say(QStringLiteral("command-ms %1").arg(double(took.nsecsElapsed()) / 1e6, 0, 'f', 2));
                });
            }
        }
        QMetaObject::invokeMethod(&app, [&app, &worst] {
            say(QStringLiteral("max-stall-ms %1").arg(worst));
            app.quit();
        });
    });
    const int code = app.exec();
    reader.join();
    platform::mci::waitForNoSoundings(2000);
    return code;
}

} // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("sound_probe"));
    QStringList args = QApplication::arguments().mid(1);
    const QString mode = args.isEmpty() ? QString() : args.takeFirst();
    if (mode == QLatin1String("tone"))
        return writeTone(args);
    if (mode == QLatin1String("play"))
        return playFiles(app, args);
    if (mode == QLatin1String("serve"))
        return serve(app);
    std::fprintf(stderr, "usage: sound_probe tone|play|serve ...\n");
    return 2;
}

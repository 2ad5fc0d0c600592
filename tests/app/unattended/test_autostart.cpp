// The user's autostart entry: written with the program, its folder and the
// timetables to arm, quoted as desktop entries quote; removed again by off.
#include "app/unattended/Autostart.h"

#include <QTemporaryDir>
#include <QtTest>

using belvor::Timetable;

// Turns autostart on and off against a temporary config folder and reads the written entry back
// line by line, then checks the quoting on the entry's text alone, with no file. The first slot
// depends on its order: folder set, entry written, entry removed.
class AutostartTest : public QObject {
    Q_OBJECT
private slots:
    void onAndOff() {
        QTemporaryDir config;
        // Set before entryPath() is asked, so that the entry lands in the temporary folder and the
        // user's own autostart stays untouched.
        qputenv("XDG_CONFIG_HOME", QFile::encodeName(config.path()));
        const QString path = belvor::autostart::entryPath();
        QCOMPARE(path, config.path() + QStringLiteral("/autostart/belvor.desktop"));

        QString message;
        QVERIFY(belvor::autostart::set({Timetable::WithFiveMinutes, Timetable::WithoutFiveMinutes},
                                       QStringLiteral("/opt/school bells/belvor"),
                                       QStringLiteral("/home/s/bells"), &message));
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QStringList lines = QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'));
        QVERIFY(lines.contains(QStringLiteral("Exec=\"/opt/school bells/belvor\" --arm with-five-minutes "
                                              "--arm without-five-minutes")));
        QVERIFY(lines.contains(QStringLiteral("Path=/home/s/bells")));
        QVERIFY(lines.contains(QStringLiteral("Hidden=false")));
        file.close();

        // An empty list of timetables means off: the entry is deleted, and turning it off a second
        // time still succeeds.
        QVERIFY(belvor::autostart::set({}, {}, {}, &message));
        QVERIFY(!QFile::exists(path));
        QVERIFY(belvor::autostart::set({}, {}, {}, &message)); // already off
    }

    void quoting() {
        const QString text = belvor::autostart::entryText(QStringLiteral("/a/$b\"c"), QStringLiteral("/w"),
                                                          {Timetable::WithoutFiveMinutes});
        // The entry holds two backslashes before $ and before the inner quote: quoting the
        // argument adds one, and the escaping of string values in desktop entries doubles it.
        QVERIFY2(text.contains(QStringLiteral("Exec=\"/a/\\\\$b\\\\\"c\" --arm without-five-minutes\n")),
                 qPrintable(text));
        QVERIFY(belvor::autostart::entryText(QStringLiteral("/usr/bin/belvor"), QStringLiteral("/w"), {})
                    .contains(QStringLiteral("Exec=/usr/bin/belvor\n")));
    }
};

QTEST_GUILESS_MAIN(AutostartTest)
#include "test_autostart.moc"

// A library opened at first use: the table comes once and stays; a library
// that is not there, or lacks a function, gives the reason and no table.
#include "platform/kernel/LateLibrary.h"

#include <QTest>

using platform::LateBinder;
using platform::LateLibrary;

namespace {
// zlib: on every machine Qt runs on, and small.
struct Zlib {
    const char* (*version)();
    unsigned long (*adler32)(unsigned long, const unsigned char*, unsigned int);
};
} // namespace

class TestLateLibrary : public QObject {
    Q_OBJECT
private slots:
    void opensOnceAndKeepsTheTable() {
        LateLibrary<Zlib> zlib("z", 1, [](LateBinder& b, Zlib& f) {
            b.bind("zlibVersion", f.version);
            b.bind("adler32", f.adler32);
        });
        QString error;
        const Zlib* first = zlib.get(&error);
        QVERIFY2(first, qPrintable(error));
        QCOMPARE(QByteArray(first->version()).left(1), QByteArray("1"));
        const unsigned char text[] = "Wikipedia";
        QCOMPARE(first->adler32(1, text, 9), 0x11E60398UL);
        QCOMPARE(zlib.get(&error), first);
    }

    void tellsWhyThereIsNoTable_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("function");
        QTest::addColumn<QString>("said");
        QTest::newRow("not installed") << "belvor-no-such-library"
                                       << "zlibVersion"
                                       << "belvor-no-such-library";
        QTest::newRow("lacks a function") << "z"
                                          << "belvor_no_such_function"
                                          << "has no belvor_no_such_function";
    }
    void tellsWhyThereIsNoTable() {
        QFETCH(QString, name);
        QFETCH(QString, function);
        QFETCH(QString, said);
        static QByteArray wanted;
        wanted = function.toLatin1();
        const QByteArray file = name.toLatin1();
        LateLibrary<Zlib> library(file.constData(), 1,
                                  [](LateBinder& b, Zlib& f) { b.bind(wanted.constData(), f.version); });
        QString error;
        QVERIFY(!library.get(&error));
        QVERIFY2(error.contains(said), qPrintable(error));
        // Asked again, it tries again and says so again.
        error.clear();
        QVERIFY(!library.get(&error));
        QVERIFY(!error.isEmpty());
    }
};

QTEST_GUILESS_MAIN(TestLateLibrary)
#include "test_late_library.moc"

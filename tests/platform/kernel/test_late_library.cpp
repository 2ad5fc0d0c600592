// A library opened at first use: the table comes once and stays; a library
// that is not there, or lacks a function, gives an error with the system's
// words and no table.
#include "platform/kernel/LateLibrary.h"

#include <QTest>

using platform::LateBinder;
using platform::LateLibrary;
namespace errc = platform::com::errc;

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
        const auto got = zlib.get();
        QVERIFY2(got.ok(), qPrintable(got.ok() ? QString() : got.error().description));
        const Zlib* first = *got;
        QVERIFY(first);
        QCOMPARE(QByteArray(first->version()).left(1), QByteArray("1"));
        const unsigned char text[] = "Wikipedia";
        QCOMPARE(first->adler32(1, text, 9), 0x11E60398UL);
        const auto again = zlib.get();
        QVERIFY(again.ok());
        QCOMPARE(*again, first);
    }

    void tellsWhyThereIsNoTable_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("function");
        QTest::addColumn<int>("number");
        QTest::addColumn<QString>("said");
        QTest::newRow("not installed")
            << "belvor-no-such-library"
            << "zlibVersion" << errc::CannotLoadLibrary << "belvor-no-such-library";
        QTest::newRow("lacks a function")
            << "z"
            << "belvor_no_such_function" << errc::LibraryFunctionNotFound << "has no belvor_no_such_function";
    }
    void tellsWhyThereIsNoTable() {
        QFETCH(QString, name);
        QFETCH(QString, function);
        QFETCH(int, number);
        QFETCH(QString, said);
        static QByteArray wanted;
        wanted = function.toLatin1();
        const QByteArray file = name.toLatin1();
        LateLibrary<Zlib> library(file.constData(), 1,
                                  [](LateBinder& b, Zlib& f) { b.bind(wanted.constData(), f.version); });
        const auto got = library.get();
        QVERIFY(!got.ok());
        QCOMPARE(got.error().number, number);
        QVERIFY2(got.error().description.contains(said), qPrintable(got.error().description));
        // Asked again, it tries again and says so again.
        const auto again = library.get();
        QVERIFY(!again.ok());
        QCOMPARE(again.error().number, number);
        QVERIFY(!again.error().description.isEmpty());
    }
};

QTEST_GUILESS_MAIN(TestLateLibrary)
#include "test_late_library.moc"

#include "platform/codepage/CodePage.h"

#include <QTest>

using namespace platform::codepage;

class TestCodePage : public QObject {
    Q_OBJECT
private slots:
    void texts_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QByteArray>("ansi");
        QTest::newRow("ascii") << QString("Ring.wav") << QByteArray("Ring.wav");
        QTest::newRow("arabic") << QString("اغلاق البرنامج")
                                << QByteArray("\xc7\xdb\xe1\xc7\xde \xc7\xe1\xc8\xd1\xe4\xc7\xe3\xcc");
        QTest::newRow("euro and pe") << QString("€پ") << QByteArray("\x80\x81");
        QTest::newRow("missing becomes ?") << QString("a中😀b") << QByteArray("a??b");
        QTest::newRow("empty") << QString() << QByteArray();
    }
    void texts() {
        QFETCH(QString, text);
        QFETCH(QByteArray, ansi);
        QCOMPARE(toAnsi(text), ansi);
        if (!text.contains(u'中'))
            QCOMPARE(fromAnsi(ansi), text);
    }

    void everyByteRoundTrips() {
        QByteArray all;
        for (int b = 1; b < 256; ++b)
            all.append(char(b));
        QCOMPARE(toAnsi(fromAnsi(all)), all);
    }

    void upToTheZero() {
        QCOMPARE(fromAnsiZ(QByteArrayView("ab\0cd", 5)), QString("ab"));
        QCOMPARE(fromAnsiZ(QByteArrayView("abcd", 4)), QString("abcd"));
    }
};

QTEST_GUILESS_MAIN(TestCodePage)
#include "test_codepage.moc"

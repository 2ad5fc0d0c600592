/*
 * Checks the conversions between QString and the windows-1256 code page in both directions: by
 * chosen examples, by a round trip of the bytes, and against Qt's own converter where this Qt has
 * one. Characters outside the page, broken surrogates and embedded zeros are covered separately.
 */
#include "platform/codepage/CodePage.h"

#include <QStringDecoder>
#include <QStringEncoder>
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
        // The emoji is two UTF-16 units but one character, so the pair gives a single '?'.
        QTest::newRow("missing becomes ?") << QString("a中😀b") << QByteArray("a??b");
        QTest::newRow("empty") << QString() << QByteArray();
    }
    void texts() {
        QFETCH(QString, text);
        QFETCH(QByteArray, ansi);
        QCOMPARE(toAnsi(text), ansi);
        // A '?' can't be turned back into the character it replaced, so the row with missing
        // characters is checked in one direction only.
        if (!text.contains(u'中'))
            QCOMPARE(fromAnsi(ansi), text);
    }

    void everyByteRoundTrips() {
        QByteArray all;
        for (int b = 1; b < 256; ++b)
            all.append(char(b));
        QCOMPARE(toAnsi(fromAnsi(all)), all);
    }

    // The page as the system's converter library knows it: every byte decodes
    // to the same character, and every character of the basic plane encodes
    // to the same byte, or to '?' where that library has none.
    void agreesWithTheSystemConverter() {
        QStringDecoder decoder("windows-1256", QStringConverter::Flag::Stateless);
        if (!decoder.isValid())
            QSKIP("this Qt has no windows-1256 converter to compare with");
        for (int b = 0; b < 256; ++b) {
            const char byte = char(b);
            QCOMPARE(fromAnsi(QByteArrayView(&byte, 1)), decoder.decode(QByteArrayView(&byte, 1)));
        }
        // The counter is wider than 16 bits, so it can reach 0x10000 and end the loop.
        for (char32_t u = 1; u < 0x10000; ++u) {
            if (QChar::isSurrogate(u))
                continue;
            const QChar c(static_cast<char16_t>(u));
            // A new encoder for each character keeps hasError from reporting an earlier one.
            QStringEncoder encoder("windows-1256", QStringConverter::Flag::Stateless);
            const QByteArray expected = encoder.encode(QStringView(&c, 1));
            QCOMPARE(toAnsi(QStringView(&c, 1)), encoder.hasError() ? QByteArray("?") : expected);
        }
    }

    void surrogatesBecomeOneQuestionMarkEach() {
        // The 'a' between the halves keeps them from forming a pair.
        const QString lone = QString(QChar(0xD83D)) + u'a' + QChar(0xDE00);
        QCOMPARE(toAnsi(lone), QByteArray("?a?"));
        QCOMPARE(toAnsi(QString(QChar(0xD83D))), QByteArray("?"));
    }

    void upToTheZero() {
        // The explicit length carries the bytes after the zero into the view; without a zero, the
        // whole view is decoded.
        QCOMPARE(fromAnsiZ(QByteArrayView("ab\0cd", 5)), QString("ab"));
        QCOMPARE(fromAnsiZ(QByteArrayView("abcd", 4)), QString("abcd"));
    }
};

QTEST_GUILESS_MAIN(TestCodePage)
#include "test_codepage.moc"

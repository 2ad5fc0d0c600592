/*
 * Measures and draws text in a picture box and checks colour values, the tick counter and the wait
 * for events. The text tests build a fresh Area each, turn their text into code page bytes and
 * hand those to DrawTextA with the box's device context. Results are read back from the rectangle
 * that DrawTextA fills in or from the pixels of the box's image. The counter and wait tests need
 * no box: one puts a fake tick source in place for the length of a scope, the others run on the
 * real one.
 */
#include "platform/codepage/CodePage.h"
#include "platform/gdi/Colors.h"
#include "platform/gdi/DrawText.h"
#include "platform/gdi/PictureBox.h"
#include "platform/gdi/TickCount.h"
#include "tests/support/FakeTickSource.h"
#include "tests/support/ScopedSeam.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QPalette>
#include <QTimer>
#include <QtTest>

using platform::PictureBox;
namespace gdi = platform::gdi;

namespace {
QByteArray ansi(const QString& text) {
    return platform::codepage::toAnsi(text);
}

// The box from the about box's design: 337 x 169 with its border, Arabic font.
struct Area {
    PictureBox box;
    Area() {
        box.setGeometry(0, 0, 337, 169);
        QFont font(QStringLiteral("MS Sans Serif"));
        font.setPointSizeF(10);
        box.setFont(font);
        box.setBackColor(Qt::white);
        box.setForeColor(Qt::black);
        box.setLayoutDirection(Qt::RightToLeft);
    }
    // The metrics are taken for the box's own image as paint device, so that the expected heights
    // use the same resolution as the text drawn there.
    int lineHeight() {
        QImage image = box.image();
        return QFontMetrics(box.font(), &image).height();
    }
    // The rectangle is taken by value, so a change DrawTextA makes to it ends here. The length -1
    // means that the text runs to its terminating zero.
    int draw(const QString& text, gdi::Rect rect, quint32 format) {
        const QByteArray bytes = ansi(text);
        return gdi::DrawTextA(box.hDC(), bytes.constData(), -1, &rect, format);
    }
    // Starts from an empty rectangle away from the origin, so that a test can tell a kept corner
    // from a zeroed one. A text's width is therefore right - 10, and its height is also left in
    // lastHeight.
    gdi::Rect measure(const QString& text) {
        gdi::Rect rect{10, 20, 10, 20};
        const QByteArray bytes = ansi(text);
        lastHeight = gdi::DrawTextA(box.hDC(), bytes.constData(), -1, &rect, gdi::DT_CALCRECT);
        return rect;
    }
    // The bounding box of every pixel that is not background.
    QRect ink() {
        const QImage& image = box.image();
        // Starts null: uniting it with the first pixel gives just that pixel, and a blank image
        // leaves it null. Background means white here, so a test that changes the back colour must
        // set white again before asking for ink.
        QRect found;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                if (image.pixel(x, y) != QColor(Qt::white).rgb())
                    found |= QRect(x, y, 1, 1);
        return found;
    }
    int lastHeight = 0;
};
} // namespace

class GdiTest : public QObject {
    Q_OBJECT
private slots:
    void measuringBreaksLinesAtCrLfOnly_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("lines");
        QTest::newRow("one line") << QStringLiteral("بيلفور") << 1;
        QTest::newRow("CR LF") << QStringLiteral("بيلفور\r\nتصميم") << 2;
        // Three CR LF pairs part four lines: a, two empty ones, and b.
        QTest::newRow("empty lines count") << QStringLiteral("a\r\n\r\n\r\nb") << 4;
        QTest::newRow("a lone LF does not break") << QStringLiteral("a\nb") << 1;
        QTest::newRow("a lone CR does not break") << QStringLiteral("a\rb") << 1;
    }

    void measuringBreaksLinesAtCrLfOnly() {
        QFETCH(QString, text);
        QFETCH(int, lines);
        Area area;
        const gdi::Rect rect = area.measure(text);
        // The height is a whole number of line heights with nothing added between lines, so four
        // lines measure exactly 4 * lineHeight().
        QCOMPARE(area.lastHeight, lines * area.lineHeight());
        QCOMPARE(rect.bottom, 20 + area.lastHeight);
        QCOMPARE(rect.left, 10);
        QCOMPARE(rect.top, 20);
        QVERIFY(rect.right > 10);
    }

    void measuringGivesTheWidestLine() {
        Area area;
        const gdi::Rect one = area.measure(QStringLiteral("بسم الله الرحمن الرحيم"));
        // The widest line stands in the middle, so the width of the first or the last line cannot
        // pass for it.
        const gdi::Rect two = area.measure(QStringLiteral("تصميم\r\nبسم الله الرحمن الرحيم\r\nب"));
        QCOMPARE(two.right, one.right);
        // Measuring draws nothing.
        QVERIFY(area.ink().isNull());
    }

    // Arabic letters join into words: decoded from the code page, a word is
    // narrower than its letters standing alone.
    void arabicIsDecodedAndJoined() {
        Area area;
        // This is the right edge, with the starting 10 still in it; the comparison below takes it
        // off, as the loop does for each letter.
        const int word = area.measure(QStringLiteral("بسم")).right;
        int letters = 0;
        for (const QString& letter : {QStringLiteral("ب"), QStringLiteral("س"), QStringLiteral("م")})
            letters += area.measure(letter).right - 10;
        QVERIFY2(word - 10 < letters, qPrintable(QStringLiteral("%1 vs %2").arg(word - 10).arg(letters)));
    }

    void failures_data() {
        QTest::addColumn<int>("what");
        QTest::newRow("unknown device context") << 0;
        QTest::newRow("no rectangle") << 1;
        QTest::newRow("no text") << 2;
    }

    void failures() {
        QFETCH(int, what);
        Area area;
        gdi::Rect rect{1, 2, 3, 4};
        // 0x7777 stands for a handle that no box gave out; the other cases use a real one, so that
        // just one argument is wrong at a time.
        const gdi::HDC hdc = what == 0 ? 0x7777 : area.box.hDC();
        const char* text = what == 2 ? nullptr : "abc";
        QCOMPARE(gdi::DrawTextA(hdc, text, -1, what == 1 ? nullptr : &rect, gdi::DT_CALCRECT), 0);
        // A failed call returns 0 and leaves the caller's rectangle as it was.
        QCOMPARE(rect, (gdi::Rect{1, 2, 3, 4}));
    }

    void lengthCountsBytes() {
        Area area;
        gdi::Rect all{0, 0, 0, 0}, first{0, 0, 0, 0};
        const QByteArray bytes = ansi(QStringLiteral("بيلفور\r\nتصميم"));
        QCOMPARE(gdi::DrawTextA(area.box.hDC(), bytes.constData(), -1, &all, gdi::DT_CALCRECT),
                 2 * area.lineHeight());
        // Six bytes are the six letters of the first word, one byte each, so measuring stops
        // before the CR LF and finds one line instead of two.
        QCOMPARE(gdi::DrawTextA(area.box.hDC(), bytes.constData(), 6, &first, gdi::DT_CALCRECT),
                 area.lineHeight());
    }

    void drawingCentresEachLine() {
        Area area;
        area.box.cls();
        const int width = area.box.scaleWidth();
        const int h = area.lineHeight();
        area.draw(QStringLiteral("تصميم"), {0, 10, width, 10 + h}, gdi::DT_WORDBREAK | gdi::DT_CENTER);
        const QRect ink = area.ink();
        QVERIFY(!ink.isNull());
        // The rectangle spans the full width of 333, so the middle is 166 and the ink's centre may
        // lie from 164 to 168. The slack allows for rounding and for uneven space around the
        // letters.
        QVERIFY2(qAbs(ink.center().x() - width / 2) <= 2, qPrintable(QString::number(ink.center().x())));
        QVERIFY(ink.top() >= 10 && ink.bottom() < 10 + h);
    }

    void drawingIsClippedToTheRectangle() {
        Area area;
        area.box.cls();
        const int h = area.lineHeight();
        // Three lines into a rectangle one line tall, partly above the area.
        area.draw(QStringLiteral("بيلفور\r\nبيلفور\r\nبيلفور"), {40, 30, 300, 30 + h},
                  gdi::DT_WORDBREAK | gdi::DT_CENTER);
        const QRect ink = area.ink();
        // Three lines need 3 * h, but only rows 30 to 29 + h may hold ink. A null rectangle has
        // its top at 0, so drawing nothing fails here too.
        QVERIFY(ink.top() >= 30 && ink.bottom() < 30 + h);
        QVERIFY(ink.left() >= 40 && ink.right() < 300);
    }

    void longLinesWrapAtWordsAndWhatFallsBelowIsCut() {
        Area area;
        area.box.cls();
        const int h = area.lineHeight();
        const QString line = QStringLiteral("الحاسب الآلي بالمدرسة");
        // The width of the first two words, less the starting 10, plus 4 pixels of slack. The
        // third word does not fit beside them, so the line has to break at a space.
        const int half = area.measure(QStringLiteral("الحاسب الآلي")).right - 10 + 4;
        // Tall enough for every wrapped line: two or more lines of ink, none
        // past the right edge.
        area.draw(line, {0, 0, half, 4 * h}, gdi::DT_WORDBREAK | gdi::DT_CENTER);
        QRect ink = area.ink();
        QVERIFY2(ink.height() > h, qPrintable(QString::number(ink.height())));
        QVERIFY(ink.right() < half);
        // Only one line tall: the wrapped lines fall below and are cut off.
        area.box.cls();
        area.draw(line, {0, 0, half, h}, gdi::DT_WORDBREAK | gdi::DT_CENTER);
        ink = area.ink();
        QVERIFY(ink.bottom() < h);
    }

    void pictureBoxKeepsWhatWasDrawn() {
        Area area;
        // 337 less two pixels of border on either side is 333, and 169 becomes 165 in the same
        // way.
        QCOMPARE(area.box.scaleWidth(), 333); // inside the border
        QCOMPARE(area.box.scaleHeight(), 165);
        area.box.setBorder(false);
        QCOMPARE(area.box.scaleWidth(), 337);
        area.box.setBorder(true);

        area.box.setBackColor(Qt::yellow); // clears to it
        QCOMPARE(area.box.image().pixelColor(5, 5), QColor(Qt::yellow));
        // White again before drawing, since ink() at the end counts every other colour as drawn.
        area.box.setBackColor(Qt::white);
        area.draw(QStringLiteral("بيلفور"), {0, 0, 333, 165}, gdi::DT_CENTER);
        area.box.show();
        area.box.refresh();
        // Hiding and showing makes the widget paint itself anew with no new DrawTextA call, so the
        // text can only come from the stored image.
        area.box.hide();
        area.box.show();
        // What the screen shows is the persistent image, inside the border.
        const QImage screen = area.box.grab().toImage().convertToFormat(QImage::Format_RGB32);
        QCOMPARE(screen.copy(area.box.contentsRect()), area.box.image());
        area.box.cls();
        QVERIFY(area.ink().isNull());
    }

    void colourValues() {
        // Red sits in the lowest byte and blue in the third, the reverse of the usual RRGGBB
        // order.
        QCOMPARE(gdi::translateColor(0x000000FF), QColor(255, 0, 0));
        QCOMPARE(gdi::translateColor(0x00FF0000), QColor(0, 0, 255));
        QCOMPARE(gdi::translateColor(0), QColor(Qt::black));
        // With the top bit set the value is no colour but an index of a system colour, looked up
        // in the application's palette.
        QCOMPARE(gdi::translateColor(0x8000000E), QApplication::palette().color(QPalette::HighlightedText));
        QCOMPARE(gdi::translateColor(0x8000000D), QApplication::palette().color(QPalette::Highlight));
    }

    void fakeCounterWrapsAndNeverWaits() {
        {
            // Starts 16 ticks before the 32-bit counter runs over: 0xFFFFFFF0 + 0x20 passes zero
            // and gives 0x10.
            belvor::test::FakeTickSource fake(0xFFFFFFF0u);
            belvor::test::ScopedSeam useFake(platform::setTickSource, &fake);
            QCOMPARE(platform::GetTickCount(), 0xFFFFFFF0u);
            fake.advance(0x20);
            QCOMPARE(platform::GetTickCount(), 0x10u);
            bool ran = false;
            QTimer::singleShot(0, [&] { ran = true; });
            QElapsedTimer clock;
            clock.start();
            // The fake must let the pending timer run and move its counter by the whole minute
            // without sleeping; a real wait would break the ten second limit.
            platform::waitForEvents(60000);
            QVERIFY(clock.elapsed() < 10000);
            QVERIFY(ran);
            QCOMPARE(platform::GetTickCount(), 0x10u + 60000u); // as if nothing came sooner
            QCOMPARE(fake.waits(), 1);
        }
        // The scope has ended and the real source is back, so the fake's last value is gone.
        QVERIFY(platform::GetTickCount() != 0x10u + 60000u);
    }

    void counterCountsMilliseconds() {
        const quint32 before = platform::GetTickCount();
        QTest::qSleep(30);
        const quint32 after = platform::GetTickCount();
        // Unsigned subtraction gives the right distance even if the counter runs over between the
        // two readings.
        QVERIFY2(after - before >= 29 && after - before < 10000, qPrintable(QString::number(after - before)));
    }

    void waitLastsUntilTheTimeoutWhenNothingComes() {
        // Clears what earlier tests left in the queue, as a leftover event would end the wait
        // early.
        QCoreApplication::processEvents();
        QElapsedTimer clock;
        clock.start();
        platform::waitForEvents(60);
        QVERIFY2(clock.elapsed() >= 55, qPrintable(QString::number(clock.elapsed())));
    }

    void waitEndsWhenAnEventComes() {
        bool ran = false;
        QTimer::singleShot(20, [&] { ran = true; });
        QElapsedTimer clock;
        clock.start();
        // An unrelated event may end a wait first, so it is repeated until the timer has run. A
        // single wait that slept through its 30 seconds would miss the limit of 5.
        while (!ran && clock.elapsed() < 5000)
            platform::waitForEvents(30000);
        QVERIFY(ran);
        QVERIFY2(clock.elapsed() < 5000, qPrintable(QString::number(clock.elapsed())));
    }

    void noWaitWithoutTimeout() {
        bool ran = false;
        QTimer::singleShot(0, [&] { ran = true; });
        // A timeout of zero still handles what is already due before it returns.
        platform::waitForEvents(0);
        QVERIFY(ran);
        QElapsedTimer clock;
        clock.start();
        platform::waitForEvents(0); // nothing pending: returns at once
        QVERIFY(clock.elapsed() < 1000);
    }
};

QTEST_MAIN(GdiTest)
#include "test_gdi.moc"

#include "app/common/FormNames.h"
#include "app/dialogs/about/AboutBox.h"
#include "app/dialogs/about/AboutText.h"
#include "platform/codepage/CodePage.h"
#include "platform/gdi/Colors.h"
#include "platform/gdi/DrawText.h"
#include "platform/gdi/PictureBox.h"
#include "platform/gdi/TickCount.h"
#include "platform/toolkit/Forms.h"
#include "platform/toolkit/MessageBox.h"
#include "platform/toolkit/UiTimer.h"
#include "tests/support/FakeTickSource.h"
#include "tests/support/ScopedSeam.h"
#include "tests/support/TestEnv.h"

#include <QAccessible>
#include <QFontInfo>
#include <QPointer>
#include <QProcess>
#include <QPushButton>
#include <QtTest>

namespace forms = platform::forms;
namespace gdi = platform::gdi;
namespace names = belvor::formNames;
using belvor::AboutBox;

namespace {
const QString kOther = QStringLiteral("other");
constexpr int kInnerHeight = 165; // 169 less the border

// Puts the counter and text drawing under the test's control for one test and
// records every frame: its rectangle and the counter when it was drawn.
struct Recorder {
    belvor::test::FakeTickSource ticks;
    belvor::test::ScopedSeam<platform::TickSource*> useTicks{platform::setTickSource, &ticks};
    QList<gdi::Rect> frames;
    QList<quint32> frameTicks;
    int measures = 0;
    std::optional<int> measureResult; // forced result of measuring
    quint32 drawCost = 0;             // how far the counter moves while drawing
    int passes = 0;
    static constexpr int kRunaway = 5000;
    std::function<void(int pass)> onPass; // runs on every pass, before its events
    belvor::test::ScopedSeam<gdi::DrawTextSpy> useSpy{
        gdi::setDrawTextSpy, [this](const gdi::DrawTextCall& call) { return see(call); }};

    Recorder() { stepBy(-1); }

    std::optional<int> see(const gdi::DrawTextCall& call) {
        if (call.format & gdi::DT_CALCRECT) {
            ++measures;
            return measureResult;
        }
        frames << call.rect;
        frameTicks << ticks.tickCount();
        ticks.advance(drawCost);
        return std::nullopt;
    }

    // Each wait moves the counter on by `ms`, or by the time asked for when -1.
    void stepBy(int ms) {
        ticks.onWait([this, ms](int timeout) {
            ++passes;
            ticks.advance(quint32(ms < 0 ? std::max(timeout, 0) : ms));
            if (onPass)
                onPass(passes);
            // A test whose own step never closes the box fails rather than hangs.
            if (passes == kRunaway)
                forms::unload(belvor::formNames::about);
        });
    }

    QList<int> tops() const {
        QList<int> result;
        for (const gdi::Rect& r : frames)
            result << r.top;
        return result;
    }
};

AboutBox* box() {
    return static_cast<AboutBox*>(forms::find(names::about));
}

QPushButton* okButton() {
    return box()->findChild<QPushButton*>(QStringLiteral("Command1"));
}

platform::PictureBox* scrollArea(QWidget* w) {
    return w->findChild<platform::PictureBox*>(QStringLiteral("picScroll"));
}

// Opens the box and lets it scroll until a step of the test closes it.
bool scrollUntilClosed(Recorder& rec) {
    forms::show(names::about);
    return QTest::qWaitFor([] { return !forms::isLoaded(names::about); }, 20000) && rec.passes > 0 &&
           rec.passes < Recorder::kRunaway;
}
} // namespace

class AboutBoxTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() {
        QApplication::setLayoutDirection(Qt::RightToLeft);
        forms::define(names::about, [] { return new AboutBox; });
        forms::define(kOther, [] {
            auto* f = new platform::Form(kOther);
            f->setBorder(platform::Form::Border::Fixed, QSize(200, 100));
            return f;
        });
    }

    void looksAsDesigned() {
        belvor::test::TestEnv env;
        platform::Form* w = forms::load(names::about);
        QCOMPARE(w->windowTitle(), QStringLiteral("تعليمات حول البرنامج"));
        QCOMPARE(w->size(), QSize(339, 211));
        QCOMPARE(w->minimumSize(), w->maximumSize());
        QVERIFY(w->windowFlags() & Qt::WindowCloseButtonHint);
        QVERIFY(!(w->windowFlags() & (Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint)));
        QCOMPARE(w->layoutDirection(), Qt::RightToLeft);

        platform::PictureBox* pic = scrollArea(w);
        QCOMPARE(pic->geometry(), QRect(0, 0, 337, 169));
        QCOMPARE(pic->scaleHeight(), kInnerHeight);
        QCOMPARE(pic->scaleWidth(), 333);
        QCOMPARE(pic->layoutDirection(), Qt::RightToLeft);
        QCOMPARE(pic->backColor(), gdi::translateColor(0x8000000E));
        QCOMPARE(pic->foreColor(), QColor(Qt::black));
        QCOMPARE(pic->font().pointSizeF(), 10.0);
        // The design font is not here; what stands in must carry Arabic.
        QVERIFY(QFontMetrics(pic->font()).inFont(QChar(0x0628)));

        auto* ok = w->findChild<QPushButton*>(QStringLiteral("Command1"));
        QCOMPARE(ok->geometry(), QRect(128, 176, 81, 25));
        QCOMPARE(ok->text(), QStringLiteral("&موافق"));
        QCOMPARE(QKeySequence::mnemonic(ok->text()), QKeySequence(Qt::ALT | QChar(0x0645).unicode()));
    }

    // A screen reader reads the whole credits, not the part now drawn, and
    // the OK button by its caption.
    void creditsAreReadWhole() {
        belvor::test::TestEnv env;
        platform::Form* w = forms::load(names::about);
        const QString name = QAccessible::queryAccessibleInterface(scrollArea(w))->text(QAccessible::Name);
        QCOMPARE(name.split(QLatin1Char('\n')), belvor::about::aboutText().split(QStringLiteral("\r\n")));
        auto* ok = w->findChild<QPushButton*>(QStringLiteral("Command1"));
        QCOMPARE(QAccessible::queryAccessibleInterface(ok)->text(QAccessible::Name), QStringLiteral("موافق"));
    }

    void aboutTextIsTenLinesInTheArabicCodePage() {
        const QStringList lines = belvor::about::aboutText().split(QStringLiteral("\r\n"));
        QCOMPARE(lines.size(), 10);
        QCOMPARE(lines[0], QStringLiteral("بسم الله الرحمن الرحيم"));
        QCOMPARE(lines[3], QStringLiteral("بيلفور"));
        QCOMPARE(lines[4], belvor::about::kCredits.producer);
        QCOMPARE(lines[5], QStringLiteral("تصميم"));
        QCOMPARE(lines[6], belvor::about::kCredits.designer);
        QCOMPARE(lines[8], QStringLiteral("البريد الألكتروني"));
        QCOMPARE(lines[9], belvor::about::kCredits.email);
        for (int empty : {1, 2, 7})
            QVERIFY(lines[empty].isEmpty());
        QVERIFY(!lines[9].isEmpty()); // no break after the last line
        const QByteArray ansi = belvor::about::aboutTextAnsi();
        QCOMPARE(platform::codepage::fromAnsi(ansi), belvor::about::aboutText());
        QVERIFY(!ansi.contains('?'));
        // A credit the page cannot hold arrives as '?', as every text the
        // program hands on in that page does.
        const QList<QByteArray> missing =
            belvor::about::aboutTextAnsi({QStringLiteral("\u06CC"), QString(), QString()}).split('\n');
        QCOMPARE(missing.value(4), QByteArray("?\r"));
    }

    // The text rises from just below the area one pixel a frame until it has
    // wholly left at the top, then starts again at the bottom edge.
    void framesRiseOnePixelAndStartAgainAtTheBottom() {
        belvor::test::TestEnv env;
        Recorder rec;
        int textHeight = 0;
        rec.onPass = [&](int) {
            textHeight = rec.frames.first().bottom - rec.frames.first().top;
            if (rec.frames.size() == kInnerHeight + textHeight + 1 + 3)
                okButton()->click();
        };
        QVERIFY(scrollUntilClosed(rec));
        QVERIFY(textHeight > 100); // ten lines

        QList<int> expected;
        for (int top = kInnerHeight; top >= -textHeight; --top)
            expected << top;
        expected << kInnerHeight << kInnerHeight - 1 << kInnerHeight - 2;
        QCOMPARE(rec.tops(), expected);
        for (const gdi::Rect& r : std::as_const(rec.frames)) {
            QCOMPARE(r.bottom - r.top, textHeight);
            QCOMPARE(r.left, 0);
            QCOMPARE(r.right, 333);
        }
        QCOMPARE(rec.measures, 1); // once per run, not per frame
        // The first frame came at once, and each wait lasted until the next
        // frame was due: one pass a frame, nothing spun in between.
        QCOMPARE(rec.frameTicks.first(), 5'000'000u);
        QCOMPARE(rec.passes, rec.frames.size());
    }

    void frameCadence_data() {
        QTest::addColumn<quint32>("start");
        QTest::addColumn<int>("step");     // ms per wait; -1: as long as asked
        QTest::addColumn<quint32>("cost"); // ms a frame takes to draw
        QTest::addColumn<quint32>("first");
        QTest::addColumn<quint32>("gap");
        QTest::newRow("waits last until the frame is due") << 5'000'000u << -1 << 0u << 5'000'000u << 41u;
        QTest::newRow("40 ms is not enough") << 5'000'000u << 40 << 0u << 5'000'000u << 80u;
        QTest::newRow("41 ms is") << 5'000'000u << 41 << 0u << 5'000'000u << 41u;
        QTest::newRow("short passes") << 5'000'000u << 15 << 0u << 5'000'000u << 45u;
        QTest::newRow("counted from the end of the frame") << 5'000'000u << -1 << 7u << 5'000'000u << 48u;
        QTest::newRow("counter wraps past 2^32") << 0xFFFFFF00u << -1 << 0u << 0xFFFFFF00u << 41u;
        QTest::newRow("counter crosses 2^31") << 0x7FFFFF00u << -1 << 0u << 0x7FFFFF00u << 41u;
        QTest::newRow("counter just past 0") << 20u << -1 << 0u << 41u << 41u;
    }

    void frameCadence() {
        QFETCH(quint32, start);
        QFETCH(int, step);
        QFETCH(quint32, cost);
        QFETCH(quint32, first);
        QFETCH(quint32, gap);
        belvor::test::TestEnv env;
        Recorder rec;
        rec.ticks.set(start);
        rec.stepBy(step);
        rec.drawCost = cost;
        rec.onPass = [&](int) {
            if (rec.frames.size() == 12)
                okButton()->click();
        };
        QVERIFY(scrollUntilClosed(rec));
        QCOMPARE(rec.frames.size(), 12);
        QCOMPARE(rec.frameTicks.first(), first);
        for (int i = 1; i < rec.frameTicks.size(); ++i)
            QCOMPARE(rec.frameTicks[i] - rec.frameTicks[i - 1], gap);
        QCOMPARE(rec.tops().last(), kInnerHeight - 11);
    }

    void closingWhileScrolling_data() {
        QTest::addColumn<bool>("viaOk");
        QTest::newRow("OK") << true;
        QTest::newRow("close box") << false;
    }

    void closingWhileScrolling() {
        QFETCH(bool, viaOk);
        belvor::test::TestEnv env;
        Recorder rec;
        QPointer<AboutBox> first;
        bool hiddenAtOnce = false;
        rec.onPass = [&](int pass) {
            if (pass != 10)
                return;
            first = box();
            if (viaOk)
                QTest::mouseClick(okButton(), Qt::LeftButton);
            else
                first->close();
            hiddenAtOnce = first && !first->isVisible();
        };
        QVERIFY(scrollUntilClosed(rec));
        QCOMPARE(rec.frames.size(), 10);
        QCOMPARE(rec.passes, 10); // it stopped on the pass that saw the close
        QVERIFY(hiddenAtOnce);
        QTRY_VERIFY(first.isNull()); // unloaded: destroyed once the scroll has returned

        // It stays closed and nothing more is drawn.
        QTest::qWait(50);
        QVERIFY(!forms::isLoaded(names::about));
        QCOMPARE(rec.frames.size(), 10);
        QVERIFY(env.shownMessageBoxes().isEmpty());
        QCOMPARE(env.ends(), 0);

        // Reopened, it scrolls again from the bottom edge.
        rec.frames.clear();
        rec.onPass = [&](int) {
            if (rec.frames.size() == 3)
                okButton()->click();
        };
        QVERIFY(scrollUntilClosed(rec));
        QCOMPARE(rec.tops(), (QList<int>{kInnerHeight, kInnerHeight - 1, kInnerHeight - 2}));
        QCOMPARE(rec.measures, 2);
    }

    // Another window of the program comes to the front and the box is
    // activated again: the scroll starts again from the bottom edge.
    void reactivationStartsAgainFromTheBottom() {
        belvor::test::TestEnv env;
        Recorder rec;
        int backAt = -1;
        rec.onPass = [&](int pass) {
            if (pass == 10)
                forms::show(kOther);
            if (pass == 20)
                forms::show(names::about); // brings it back to the front
            if (backAt < 0 && pass > 20 && rec.frames.last().top == kInnerHeight)
                backAt = rec.frames.size() - 1;
            if (backAt >= 0 && rec.frames.size() == backAt + 3)
                okButton()->click();
            if (pass > 500)
                okButton()->click();
        };
        QVERIFY(scrollUntilClosed(rec));
        QVERIFY2(backAt > 0, "the scroll did not start again");
        const QList<int> tops = rec.tops();
        for (int i = 0; i < backAt; ++i)
            QCOMPARE(tops[i], kInnerHeight - i);
        QCOMPARE(tops.mid(backAt), (QList<int>{kInnerHeight, kInnerHeight - 1, kInnerHeight - 2}));
        QCOMPARE(rec.measures, 2);
        QVERIFY(forms::isLoaded(kOther));
    }

    // Activation as the program's windows see it: coming back to the box from
    // a window that is not one of the program's (another program's, a message
    // box) goes on with the scroll; only one of the program's windows in
    // between starts it again.
    void returningFromElsewhereGoesOnScrolling() {
        belvor::test::TestEnv env;
        Recorder rec;
        QWidget elsewhere;
        elsewhere.resize(100, 50);
        rec.onPass = [&](int pass) {
            if (pass == 10) {
                elsewhere.show();
                elsewhere.activateWindow();
            }
            if (pass == 20)
                box()->activateWindow();
            if (pass == 40)
                okButton()->click();
        };
        QVERIFY(scrollUntilClosed(rec));
        QCOMPARE(rec.tops().size(), 40);
        for (int i = 0; i < 40; ++i)
            QCOMPARE(rec.tops()[i], kInnerHeight - i);
        QCOMPARE(rec.measures, 1);
    }

    // A window manager that will not activate the box (focus-stealing
    // prevention, a box opened from the notification area) does not keep it
    // from scrolling: showing it is what starts the scroll.
    void aRefusedActivationStillScrolls() {
        struct RefuseActivation : QObject {
            bool eventFilter(QObject* watched, QEvent* event) override {
                return event->type() == QEvent::WindowActivate && watched == box();
            }
        } refuse;
        qApp->installEventFilter(&refuse);
        belvor::test::TestEnv env;
        Recorder rec;
        rec.onPass = [&](int) {
            if (rec.frames.size() == 3)
                okButton()->click();
        };
        const bool scrolled = scrollUntilClosed(rec);
        qApp->removeEventFilter(&refuse);
        QVERIFY(scrolled);
        QCOMPARE(rec.tops(), (QList<int>{kInnerHeight, kInnerHeight - 1, kInnerHeight - 2}));
    }

    // The bell checks and every other handler run between frames.
    void otherHandlersRunWhileItScrolls() {
        belvor::test::TestEnv env;
        Recorder rec;
        platform::UiTimer bellCheck;
        bellCheck.setInterval(5);
        int ticks = 0;
        connect(&bellCheck, &platform::UiTimer::tick, this, [&] {
            if (++ticks == 2)
                okButton()->click();
        });
        // The fake counter stands still, so no frame comes after the first; each
        // pass waits for the real events (the check's timer) rather than spinning.
        rec.ticks.onWait([&rec](int) {
            ++rec.passes;
            platform::systemTickSource().waitForEvents(5);
        });
        bellCheck.setEnabled(true);
        QVERIFY(scrollUntilClosed(rec));
        QCOMPARE(ticks, 2);
        QCOMPARE(rec.frames.size(), 1);
        QVERIFY(rec.passes > 1);
    }

    void failedMeasurementClosesTheBox() {
        belvor::test::TestEnv env;
        env.answerMessageBoxes({platform::mb::Ok});
        Recorder rec;
        rec.measureResult = 0;
        forms::show(names::about);
        QTRY_VERIFY(!forms::isLoaded(names::about));
        const auto shown = env.shownMessageBoxes();
        QCOMPARE(shown.size(), 1);
        QCOMPARE(shown[0].text, QStringLiteral("Error scrolling text"));
        QCOMPARE(shown[0].style, 48);
        QVERIFY(!shown[0].title.has_value());
        QVERIFY(rec.frames.isEmpty());
        QCOMPARE(rec.passes, 0);
    }

    // With the real counter the scroll sleeps between frames.
    void realCounterWaitsBetweenFrames() {
        belvor::test::TestEnv env;
        struct Counting : platform::TickSource {
            int waits = 0;
            quint32 tickCount() override { return platform::systemTickSource().tickCount(); }
            void waitForEvents(int timeoutMs) override {
                ++waits;
                platform::systemTickSource().waitForEvents(timeoutMs);
            }
        } counting;
        belvor::test::ScopedSeam useCounting(platform::setTickSource, &counting);
        QList<quint32> frameTicks;
        {
            belvor::test::ScopedSeam spy(gdi::setDrawTextSpy, [&](const gdi::DrawTextCall& call) {
                if (!(call.format & gdi::DT_CALCRECT))
                    frameTicks << platform::GetTickCount();
                return std::optional<int>();
            });
            forms::show(names::about);
            QTimer::singleShot(500, [] {
                if (forms::isLoaded(names::about))
                    okButton()->click();
            });
            QTRY_VERIFY_WITH_TIMEOUT(!forms::isLoaded(names::about), 10000);
        }

        QVERIFY2(frameTicks.size() >= 3, qPrintable(QString::number(frameTicks.size())));
        for (int i = 1; i < frameTicks.size(); ++i)
            QVERIFY(frameTicks[i] - frameTicks[i - 1] > 40);
        // A loop that spun would have made thousands of passes.
        QVERIFY2(counting.waits < 4 * frameTicks.size() + 40, qPrintable(QString::number(counting.waits)));
    }

    void endFromInsideTheScrollEndsAtOnce() {
        QProcess probe;
        probe.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        probe.start(qEnvironmentVariable("BELVOR_BIN_DIR") + QStringLiteral("/about_end_probe"));
        QVERIFY(probe.waitForFinished(20000));
        QCOMPARE(probe.exitStatus(), QProcess::NormalExit);
        QCOMPARE(probe.exitCode(), 0);
        QCOMPARE(QString::fromLocal8Bit(probe.readAllStandardOutput()).trimmed(),
                 QStringLiteral("scrolling"));
    }
};

QTEST_MAIN(AboutBoxTest)
#include "test_about_box.moc"

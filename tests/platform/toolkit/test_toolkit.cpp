#include "platform/toolkit/DesktopStyle.h"
#include "platform/toolkit/Form.h"
#include "platform/toolkit/Forms.h"
#include "platform/toolkit/MessageBox.h"
#include "platform/toolkit/Program.h"
#include "platform/toolkit/TextBox.h"
#include "platform/toolkit/UiTimer.h"
#include "tests/support/FakeUiTime.h"
#include "tests/support/TestEnv.h"

#include <QDialogButtonBox>
#include <QElapsedTimer>
#include <QInputMethodEvent>
#include <QPointer>
#include <QProcess>
#include <QPushButton>
#include <QSignalSpy>
#include <QtTest>

#include <csignal>
#include <memory>
#include <vector>

Q_DECLARE_METATYPE(platform::program::Cause)

using belvor::test::FakeUiTime;
using platform::Form;
using platform::TextBox;
using platform::UiTimer;
namespace forms = platform::forms;

namespace {
// A window that counts its loads and activations and holds a field and a timer.
class CountingForm : public Form {
public:
    static inline int loads = 0;
    int activations = 0;
    TextBox* field = new TextBox(this, QStringLiteral("Text1"));
    UiTimer* timer = new UiTimer(this, QStringLiteral("Timer1"));

    CountingForm() : Form(QStringLiteral("counting")) { setBorder(Border::Fixed, QSize(200, 100)); }

protected:
    void onLoad() override { ++loads; }
    void onActivate() override { ++activations; }
};

// The look of a desktop that puts icons on dialog buttons, as X11 desktops do
// (the offscreen platform does not).
class IconButtonsStyle : public QProxyStyle {
public:
    int styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
                  QStyleHintReturn* returnData) const override {
        if (hint == SH_DialogButtonBox_ButtonsHaveIcons)
            return 1;
        return QProxyStyle::styleHint(hint, option, widget, returnData);
    }
};
} // namespace

class ToolkitTest : public QObject {
    Q_OBJECT

    // Types `text` one key per character, as a keyboard layout gives them.
    static void typeKeys(QWidget* field, const QString& text) {
        for (const char32_t c : text.toUcs4()) {
            QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString::fromUcs4(&c, 1));
            QApplication::sendEvent(field, &press);
        }
    }

private slots:
    void init() { CountingForm::loads = 0; }

    void changeIsNestedWhenAHandlerReplacesTheText() {
        TextBox box;
        QStringList seen;
        connect(&box, &TextBox::change, &box, [&] {
            seen << box.text();
            if (box.text() == QLatin1String("15")) {
                box.setText(QStringLiteral("1"));
                seen << QStringLiteral("after replace");
            }
        });
        box.setText(QStringLiteral("15"));
        QCOMPARE(seen, (QStringList{"15", "1", "after replace"}));
        QCOMPARE(box.text(), QStringLiteral("1"));
    }

    void keyPressCanDiscardACharacter() {
        TextBox box;
        QList<int> codes;
        connect(&box, &TextBox::keyPress, &box, [&](int& code) {
            codes << code;
            if (code != 8 && (code < 48 || code > 57))
                code = 0;
        });
        box.show();
        QTest::keyClicks(&box, QStringLiteral("a1b2"));
        QCOMPARE(box.text(), QStringLiteral("12"));
        QTest::keyClick(&box, Qt::Key_Backspace);
        QCOMPARE(box.text(), QStringLiteral("1"));
        QCOMPARE(codes, (QList<int>{'a', '1', 'b', '2', 8}));
    }

    // What the character handler is given for a typed character, and what
    // the field holds when the handler leaves the code as it is: a character
    // the code page lacks comes as '?' and is typed all the same; the digits
    // of Arabic and Persian keyboards come as the digits 0-9.
    void typedCharactersAsTheHandlerSeesThem_data() {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<int>("code");
        QTest::addColumn<QString>("text");
        QTest::newRow("arabic letter") << QStringLiteral("م") << 0xE3 << QStringLiteral("م"); // MEEM
        QTest::newRow("outside the page") << QStringLiteral("\u06CC") << int('?') << QStringLiteral("\u06CC");
        QTest::newRow("arabic-indic digit") << QStringLiteral("\u0663") << int('3') << QStringLiteral("3");
        QTest::newRow("persian digit") << QStringLiteral("\u06F7") << int('7') << QStringLiteral("7");
    }

    void typedCharactersAsTheHandlerSeesThem() {
        QFETCH(QString, typed);
        QFETCH(int, code);
        QFETCH(QString, text);
        TextBox box;
        QList<int> seen;
        connect(&box, &TextBox::keyPress, &box, [&](int& c) { seen << c; });
        typeKeys(&box, typed);
        QCOMPARE(seen, QList<int>{code});
        QCOMPARE(box.text(), text);
    }

    // A field without a character handler takes what is typed, whatever the
    // code page holds; the digits of Arabic keyboards still come as 0-9.
    void withoutAHandlerTypingIsFree_data() {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("text");
        QTest::newRow("arabic letters") << QStringLiteral("مص") << QStringLiteral("مص");
        QTest::newRow("outside the page") << QStringLiteral("\u06CC\u4E2D") << QStringLiteral("\u06CC\u4E2D");
        QTest::newRow("beyond the basic plane")
            << QStringLiteral("a\U0001F600") << QStringLiteral("a\U0001F600");
        QTest::newRow("arabic-indic digits")
            << QStringLiteral("\u0660\u0667:\u06F1\u06F5") << QStringLiteral("07:15");
    }

    void withoutAHandlerTypingIsFree() {
        QFETCH(QString, typed);
        QFETCH(QString, text);
        TextBox box;
        typeKeys(&box, typed);
        QCOMPARE(box.text(), text);
    }

    // Text an input method commits passes the character handler as typed keys do.
    void inputMethodTextPassesTheHandler() {
        TextBox box;
        connect(&box, &TextBox::keyPress, &box, [](int& code) {
            if (code < '0' || code > '9')
                code = 0;
        });
        QInputMethodEvent commit;
        commit.setCommitString(QStringLiteral("a\u0661\u06F2"));
        QApplication::sendEvent(&box, &commit);
        QCOMPARE(box.text(), QStringLiteral("12"));
    }

    void keyDownAndUpCarryVirtualKeysAndShift() {
        TextBox box;
        QList<QPair<int, int>> downs, ups;
        // QTest presses Shift itself before the arrow; only the arrows matter here.
        connect(&box, &TextBox::keyDown, &box, [&](int k, int s) {
            if (k != 16)
                downs.append({k, s});
        });
        connect(&box, &TextBox::keyUp, &box, [&](int k, int s) {
            if (k != 16)
                ups.append({k, s});
        });
        QTest::keyClick(&box, Qt::Key_Up);
        QTest::keyClick(&box, Qt::Key_Down, Qt::ShiftModifier);
        QCOMPARE(downs, (QList<QPair<int, int>>{{38, 0}, {40, 1}}));
        QCOMPARE(ups, downs);
    }

    void caretAndSelection() {
        TextBox box;
        box.setText(QStringLiteral("12"));
        box.setSelStart(0);
        box.setSelLength(2);
        QCOMPARE(box.selectedText(), QStringLiteral("12"));
        QCOMPARE(box.selStart(), 0);
        box.setSelStart(1);
        QCOMPARE(box.selStart(), 1);
        QVERIFY(!box.hasSelectedText());
        box.setSelLength(5); // clipped to the text
        QCOMPARE(box.selectedText(), QStringLiteral("2"));
    }

    void timerFirstTickComesOneIntervalAfterEnabling() {
        UiTimer timer;
        QVERIFY(timer.setInterval(80));
        QSignalSpy ticks(&timer, &UiTimer::tick);
        QElapsedTimer clock;
        clock.start();
        timer.setEnabled(true);
        QVERIFY(ticks.wait(2000));
        QVERIFY2(clock.elapsed() >= 80, qPrintable(QString::number(clock.elapsed())));
        timer.setEnabled(false);
        QVERIFY(!ticks.wait(200));
    }

    // Each tick counts from the delivery of the one before: after a tick
    // delivered late the next comes a whole interval later, not sooner, and
    // ticks missed while the program was busy are not queued.
    void timerTicksNoSoonerThanAnIntervalApart() {
        FakeUiTime clock;
        UiTimer timer;
        QVERIFY(timer.setInterval(60000));
        QSignalSpy ticks(&timer, &UiTimer::tick);
        timer.setEnabled(true);
        const QList<std::pair<int, int>> steps = {
            {59999, 0},  // not yet one interval
            {700, 1},    // delivered 699 ms late
            {59300, 1},  // one interval after the tick was due, not after it came
            {1, 1},      //
            {699, 2},    // one interval after it came
            {300000, 3}, // five intervals late: one tick
        };
        for (const auto& [ms, expected] : steps) {
            clock.advance(std::chrono::milliseconds(ms));
            platform::UiTimer::runPass();
            QCOMPARE(ticks.count(), expected);
        }
        platform::UiTimer::runPass();
        QCOMPARE(ticks.count(), 3);
    }

    // Timers enabled one after another, as a timetable's bell checks are,
    // wait on one wake-up and tick in one pass, again after a late one.
    void timersEnabledTogetherShareOneWakeUp() {
        FakeUiTime clock;
        std::vector<std::unique_ptr<UiTimer>> timers;
        int ticks = 0;
        for (int i = 0; i < 16; ++i) {
            timers.push_back(std::make_unique<UiTimer>());
            timers.back()->setInterval(60000);
            connect(timers.back().get(), &UiTimer::tick, this, [&ticks] { ++ticks; });
            timers.back()->setEnabled(true);
            clock.advance(std::chrono::microseconds(30));
        }
        for (const int lateMs : {0, 1500, 0}) {
            clock.at = platform::UiTimer::nextWakeUp() + std::chrono::milliseconds(lateMs);
            ticks = 0;
            platform::UiTimer::runPass();
            QCOMPARE(ticks, 16);
            QCOMPARE(platform::UiTimer::nextWakeUp(), clock.at + std::chrono::minutes(1));
        }
        timers.front()->setEnabled(false);
        timers.clear();
        QCOMPARE(platform::UiTimer::nextWakeUp(), platform::UiTimer::Clock::time_point::max());
    }

    // A timer started 25 s after another of its interval ticks from its own
    // start, unless both are in step: then its first tick comes with the
    // other's next one, 35 s after its start, and they wake together after.
    void inStepTimersShareThePhaseOfTheFirst_data() {
        QTest::addColumn<bool>("inStep");
        QTest::addColumn<int>("firstTickAfterMs");
        QTest::newRow("own phase") << false << 60000;
        QTest::newRow("in step") << true << 35000;
    }

    void inStepTimersShareThePhaseOfTheFirst() {
        QFETCH(bool, inStep);
        QFETCH(int, firstTickAfterMs);
        FakeUiTime clock;
        UiTimer first, second, otherInterval;
        for (UiTimer* t : {&first, &second, &otherInterval}) {
            t->setInterval(t == &otherInterval ? 30000 : 60000);
            t->setInStep(inStep);
        }
        QVERIFY(!UiTimer::inStepWaiting(60000));
        first.setEnabled(true);
        otherInterval.setEnabled(true);
        QCOMPARE(UiTimer::inStepWaiting(60000), inStep);
        clock.advance(std::chrono::seconds(25));
        const auto startedAt = clock.at;
        second.setEnabled(true);
        QList<int> firstAfterMs, secondAfterMs;
        const auto record = [&](QList<int>& into) {
            return [&clock, &into, startedAt] {
                into << int((clock.at - startedAt) / std::chrono::milliseconds(1));
            };
        };
        connect(&first, &UiTimer::tick, this, record(firstAfterMs));
        connect(&second, &UiTimer::tick, this, record(secondAfterMs));
        while (secondAfterMs.size() < 3) {
            clock.at = platform::UiTimer::nextWakeUp();
            platform::UiTimer::runPass();
        }
        QCOMPARE(secondAfterMs,
                 (QList<int>{firstTickAfterMs, firstTickAfterMs + 60000, firstTickAfterMs + 120000}));
        // In step, the second ticked in the first's passes and no other.
        QCOMPARE(firstAfterMs.first(3) == secondAfterMs, inStep);
    }

    // A handler that stops or restarts another timer due in the same pass
    // keeps that timer from ticking in it.
    void aHandlerStopsAnotherTimerDueInThePass() {
        FakeUiTime clock;
        UiTimer first, second;
        for (UiTimer* t : {&first, &second}) {
            t->setInterval(100);
            t->setEnabled(true);
        }
        QSignalSpy secondTicks(&second, &UiTimer::tick);
        connect(&first, &UiTimer::tick, this, [&] { second.setEnabled(false); });
        clock.advance(std::chrono::milliseconds(100));
        platform::UiTimer::runPass();
        QCOMPARE(secondTicks.count(), 0);
        QVERIFY(!second.isEnabled());
    }

    void timerRefusesIntervalsOutOfRange() {
        UiTimer timer;
        QVERIFY(timer.setInterval(600));
        QVERIFY(!timer.setInterval(-1));
        QVERIFY(!timer.setInterval(65536));
        QCOMPARE(timer.interval(), 600);
        QVERIFY(timer.setInterval(65535));
    }

    void windowsAreLoadedOnceAndUnloadedForGood() {
        belvor::test::TestEnv env;
        forms::define(QStringLiteral("counting"), [] { return new CountingForm; });
        auto* first = static_cast<CountingForm*>(forms::show(QStringLiteral("counting")));
        QVERIFY(first && first->isVisible());
        first->field->setText(QStringLiteral("07:15"));
        first->timer->setInterval(60000);
        first->timer->setEnabled(true);

        forms::hide(QStringLiteral("counting"));
        QCOMPARE(forms::show(QStringLiteral("counting")), first); // same window, not reloaded
        QCOMPARE(CountingForm::loads, 1);
        QCOMPARE(first->field->text(), QStringLiteral("07:15"));

        QPointer<CountingForm> gone = first;
        forms::unload(QStringLiteral("counting"));
        QVERIFY(!forms::isLoaded(QStringLiteral("counting")));
        QVERIFY(!first->timer->isEnabled()); // stopped at once, before the object goes
        QTRY_VERIFY(gone.isNull());

        auto* second = static_cast<CountingForm*>(forms::show(QStringLiteral("counting")));
        QCOMPARE(CountingForm::loads, 2);
        QVERIFY(second->field->text().isEmpty());
        forms::unload(QStringLiteral("nothing loaded by this name")); // does nothing
    }

    void aHiddenWindowGivesBackItsNativeWindowAndIsMadeAnewWhenShown() {
        belvor::test::TestEnv env;
        forms::define(QStringLiteral("counting"), [] { return new CountingForm; });
        auto* form = static_cast<CountingForm*>(forms::show(QStringLiteral("counting")));
        QVERIFY(QTest::qWaitForWindowExposed(form));
        form->field->setText(QStringLiteral("07:15"));
        form->setWindowTitle(QStringLiteral("برنامج"));
        const QRect geometry = form->geometry();

        forms::hide(QStringLiteral("counting"));
        QTRY_VERIFY(!form->windowHandle());

        QCOMPARE(forms::show(QStringLiteral("counting")), form);
        QVERIFY(QTest::qWaitForWindowExposed(form));
        QCOMPARE(form->geometry(), geometry);
        QCOMPARE(form->windowHandle()->title(), QStringLiteral("برنامج"));
        QCOMPARE(form->field->text(), QStringLiteral("07:15"));
        QCOMPARE(CountingForm::loads, 1);

        // Shown again before control came back: nothing is given back.
        forms::hide(QStringLiteral("counting"));
        forms::show(QStringLiteral("counting"));
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(form->windowHandle());
    }

    void aWindowHiddenByAHandlerKeepsItsNativeWindowUntilTheHandlerReturns() {
        belvor::test::TestEnv env;
        forms::define(QStringLiteral("counting"), [] { return new CountingForm; });
        Form* form = forms::show(QStringLiteral("counting"));
        QVERIFY(QTest::qWaitForWindowExposed(form));
        bool keptDuringNestedLoop = false;
        QTimer::singleShot(0, form, [&] {
            // A handler that hides its window and then opens a loop of its own,
            // as a message box does.
            forms::hide(QStringLiteral("counting"));
            QEventLoop nested;
            QTimer::singleShot(0, &nested, &QEventLoop::quit);
            nested.exec();
            keptDuringNestedLoop = form->windowHandle() != nullptr;
        });
        QTRY_VERIFY(!form->windowHandle());
        QVERIFY(keptDuringNestedLoop);
    }

    void programEndsWithItsLastLoadedWindowNotItsLastVisibleOne() {
        belvor::test::TestEnv env;
        forms::define(QStringLiteral("counting"), [] { return new CountingForm; });
        forms::define(QStringLiteral("other"), [] { return new Form(QStringLiteral("other")); });
        forms::show(QStringLiteral("counting"));
        forms::show(QStringLiteral("other"));
        forms::hide(QStringLiteral("counting"));
        forms::find(QStringLiteral("other"))->close(); // the close box unloads
        QVERIFY(!forms::isLoaded(QStringLiteral("other")));
        QCOMPARE(env.lastWindowUnloads(), 0); // a hidden window keeps the program alive
        forms::unload(QStringLiteral("counting"));
        QCOMPARE(env.lastWindowUnloads(), 1);
    }

    void activateRunsOnFirstShow() {
        belvor::test::TestEnv env;
        forms::define(QStringLiteral("counting"), [] { return new CountingForm; });
        auto* form = static_cast<CountingForm*>(forms::show(QStringLiteral("counting")));
        QVERIFY(QTest::qWaitForWindowActive(form));
        QTRY_VERIFY(form->activations >= 1);
    }

    void messageBoxesTakeScriptedAnswers() {
        belvor::test::TestEnv env;
        env.answerMessageBoxes({platform::mb::No, platform::mb::Yes});
        QCOMPARE(platform::messageBox(QStringLiteral("q"), 52, QString()), 7);
        QCOMPARE(platform::messageBox(QStringLiteral("r"), 48), 6);
        // Unscripted: the default button, here the second.
        QCOMPARE(platform::messageBox(QStringLiteral("s"), platform::mb::YesNo | 256), platform::mb::No);
        const auto shown = env.shownMessageBoxes();
        QCOMPARE(shown.size(), 3);
        QCOMPARE(shown[0].style, 52);
        QCOMPARE(shown[0].title, std::optional<QString>(QString()));
        QVERIFY(!shown[1].title.has_value());
        QCOMPARE(shown[2].text, QStringLiteral("s"));
        QCOMPARE(shown[2].defaultAnswer, platform::mb::No);
    }

    // A question without a button that means "leave it" is answered only with
    // one of its buttons; where there is such a button, Escape and the close
    // box choose it.
    void messageBoxesCloseOnlyWhereABoxMeansLeaveIt_data() {
        QTest::addColumn<int>("style");
        QTest::addColumn<QString>("way");
        QTest::addColumn<bool>("closes");
        QTest::addColumn<int>("answer"); // of the way, or else of Enter afterwards
        QTest::newRow("Yes/No, Escape") << 52 << "escape" << false << platform::mb::Yes;
        QTest::newRow("Yes/No, close box") << 52 << "close" << false << platform::mb::Yes;
        QTest::newRow("Abort/Retry/Ignore, Escape") << 2 << "escape" << false << 3;
        QTest::newRow("OK/Cancel, Escape") << 1 << "escape" << true << platform::mb::Cancel;
        QTest::newRow("Yes/No/Cancel, close box") << 3 << "close" << true << platform::mb::Cancel;
    }

    void messageBoxesCloseOnlyWhereABoxMeansLeaveIt() {
        QFETCH(int, style);
        QFETCH(QString, way);
        QFETCH(bool, closes);
        QFETCH(int, answer);
        bool hasCloseBox = false;
        bool closedByTheWay = false;
        QTimer::singleShot(0, this, [&] {
            QPointer<QWidget> box = QApplication::activeModalWidget();
            QVERIFY(box);
            hasCloseBox = box->windowFlags().testFlag(Qt::WindowCloseButtonHint);
            if (way == QLatin1String("escape"))
                QTest::keyClick(box->focusWidget() ? box->focusWidget() : box.data(), Qt::Key_Escape);
            else
                box->close();
            closedByTheWay = !box->isVisible();
            if (!closedByTheWay)
                QTest::keyClick(box->focusWidget(), Qt::Key_Return);
        });
        QCOMPARE(platform::messageBox(QStringLiteral("q"), style, QString()), answer);
        QCOMPARE(closedByTheWay, closes);
        QCOMPARE(hasCloseBox, closes);
    }

    void accessKeysWorkWithoutSplittingArabicWords_data() {
        QTest::addColumn<QString>("word");
        QTest::addColumn<QChar>("key");
        QTest::newRow("yes") << QStringLiteral("نعم") << QChar(0x0646);
        QTest::newRow("no, a ligature") << QStringLiteral("لا") << QChar(0x0644);
        QTest::newRow("ok") << QStringLiteral("موافق") << QChar(0x0645);
    }

    void accessKeysWorkWithoutSplittingArabicWords() {
        QFETCH(QString, word);
        QFETCH(QChar, key);
        platform::DesktopStyle style;
        QWidget window;
        window.setLayoutDirection(Qt::RightToLeft);
        QPushButton button(word, &window);
        button.setStyle(&style);
        button.setFixedSize(80, 24);
        window.show();
        window.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&window));
        const QImage plain = button.grab().toImage();

        // The word is drawn whole, its letters joined, exactly as without the key.
        button.setText(QLatin1Char('&') + word);
        QCOMPARE(button.grab().toImage(), plain);

        QSignalSpy clicked(&button, &QPushButton::clicked);
        QTest::sendKeyEvent(QTest::Click, &window, Qt::Key(key.unicode()), QString(key), Qt::AltModifier);
        QTRY_COMPARE(clicked.size(), 1); // pressed for a moment, then released
    }

    void messageBoxButtonsAreWordsAlone() {
        const auto yesNoIcons = [](QStyle* style) {
            QDialogButtonBox buttons;
            buttons.setStyle(style);
            buttons.setStandardButtons(QDialogButtonBox::Yes | QDialogButtonBox::No);
            QList<bool> icons;
            for (QAbstractButton* button : buttons.buttons())
                icons << !button->icon().isNull();
            return icons;
        };
        IconButtonsStyle desktopDefault;
        QCOMPARE(yesNoIcons(&desktopDefault), (QList<bool>{true, true}));
        platform::DesktopStyle style(new IconButtonsStyle);
        QCOMPARE(yesNoIcons(&style), (QList<bool>{false, false}));
    }

    void endFromInsideNestedLoopsExitsAtOnce_data() {
        QTest::addColumn<QString>("where");
        QTest::newRow("events processed in a handler") << "loop";
        QTest::newRow("nested event loop") << "exec";
    }

    void endFromInsideNestedLoopsExitsAtOnce() {
        QFETCH(QString, where);
        QProcess probe;
        probe.start(qEnvironmentVariable("BELVOR_BIN_DIR") + QStringLiteral("/end_probe"), {where});
        QVERIFY(probe.waitForFinished(20000));
        const QString out = QString::fromLocal8Bit(probe.readAllStandardOutput());
        QCOMPARE(probe.exitStatus(), QProcess::NormalExit);
        QCOMPARE(probe.exitCode(), 0);
        QCOMPARE(out.trimmed(), QStringLiteral("handler started\nending heard"));
    }

    // The end through the last window is told too, once, before main goes on.
    void theEndThroughTheLastWindowIsTold() {
        QProcess probe;
        probe.start(qEnvironmentVariable("BELVOR_BIN_DIR") + QStringLiteral("/end_probe"),
                    {QStringLiteral("unload")});
        QVERIFY(probe.waitForFinished(20000));
        const QStringList out = QString::fromLocal8Bit(probe.readAllStandardOutput()).split(u'\n');
        QCOMPARE(probe.exitStatus(), QProcess::NormalExit);
        QCOMPARE(probe.exitCode(), 3);
        QCOMPARE(out.count(QStringLiteral("ending heard")), 1);
        QVERIFY(out.indexOf(QStringLiteral("handler started")) < out.indexOf(QStringLiteral("ending heard")));
        QVERIFY(out.indexOf(QStringLiteral("ending heard")) <
                out.indexOf(QStringLiteral("returned from the event loop")));
    }

    // The session's end, a real signal to the process or an exit from under
    // the event loop, tells the listeners why before the process goes; a
    // signal ends it with 0.
    void sessionEndIsTold_data() {
        QTest::addColumn<QString>("mode");
        QTest::addColumn<int>("signal"); // 0: the process exits by itself
        QTest::addColumn<platform::program::Cause>("cause");
        QTest::addColumn<int>("exitCode");
        using platform::program::Cause;
        QTest::newRow("SIGTERM") << "session" << int(SIGTERM) << Cause::Terminated << 0;
        QTest::newRow("SIGHUP") << "session" << int(SIGHUP) << Cause::HungUp << 0;
        QTest::newRow("exit from under the loop") << "exit" << 0 << Cause::Exited << 1;
    }
    void sessionEndIsTold() {
        QFETCH(QString, mode);
        QFETCH(int, signal);
        QFETCH(platform::program::Cause, cause);
        QFETCH(int, exitCode);
        QProcess probe;
        probe.start(qEnvironmentVariable("BELVOR_BIN_DIR") + QStringLiteral("/end_probe"), {mode});
        QVERIFY(probe.waitForStarted(20000));
        QByteArray out;
        while (!out.contains("waiting\n") && probe.waitForReadyRead(20000))
            out += probe.readAllStandardOutput();
        QVERIFY(out.contains("waiting\n"));
        if (signal != 0)
            QCOMPARE(::kill(pid_t(probe.processId()), signal), 0);
        QVERIFY(probe.waitForFinished(20000));
        out += probe.readAllStandardOutput();
        QCOMPARE(probe.exitStatus(), QProcess::NormalExit);
        QCOMPARE(probe.exitCode(), exitCode);
        QCOMPARE(QString::fromLocal8Bit(out).trimmed(),
                 QStringLiteral("waiting\nending heard\ncause %1").arg(int(cause)));
    }

    // Those who listen hear the end before the process exits; a test's
    // stand-in for the exit takes its place.
    void endTellsItsListenersBeforeTheExit() {
        belvor::test::TestEnv env;
        QList<int> endsWhenHeard;
        const auto connection = connect(platform::program::lifetime(), &platform::program::Lifetime::ending,
                                        this, [&] { endsWhenHeard << env.ends(); });
        platform::program::end();
        platform::program::end();
        disconnect(connection);
        QCOMPARE(endsWhenHeard, (QList<int>{0, 1}));
        QCOMPARE(env.ends(), 2);
    }
};

QTEST_MAIN(ToolkitTest)
#include "test_toolkit.moc"

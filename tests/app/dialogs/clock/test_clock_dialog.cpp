/*
 * Drives the clock dialog with simulated keys, mouse clicks and clipboard pastes, then checks what
 * its fields show and which SYSTEMTIME reaches the clock setter. A fake clock supplies the time
 * the dialog reads and a recording setter collects each request, so both ends of the path can be
 * compared exactly. The fakes are shared by all tests and are installed afresh around each one.
 * The clock has to be set before the dialog is shown, because the fields are filled on opening and
 * do not follow the clock afterwards.
 */
#include "app/common/FormNames.h"
#include "app/dialogs/clock/ClockDialog.h"
#include "app/dialogs/clock/ClockRecord.h"
#include "platform/comctl/DTPicker.h"
#include "platform/comctl/UpDown.h"
#include "platform/kernel/Clock.h"
#include "platform/kernel/ClockSetter.h"
#include "platform/toolkit/Forms.h"
#include "platform/toolkit/MessageBox.h"
#include "platform/toolkit/TextBox.h"
#include "tests/support/Accessible.h"
#include "tests/support/FakeClock.h"
#include "tests/support/RecordingClockSetter.h"
#include "tests/support/TestEnv.h"

#include <QApplication>
#include <QClipboard>
#include <QLabel>
#include <QLocale>
#include <QMenu>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QToolButton>
#include <QtTest>

#include <optional>

using belvor::ClockDialog;
using platform::SYSTEMTIME;
using platform::TextBox;
namespace forms = platform::forms;

namespace platform {
// QCOMPARE finds this overload by argument-dependent lookup, so it has to stand in the namespace
// of SYSTEMTIME; without it a failed comparison could not print the two records. QtTest frees the
// result with delete[], which is why the text is copied with qstrdup.
char* toString(const SYSTEMTIME& t) {
    return qstrdup(QStringLiteral("%1-%2-%3 (dow %4) %5:%6:%7.%8")
                       .arg(t.year)
                       .arg(t.month)
                       .arg(t.day)
                       .arg(t.dayOfWeek)
                       .arg(t.hour)
                       .arg(t.minute)
                       .arg(t.second)
                       .arg(t.milliseconds)
                       .toUtf8()
                       .constData());
}
} // namespace platform

namespace {
const QDate kDay(2026, 9, 1);
// The expected markers are the program's own constants, so the tests follow a change of their
// wording.
const QString kAm = belvor::kMorning;
const QString kPm = belvor::kEvening;
// The values are the indexes that txtTime() takes; index 2, the hidden seconds, has no name here.
// The data rows write int(Hour) because a value streamed into a row must have exactly the type of
// its column, and the column is int.
enum Field { Hour = 0, Minute = 1 };

// Builds the record the dialog is expected to hand over. The members follow the SYSTEMTIME layout,
// where the day of the week comes before the day of the month; it stays 0 whatever the date, and
// so do the milliseconds. The casts are needed because braces refuse to narrow an int to 16 bits.
SYSTEMTIME record(const QDate& date, int hour, int minute, int second) {
    return {static_cast<std::uint16_t>(date.year()),
            static_cast<std::uint16_t>(date.month()),
            0,
            static_cast<std::uint16_t>(date.day()),
            static_cast<std::uint16_t>(hour),
            static_cast<std::uint16_t>(minute),
            static_cast<std::uint16_t>(second),
            0};
}
} // namespace

// QtTest calls every private slot as a test, except the set-up and clean-up slots and those ending
// in _data, which supply the rows for the test of the same name. One object serves the whole run,
// so whatever a test leaves in the members is there for the next one unless init() or cleanup()
// resets it.
class ClockDialogTest : public QObject {
    Q_OBJECT

    belvor::test::FakeClock clock_;
    // Each request is kept in calls, even while its answer is outstanding. result is the answer
    // given, 1 for set and 0 for refused; hold keeps the answer back until release().
    belvor::test::RecordingClockSetter setter_;
    // Optional so that each test gets a newly built environment although the test object itself
    // lives on.
    std::optional<belvor::test::TestEnv> env_;

    // Opens the dialog from the registry, as the main window's menu does, with
    // the clock standing at `time` on kDay, and waits until it has the focus.
    ClockDialog* open(const QTime& time, const QDate& date = kDay) {
        // Must come before the dialog is shown: the fields take the time on opening.
        clock_.set(QDateTime(date, time));
        return showAgain();
    }

    // Shows the dialog without touching the fake clock, so a test can tell whether the fields were
    // read anew. The cast relies on the factory registered in initTestCase().
    ClockDialog* showAgain() {
        auto* dialog = static_cast<ClockDialog*>(forms::show(belvor::formNames::clock));
        // The keyboard helpers send their keys to the focus widget, which is dependable only once
        // the window is active. A failure here only warns; the test goes on and its own checks
        // decide.
        if (!QTest::qWaitForWindowActive(dialog))
            qWarning("the clock dialog did not become active");
        return dialog;
    }

    static QWidget* focused() { return QApplication::focusWidget(); }

    // Tab as a keyboard gives it: the key goes down in one control and comes
    // up in the next one.
    static void tab() {
        // focused() is asked again for the release on purpose: the press has moved the focus by
        // then, so the two events go to different controls.
        QTest::keyPress(focused(), Qt::Key_Tab);
        QTest::keyRelease(focused(), Qt::Key_Tab);
    }

    // Moves the focus on with Tab as often as needed to reach `target`.
    static bool tabTo(QWidget* target) {
        // The tab cycle has six stops, so eight steps cover a full round, and a target that cannot
        // be reached gives false rather than an endless loop. When the target already has the
        // focus no Tab is sent, and its selection and caret stay as they are.
        for (int i = 0; i < 8 && focused() != target; ++i)
            tab();
        return focused() == target;
    }

    // Types `text` key by key; characters beyond ASCII come as keys of their own.
    static void type(QWidget* field, const QString& text) {
        // The keys go straight to the field and do not move the focus to it. Typed text replaces
        // whatever is selected, so callers first reach the field with Tab, or use the hour field
        // just after opening.
        for (const QChar c : text) {
            if (c.unicode() < 0x80)
                QTest::keyClick(field, char(c.unicode()));
            else
                QTest::sendKeyEvent(QTest::Click, field, Qt::Key_unknown, QString(c), Qt::NoModifier);
        }
    }

    static void paste(TextBox* field, const QString& text) {
        // Takes the same route as a user's Ctrl+V: the text replaces the selection or, when there
        // is none, goes in at the caret.
        QGuiApplication::clipboard()->setText(text);
        QTest::keyClick(field, Qt::Key_V, Qt::ControlModifier);
    }

    // Opens the field's own menu, as its menu key does, and chooses with
    // Enter the item that names `key` as its shortcut; false when the menu
    // has no such item to choose.
    static bool chooseFromContextMenu(TextBox* field, QKeySequence::StandardKey key) {
        const QPoint inside = field->rect().center();
        QContextMenuEvent event(QContextMenuEvent::Keyboard, inside, field->mapToGlobal(inside));
        QApplication::sendEvent(field, &event);
        // This works only when the field opens its menu without blocking, as sendEvent() has to
        // return while the popup is still up.
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        if (!menu)
            return false;
        const QString shortcut = QKeySequence(key).toString(QKeySequence::NativeText);
        for (QAction* item : menu->actions()) {
            // Qt puts the shortcut after a tab in the item's text, so "&Paste\tCtrl+V" yields
            // "Ctrl+V". Matching on that part keeps the search independent of the caption's
            // language.
            if (item->isEnabled() && item->text().section(u'\t', 1) == shortcut) {
                menu->setActiveAction(item);
                QTest::keyClick(menu, Qt::Key_Return);
                return true;
            }
        }
        // An open popup would take the input meant for the windows of later steps.
        menu->close();
        return false;
    }

private slots:
    void initTestCase() {
        forms::define(belvor::formNames::clock, [] { return new ClockDialog; });
        // A probe text is written and read back to see whether the clipboard works at all. A skip
        // in initTestCase() skips the whole class, including the tests that paste nothing.
        QGuiApplication::clipboard()->setText(QStringLiteral("probe"));
        if (QGuiApplication::clipboard()->text() != QLatin1String("probe"))
            QSKIP("this platform has no clipboard to paste from");
    }

    // Runs before each test and before each row of a data-driven one. It does not reset the
    // setter's hold, so a test that sets hold has to clear it again.
    void init() {
        env_.emplace();
        setter_.calls.clear();
        setter_.result = 1;
        platform::setClock(&clock_);
        platform::setClockSetter(&setter_);
    }

    // Runs after failed tests as well. The environment goes first, while the fake clock and setter
    // are still installed, so that its teardown can still use them. The default locale is put back
    // because pasting() changes it for the whole process.
    void cleanup() {
        env_.reset();
        platform::setClock(nullptr);
        platform::setClockSetter(nullptr);
        QLocale::setDefault(QLocale::c());
    }

    void windowAsDesigned() {
        ClockDialog* d = open(QTime(13, 5, 7));
        QCOMPARE(d->objectName(), QStringLiteral("Form3"));
        QCOMPARE(d->windowTitle(), QStringLiteral("تعديل الوقت داخل الجهاز"));
        QCOMPARE(d->size(), QSize(321, 196));
        // Equal minimum and maximum sizes are what keep the user from resizing the window.
        QCOMPARE(d->minimumSize(), d->maximumSize());
        QVERIFY(d->windowFlags() & Qt::WindowCloseButtonHint);
        QVERIFY(!(d->windowFlags() & (Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint)));
        QCOMPARE(d->layoutDirection(), Qt::RightToLeft);
        // The frame, title bar included, is what must be centred, and within the part of the
        // screen that panels leave free.
        QCOMPARE(d->frameGeometry().center(), QGuiApplication::primaryScreen()->availableGeometry().center());
        QVERIFY(!d->isModal());
    }

    // Rows name a control as the designer does; the time fields by index.
    void controlsAsDesigned_data() {
        // The texts belong to 13:05:07, the time the test opens with: hour 1, minute 5, the
        // evening marker, second 7. The empty texts stand for controls whose text is not compared.
        QTest::addColumn<QRect>("rect");
        QTest::addColumn<bool>("shown");
        QTest::addColumn<QString>("text");
        QTest::newRow("Label1") << QRect(40, 16, 233, 41) << true
                                << QStringLiteral("تعديل الوقت داخل جهاز الحاسب");
        QTest::newRow("Label2") << QRect(248, 72, 33, 17) << true << QStringLiteral("الساعة");
        QTest::newRow("Label3") << QRect(152, 72, 33, 17) << true << QStringLiteral("الدقيقة");
        QTest::newRow("Label4") << QRect(32, 72, 73, 17) << true << QStringLiteral("صباحاً / مساءاً");
        QTest::newRow("txtTime(0)") << QRect(248, 96, 33, 25) << true << "1";
        QTest::newRow("txtTime(1)") << QRect(152, 96, 33, 25) << true << "5";
        QTest::newRow("txtTime1") << QRect(56, 96, 25, 25) << true << kPm;
        QTest::newRow("UpDown1") << QRect(40, 96, 17, 25) << true << "";
        // The seconds field and the date picker are hidden, yet they hold the second and the day
        // that are sent when the time is applied.
        QTest::newRow("txtTime(2)") << QRect(8, 48, 41, 33) << false << "7";
        QTest::newRow("dtpDate") << QRect(0, 16, 105, 17) << false << "";
        QTest::newRow("Command1") << QRect(40, 152, 73, 25) << true << QStringLiteral("تعديل");
        QTest::newRow("Command2") << QRect(200, 152, 73, 25) << true << QStringLiteral("إغلاق");
    }

    void controlsAsDesigned() {
        QFETCH(QRect, rect);
        QFETCH(bool, shown);
        QFETCH(QString, text);
        ClockDialog* d = open(QTime(13, 5, 7));
        const QString name = QString::fromLatin1(QTest::currentDataTag());
        // The row's name doubles as the control's object name, except for the indexed fields: in
        // "txtTime(2)" the character at position 8 is the index. The bracket in the prefix keeps
        // "txtTime1", the marker, out of that branch.
        QWidget* w = name.startsWith(QLatin1String("txtTime("))
                         ? d->txtTime(name.mid(8, 1).toInt())
                         : (name == QLatin1String("txtTime1") ? d->txtTime1() : d->findChild<QWidget*>(name));
        QVERIFY(w);
        QCOMPARE(w->geometry(), rect);
        QCOMPARE(w->isVisible(), shown);
        // Only labels, text fields and push buttons have their text compared; the arrows and the
        // date picker match none of the three types.
        if (auto* label = qobject_cast<QLabel*>(w))
            QCOMPARE(label->text(), text);
        else if (auto* field = qobject_cast<TextBox*>(w))
            QCOMPARE(field->text(), text);
        else if (auto* button = qobject_cast<QPushButton*>(w)) {
            QCOMPARE(button->text(), text);
            // A default or auto-default button could be pressed by Enter from elsewhere in the
            // dialog.
            QVERIFY(!button->autoDefault() && !button->isDefault());
        }
    }

    void fieldsCentredRightToLeft() {
        ClockDialog* d = open(QTime(13, 5, 7));
        for (TextBox* field : {d->txtTime(0), d->txtTime(1), d->txtTime1()}) {
            QCOMPARE(field->alignment() & Qt::AlignHorizontal_Mask, Qt::AlignHCenter);
            QCOMPARE(field->layoutDirection(), Qt::RightToLeft);
            // Long input therefore reaches the field's own rule uncut, which the 30-digit row of
            // pasting_data() depends on.
            QCOMPARE(field->maxLength(), 32767); // no limit of its own
        }
        auto* title = d->findChild<QLabel*>(QStringLiteral("Label1"));
        QCOMPARE(title->alignment() & Qt::AlignHorizontal_Mask, Qt::AlignHCenter);
        QVERIFY(title->font().bold());
        QCOMPARE(title->font().pointSizeF(), 14.25);
        QCOMPARE(d->txtTime(0)->font().pointSizeF(), 9.75);
    }

    // The arrows keep a value of their own, which is 0 on opening even though 13:05 shows the
    // evening marker. The marker tests further down build on that start.
    void upDownStandsAloneAtZero() {
        ClockDialog* d = open(QTime(13, 5, 7));
        platform::UpDown* arrows = d->upDown1();
        QCOMPARE(arrows->min(), 0);
        QCOMPARE(arrows->max(), 10);
        QCOMPARE(arrows->increment(), 1);
        QCOMPARE(arrows->value(), 0);
        QVERIFY(arrows->upArrow()->geometry().bottom() < arrows->downArrow()->geometry().top()); // vertical
        QCOMPARE(d->dtpDate()->value(), kDay);
    }

    // 22:05 shows as 10. With the whole hour selected, the first digit typed replaces it instead
    // of being added to it.
    void opensWithTheHourSelected() {
        ClockDialog* d = open(QTime(22, 5, 7));
        QCOMPARE(focused(), d->txtTime(0));
        QCOMPARE(d->txtTime(0)->text(), QStringLiteral("10"));
        QCOMPARE(d->txtTime(0)->selectedText(), QStringLiteral("10"));
        QCOMPARE(d->txtTime(0)->selStart(), 0);
    }

    // The walk starts at the hour field, which has the focus on opening, and ends there again, so
    // it proves the full cycle of six stops. The hidden seconds and date must not appear in it.
    void tabOrderPassesOverHiddenControls() {
        ClockDialog* d = open(QTime(13, 5, 7));
        const QList<QWidget*> expected{d->txtTime(1), d->txtTime1(), d->upDown1(),
                                       d->command1(), d->command2(), d->txtTime(0)};
        for (QWidget* next : expected) {
            tab();
            QCOMPARE(focused(), next);
        }
    }

    // A screen reader names each field by the caption above it, the label
    // that names it; the arrows beside the marker are named as it is.
    void fieldsAreNamedByTheirCaptions_data() {
        QTest::addColumn<int>("field"); // the time field's index, -1 the marker
        QTest::newRow("Label2") << int(Hour);
        QTest::newRow("Label3") << int(Minute);
        QTest::newRow("Label4") << -1;
    }

    void fieldsAreNamedByTheirCaptions() {
        QFETCH(int, field);
        ClockDialog* d = open(QTime(13, 5, 7));
        auto* label = d->findChild<QLabel*>(QString::fromLatin1(QTest::currentDataTag()));
        QWidget* control = field < 0 ? d->txtTime1() : d->txtTime(field);
        // Both the spoken name and the label relation are checked, as a name merely copied from
        // the caption would pass the first check alone.
        QCOMPARE(belvor::test::accessibleName(control), label->text());
        QVERIFY(belvor::test::labelledBy(control, label));
        if (field < 0)
            QCOMPARE(belvor::test::accessibleName(d->upDown1()), label->text());
    }

    void enterAndEscapePressNoButton_data() {
        // The number of Tabs from the hour field: minute, marker and arrows take the first three,
        // so 4 lands on the adjust button and 5 on the close button.
        QTest::addColumn<int>("tabs");
        QTest::newRow("from the hour field") << 0;
        QTest::newRow("from the adjust button") << 4;
        QTest::newRow("from the close button") << 5;
    }

    void enterAndEscapePressNoButton() {
        QFETCH(int, tabs);
        open(QTime(13, 5, 7));
        for (int i = 0; i < tabs; ++i)
            tab();
        QTest::keyClick(focused(), Qt::Key_Return);
        QTest::keyClick(focused(), Qt::Key_Escape);
        // Pressing the adjust button would leave a recorded call, and pressing the close button,
        // or Escape closing the dialog, would unload the form.
        QVERIFY(setter_.calls.isEmpty());
        QVERIFY(forms::isLoaded(belvor::formNames::clock));
    }

    void loadShowsAndApplyKeepsTheTime_data() {
        // The rows cover the edges of the 12-hour clock: 00:30 shows as 12 in the morning, 12:30
        // as 12 in the evening and 23:09 as 11 in the evening. Minutes and seconds appear without
        // a leading zero.
        QTest::addColumn<QTime>("time");
        QTest::addColumn<QString>("hour");
        QTest::addColumn<QString>("marker");
        QTest::addColumn<QString>("minute");
        QTest::addColumn<QString>("second");
        QTest::newRow("13:05:07") << QTime(13, 5, 7) << "1" << kPm << "5"
                                  << "7";
        QTest::newRow("12:30") << QTime(12, 30, 0) << "12" << kPm << "30"
                               << "0";
        QTest::newRow("00:30") << QTime(0, 30, 0) << "12" << kAm << "30"
                               << "0";
        QTest::newRow("08:00:00") << QTime(8, 0, 0) << "8" << kAm << "0"
                                  << "0";
        QTest::newRow("11:59:59") << QTime(11, 59, 59) << "11" << kAm << "59"
                                  << "59";
        QTest::newRow("23:09:01") << QTime(23, 9, 1) << "11" << kPm << "9"
                                  << "1";
    }

    void loadShowsAndApplyKeepsTheTime() {
        QFETCH(QTime, time);
        QFETCH(QString, hour);
        QFETCH(QString, marker);
        QFETCH(QString, minute);
        QFETCH(QString, second);
        ClockDialog* d = open(time);
        QCOMPARE(d->txtTime(0)->text(), hour);
        QCOMPARE(d->txtTime1()->text(), marker);
        QCOMPARE(d->txtTime(1)->text(), minute);
        QCOMPARE(d->txtTime(2)->text(), second);

        // Applying untouched fields must give the opening time back, so the conversion is checked
        // in both directions: 12 with the morning marker has to return as hour 0.
        QTest::mouseClick(d->command1(), Qt::LeftButton);
        QCOMPARE(setter_.calls, QList<SYSTEMTIME>{record(kDay, time.hour(), time.minute(), time.second())});
    }

    // A refused or accepted setting changes nothing in the dialog.
    void applyLeavesTheDialogAsItIs_data() {
        QTest::addColumn<int>("answer");
        QTest::newRow("set") << 1;
        QTest::newRow("refused") << 0;
    }

    void applyLeavesTheDialogAsItIs() {
        QFETCH(int, answer);
        setter_.result = answer;
        ClockDialog* d = open(QTime(13, 5, 7));
        // The clock moves on after opening so that the second request shows its source: it must
        // still carry 13:05:07 from the fields, not 06:06:06 from the clock. Two calls also show
        // that neither answer blocks a later press.
        clock_.setTime(QTime(6, 6, 6));
        QTest::mouseClick(d->command1(), Qt::LeftButton);
        QTest::mouseClick(d->command1(), Qt::LeftButton);
        QCOMPARE(setter_.calls.size(), 2);
        QCOMPARE(setter_.calls[1], record(kDay, 13, 5, 7));
        QVERIFY(d->isVisible());
        QCOMPARE(d->txtTime(0)->text(), QStringLiteral("1"));
        QCOMPARE(d->txtTime(1)->text(), QStringLiteral("5"));
        QVERIFY(env_->shownMessageBoxes().isEmpty());
    }

    // The answer may wait on a password prompt: a press meanwhile starts no
    // second setting, and once the answer is in, a press sets again.
    void aPressWhileTheAnswerIsAwaitedStartsNothing() {
        setter_.hold = true;
        ClockDialog* d = open(QTime(13, 5, 7));
        QTest::mouseClick(d->command1(), Qt::LeftButton);
        QTest::mouseClick(d->command1(), Qt::LeftButton);
        QCOMPARE(setter_.calls.size(), 1);
        QVERIFY(setter_.pending());
        setter_.release();
        // Cleared so that the last press is answered at once and nothing is pending at the end.
        setter_.hold = false;
        QTest::mouseClick(d->command1(), Qt::LeftButton);
        QCOMPARE(setter_.calls.size(), 2);
        QVERIFY(!setter_.pending());
    }

    void dateIsTheDayOfOpening() {
        ClockDialog* d = open(QTime(23, 59, 50));
        // Midnight passes between opening and pressing. The request still carries the opening day
        // with 23:59:50, because the date is the one held in the hidden picker.
        clock_.set(QDateTime(kDay.addDays(1), QTime(0, 0, 10)));
        QTest::mouseClick(d->command1(), Qt::LeftButton);
        QCOMPARE(setter_.calls, QList<SYSTEMTIME>{record(kDay, 23, 59, 50)});
    }

    void typing_data() {
        // Each row starts from 9:41 with the field selected, so the first accepted key replaces
        // the old value. The rule is applied after every key: "60" is first 6, then 60, which is
        // above 59 and becomes 0. An hour above 12 becomes 1 and an hour of 0 becomes 12. Refused
        // characters leave the text alone, so "-.5" ends as 5 and "ab" keeps the 9.
        QTest::addColumn<int>("field");
        QTest::addColumn<QString>("keys");
        QTest::addColumn<QString>("expected");
        QTest::newRow("minute 0 stays") << int(Minute) << "0"
                                        << "0";
        QTest::newRow("minute 59 stays") << int(Minute) << "59"
                                         << "59";
        QTest::newRow("minute 60 wraps to 0") << int(Minute) << "60"
                                              << "0";
        QTest::newRow("minute 99 wraps to 0") << int(Minute) << "99"
                                              << "0";
        QTest::newRow("hour 15 ends as 1") << int(Hour) << "15"
                                           << "1";
        QTest::newRow("hour 12 stays") << int(Hour) << "12"
                                       << "12";
        QTest::newRow("hour 0 becomes 12") << int(Hour) << "0"
                                           << "12";
        QTest::newRow("letters never appear") << int(Hour) << "ab"
                                              << "9";
        QTest::newRow("letters among digits") << int(Minute) << "x7y"
                                              << "7";
        QTest::newRow("arabic letter") << int(Minute) << QStringLiteral("ص") << "41";
        QTest::newRow("arabic-indic digit") << int(Minute) << QStringLiteral("\u0663") << "3";
        QTest::newRow("minus and point") << int(Minute) << "-.5"
                                         << "5";
        QTest::newRow("blank") << int(Hour) << " "
                               << "9";
    }

    void typing() {
        QFETCH(int, field);
        QFETCH(QString, keys);
        QFETCH(QString, expected);
        ClockDialog* d = open(QTime(9, 41, 0));
        TextBox* box = d->txtTime(field);
        QVERIFY(tabTo(box));
        type(box, keys);
        QCOMPARE(box->text(), expected);
    }

    void typingFifteenDigitByDigit() {
        ClockDialog* d = open(QTime(9, 41, 0));
        TextBox* hour = d->txtTime(0);
        QTest::keyClick(hour, Qt::Key_1);
        QCOMPARE(hour->text(), QStringLiteral("1"));
        QTest::keyClick(hour, Qt::Key_5);
        QCOMPARE(hour->text(), QStringLiteral("1"));
        QTest::mouseClick(d->command1(), Qt::LeftButton);
        // The hour is sent as 1 because 9:41 left the morning marker in place. value(0) gives a
        // default record when nothing was sent, so a lost press fails the comparison instead of
        // reading past the list.
        QCOMPARE(setter_.calls.value(0).hour, 1);
    }

    // Backspace or Delete cannot empty a field: the last accepted text comes
    // back with the caret where it was remembered.
    void cannotBeEmptied_data() {
        // The caret column tells where the remembered position was. Deleting a fully selected
        // value brings it back with the caret at 0. From the end of "41", the first Backspace
        // leaves "4" with the caret at 1 and the second would empty the field, so "4" returns with
        // the caret at 1; further presses repeat that.
        QTest::addColumn<int>("field");
        QTest::addColumn<QList<int>>("keys");
        QTest::addColumn<QString>("expected");
        QTest::addColumn<int>("caret");
        const int back = Qt::Key_Backspace;
        const int del = Qt::Key_Delete;
        QTest::newRow("selected hour, backspace") << int(Hour) << QList<int>{back} << "9" << 0;
        QTest::newRow("selected hour, delete") << int(Hour) << QList<int>{del} << "9" << 0;
        QTest::newRow("selected minute, backspace") << int(Minute) << QList<int>{back} << "41" << 0;
        QTest::newRow("last digit, backspace")
            << int(Minute) << QList<int>{Qt::Key_End, back, back} << "4" << 1;
        QTest::newRow("last digit, delete") << int(Minute) << QList<int>{Qt::Key_Home, del, del} << "1" << 0;
        QTest::newRow("many backspaces")
            << int(Minute) << QList<int>{Qt::Key_End, back, back, back, back} << "4" << 1;
    }

    void cannotBeEmptied() {
        QFETCH(int, field);
        QFETCH(QList<int>, keys);
        QFETCH(QString, expected);
        QFETCH(int, caret);
        ClockDialog* d = open(QTime(9, 41, 0));
        TextBox* box = d->txtTime(field);
        QVERIFY(tabTo(box));
        for (int key : keys)
            QTest::keyClick(box, Qt::Key(key));
        QCOMPARE(box->text(), expected);
        QCOMPARE(box->cursorPosition(), caret);
        // The text comes back without its selection, so a digit typed next is added to it rather
        // than replacing it.
        QVERIFY(!box->hasSelectedText());
    }

    // The caret that a click put down comes back when a change is undone.
    void clickedCaretComesBack_data() {
        QTest::addColumn<bool>("leftEdge");
        QTest::newRow("left edge") << true;
        QTest::newRow("right edge") << false;
    }

    void clickedCaretComesBack() {
        QFETCH(bool, leftEdge);
        ClockDialog* d = open(QTime(9, 41, 0));
        TextBox* minute = d->txtTime(1);
        // The caret a click gives depends on the font and the centring, so it is read after the
        // click and compared later instead of being written down as a number.
        QTest::mouseClick(minute, Qt::LeftButton, {}, QPoint(leftEdge ? 2 : minute->width() - 3, 12));
        QCOMPARE(focused(), minute);
        const int caret = minute->cursorPosition();
        paste(minute, QStringLiteral("x"));
        QCOMPARE(minute->text(), QStringLiteral("41"));
        QCOMPARE(minute->cursorPosition(), caret);
    }

    void pasting_data() {
        // A paste is judged as one text, not key by key. Text that is not a plain number is
        // undone, back to 9 or 41. A number below the range becomes the upper end, so -0.5 minutes
        // give 59 and 0.5 hours give 12; one above it becomes the lower end, so 12.5 hours give 1
        // and 59.5 minutes give 0. A number in range keeps its spelling, as "2.5" and "+7" do.
        QTest::addColumn<int>("field");
        QTest::addColumn<QString>("pasted");
        QTest::addColumn<QString>("locale");
        QTest::addColumn<QString>("expected");
        QTest::newRow("letters undone") << int(Hour) << "abc"
                                        << "C"
                                        << "9";
        QTest::newRow("letters after a digit undone") << int(Minute) << "4a"
                                                      << "C"
                                                      << "41";
        QTest::newRow("negative hour becomes 12") << int(Hour) << "-3"
                                                  << "C"
                                                  << "12";
        QTest::newRow("negative minute becomes 59") << int(Minute) << "-3"
                                                    << "C"
                                                    << "59";
        QTest::newRow("2.5 stays") << int(Hour) << "2.5"
                                   << "C"
                                   << "2.5";
        QTest::newRow("12.5 becomes 1") << int(Hour) << "12.5"
                                        << "C"
                                        << "1";
        QTest::newRow("0.5 hour becomes 12") << int(Hour) << "0.5"
                                             << "C"
                                             << "12";
        QTest::newRow("59.5 minute becomes 0") << int(Minute) << "59.5"
                                               << "C"
                                               << "0";
        QTest::newRow("-0.5 minute becomes 59") << int(Minute) << "-0.5"
                                                << "C"
                                                << "59";
        QTest::newRow("plus sign") << int(Hour) << "+7"
                                   << "C"
                                   << "+7";
        QTest::newRow("exponent undone") << int(Hour) << "1e1"
                                         << "C"
                                         << "9";
        QTest::newRow("blank undone") << int(Hour) << " 5"
                                      << "C"
                                      << "9";
        QTest::newRow("huge number wraps") << int(Minute) << "123456789012345678901234567890"
                                           << "C"
                                           << "0";
        // The decimal sign is a point in every locale tried: German reads "12.5" as above 12 and
        // undoes "12,5".
        QTest::newRow("12.5 in German") << int(Hour) << "12.5"
                                        << "de_DE"
                                        << "1";
        QTest::newRow("2.5 in German") << int(Hour) << "2.5"
                                       << "de_DE"
                                       << "2.5";
        QTest::newRow("12,5 in German undone") << int(Hour) << "12,5"
                                               << "de_DE"
                                               << "9";
        QTest::newRow("12.5 in Arabic") << int(Hour) << "12.5"
                                        << "ar_EG"
                                        << "1";
    }

    void pasting() {
        QFETCH(int, field);
        QFETCH(QString, pasted);
        QFETCH(QString, locale);
        QFETCH(QString, expected);
        // Set before the dialog is opened, so that the locale is in force from its creation on;
        // cleanup() sets it back.
        QLocale::setDefault(QLocale(locale));
        ClockDialog* d = open(QTime(9, 41, 0));
        TextBox* box = d->txtTime(field);
        QVERIFY(tabTo(box));
        paste(box, pasted);
        QCOMPARE(box->text(), expected);
    }

    // Pasting at the caret put after the hour's digit, by the key or from the
    // field's own menu: the menu gives the focus back to the field that never
    // lost it, so the value is not selected anew.
    void pastingAtTheCaret_data() {
        QTest::addColumn<bool>("fromMenu");
        QTest::newRow("Ctrl+V") << false;
        QTest::newRow("the field's menu") << true;
    }

    void pastingAtTheCaret() {
        QFETCH(bool, fromMenu);
        ClockDialog* d = open(QTime(13, 5, 7));
        TextBox* hour = d->txtTime(0);
        // End drops the selection made on opening and puts the caret after the 1, so the pasted 0
        // makes "10". Were the value selected anew when the menu closes, the 0 would replace it
        // and the hour rule would turn that into 12.
        QTest::keyClick(hour, Qt::Key_End);
        if (fromMenu) {
            QGuiApplication::clipboard()->setText(QStringLiteral("0"));
            QVERIFY(chooseFromContextMenu(hour, QKeySequence::Paste));
        } else {
            paste(hour, QStringLiteral("0"));
        }
        QCOMPARE(hour->text(), QStringLiteral("10"));
        QCOMPARE(focused(), hour);
    }

    // Dropping is no way to change a time field: a drop does not move the
    // focus, so the rule would judge it against another field's text.
    void timeFieldsTakeNoDrops() {
        ClockDialog* d = open(QTime(13, 5, 7));
        for (int index = 0; index < 3; ++index)
            QVERIFY2(!d->txtTime(index)->acceptDrops(), qPrintable(QString::number(index)));
    }

    // The digit row of an Arabic keyboard types Arabic-Indic digits, of a
    // Persian one Persian digits: the fields take them as the digits 0-9.
    void arabicKeyboardDigits_data() {
        QTest::addColumn<int>("field");
        QTest::addColumn<QString>("keys");
        QTest::addColumn<QString>("expected");
        // The value sent can differ from the one shown: an hour typed as 0 shows as 12, and with
        // the morning marker of 9:41 it is applied as 0.
        QTest::addColumn<int>("applied");
        QTest::newRow("arabic-indic hour") << int(Hour) << QStringLiteral("\u0661\u0661") << "11" << 11;
        QTest::newRow("arabic-indic hour 0 becomes 12") << int(Hour) << QStringLiteral("\u0660") << "12" << 0;
        QTest::newRow("persian minute") << int(Minute) << QStringLiteral("\u06F5\u06F9") << "59" << 59;
        QTest::newRow("arabic-indic minute 60 wraps")
            << int(Minute) << QStringLiteral("\u0666\u0660") << "0" << 0;
        QTest::newRow("mixed with ascii") << int(Minute) << QStringLiteral("\u06613") << "13" << 13;
    }

    void arabicKeyboardDigits() {
        QFETCH(int, field);
        QFETCH(QString, keys);
        QFETCH(QString, expected);
        QFETCH(int, applied);
        ClockDialog* d = open(QTime(9, 41, 0));
        TextBox* box = d->txtTime(field);
        QVERIFY(tabTo(box));
        type(box, keys);
        QCOMPARE(box->text(), expected);
        QTest::mouseClick(d->command1(), Qt::LeftButton);
        const SYSTEMTIME set = setter_.calls.value(0);
        QCOMPARE(int(field == Hour ? set.hour : set.minute), applied);
    }

    void pastedFractionAppliesRoundedDownAndStepsToEven() {
        ClockDialog* d = open(QTime(9, 41, 0));
        TextBox* hour = d->txtTime(0);
        paste(hour, QStringLiteral("2.5"));
        // Applying rounds a fraction down, while the arrow keys round it to the nearest whole
        // number and a half to the even one. For 2.5 both read 2, so the request carries hour 2
        // and the Up key gives 3.
        QTest::mouseClick(d->command1(), Qt::LeftButton);
        QCOMPARE(setter_.calls.value(0), record(kDay, 2, 41, 0));
        hour->setFocus();
        QTest::keyClick(hour, Qt::Key_Up);
        QCOMPARE(hour->text(), QStringLiteral("3"));
    }

    void arrows_data() {
        QTest::addColumn<int>("field");
        QTest::addColumn<QString>("start");
        QTest::addColumn<int>("key");
        QTest::addColumn<QString>("expected");
        const int up = Qt::Key_Up;
        const int down = Qt::Key_Down;
        QTest::newRow("hour 12 up cycles to 1") << int(Hour) << "12" << up << "1";
        QTest::newRow("hour 1 down cycles to 12") << int(Hour) << "1" << down << "12";
        QTest::newRow("hour 5 up") << int(Hour) << "5" << up << "6";
        QTest::newRow("hour 5 down") << int(Hour) << "5" << down << "4";
        QTest::newRow("minute 59 up cycles to 0") << int(Minute) << "59" << up << "0";
        QTest::newRow("minute 0 down cycles to 59") << int(Minute) << "0" << down << "59";
        QTest::newRow("minute 30 up") << int(Minute) << "30" << up << "31";
        QTest::newRow("2.5 up reads 2") << int(Hour) << "2.5" << up << "3";
        // This row tells the two roundings apart: 3.5 goes to the even 4 and one step up gives 5,
        // where rounding down would have given 4.
        QTest::newRow("3.5 up reads 4") << int(Hour) << "3.5" << up << "5";
        QTest::newRow("2.5 down reads 2") << int(Hour) << "2.5" << down << "1";
        QTest::newRow("minute 0.5 down reads 0") << int(Minute) << "0.5" << down << "59";
        QTest::newRow("other keys do nothing") << int(Hour) << "5" << int(Qt::Key_PageUp) << "5";
    }

    void arrows() {
        QFETCH(int, field);
        QFETCH(QString, start);
        QFETCH(int, key);
        QFETCH(QString, expected);
        ClockDialog* d = open(QTime(9, 41, 0));
        TextBox* box = d->txtTime(field);
        QVERIFY(tabTo(box));
        paste(box, start);
        // The start value has to survive the field's rule as it is; otherwise the step that
        // follows would be measured from another number.
        QCOMPARE(box->text(), start);
        QTest::keyClick(box, Qt::Key(key));
        QCOMPARE(box->text(), expected);
        QCOMPARE(focused(), box);
    }

    // The keys set a fixed marker instead of toggling it: Down gives the evening and Up the
    // morning, and a second Down changes nothing.
    void markerByKeys() {
        ClockDialog* d = open(QTime(9, 41, 0));
        TextBox* marker = d->txtTime1();
        QVERIFY(tabTo(marker));
        QTest::keyClick(marker, Qt::Key_Down);
        QCOMPARE(marker->text(), kPm);
        QTest::keyClick(marker, Qt::Key_Down);
        QCOMPARE(marker->text(), kPm);
        QTest::keyClick(marker, Qt::Key_Up);
        QCOMPARE(marker->text(), kAm);
        QTest::keyClick(marker, Qt::Key_Right);
        QCOMPARE(marker->text(), kAm);
    }

    void markerTakesTypedTextAndOnlyEveningCountsAsEvening_data() {
        QTest::addColumn<QString>("hourKeys");
        QTest::addColumn<QString>("markerKeys");
        QTest::addColumn<int>("expectedHour");
        // The marker accepts free text, and only an exact evening mark adds the twelve hours: 3
        // becomes 15, while 12 stays 12. With any other text 12 becomes 0 and 3 stays 3, which is
        // why a doubled mark counts as morning.
        QTest::newRow("12 evening is noon") << "12" << kPm << 12;
        QTest::newRow("12 morning is midnight") << "12" << kAm << 0;
        QTest::newRow("3 evening") << "3" << kPm << 15;
        QTest::newRow("letters are morning") << "3"
                                             << "pm" << 3;
        QTest::newRow("doubled evening is morning") << "3" << QString(kPm + kPm) << 3;
    }

    void markerTakesTypedTextAndOnlyEveningCountsAsEvening() {
        QFETCH(QString, hourKeys);
        QFETCH(QString, markerKeys);
        QFETCH(int, expectedHour);
        ClockDialog* d = open(QTime(9, 41, 0));
        type(d->txtTime(0), hourKeys);
        // Reaching the marker with Tab selects its text, so the typed mark replaces the old one
        // instead of following it.
        QVERIFY(tabTo(d->txtTime1()));
        type(d->txtTime1(), markerKeys);
        QCOMPARE(d->txtTime1()->text(), markerKeys);
        QTest::mouseClick(d->command1(), Qt::LeftButton);
        QCOMPARE(setter_.calls.value(0), record(kDay, expectedHour, 41, 0));
    }

    // The arrows start at 0 whatever the marker shows: on an evening the first
    // press up leaves the evening mark, the next press down makes it morning.
    void markerByUpDownStartsAtZero() {
        ClockDialog* d = open(QTime(13, 5, 7));
        platform::UpDown* arrows = d->upDown1();
        QCOMPARE(d->txtTime1()->text(), kPm);
        QTest::mouseClick(arrows->upArrow(), Qt::LeftButton);
        QCOMPARE(arrows->value(), 1);
        QCOMPARE(d->txtTime1()->text(), kPm);
        QTest::mouseClick(arrows->downArrow(), Qt::LeftButton);
        QCOMPARE(arrows->value(), 0);
        QCOMPARE(d->txtTime1()->text(), kAm);
        QCOMPARE(focused(), d->txtTime(0)); // a click does not take the focus

        // At 0 the down arrow stays: no change, the marker is left alone.
        QTest::keyClick(d->txtTime1(), Qt::Key_Down);
        // The key changes the marker without moving the arrows' value, which stays at 0. A press
        // on the down arrow then has no change to report, so the evening mark remains.
        QCOMPARE(d->txtTime1()->text(), kPm);
        QTest::mouseClick(arrows->downArrow(), Qt::LeftButton);
        QCOMPARE(arrows->value(), 0);
        QCOMPARE(d->txtTime1()->text(), kPm);
    }

    // On the arrows Up gives the evening and Down the morning, the reverse of the same keys in the
    // marker field.
    void markerByUpDownKeys() {
        ClockDialog* d = open(QTime(9, 41, 0));
        QVERIFY(tabTo(d->upDown1()));
        QTest::keyClick(d->upDown1(), Qt::Key_Up);
        QCOMPARE(d->txtTime1()->text(), kPm);
        QTest::keyClick(d->upDown1(), Qt::Key_Down);
        QCOMPARE(d->txtTime1()->text(), kAm);
    }

    void showingAgainWhileOpenKeepsTheFields() {
        ClockDialog* d = open(QTime(13, 5, 7));
        QVERIFY(tabTo(d->txtTime(1)));
        type(d->txtTime(1), QStringLiteral("20"));
        clock_.set(QDateTime(kDay.addDays(3), QTime(6, 0, 0)));
        // Hiding keeps the form loaded, so showing it again must return the same object with the
        // typed 20 and the old date, although the clock is now three days on.
        forms::hide(belvor::formNames::clock);
        QCOMPARE(showAgain(), d);
        QCOMPARE(d->txtTime(0)->text(), QStringLiteral("1"));
        QCOMPARE(d->txtTime(1)->text(), QStringLiteral("20"));
        QCOMPARE(d->txtTime1()->text(), kPm);
        QCOMPARE(d->dtpDate()->value(), kDay);
    }

    void closingAndOpeningReadsTheClockAgain_data() {
        QTest::addColumn<bool>("byButton");
        QTest::newRow("close button") << true;
        QTest::newRow("close box") << false;
    }

    void closingAndOpeningReadsTheClockAgain() {
        QFETCH(bool, byButton);
        // A QPointer, because the dialog is destroyed during the test and the pointer has to turn
        // null then.
        QPointer<ClockDialog> first = open(QTime(13, 5, 7));
        type(first->txtTime(0), QStringLiteral("4"));
        if (byButton)
            QTest::mouseClick(first->command2(), Qt::LeftButton);
        else
            first->close();
        QVERIFY(!forms::isLoaded(belvor::formNames::clock));
        // The form leaves the registry at once but is destroyed later, from the event loop, so
        // this check has to wait.
        QTRY_VERIFY(first.isNull());
        // Closing discards the typed hour; nothing is sent to the setter.
        QVERIFY(setter_.calls.isEmpty());

        const QDate nextDay = kDay.addDays(1);
        // Another day and another time show that the new dialog takes nothing over: 00:10:11 must
        // appear as 12 in the morning, with the arrows back at 0, and be applied with the new
        // date.
        ClockDialog* d = open(QTime(0, 10, 11), nextDay);
        QCOMPARE(d->txtTime(0)->text(), QStringLiteral("12"));
        QCOMPARE(d->txtTime(1)->text(), QStringLiteral("10"));
        QCOMPARE(d->txtTime(2)->text(), QStringLiteral("11"));
        QCOMPARE(d->txtTime1()->text(), kAm);
        QCOMPARE(d->upDown1()->value(), 0);
        QCOMPARE(focused(), d->txtTime(0));
        QTest::mouseClick(d->command1(), Qt::LeftButton);
        QCOMPARE(setter_.calls, QList<SYSTEMTIME>{record(nextDay, 0, 10, 11)});
    }
};

// Creates the QApplication that widgets need and runs the class. The .moc file is included after
// it because a Q_OBJECT class defined in a .cpp file needs its generated code in the same
// translation unit.
QTEST_MAIN(ClockDialogTest)
#include "test_clock_dialog.moc"

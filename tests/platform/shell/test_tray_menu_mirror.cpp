// The copy of an icon's menu that a StatusNotifierItem host shows: it follows
// the menu as it is built, and a host's click or close comes back as the
// menu's own item or as no choice.
#include "platform/shell/TrayMenuMirror.h"

#include <QAction>
#include <QApplication>
#include <QSignalSpy>
#include <QTest>

using platform::shell::TrayMenuMirror;

namespace {

// The copy as a host reads it: one line per item, submenus indented.
QStringList layout(const QMenu* menu, const QString& indent = {}) {
    QStringList lines;
    for (const QAction* a : menu->actions()) {
        lines.append(indent + (a->isSeparator() ? QStringLiteral("-") : a->text()));
        if (a->menu())
            lines += layout(a->menu(), indent + QStringLiteral("  "));
    }
    return lines;
}

QAction* item(QMenu* menu, const QString& text) {
    for (QAction* a : menu->actions())
        if (a->text() == text)
            return a;
    return nullptr;
}

} // namespace

class TestTrayMenuMirror : public QObject {
    Q_OBJECT
private slots:
    void followsTheMenuAsItIsBuilt() {
        TrayMenuMirror mirror(0);
        QVERIFY(!mirror.copy());
        QMenu menu;
        menu.addAction(QStringLiteral("اظهار البرنامج"));
        mirror.follow(&menu);
        QCOMPARE(layout(mirror.copy()), QStringList{"اظهار البرنامج"});
        QCOMPARE(mirror.copy()->layoutDirection(), Qt::RightToLeft);
        // Built further after it was handed over, as a host goes on adding.
        menu.addAction(QStringLiteral("حول هذا البرنامج"));
        menu.addSeparator();
        QMenu sub;
        sub.addAction(QStringLiteral("Inner"));
        auto* more = new QAction(QStringLiteral("More"), &menu);
        more->setMenu(&sub);
        menu.addAction(more);
        QTRY_COMPARE(layout(mirror.copy()),
                     (QStringList{"اظهار البرنامج", "حول هذا البرنامج", "-", "More", "  Inner"}));
        sub.addAction(QStringLiteral("Later"));
        QTRY_COMPARE(layout(mirror.copy()).last(), QString("  Later"));
        mirror.follow(nullptr);
        QVERIFY(!mirror.copy());
    }

    void answers_data() {
        QTest::addColumn<QStringList>("host"); // what the host does, in order
        QTest::addColumn<QString>("answer");   // "" for no choice, "none" for no answer at all
        QTest::newRow("clicked") << QStringList{"open", "click B", "close"} << "B";
        QTest::newRow("closed, then clicked") << QStringList{"open", "close", "click B"} << "B";
        QTest::newRow("in a submenu") << QStringList{"open", "click Inner", "close"} << "Inner";
        QTest::newRow("closed without a choice") << QStringList{"open", "close"} << "";
        QTest::newRow("never opened") << QStringList{"close"} << "none";
    }
    void answers() {
        QFETCH(QStringList, host);
        QFETCH(QString, answer);
        QMenu menu, sub;
        menu.addAction(QStringLiteral("A"));
        menu.addAction(QStringLiteral("B"));
        sub.addAction(QStringLiteral("Inner"));
        menu.addMenu(&sub);
        TrayMenuMirror mirror(0);
        mirror.follow(&menu);
        QList<QAction*> answers;
        connect(&mirror, &TrayMenuMirror::answered, this, [&](QAction* a) { answers.append(a); });
        QMenu* copy = mirror.copy();
        for (const QString& step : host) {
            if (step == u"open") {
                emit copy->aboutToShow();
            } else if (step == u"close") {
                emit copy->aboutToHide();
            } else {
                const QString text = step.mid(6);
                QAction* copied = item(copy, text);
                if (!copied)
                    copied = item(copy->actions().last()->menu(), text);
                QVERIFY(copied);
                copied->trigger();
            }
        }
        QCoreApplication::processEvents(); // the delay that lets a late click win over a close
        if (answer == u"none") {
            QVERIFY(answers.isEmpty());
            return;
        }
        QCOMPARE(answers.size(), 1);
        if (answer.isEmpty())
            QCOMPARE(answers[0], nullptr);
        else
            QCOMPARE(answers[0], item(answer == u"Inner" ? &sub : &menu, answer));
    }
};

QTEST_MAIN(TestTrayMenuMirror)
#include "test_tray_menu_mirror.moc"

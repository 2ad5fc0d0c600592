// No caption, button or field of any window shows its text cut: each text is
// measured in the font it is drawn with and compared with the room its
// control gives it. ctest runs this at Qt scale factors 1, 1.5 and 2.
#include "app/StartUp.h"
#include "app/common/FormNames.h"
#include "platform/toolkit/DesignFont.h"
#include "platform/toolkit/DesktopStyle.h"
#include "platform/toolkit/Form.h"
#include "platform/toolkit/Forms.h"
#include "tests/support/TestEnv.h"
#include "tests/wickle/NimbelHost.h"

#include <QAbstractButton>
#include <QApplication>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QStyleOptionFrame>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

namespace forms = platform::forms;
namespace names = belvor::formNames;

namespace {

// The text as drawn: an access-key mark is not shown.
QString shown(QString text) {
    text.replace(QRegularExpression(QStringLiteral("&(.)")), QStringLiteral("\\1"));
    return text;
}

int advance(const QWidget* w, const QString& text) {
    return w->fontMetrics().horizontalAdvance(shown(text));
}

// What the control leaves for its text, or an empty string when it fits.
QString cut(QWidget* w) {
    const auto report = [w](int needed, int room) {
        return needed <= room
                   ? QString()
                   : QStringLiteral("%1 needs %2 px, has %3").arg(w->objectName()).arg(needed).arg(room);
    };
    if (auto* label = qobject_cast<QLabel*>(w)) {
        if (label->text().isEmpty())
            return {};
        const QRect room = label->contentsRect();
        if (label->wordWrap())
            return report(label->heightForWidth(label->width()), label->height());
        return report(advance(label, label->text()), room.width());
    }
    if (auto* radio = qobject_cast<QRadioButton*>(w))
        return report(radio->sizeHint().width(), radio->width());
    if (auto* button = qobject_cast<QAbstractButton*>(w)) {
        if (button->text().isEmpty())
            return {};
        const int margin = button->style()->pixelMetric(QStyle::PM_ButtonMargin, nullptr, button);
        return report(advance(button, button->text()) + margin, button->contentsRect().width());
    }
    if (auto* field = qobject_cast<QLineEdit*>(w)) {
        QStyleOptionFrame option;
        option.initFrom(field);
        option.lineWidth = field->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &option, field);
        const QRect room = field->style()->subElementRect(QStyle::SE_LineEditContents, &option, field);
        // The field keeps a margin of two pixels each side of its text.
        return report(advance(field, field->text()) + 4, room.width());
    }
    if (auto* frame = qobject_cast<QGroupBox*>(w))
        return report(advance(frame, frame->title()), frame->contentsRect().width());
    return {};
}

} // namespace

class TextFitsTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() {
        wickle::test::registerWickleForTests();
        // As the program starts.
        QApplication::setLayoutDirection(Qt::RightToLeft);
        platform::useDesktopStyle();
        QApplication::setFont(platform::defaultDesignFont());
        belvor::defineForms();
        const QString store =
            QDir(qEnvironmentVariable("BELVOR_BIN_DIR")).filePath(QStringLiteral("../workdir/db_taim.mdb"));
        QVERIFY(QFile::copy(store, dir_.filePath(QStringLiteral("db_taim.mdb"))));
        QFile(dir_.filePath(QStringLiteral("db_taim.mdb")))
            .setPermissions(QFile::ReadOwner | QFile::WriteOwner);
        QDir::setCurrent(dir_.path());
    }

    void cleanupTestCase() { QDir::setCurrent(QDir::tempPath()); }

    void everyTextFits_data() {
        QTest::addColumn<QString>("window");
        QTest::newRow("main window") << names::mainWindow;
        QTest::newRow("schedule window") << names::schedule;
        QTest::newRow("clock dialog") << names::clock;
        QTest::newRow("about box") << names::about;
    }

    void everyTextFits() {
        QFETCH(QString, window);
        belvor::test::TestEnv env;
        // Loaded, not shown: the about box would start its scroll.
        QWidget* w = forms::load(window);
        w->ensurePolished();
        QStringList cuts;
        int measured = 0;
        // The frame of the other timetable too, hidden until its option is chosen.
        for (QWidget* control : w->findChildren<QWidget*>()) {
            if (control->isHidden() && !qobject_cast<QGroupBox*>(control))
                continue;
            ++measured;
            if (const QString c = cut(control); !c.isEmpty())
                cuts.append(c);
        }
        QVERIFY(measured > 0);
        QVERIFY2(cuts.isEmpty(), qPrintable(cuts.join(QStringLiteral("; "))));
    }

private:
    QTemporaryDir dir_;
};

QTEST_MAIN(TextFitsTest)
#include "test_text_fits.moc"

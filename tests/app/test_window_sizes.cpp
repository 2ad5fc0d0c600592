// Every window keeps the size of its design and tells the window manager so:
// its minimum and maximum sizes are the same, which makes a tiling desktop
// float it instead of cutting it to a tile. The schedule window cut to 512 of
// its 569 pixels hid a column of bell times.
#include "app/StartUp.h"
#include "app/common/FormNames.h"
#include "platform/toolkit/Form.h"
#include "platform/toolkit/Forms.h"
#include "tests/support/TestEnv.h"
#include "tests/wickle/NimbelHost.h"

#include <QApplication>
#include <QTemporaryDir>
#include <QtTest>

namespace forms = platform::forms;
namespace names = belvor::formNames;

class WindowSizesTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() {
        wickle::test::registerWickleForTests();
        QApplication::setLayoutDirection(Qt::RightToLeft);
        belvor::defineForms();
        const QString store =
            QDir(qEnvironmentVariable("BELVOR_BIN_DIR")).filePath(QStringLiteral("../workdir/db_taim.mdb"));
        QVERIFY(QFile::copy(store, dir_.filePath(QStringLiteral("db_taim.mdb"))));
        QFile(dir_.filePath(QStringLiteral("db_taim.mdb")))
            .setPermissions(QFile::ReadOwner | QFile::WriteOwner);
        QDir::setCurrent(dir_.path());
    }

    void cleanupTestCase() { QDir::setCurrent(QDir::tempPath()); }

    void keepsItsDesignSize_data() {
        QTest::addColumn<QString>("window");
        QTest::addColumn<QSize>("client"); // at 96 dots per inch; the main window adds its menu bar
        QTest::newRow("main window") << names::mainWindow << QSize(406, 226);
        QTest::newRow("schedule window") << names::schedule << QSize(569, 480);
        QTest::newRow("clock dialog") << names::clock << QSize(321, 196);
        QTest::newRow("about box") << names::about << QSize(339, 211);
    }

    void keepsItsDesignSize() {
        QFETCH(QString, window);
        QFETCH(QSize, client);
        belvor::test::TestEnv env;
        QWidget* w = forms::load(window);
        QVERIFY(w->isWindow());
        QCOMPARE(w->minimumSize(), w->maximumSize());
        QCOMPARE(w->size(), w->minimumSize());
        QCOMPARE(w->width(), client.width());
        if (window == names::mainWindow)
            QVERIFY(w->height() > client.height());
        else
            QCOMPARE(w->height(), client.height());
        // A window manager's request for another size changes nothing.
        w->resize(w->size() + QSize(120, 90));
        QCOMPARE(w->size(), w->minimumSize());
    }

private:
    QTemporaryDir dir_;
};

QTEST_MAIN(WindowSizesTest)
#include "test_window_sizes.moc"

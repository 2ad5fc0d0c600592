// Registering a component library and creating its controls by name; every
// way that can fail is a clear error, never a crash.
#include "platform/com/Components.h"
#include "platform/com/Registry.h"
#include "platform/com/UserControl.h"

#include <QDir>
#include <QFile>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>

using namespace platform::com;

// Each test starts with no registry file, because init() deletes it. The temporary folder itself
// lives as long as the test object, so other files written there stay between tests.
class TestComponents : public QObject {
    Q_OBJECT
    QTemporaryDir dir_;
    // Built once, when the test object is constructed, so BELVOR_BIN_DIR has to be set before the
    // program starts.
    QString wickle_ = qEnvironmentVariable("BELVOR_BIN_DIR") + "/libwickle.so";

    QString registryFile() const { return dir_.filePath("components.ini"); }
    // Changes only the library path of an existing entry and leaves its other keys as registration
    // wrote them. The settings object writes the file as it goes out of scope, so a lookup made
    // after this call finds the new path.
    void pointAt(const QString& library) {
        QSettings s(registryFile(), QSettings::IniFormat);
        s.setValue("Wickle.Nimbel/Library", library);
    }

private slots:
    void init() {
        QFile::remove(registryFile());
        // Set before every test and not once, since unwritableRegistry() leaves the variable
        // pointing elsewhere.
        qputenv(registry::kPathVariable, registryFile().toUtf8());
    }

    void registerCreateUnregister() {
        QCOMPARE(registry::writablePath(), registryFile());
        QVERIFY(registerLibrary(wickle_).ok());
        // The lower-case spelling checks that names are found whatever their case.
        const auto entry = registry::findByName("wickle.nimbel");
        QVERIFY(entry);
        QCOMPARE(entry->library, QFileInfo(wickle_).absoluteFilePath());
        QCOMPARE(entry->description, QString("Adds Icon to System Tray"));
        QVERIFY(registry::findById(entry->classId));

        QWidget host;
        Result<UserControl*> made = createControl("Wickle.Nimbel", &host);
        // The error is asked for only when there is one, as the message argument may be evaluated
        // even on success.
        QVERIFY2(made.ok(), qPrintable(made.ok() ? QString() : made.error().description));
        QCOMPARE((*made)->parentWidget(), &host);
        // The class id in braces is accepted in place of the name.
        Result<QWidget*> byId = createObject(entry->classId.toString(QUuid::WithBraces), &host);
        QVERIFY(byId.ok());

        QVERIFY(unregisterLibrary(wickle_).ok());
        QVERIFY(!registry::findByName("Wickle.Nimbel"));
        const Result<UserControl*> gone = createControl("Wickle.Nimbel", &host);
        QCOMPARE(gone.error().number, errc::CantCreateObject);
        QVERIFY(gone.error().description.contains("not registered"));
        QVERIFY(gone.error().description.contains(registryFile()));
    }

    void badLibraries_data() {
        QTest::addColumn<QString>("library");
        QTest::addColumn<QString>("says");
        QTest::newRow("missing") << "/nonexistent/libwickle.so"
                                 << "does not exist";
        // TEXT is a marker, not a path: badLibraries() swaps it for a file it writes itself.
        QTest::newRow("not a library") << "TEXT"
                                       << "cannot be loaded";
        // A genuine shared library, so this row is meant to get past loading and be turned down
        // for what it lacks.
        QTest::newRow("foreign library") << qEnvironmentVariable("BELVOR_BIN_DIR") + "/libbelvorplatform.so"
                                         << "not a component library";
    }
    void badLibraries() {
        QFETCH(QString, library);
        QFETCH(QString, says);
        if (library == "TEXT") {
            library = dir_.filePath("libfake.so");
            // The file closes at the end of this block, which puts the text on disk before
            // anything tries to load it.
            QFile f(library);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write("this is not a library\n");
        }
        // A full registration comes first, so that only the library path is wrong. Without it,
        // creation would stop at the missing entry and never reach the library.
        QVERIFY(registerLibrary(wickle_).ok());
        pointAt(library);
        QWidget host;
        const Result<UserControl*> made = createControl("Wickle.Nimbel", &host);
        QVERIFY(!made.ok());
        QCOMPARE(made.error().number, errc::CantCreateObject);
        QVERIFY2(made.error().description.contains(says), qPrintable(made.error().description));
        // A failed creation must leave no half-made child on the host.
        QVERIFY(host.children().isEmpty());
        // Registering such a file fails the same way.
        QVERIFY(!registerLibrary(library).ok());
    }

    void classNotInTheLibrary() {
        QVERIFY(registerLibrary(wickle_).ok());
        QSettings s(registryFile(), QSettings::IniFormat);
        // The library path stays good and only the id is replaced by a fresh random one, so the
        // failure comes from asking the library for a class it does not have.
        s.setValue("Wickle.Nimbel/ClassId", QUuid::createUuid().toString());
        // The settings object is still alive when the control is created, so the change has to be
        // written out here.
        s.sync();
        QWidget host;
        const Result<UserControl*> made = createControl("Wickle.Nimbel", &host);
        QVERIFY(!made.ok());
        QVERIFY(made.error().description.contains("does not provide"));
    }

    void unwritableRegistry() {
        // Folders cannot be created under /proc, even by root, so this path fails whichever user
        // runs the tests.
        qputenv(registry::kPathVariable, "/proc/belvor/components.ini");
        const Status s = registerLibrary(wickle_);
        QVERIFY(!s.ok());
    }
};

QTEST_MAIN(TestComponents)
#include "test_components.moc"

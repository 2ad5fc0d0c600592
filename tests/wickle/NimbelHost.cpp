/*
 * Drives one Nimbel through its late-bound interface for the tests. registerWickleForTests() has
 * to run first, because the constructor creates the control by its registered name and aborts the
 * test program if that fails. Calls go in through call(), with method() and get() treating an
 * error as fatal. Events and property changes come back through two connections into public lists,
 * which a test compares or clears. notify() plays the shell's side and returns once the posted
 * mouse message has been handled.
 */
#include "tests/wickle/NimbelHost.h"

#include "platform/com/Components.h"
#include "platform/com/Registry.h"
#include "platform/toolkit/Handles.h"

#include <QCoreApplication>
#include <QTemporaryDir>
#include <QTest>

namespace wickle::test {

using namespace platform::com;

void registerWickleForTests() {
    // Static, so the directory and the registry file in it last until the test program ends.
    static QTemporaryDir dir;
    qputenv(registry::kPathVariable, (dir.path() + "/components.ini").toUtf8());
    const Status s = registerLibrary(qEnvironmentVariable("BELVOR_BIN_DIR") + "/libwickle.so");
    if (!s)
        qFatal("cannot register Wickle: %s", qPrintable(s.error().description));
}

NimbelHost::NimbelHost(Start start) : window_(std::make_unique<QWidget>()) {
    Result<UserControl*> made = createControl(QStringLiteral("Wickle.Nimbel"), window_.get());
    if (!made)
        qFatal("cannot create Wickle.Nimbel: %s", qPrintable(made.error().description));
    control_ = *made;
    control_->setObjectName(QStringLiteral("Nimbel1"));
    if (start == Start::New)
        control_->initProperties();
    // Connected after initProperties(), so changes reported while the properties are initialised
    // are not recorded.
    QObject::connect(control_, &UserControl::eventRaised, [this](int number, const Args& args) {
        const Event e{number, args.value(0).int16(), args.value(1).text()};
        if (onEvent)
            onEvent(e);
        // Appended after onEvent returns, so an event raised inside the handler would be listed
        // before the outer one.
        events.append(e);
    });
    QObject::connect(control_, &UserControl::propertyChanged,
                     [this](const QString& name) { changed.append(name); });
}

// Returns the error to the caller, for tests that expect a refusal.
Result<Variant> NimbelHost::call(qint32 id, InvokeKind kind, const Args& args) {
    return control_->invoke(id, kind, args);
}

Variant NimbelHost::method(qint32 id, const Args& args) {
    Result<Variant> r = call(id, InvokeKind::Method, args);
    if (!r)
        qFatal("member %x failed: %s", id, qPrintable(r.error().description));
    return *r;
}

Variant NimbelHost::get(qint32 id) {
    Result<Variant> r = call(id, InvokeKind::PropertyGet);
    if (!r)
        qFatal("get %x failed: %s", id, qPrintable(r.error().description));
    return *r;
}

quint32 NimbelHost::pictureWindow() const {
    return platform::handles::windowHandle(control_->findChild<QWidget*>(QStringLiteral("picNotifier")));
}

void NimbelHost::notify(quint32 mouseMessage) {
    if (!platform::shell::deliverMouseMessage(pictureWindow(), 0, mouseMessage))
        qFatal("no icon to deliver %u to", mouseMessage);
    QCoreApplication::sendPostedEvents();
}

char* toString(const NimbelHost::Event& e) {
    return QTest::toString(QStringLiteral("(%1, %2, \"%3\")").arg(e.number).arg(e.button).arg(e.value));
}

} // namespace wickle::test

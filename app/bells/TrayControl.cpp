/*
 * Stands between the window and a hidden component control. The constructor creates the control,
 * gives it its properties and then turns its numbered events into Qt signals; in the other
 * direction, the public methods send their arguments through call(). A failed creation leaves
 * control_ null, which call() checks, and keeps the error for failureMessage().
 */
#include "app/bells/TrayControl.h"

#include "app/bells/NimbelMembers.h"
#include "app/bells/design/Form1Design.h"
#include "platform/com/Components.h"
#include "platform/com/Hosting.h"
#include "platform/com/UserControl.h"

#include <QCoreApplication>
#include <QDir>

namespace belvor {

using platform::com::Args;
using platform::com::InvokeKind;
using platform::com::Variant;

TrayControl::TrayControl(QWidget* window) : QObject(window) {
    auto made = platform::com::createControl(QString::fromLatin1(kClassName), window);
    if (!made) {
        // Returning here leaves no event connected, so neither signal is ever emitted.
        failure_ = made.error();
        return;
    }
    control_ = *made;
    control_->setObjectName(QStringLiteral("Nimbel1"));
    control_->hide();
    // A control placed at design time is loaded from the window's stored
    // design data; it holds only icon1 for this one.
    // The window passes on no error of the control's, as with every call below.
    if (auto store = design::form1Control(QStringLiteral("Nimbel1")))
        static_cast<void>(platform::com::loadControl(control_, *store));
    else
        control_->initProperties();

    // Naming this object as the context ends the connection when it is destroyed. Events with
    // other numbers are dropped.
    connect(control_, &platform::com::UserControl::eventRaised, this, [this](int number, const Args& args) {
        const qint16 button = args.value(0).int16();
        const QString value = args.value(1).text();
        if (number == nimbel::ClickEvent)
            emit click(button, value);
        else if (number == nimbel::DblClickEvent)
            emit dblClick(button, value);
    });
}

Variant TrayControl::call(qint32 member, InvokeKind kind, const Args& args) {
    if (!control_)
        return {};
    auto result = control_->invoke(member, kind, args);
    // An error is turned into an empty Variant, so callers cannot tell a failed call from a
    // missing control; exists() answers only the latter.
    return result ? *result : Variant();
}

// After a failure the number is whatever an empty Variant converts to.
qint32 TrayControl::createMenu() {
    return call(nimbel::CreateMenu, InvokeKind::Method).int32();
}

void TrayControl::addMenu(qint32 menu, const QString& text) {
    call(nimbel::AddMenu, InvokeKind::Method, {Variant(menu), Variant(text)});
}

// The pop-up menu is a property of the control, so it is assigned with PropertyLet, not called as
// a method.
void TrayControl::setPopUp(qint32 menu) {
    call(nimbel::PopUp, InvokeKind::PropertyLet, {Variant(menu)});
}

void TrayControl::setIcon(qint16 icon, const QString& tooltip) {
    call(nimbel::SetIcon, InvokeKind::Method, {Variant(icon), Variant(tooltip)});
}

void TrayControl::removeIcon() {
    call(nimbel::RemoveIcon, InvokeKind::Method);
}

// %3 occurs twice and both places take the program's folder: in /opt/bells the command reads
// "/opt/bells/belvor-regsvr /opt/bells/libwickle.so". With no failure stored, the cause is left
// blank.
QString TrayControl::failureMessage() const {
    const QString dir = QDir::toNativeSeparators(QCoreApplication::applicationDirPath());
    return QStringLiteral("تعذر إنشاء أيقونة البرنامج في منطقة الإشعارات (%1): %2\n"
                          "يعمل البرنامج بدونها، ولا يختفي عند التشغيل. لتسجيل المكون نفّذ الأمر:\n"
                          "%3/belvor-regsvr %3/libwickle.so")
        .arg(QString::fromLatin1(kClassName), failure_ ? failure_->description : QString(), dir);
}

} // namespace belvor

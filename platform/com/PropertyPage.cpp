/*
 * Holds the selection and the changed flag for a property page and leaves the real work to two
 * virtual hooks, one run for each new selection and one when the page is applied.
 */
#include "platform/com/PropertyPage.h"

#include "platform/com/Components.h"
#include "platform/com/StandardPicturePage.h"

namespace platform::com {

PropertyPage::PropertyPage(QWidget* parent) : QWidget(parent) {}

Status PropertyPage::setSelectedControls(const QList<UserControl*>& controls) {
    selected_ = controls;
    return selectionChanged();
}

Status PropertyPage::apply() {
    Status s = applyChanges();
    // After a failure the flag stays set, so the page still reports changes.
    if (s)
        setChanged(false);
    return s;
}

void PropertyPage::setChanged(bool changed) {
    if (changed == changed_)
        return;
    changed_ = changed;
    emit changedChanged(changed);
}

Result<PropertyPage*> createPropertyPage(const QString& name, QWidget* parent) {
    if (name == u"StandardPicture")
        return static_cast<PropertyPage*>(new StandardPicturePage(parent));
    Result<QWidget*> object = createObject(name, parent);
    if (!object)
        return object.error();
    // The created object may be some other widget; it is deleted here because the caller receives
    // just the error.
    auto* page = qobject_cast<PropertyPage*>(*object);
    if (!page) {
        delete *object;
        return Error::of(errc::CantCreateObject, name + QStringLiteral(" is not a property page"));
    }
    return page;
}

} // namespace platform::com

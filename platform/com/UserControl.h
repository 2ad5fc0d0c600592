#pragma once

#include "platform/com/MemberTable.h"
#include "platform/com/PropertyBag.h"

#include <QWidget>

namespace platform::com {

// A control that a host places on one of its windows and calls only by member
// number. It raises its events to the host as an event number with its
// arguments, synchronously, and tells the host when a property changed.
class UserControl : public QWidget, public Dispatch {
    Q_OBJECT
public:
    explicit UserControl(QWidget* parent = nullptr);

    Result<Variant> invoke(DispId id, InvokeKind kind, const Args& args) override;
    Result<DispId> idOfName(const QString& name) const override;
    const MemberTable& members() const { return members_; }

    // The persistence notifications, called by the host: a new instance
    // placed on a host gives its properties their first values; a loaded one
    // reads them from the host's store, and a saved one writes them there.
    // None of them reports a property change.
    virtual void initProperties() {}
    virtual Status readProperties(const PropertyBag&) { return {}; }
    virtual void writeProperties(PropertyBag&) const {}

    // The property pages that design tools offer for this control, by name
    // ("StandardPicture") or class identifier in braces.
    virtual QStringList propertyPages() const { return {}; }

signals:
    void eventRaised(int number, const platform::com::Args& args);
    // The host's property-changed notification, with the property's name.
    void propertyChanged(const QString& name);

protected:
    // Raises an event; returns once every handler of the host has run.
    void raiseEvent(int number, const Args& args) { emit eventRaised(number, args); }
    void notifyPropertyChanged(const QString& name) { emit propertyChanged(name); }

    MemberTable members_;
};

} // namespace platform::com

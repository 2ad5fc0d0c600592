/*
 * Answers calls by member number and lookups by name straight from the control's own member table.
 */
#include "platform/com/UserControl.h"

namespace platform::com {

UserControl::UserControl(QWidget* parent) : QWidget(parent) {}

Result<Variant> UserControl::invoke(DispId id, InvokeKind kind, const Args& args) {
    return members_.invoke(id, kind, args);
}

Result<DispId> UserControl::idOfName(const QString& name) const {
    return members_.idOfName(name);
}

} // namespace platform::com

/*
 * Sets up a date field with its range and drop-down calendar at construction.
 */
#include "platform/comctl/DTPicker.h"

namespace platform {

DTPicker::DTPicker(QWidget* parent, const QString& name) : QDateEdit(parent) {
    setObjectName(name);
    setDateRange(QDate(1601, 1, 1), QDate(9999, 12, 31));
    setCalendarPopup(true);
}

} // namespace platform

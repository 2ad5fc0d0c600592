#pragma once

#include <QAccessible>
#include <QAccessibleInterface>
#include <QWidget>

#include <algorithm>

namespace belvor::test {

// What an assistive tool reads as the control's name.
inline QString accessibleName(QWidget* control) {
    return QAccessible::queryAccessibleInterface(control)->text(QAccessible::Name);
}

// Whether `control` reports `label` among the labels that name it.
inline bool labelledBy(QWidget* control, QObject* label) {
    const auto relations = QAccessible::queryAccessibleInterface(control)->relations(QAccessible::Label);
    return std::any_of(relations.cbegin(), relations.cend(),
                       [label](const auto& relation) { return relation.first->object() == label; });
}

} // namespace belvor::test

#include "platform/toolkit/Labelled.h"

#include <QLabel>
#include <QRegularExpression>

namespace platform {

void labelFor(QLabel* label, QWidget* control) {
    label->setBuddy(control);
    // "&&" stands for one ampersand, a lone "&" marks the access key.
    QString name = label->text();
    name.replace(QRegularExpression(QStringLiteral("&(.)")), QStringLiteral("\\1"));
    control->setAccessibleName(name.trimmed());
}

} // namespace platform

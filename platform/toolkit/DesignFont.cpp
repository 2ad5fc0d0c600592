#include "platform/toolkit/DesignFont.h"

namespace platform {

QFont designFont(const QString& family, qreal points, bool bold) {
    QFont font;
    font.setFamilies({family, QStringLiteral("Noto Naskh Arabic"), QStringLiteral("DejaVu Sans")});
    font.setPointSizeF(points);
    font.setBold(bold);
    return font;
}

QFont defaultDesignFont() {
    return designFont(QStringLiteral("MS Sans Serif"), 8.25);
}

} // namespace platform

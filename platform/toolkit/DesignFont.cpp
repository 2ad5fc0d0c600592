#include "platform/toolkit/DesignFont.h"

namespace platform {

QFont designFont(const QString& family, qreal points, bool bold) {
    QFont font;
    // Chosen, not left to fontconfig's guess, which may fall on a face without
    // Arabic: Noto Naskh Arabic is a naskh like the designer's "Andalus" and
    // comes with fonts-noto-core, which the package depends on; DejaVu Sans
    // has Arabic letters too and is the last resort.
    font.setFamilies({family, QStringLiteral("Noto Naskh Arabic"), QStringLiteral("DejaVu Sans")});
    font.setPointSizeF(points);
    font.setBold(bold);
    return font;
}

QFont defaultDesignFont() {
    return designFont(QStringLiteral("MS Sans Serif"), 8.25);
}

} // namespace platform

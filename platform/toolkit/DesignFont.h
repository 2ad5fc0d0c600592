#pragma once

#include <QFont>
#include <QStringList>

namespace platform {

// The font a window was designed with. The designer's faces ("MS Sans Serif",
// "Andalus") are not on this system: fonts with Arabic glyphs stand in for
// them, at the designed size.
QFont designFont(const QString& family, qreal points, bool bold = false);

// The designer's default for windows and their controls.
QFont defaultDesignFont();

} // namespace platform

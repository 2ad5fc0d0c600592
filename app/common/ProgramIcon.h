#pragma once

#include <QIcon>
#include <QImage>

namespace belvor {

// The program's icon: a clock face, drawn in the 16 colours of the standard
// palette, at 32 x 32 and 16 x 16.
QImage programIconImage(int size);
QIcon programIcon();

} // namespace belvor

#pragma once

#include "app/dialogs/about/AboutCredits.h"

#include <QByteArray>
#include <QString>

namespace belvor::about {

// The scrolling text: ten lines joined by CR LF, no break after the last.
QString aboutText(const Credits& credits = kCredits);

// The same in the Arabic code page, as text drawing takes it.
QByteArray aboutTextAnsi(const Credits& credits = kCredits);

} // namespace belvor::about

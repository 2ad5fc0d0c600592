#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringView>

// The system's 8-bit code page, Windows-1256 (Arabic), in which texts cross
// to the shell, menus and text drawing. Every character of that page is one
// byte; a character it cannot hold becomes '?'.
namespace platform::codepage {

QByteArray toAnsi(QStringView text);
QString fromAnsi(QByteArrayView bytes);

// The bytes up to the first zero byte, or all of them when there is none.
QString fromAnsiZ(QByteArrayView bytes);

} // namespace platform::codepage

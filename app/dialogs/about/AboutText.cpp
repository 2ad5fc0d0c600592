/*
 * Builds the credits as one string and encodes that same string for drawing.
 */
#include "app/dialogs/about/AboutText.h"

#include "platform/codepage/CodePage.h"

#include <QStringList>

namespace belvor::about {

QString aboutText(const Credits& credits) {
    // An empty entry becomes a blank line, since join still puts a CR LF on both sides of it.
    const QStringList lines{
        QStringLiteral("بسم الله الرحمن الرحيم"),
        QString(),
        QString(),
        QStringLiteral("بيلفور"),
        credits.producer,
        QStringLiteral("تصميم"),
        credits.designer,
        QString(),
        QStringLiteral("البريد الألكتروني"),
        credits.email,
    };
    return lines.join(QStringLiteral("\r\n"));
}

QByteArray aboutTextAnsi(const Credits& credits) {
    return platform::codepage::toAnsi(aboutText(credits));
}

} // namespace belvor::about

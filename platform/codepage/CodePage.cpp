#include "platform/codepage/CodePage.h"

#include <QStringDecoder>
#include <QStringEncoder>

namespace platform::codepage {
namespace {
constexpr const char* kName = "windows-1256";
} // namespace

QByteArray toAnsi(QStringView text) {
    QStringEncoder encoder(kName, QStringConverter::Flag::Stateless);
    if (!encoder.isValid())
        return text.toLatin1();
    QByteArray bytes = encoder.encode(text);
    if (!encoder.hasError())
        return bytes;
    // The converter puts 0x1A for a character the page lacks, where the
    // platform's own conversion puts '?': redo it one character at a time.
    bytes.clear();
    for (qsizetype i = 0; i < text.size(); ++i) {
        const qsizetype n = text[i].isHighSurrogate() && i + 1 < text.size() ? 2 : 1;
        QStringEncoder one(kName, QStringConverter::Flag::Stateless);
        const QByteArray b = one.encode(text.sliced(i, n));
        bytes += one.hasError() || b.size() != 1 ? QByteArray("?") : b;
        i += n - 1;
    }
    return bytes;
}

QString fromAnsi(QByteArrayView bytes) {
    QStringDecoder decoder(kName, QStringConverter::Flag::Stateless);
    if (!decoder.isValid())
        return QString::fromLatin1(bytes);
    return decoder.decode(bytes);
}

QString fromAnsiZ(QByteArrayView bytes) {
    const qsizetype end = bytes.indexOf('\0');
    return fromAnsi(end < 0 ? bytes : bytes.first(end));
}

} // namespace platform::codepage

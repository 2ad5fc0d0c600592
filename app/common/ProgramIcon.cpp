#include "app/common/ProgramIcon.h"

#include <QPainter>
#include <QtMath>

namespace belvor {
namespace {
// Colours of the standard 16-colour palette that the face uses.
constexpr QRgb kBlack = 0xff000000;
constexpr QRgb kNavy = 0xff000080;
constexpr QRgb kRed = 0xffff0000;
constexpr QRgb kWhite = 0xffffffff;
constexpr QRgb kSilver = 0xffc0c0c0;

QPointF onCircle(QPointF centre, double radius, double turns) {
    const double a = turns * 2 * M_PI;
    return centre + QPointF(radius * std::sin(a), -radius * std::cos(a));
}
} // namespace

QImage programIconImage(int size) {
    QImage image(size, size, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    QPainter p(&image);
    const double s = size;
    const QPointF c(s / 2.0, s / 2.0);
    const double r = s / 2.0 - 1;

    p.setPen(QPen(QColor(kNavy), size >= 32 ? 2 : 1));
    p.setBrush(QColor(kWhite));
    p.drawEllipse(c, r, r);

    // Hour marks; at 16 pixels only the quarters fit.
    p.setPen(QPen(QColor(kBlack), 1));
    for (int h = 0; h < 12; h += (size >= 32 ? 1 : 3))
        p.drawLine(onCircle(c, r * 0.78, h / 12.0), onCircle(c, r * 0.92, h / 12.0));

    // Hands at ten past ten, and a red second hand.
    p.setPen(QPen(QColor(kBlack), size >= 32 ? 2 : 1));
    p.drawLine(c, onCircle(c, r * 0.5, 10 / 12.0 + 10 / 720.0));
    p.drawLine(c, onCircle(c, r * 0.75, 10 / 60.0));
    p.setPen(QPen(QColor(kRed), 1));
    p.drawLine(c, onCircle(c, r * 0.8, 40 / 60.0));
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(kSilver));
    p.drawEllipse(c, s / 16.0, s / 16.0);
    p.end();

    // Down to the 16 colours with a 1-bit mask, as the icon file holds it.
    QImage indexed = image.convertToFormat(
        QImage::Format_Indexed8,
        {0xff000000, 0xff800000, 0xff008000, 0xff808000, 0xff000080, 0xff800080, 0xff008080, 0xffc0c0c0,
         0xff808080, 0xffff0000, 0xff00ff00, 0xffffff00, 0xff0000ff, 0xffff00ff, 0xff00ffff, 0xffffffff},
        Qt::ThresholdDither | Qt::ThresholdAlphaDither);
    QImage result = indexed.convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x)
            if (qAlpha(image.pixel(x, y)) < 128)
                result.setPixel(x, y, qRgba(0, 0, 0, 0));
    return result;
}

QIcon programIcon() {
    QIcon icon;
    icon.addPixmap(QPixmap::fromImage(programIconImage(32)));
    icon.addPixmap(QPixmap::fromImage(programIconImage(16)));
    return icon;
}

} // namespace belvor

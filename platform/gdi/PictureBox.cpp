/*
 * Keeps a widget's drawing in an image that outlives each repaint. Callers get a handle to that
 * image from hDC(), draw through it and call refresh(); paintEvent() copies the image inside the
 * border. Each way to the image first passes through syncImage(), which fits it to the current
 * inner size.
 */
#include "platform/gdi/PictureBox.h"

#include "platform/gdi/Colors.h"

#include <QPainter>

namespace platform {
namespace {
// Drawing measures in pixels at 96 dots per inch, whatever the screen says.
constexpr int kDotsPerMeter = 3780;

void substituteDesignFonts() {
    // The windows were designed with a bitmap font this system does not have;
    // these carry Arabic glyphs.
    static const bool done = [] {
        QFont::insertSubstitutions(
            QStringLiteral("MS Sans Serif"),
            {QStringLiteral("DejaVu Sans"), QStringLiteral("Noto Sans Arabic"), QStringLiteral("Noto Sans")});
        return true;
    }();
    Q_UNUSED(done);
}
} // namespace

PictureBox::PictureBox(QWidget* parent, const QString& name)
    : QFrame(parent), back_(gdi::translateColor(0x80000000u | gdi::sysColor::ButtonFace)) {
    substituteDesignFonts();
    setObjectName(name);
    setBorder(true);
    // The handle starts without an image; hDC() fills in the settings.
    dc_ = gdi::createDC({});
}

PictureBox::~PictureBox() {
    // Afterwards the handle finds no context, rather than one pointing at a destroyed image.
    gdi::deleteDC(dc_);
}

void PictureBox::setBorder(bool fixedSingle) {
    setFrameStyle(fixedSingle ? QFrame::Panel | QFrame::Sunken : QFrame::NoFrame);
    setLineWidth(fixedSingle ? 2 : 0);
}

void PictureBox::setBackColor(const QColor& colour) {
    back_ = colour;
    cls();
    update();
}

void PictureBox::setForeColor(const QColor& colour) {
    // Reaches the device context at the next hDC(), and what is already drawn keeps its colour.
    fore_ = colour;
}

int PictureBox::scaleWidth() const {
    return contentsRect().width();
}

int PictureBox::scaleHeight() const {
    return contentsRect().height();
}

// Call this again after a resize or a change of font, colour or direction: the handle stays the
// same, but its settings are a snapshot.
gdi::HDC PictureBox::hDC() {
    syncImage();
    gdi::updateDC(dc_, {&image_, font(), fore_, layoutDirection()});
    return dc_;
}

void PictureBox::cls() {
    syncImage();
    image_.fill(back_);
}

void PictureBox::refresh() {
    // Paints at once, where update() would wait for the event loop.
    repaint();
}

const QImage& PictureBox::image() {
    syncImage();
    return image_;
}

void PictureBox::syncImage() {
    // At least 1 by 1, since a painter cannot work on a null image.
    const QSize size(std::max(scaleWidth(), 1), std::max(scaleHeight(), 1));
    if (image_.size() == size)
        return;
    // A bigger area keeps what was drawn; the new part is background.
    QImage grown(size, QImage::Format_RGB32);
    grown.setDotsPerMeterX(kDotsPerMeter);
    grown.setDotsPerMeterY(kDotsPerMeter);
    grown.fill(back_);
    if (!image_.isNull()) {
        QPainter painter(&grown);
        painter.drawImage(0, 0, image_);
    }
    // Shrinking crops for good: what lay outside the smaller size does not return when the box
    // grows again.
    image_ = std::move(grown);
}

void PictureBox::paintEvent(QPaintEvent* event) {
    QFrame::paintEvent(event);
    syncImage();
    QPainter painter(this);
    painter.drawImage(contentsRect().topLeft(), image_);
}

} // namespace platform

#pragma once

#include "platform/gdi/DeviceContext.h"

#include <QFrame>
#include <QImage>

namespace platform {

// A drawing area that keeps a persistent image of everything drawn on it and
// repaints the screen from that image (auto-redraw). Drawing goes to the image
// through its device context; the screen shows it after refresh(), so a frame
// drawn in several steps never shows half done. Measures in pixels.
class PictureBox : public QFrame {
    Q_OBJECT
public:
    explicit PictureBox(QWidget* parent = nullptr, const QString& name = {});
    ~PictureBox() override;

    // A fixed single border (sunken, 2 pixels) or none; the default has one.
    void setBorder(bool fixedSingle);

    QColor backColor() const { return back_; }
    // Changing the background clears the image to it.
    void setBackColor(const QColor& colour);
    QColor foreColor() const { return fore_; }
    void setForeColor(const QColor& colour);

    // The inner size in pixels: inside the border.
    int scaleWidth() const;
    int scaleHeight() const;

    // The device context of the persistent image, with this box's font, fore
    // colour and reading order.
    gdi::HDC hDC();

    // Fills the persistent image with the background colour.
    void cls();
    // Copies the persistent image to the screen now.
    void refresh();

    const QImage& image();

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void syncImage();

    QImage image_;
    QColor back_;
    QColor fore_ = Qt::black;
    gdi::HDC dc_ = 0;
};

} // namespace platform

#pragma once

#include "platform/com/Variant.h"

#include <QWidget>

namespace platform::com {

// A picture box of a hosted control: it shows its picture object at its top
// left corner and reports mouse movement with the position in twips, as the
// controls' own coordinates are kept. Any mouse-move message that reaches the
// window is reported, pressed buttons or not.
class PictureBox : public QWidget {
    Q_OBJECT
public:
    explicit PictureBox(QWidget* parent = nullptr, const QString& name = {});

    // The picture object itself, not a copy: changes made through another
    // reference show here. None shows nothing.
    PictureRef picture() const { return picture_; }
    void setPicture(PictureRef picture);

    // Clears what was drawn on the box; the picture stays.
    void cls();

    // The window handle that names this box to the shell.
    quint32 hWnd();

signals:
    // button: 1 left, 2 right, 4 middle (bits); shift: 1 Shift, 2 Ctrl, 4 Alt.
    void mouseMove(int button, int shift, double x, double y);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;

private:
    PictureRef picture_;
};

} // namespace platform::com

#pragma once

#include <QColor>
#include <QFont>
#include <QtGlobal>

class QImage;

// Device contexts: 32-bit handles through which text is drawn onto a surface
// with the surface's font, text colour and reading order. The owner of the
// surface makes the handle and keeps its settings current.
namespace platform::gdi {

using HDC = quint32;

struct DeviceContext {
    QImage* image = nullptr; // where the drawing lands; the owner keeps it alive
    QFont font;
    QColor textColor = Qt::black;
    Qt::LayoutDirection direction = Qt::LeftToRight;
};

// A new handle for these settings; never 0.
HDC createDC(const DeviceContext& settings);

// Replaces the settings behind a handle; does nothing for an unknown handle.
void updateDC(HDC hdc, const DeviceContext& settings);

// The settings behind a handle, or nullptr when it was never made or is gone.
const DeviceContext* deviceContext(HDC hdc);

void deleteDC(HDC hdc);

} // namespace platform::gdi

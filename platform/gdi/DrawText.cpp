/*
 * Measures or draws 8-bit text through a device context handle. A call goes first to the spy, if
 * one is set, and then through the checks, the decoding and one layout step that measuring and
 * drawing share, so both break lines by the same code. Drawing then places the laid-out paragraphs
 * one below the other on the context's image.
 */
#include "platform/gdi/DrawText.h"

#include "platform/codepage/CodePage.h"

#include <QFontMetrics>
#include <QImage>
#include <QPainter>
#include <QTextLayout>
#include <cmath>
#include <memory>
#include <vector>

namespace platform::gdi {
namespace {
DrawTextSpy& spy() {
    static DrawTextSpy s;
    return s;
}
} // namespace

void setDrawTextSpy(DrawTextSpy replacement) {
    spy() = std::move(replacement);
}

namespace {
// The text laid out in lines one line height apart: one layout per CR LF
// paragraph, each holding the lines that paragraph wraps into.
struct Laid {
    std::vector<std::unique_ptr<QTextLayout>> paragraphs;
    int lineCount = 0;
    int lineHeight = 0;
    qreal widest = 0;
};

Laid layOut(const QString& text, const DeviceContext& dc, const Rect& rect, quint32 format) {
    Laid laid;
    laid.lineHeight = QFontMetrics(dc.font, dc.image).height();
    const bool wrap = format & DT_WORDBREAK;
    const qreal width = std::max(0, rect.right - rect.left);

    QTextOption option;
    option.setTextDirection(dc.direction);
    option.setWrapMode(wrap ? QTextOption::WordWrap : QTextOption::NoWrap);
    // Centring wins when both flags are set. AlignAbsolute keeps left and right literal; without
    // it Qt swaps them for right-to-left text.
    if (format & DT_CENTER)
        option.setAlignment(Qt::AlignHCenter);
    else
        option.setAlignment(Qt::AlignAbsolute | (format & DT_RIGHT ? Qt::AlignRight : Qt::AlignLeft));

    // Empty paragraphs are kept: "A", CR LF, CR LF, "B" gives three, so at a line height of 16 the
    // text is 48 high.
    for (const QString& paragraph : text.split(QStringLiteral("\r\n"))) {
        auto layout = std::make_unique<QTextLayout>(paragraph, dc.font, dc.image);
        layout->setTextOption(option);
        layout->setCacheEnabled(true);
        layout->beginLayout();
        int lines = 0;
        for (QTextLine line = layout->createLine(); line.isValid(); line = layout->createLine()) {
            // Measuring without wrapping must not depend on the rectangle passed in, which may be
            // empty; drawing needs the real width to align against.
            line.setLineWidth(wrap || !(format & DT_CALCRECT) ? width : 1e6);
            // Positions count from the top of the paragraph; DrawTextA adds the paragraph's own
            // offset.
            line.setPosition(QPointF(0, qreal(lines) * laid.lineHeight));
            laid.widest = std::max(laid.widest, line.naturalTextWidth());
            ++lines;
        }
        layout->endLayout();
        // An empty line still takes its height.
        laid.lineCount += std::max(lines, 1);
        laid.paragraphs.push_back(std::move(layout));
    }
    return laid;
}
} // namespace

int DrawTextA(HDC hdc, const char* text, int length, Rect* rect, quint32 format) {
    // The spy comes before the checks, so it also sees calls that would fail; a null text reaches
    // it as empty bytes and a null rectangle as zeros.
    if (const DrawTextSpy& see = spy()) {
        const DrawTextCall call{hdc, text ? QByteArray(text, length < 0 ? -1 : length) : QByteArray(),
                                rect ? *rect : Rect{}, format};
        if (const std::optional<int> result = see(call))
            return *result;
    }
    const DeviceContext* dc = deviceContext(hdc);
    if (!dc || !dc->image || dc->image->isNull() || !text || !rect)
        return 0;

    const QByteArray bytes = length < 0 ? QByteArray(text) : QByteArray(text, length);
    const QString decoded = codepage::fromAnsi(bytes);
    const Laid laid = layOut(decoded, *dc, *rect, format);
    const int height = laid.lineCount * laid.lineHeight;

    if (format & DT_CALCRECT) {
        // Rounded up so that a fraction of a pixel is not cut off: a left of 10 and a width of
        // 41.2 give a right of 52.
        rect->right = rect->left + int(std::ceil(laid.widest));
        rect->bottom = rect->top + height;
        return height;
    }

    QPainter painter(dc->image);
    painter.setPen(dc->textColor);
    painter.setClipRect(QRect(rect->left, rect->top, rect->right - rect->left, rect->bottom - rect->top));
    qreal y = rect->top;
    for (const auto& layout : laid.paragraphs) {
        layout->draw(&painter, QPointF(rect->left, y));
        // Counts an empty paragraph as one line, as layOut() does, or the drawn text and the
        // returned height would disagree.
        y += qreal(std::max(layout->lineCount(), 1)) * laid.lineHeight;
    }
    return height;
}

} // namespace platform::gdi

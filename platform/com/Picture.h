#pragma once

#include "platform/com/Result.h"
#include "platform/com/Variant.h"

#include <QByteArray>
#include <QIcon>
#include <QImage>
#include <QList>

namespace platform::com {

// A picture object: an icon (one or more sizes) or a bitmap, named by a
// 32-bit handle that the shell and other platform calls take. The empty
// picture has no image and the handle 0. Objects are shared by reference:
// whoever holds the reference sees the same picture.
class Picture {
public:
    enum class Kind { None = 0, Bitmap = 1, Icon = 3 };

    // A new empty picture, as loading from an empty file name gives.
    static PictureRef empty();
    // A new icon of these images (largest first is the usual order).
    static PictureRef icon(const QList<QImage>& images);
    static PictureRef bitmap(const QImage& image);

    // Loads an icon (.ico) or bitmap file; an empty name gives an empty
    // picture. File not found, or Invalid picture when it cannot be read.
    static Result<PictureRef> load(const QString& fileName);

    // The standard form in which pictures are stored: an icon file for icons,
    // a PNG stream for bitmaps, nothing for the empty picture.
    QByteArray standardForm() const;
    static Result<PictureRef> fromStandardForm(QByteArrayView bytes);

    Picture(const Picture&) = delete;
    Picture& operator=(const Picture&) = delete;
    ~Picture();

    quint32 handle() const { return handle_; }
    Kind kind() const { return kind_; }
    bool isEmpty() const { return kind_ == Kind::None; }
    const QList<QImage>& images() const { return images_; }
    // The images as an icon, empty for the empty picture.
    QIcon toIcon() const;

    // The live picture that a handle names, or nullptr.
    static PictureRef fromHandle(quint32 handle);

private:
    Picture(Kind kind, QList<QImage> images);
    static PictureRef make(Kind kind, QList<QImage> images);

    Kind kind_;
    QList<QImage> images_;
    quint32 handle_ = 0;
    QByteArray source_; // the stored bytes it was read from, written back as they were
};

} // namespace platform::com

/*
 * Creates pictures, stores them and finds them again by handle. The factories that yield an image
 * go through make, which enters the picture in a process-wide table; the destructor takes it out.
 * The table holds weak references, so a handle does not keep its picture alive. A picture read
 * from icon bytes also keeps those bytes, which standardForm prefers over encoding the images
 * anew.
 */
#include "platform/com/Picture.h"

#include "platform/com/IconFile.h"

#include <QBuffer>
#include <QFile>
#include <QHash>
#include <QImageReader>
#include <QPixmap>

namespace platform::com {
namespace {

constexpr int kMaxBitmapSide = 4096;

struct HandleTable {
    QHash<quint32, std::weak_ptr<Picture>> byHandle;
    quint32 next = 0x20000; // apart from window and menu handles, never 0
};

HandleTable& table() {
    static HandleTable t;
    return t;
}

} // namespace

Picture::Picture(Kind kind, QList<QImage> images) : kind_(kind), images_(std::move(images)) {}

Picture::~Picture() {
    if (handle_)
        table().byHandle.remove(handle_);
}

PictureRef Picture::make(Kind kind, QList<QImage> images) {
    PictureRef p(new Picture(kind, std::move(images)));
    if (kind != Kind::None) {
        HandleTable& t = table();
        // Handles go up in steps of 4: 0x20000, 0x20004 and so on. After the counter wraps, 0 and
        // handles still in use are passed over.
        while (t.byHandle.contains(t.next) || t.next == 0)
            t.next += 4;
        p->handle_ = t.next;
        t.next += 4;
        t.byHandle.insert(p->handle_, p);
    }
    return p;
}

PictureRef Picture::empty() {
    return make(Kind::None, {});
}

// An empty list gives the empty picture, so the Icon kind implies at least one image.
PictureRef Picture::icon(const QList<QImage>& images) {
    return images.isEmpty() ? empty() : make(Kind::Icon, images);
}

// Bitmaps are kept as ARGB32 whatever format came in.
PictureRef Picture::bitmap(const QImage& image) {
    return image.isNull() ? empty() : make(Kind::Bitmap, {image.convertToFormat(QImage::Format_ARGB32)});
}

Result<PictureRef> Picture::load(const QString& fileName) {
    if (fileName.isEmpty())
        return empty();
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly))
        return Error::of(errc::FileNotFound, fileName);
    const QByteArray bytes = file.readAll();
    // The icon form is tried first; only bytes that iconfile refuses go to Qt's general image
    // loader, which recognises the format from the content.
    if (std::optional<QList<QImage>> images = iconfile::decode(bytes)) {
        PictureRef p = icon(*images);
        p->source_ = bytes;
        return p;
    }
    QImage image;
    if (!image.loadFromData(bytes) || image.isNull())
        return Error::of(errc::InvalidPicture, fileName);
    return bitmap(image);
}

// Returning the kept bytes preserves what encoding again could change, such as PNG entries or the
// bit depth of each image. Bitmaps keep no source and are written as PNG.
QByteArray Picture::standardForm() const {
    if (!source_.isEmpty())
        return source_;
    switch (kind_) {
    case Kind::Icon:
        return iconfile::encode(images_);
    case Kind::Bitmap: {
        QByteArray png;
        QBuffer buffer(&png);
        buffer.open(QIODevice::WriteOnly);
        images_.front().save(&buffer, "PNG");
        return png;
    }
    case Kind::None:
        break;
    }
    return {};
}

Result<PictureRef> Picture::fromStandardForm(QByteArrayView bytes) {
    if (bytes.isEmpty())
        return empty();
    // Four bytes are enough to tell the forms apart, as an icon file begins with a zero byte.
    if (bytes.startsWith("\x89PNG")) {
        QByteArray data = bytes.toByteArray();
        QBuffer buffer(&data);
        QImageReader reader(&buffer, "PNG");
        // PNG and nothing else: asked to guess, the reader opens every image
        // plugin in turn, for every icon the program shows.
        reader.setAutoDetectImageFormat(false);
        // A stored size is checked before anything is allocated for it.
        const QSize size = reader.size();
        // 4096 x 4096 still passes and takes 64 MB as ARGB32; 4097 on either side is refused.
        if (!size.isValid() || size.width() > kMaxBitmapSide || size.height() > kMaxBitmapSide)
            return Error::of(errc::InvalidPicture);
        const QImage image = reader.read();
        if (image.isNull())
            return Error::of(errc::InvalidPicture);
        return bitmap(image);
    }
    std::optional<QList<QImage>> images = iconfile::decode(bytes);
    if (!images)
        return Error::of(errc::InvalidPicture);
    PictureRef p = icon(*images);
    // An icon file with no images becomes the empty picture, whose standard form is no bytes.
    if (!p->isEmpty())
        p->source_ = bytes.toByteArray();
    return p;
}

QIcon Picture::toIcon() const {
    QIcon icon;
    for (const QImage& image : images_)
        icon.addPixmap(QPixmap::fromImage(image));
    return icon;
}

PictureRef Picture::fromHandle(quint32 handle) {
    if (!handle)
        return nullptr;
    // An unknown handle gives an empty weak reference, and locking it gives nullptr, the same as
    // for a picture already gone.
    return table().byHandle.value(handle).lock();
}

} // namespace platform::com

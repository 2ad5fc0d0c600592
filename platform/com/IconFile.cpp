/*
 * Turns lists of images into the bytes of an icon file and back. Reading starts with readDir,
 * which checks the directory and the range of each entry; decode then hands each slice to readPng
 * or readBitmap, while entries reports only the directory and bit depths. Writing builds each
 * bitmap with bitmapOf first, because the directory that precedes them needs their sizes. Both
 * directions share the side and count limits, the row padding of rowBytes and the palette of
 * standardColours.
 */
#include "platform/com/IconFile.h"

#include <QBuffer>
#include <QImageReader>
#include <QtEndian>

namespace platform::com::iconfile {
namespace {

constexpr int kDirSize = 6;
constexpr int kEntrySize = 16;
constexpr int kInfoSize = 40;
constexpr int kMaxSide = 256;
constexpr int kMaxImages = 64;

// Reads little-endian numbers at an offset; every read is checked against the
// end, so damaged bytes end the reading instead of running past them.
class Reader {
public:
    // Keeps a view, not a copy: the bytes must outlive the Reader and its slices.
    explicit Reader(QByteArrayView b) : b_(b) {}
    bool has(qint64 offset, qint64 size) const {
        return offset >= 0 && size >= 0 && offset + size <= b_.size();
    }
    // The number readers and slice take the offset as given; the caller establishes the range with
    // has() first.
    quint8 u8(qint64 at) const { return quint8(b_[at]); }
    quint16 u16(qint64 at) const { return qFromLittleEndian<quint16>(b_.data() + at); }
    quint32 u32(qint64 at) const { return qFromLittleEndian<quint32>(b_.data() + at); }
    QByteArrayView slice(qint64 at, qint64 size) const { return b_.sliced(at, size); }

private:
    QByteArrayView b_;
};

void put16(QByteArray& out, quint16 v) {
    char b[2];
    qToLittleEndian(v, b);
    out.append(b, 2);
}
void put32(QByteArray& out, quint32 v) {
    char b[4];
    qToLittleEndian(v, b);
    out.append(b, 4);
}

// Rows are padded to whole 32-bit units: 17 pixels at 24 bits are 51 bytes and take 52, and a mask
// row of 33 pixels takes 8.
qint64 rowBytes(int width, int bitCount) {
    return ((qint64(width) * bitCount + 31) / 32) * 4;
}

struct Dir {
    struct Entry {
        int width;
        int height;
        qint64 offset;
        qint64 size;
    };
    QList<Entry> entries;
};

// Succeeds only when the whole directory and the data of each entry lie inside the bytes. A count
// of 0 is valid and gives an empty list.
std::optional<Dir> readDir(const Reader& r) {
    if (!r.has(0, kDirSize) || r.u16(0) != 0 || r.u16(2) != 1)
        return std::nullopt;
    const int count = r.u16(4);
    if (count > kMaxImages || !r.has(kDirSize, qint64(count) * kEntrySize))
        return std::nullopt;
    Dir dir;
    for (int i = 0; i < count; ++i) {
        const qint64 at = kDirSize + qint64(i) * kEntrySize;
        // A side is stored in one byte, so 0 stands for 256. The data size is at byte 8 of the
        // entry and its offset at byte 12, the reverse of their order in Entry.
        Dir::Entry e{r.u8(at) ? r.u8(at) : 256, r.u8(at + 1) ? r.u8(at + 1) : 256, r.u32(at + 12),
                     r.u32(at + 8)};
        if (!r.has(e.offset, e.size) || e.size < 8)
            return std::nullopt;
        dir.entries.append(e);
    }
    return dir;
}

bool isPng(QByteArrayView data) {
    return data.startsWith("\x89PNG\r\n\x1a\n");
}

std::optional<QImage> readPng(QByteArrayView data) {
    QByteArray bytes = data.toByteArray();
    QBuffer buffer(&bytes);
    QImageReader reader(&buffer, "PNG");
    // PNG and nothing else, without opening every image plugin to ask.
    reader.setAutoDetectImageFormat(false);
    const QImage image = reader.read();
    if (image.isNull() || image.width() > kMaxSide || image.height() > kMaxSide)
        return std::nullopt;
    return image.convertToFormat(QImage::Format_ARGB32);
}

// Reads an uncompressed bitmap of 1, 4, 8, 24 or 32 bits: header, palette, colour rows, then mask
// rows. The mask must be present even at 32 bits, where it may go unused.
std::optional<QImage> readBitmap(QByteArrayView data) {
    const Reader r(data);
    if (!r.has(0, kInfoSize) || r.u32(0) < kInfoSize)
        return std::nullopt;
    const qint32 width = qint32(r.u32(4));
    const qint32 doubledHeight = qint32(r.u32(8));
    const int bitCount = r.u16(14);
    const quint32 compression = r.u32(16);
    const quint32 coloursUsed = r.u32(32);
    // The stored height counts the colour rows and the mask rows together, so a 32-pixel image
    // says 64; an odd value cannot be halved and is refused.
    if (width < 1 || width > kMaxSide || doubledHeight < 2 || doubledHeight > 2 * kMaxSide ||
        doubledHeight % 2)
        return std::nullopt;
    if (compression != 0 ||
        (bitCount != 1 && bitCount != 4 && bitCount != 8 && bitCount != 24 && bitCount != 32))
        return std::nullopt;
    const int height = doubledHeight / 2;

    const qint64 fullPalette = bitCount <= 8 ? qint64(1) << bitCount : 0;
    // A colour count of 0 means the full palette, 16 entries at 4 bits. A shorter palette is
    // accepted, a longer one is not; above 8 bits the count is ignored.
    const qint64 paletteSize = bitCount <= 8 && coloursUsed ? qint64(coloursUsed) : fullPalette;
    if (paletteSize > fullPalette)
        return std::nullopt;
    // The palette follows the header at the length the header states, which may exceed 40. For 32
    // x 32 at 4 bits with a 40-byte header and full palette: palette at 40, colours at 104 in rows
    // of 16 bytes, mask at 616 in rows of 4, end at 744. The sums are 64-bit, so large header
    // values cannot wrap before the range check.
    const qint64 paletteAt = r.u32(0);
    const qint64 xorAt = paletteAt + paletteSize * 4;
    const qint64 xorRow = rowBytes(width, bitCount);
    const qint64 andAt = xorAt + xorRow * height;
    const qint64 andRow = rowBytes(width, 1);
    if (!r.has(paletteAt, paletteSize * 4) || !r.has(xorAt, xorRow * height) ||
        !r.has(andAt, andRow * height))
        return std::nullopt;

    QList<QRgb> palette;
    // Entries are stored blue, green, red and a spare byte, which read as a little-endian number
    // match QRgb; the spare byte is replaced by full alpha.
    for (qint64 i = 0; i < paletteSize; ++i)
        palette.append(0xff000000u | (r.u32(paletteAt + 4 * i) & 0xffffffu));

    QImage image(width, height, QImage::Format_ARGB32);
    bool anyAlpha = false;
    for (int y = 0; y < height; ++y) {
        const qint64 row = xorAt + xorRow * (height - 1 - y); // bottom-up
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < width; ++x) {
            if (bitCount == 32) {
                line[x] = r.u32(row + 4 * x);
                anyAlpha = anyAlpha || qAlpha(line[x]) != 0;
            } else if (bitCount == 24) {
                const qint64 p = row + 3 * x;
                line[x] = qRgb(r.u8(p + 2), r.u8(p + 1), r.u8(p));
            } else {
                // Pixels are packed from the high bits down. At 4 bits, x = 3 starts at bit 12:
                // byte 1, shift 0, the low half. At 1 bit, x = 10 is byte 1, shift 5.
                const qint64 bit = qint64(x) * bitCount;
                const int shift = 8 - bitCount - int(bit % 8);
                const int index = (r.u8(row + bit / 8) >> shift) & ((1 << bitCount) - 1);
                // With a shortened palette an index can lie past its end; such a pixel becomes
                // opaque black.
                line[x] = index < palette.size() ? palette[index] : 0xff000000u;
            }
        }
    }
    // A 32-bit image carries its own transparency; the others (and 32-bit
    // images written without alpha) take it from the mask.
    if (bitCount != 32 || !anyAlpha) {
        for (int y = 0; y < height; ++y) {
            const qint64 row = andAt + andRow * (height - 1 - y);
            auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
            for (int x = 0; x < width; ++x) {
                const bool transparent = (r.u8(row + x / 8) >> (7 - x % 8)) & 1;
                // A set mask bit clears the pixel wholly, colour included; a clear bit makes it
                // opaque.
                line[x] = transparent ? 0u : (line[x] | 0xff000000u);
            }
        }
    }
    return image;
}

// The palette index of every pixel, or nullopt when the image needs more
// than the 16 standard colours or partial transparency.
std::optional<QList<int>> standardIndices(const QImage& image) {
    QList<int> indices;
    indices.reserve(qsizetype(image.width()) * image.height());
    const QList<QRgb>& colours = standardColours();
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const QRgb p = image.pixel(x, y);
            if (qAlpha(p) == 0) {
                indices.append(-1);
                continue;
            }
            // A partly transparent pixel takes the -1 path like an unknown colour, so one such
            // pixel rules out the 4-bit form. Fully transparent pixels are accepted whatever
            // colour they hold.
            const qsizetype i = qAlpha(p) == 255 ? colours.indexOf(p) : -1;
            if (i < 0)
                return std::nullopt;
            indices.append(int(i));
        }
    }
    return indices;
}

// Writes the layout readBitmap expects. The 32-bit form is chosen only when some pixel has alpha
// above 0, since wholly transparent images fit 4 bits; readBitmap therefore finds alpha in it and
// does not fall back to the mask.
QByteArray bitmapOf(const QImage& source) {
    const QImage image = source.convertToFormat(QImage::Format_ARGB32);
    const int w = image.width();
    const int h = image.height();
    const std::optional<QList<int>> indices = standardIndices(image);
    const int bitCount = indices ? 4 : 32;

    QByteArray out;
    put32(out, kInfoSize);
    put32(out, quint32(w));
    put32(out, quint32(2 * h));
    put16(out, 1);
    put16(out, quint16(bitCount));
    // Six zeros of 4 bytes bring the 16 bytes written so far to the 40 the header states.
    for (int i = 0; i < 6; ++i)
        put32(out, 0); // compression, image size, resolution, colours used, important
    if (indices)
        for (QRgb c : standardColours())
            put32(out, c & 0xffffffu);

    const qint64 xorRow = rowBytes(w, bitCount);
    const qint64 andRow = rowBytes(w, 1);
    for (int y = h - 1; y >= 0; --y) {
        QByteArray row(xorRow, '\0');
        for (int x = 0; x < w; ++x) {
            if (indices) {
                // Transparent pixels, marked -1, are stored as index 0, and the mask hides them.
                // The even pixel takes the high half: indices 9 and 15 make the byte 0x9F.
                const int index = qMax(0, (*indices)[qsizetype(y) * w + x]);
                row[x / 2] = char(row[x / 2] | (x % 2 ? index : index << 4));
            } else {
                qToLittleEndian<quint32>(image.pixel(x, y), row.data() + 4 * x);
            }
        }
        out += row;
    }
    for (int y = h - 1; y >= 0; --y) {
        QByteArray row(andRow, '\0');
        // The mask has one bit per pixel, so partial alpha is split at half: 127 is masked out,
        // 128 is not.
        for (int x = 0; x < w; ++x)
            if (qAlpha(image.pixel(x, y)) < 128)
                row[x / 8] = char(row[x / 8] | (0x80 >> (x % 8)));
        out += row;
    }
    return out;
}

} // namespace

// The position in this list is the index stored in 4-bit images, so the order is part of what
// bitmapOf writes.
const QList<QRgb>& standardColours() {
    static const QList<QRgb> colours{0xff000000, 0xff800000, 0xff008000, 0xff808000, 0xff000080, 0xff800080,
                                     0xff008080, 0xffc0c0c0, 0xff808080, 0xffff0000, 0xff00ff00, 0xffffff00,
                                     0xff0000ff, 0xffff00ff, 0xff00ffff, 0xffffffff};
    return colours;
}

// One null or oversized image refuses the whole list. An empty list gives a directory with no
// entries, which decode accepts.
QByteArray encode(const QList<QImage>& images) {
    if (images.size() > kMaxImages)
        return {};
    QList<QByteArray> bitmaps;
    for (const QImage& image : images) {
        if (image.isNull() || image.width() > kMaxSide || image.height() > kMaxSide)
            return {};
        bitmaps.append(bitmapOf(image));
    }
    QByteArray out;
    put16(out, 0);
    put16(out, 1);
    put16(out, quint16(images.size()));
    // The first bitmap follows the whole directory. Two 32 x 32 images at 4 bits start at 6 + 2 *
    // 16 = 38 and 38 + 744 = 782.
    quint32 offset = kDirSize + kEntrySize * quint32(images.size());
    for (qsizetype i = 0; i < images.size(); ++i) {
        const int bitCount = qFromLittleEndian<quint16>(bitmaps[i].constData() + 14);
        // 256 does not fit a byte and wraps to 0, which readDir turns back into 256.
        out.append(char(images[i].width() % 256));
        out.append(char(images[i].height() % 256));
        out.append(char(bitCount == 4 ? 16 : 0));
        out.append('\0');
        put16(out, 1);
        put16(out, quint16(bitCount));
        put32(out, quint32(bitmaps[i].size()));
        put32(out, offset);
        offset += quint32(bitmaps[i].size());
    }
    for (const QByteArray& b : bitmaps)
        out += b;
    return out;
}

// One unreadable image fails the whole file, so a result has as many images as the directory has
// entries.
std::optional<QList<QImage>> decode(QByteArrayView bytes) {
    const Reader r(bytes);
    const std::optional<Dir> dir = readDir(r);
    if (!dir)
        return std::nullopt;
    QList<QImage> images;
    for (const Dir::Entry& e : dir->entries) {
        const QByteArrayView data = r.slice(e.offset, e.size);
        std::optional<QImage> image = isPng(data) ? readPng(data) : readBitmap(data);
        if (!image)
            return std::nullopt;
        images.append(*image);
    }
    return images;
}

std::optional<QList<EntryInfo>> entries(QByteArrayView bytes) {
    const Reader r(bytes);
    const std::optional<Dir> dir = readDir(r);
    if (!dir)
        return std::nullopt;
    QList<EntryInfo> list;
    for (const Dir::Entry& e : dir->entries) {
        const QByteArrayView data = r.slice(e.offset, e.size);
        const Reader d(data);
        // Data shorter than a bitmap header is reported with bit count 0, not as an error.
        const bool bitmap = !isPng(data) && d.has(0, kInfoSize);
        list.append({e.width, e.height, bitmap ? d.u16(14) : 0});
    }
    return list;
}

} // namespace platform::com::iconfile

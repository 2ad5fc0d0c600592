#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QImage>
#include <QList>
#include <optional>

// The icon file format (.ico), the standard form in which pictures of icons
// are kept: a directory of images, each a device-independent bitmap with its
// transparency mask, or a PNG stream.
namespace platform::com::iconfile {

// Writes the images, each at 4 bits per pixel in the 16 standard colours when
// every opaque pixel is one of them and transparency is all or nothing, and
// at 32 bits with alpha otherwise. Images larger than 256 pixels are refused
// (an empty result).
QByteArray encode(const QList<QImage>& images);

// Reads every image as ARGB32, in the order of the directory; nullopt when
// the bytes are not a whole, valid icon file. Never reads outside `bytes`.
std::optional<QList<QImage>> decode(QByteArrayView bytes);

struct EntryInfo {
    int width = 0;
    int height = 0;
    int bitCount = 0; // of the stored bitmap; 0 for a PNG stream
};
// The directory as stored, without decoding the images.
std::optional<QList<EntryInfo>> entries(QByteArrayView bytes);

// The 16 standard colours, in palette order.
const QList<QRgb>& standardColours();

} // namespace platform::com::iconfile

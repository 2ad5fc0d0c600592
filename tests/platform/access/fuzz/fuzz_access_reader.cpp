// Feeds damaged Access files through the same reading and writing that
// belvor-access-convert does. Seeded with a real store, it damages it the way
// that reaches deep into the reader: besides libFuzzer's own mutations (which
// cut, insert and splice), it overwrites the small integers Jet keeps its
// structure in (page numbers, row offsets, counts, lengths) with values at
// their edges, keeping the pages where they were.
#include "platform/access/JetReader.h"
#include "platform/access/SqliteWriter.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <random>

extern "C" std::size_t LLVMFuzzerMutate(std::uint8_t* data, std::size_t size, std::size_t maxSize);

namespace {

constexpr std::size_t kPage = 4096; // Jet 4; Jet 3 pages are half that
// The tables of the seed store.
const platform::access::StoreLayout kLayout{{"db_5_minot", 16}, {"db_no_5", 10}};

constexpr std::array<std::uint32_t, 14> kEdgeValues{
    0, 1, 2, 0x7f, 0x80, 0xff, 0x100, 0x7fff, 0x8000, 0xfff, 0x1000, 0xffff, 0x7fffffff, 0xffffffff};

void overwriteInteger(std::uint8_t* data, std::size_t size, std::minstd_rand& random) {
    // Page headers and the slots right after them hold most of the structure.
    const std::size_t page = random() % ((size + kPage - 1) / kPage);
    const std::size_t within = random() % 2 ? random() % 64 : random() % kPage;
    const std::size_t at = page * kPage + within;
    const std::size_t width = std::array<std::size_t, 3>{1, 2, 4}[random() % 3];
    if (at + width > size)
        return;
    std::uint32_t value = random() % 4 ? kEdgeValues[random() % kEdgeValues.size()] : random();
    if (random() % 4 == 0)
        value = data[at] + (random() % 2 ? 1 : -1); // off by one from what was there
    for (std::size_t i = 0; i < width; ++i)
        data[at + i] = static_cast<std::uint8_t>(value >> (8 * i));
}

} // namespace

extern "C" std::size_t LLVMFuzzerCustomMutator(std::uint8_t* data, std::size_t size, std::size_t maxSize,
                                               unsigned seed) {
    std::minstd_rand random(seed);
    if (size == 0 || random() % 3 == 0)
        return LLVMFuzzerMutate(data, size, maxSize);
    const int edits = 1 + static_cast<int>(random() % 6);
    for (int i = 0; i < edits; ++i)
        overwriteInteger(data, size, random);
    return size;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const platform::access::JetRead read = platform::access::readTables(data, size, kLayout);
    if (read.ok())
        platform::access::writeStore(":memory:", read.tables);
    return 0;
}

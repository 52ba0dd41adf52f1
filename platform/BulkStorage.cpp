#include "BulkStorage.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <new>

// Also in the sanitizer build: the mapping, the trimming and the large-page strings run there as
// they run in the program (see BulkStorage.h for what AddressSanitizer then does not watch).
#if defined(__linux__)
#define TOLVAR_BULK_MAPPING 1
#endif

#if TOLVAR_BULK_MAPPING
#include <sys/mman.h>
#include <unistd.h>
#endif

namespace bulk {

namespace {

#if TOLVAR_BULK_MAPPING
// Blocks from this size on are mapped on their own.
constexpr std::size_t MappedFrom = std::size_t(1) << 20;
// The large page size of x86-64 and of most 64-bit ARM systems.
constexpr std::size_t LargePage = std::size_t(2) << 20;

std::size_t roundUp(std::size_t value, std::size_t multiple)
{
    return (value + multiple - 1) / multiple * multiple;
}

std::size_t smallPage()
{
    static const std::size_t size = std::size_t(sysconf(_SC_PAGESIZE));
    return size;
}
#endif

} // namespace

Block allocate(std::size_t bytes)
{
#if TOLVAR_BULK_MAPPING
    if (bytes >= MappedFrom) {
        const std::size_t size = roundUp(bytes, LargePage);
        // Map one large page more than needed and cut the ends off, so that the block starts
        // on a large page boundary, where the system can back it by large pages.
        void* raw = mmap(nullptr, size + LargePage, PROT_READ | PROT_WRITE,
                         MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        if (raw == MAP_FAILED)
            throw std::bad_alloc();
        const auto rawBegin = reinterpret_cast<std::uintptr_t>(raw);
        const std::uintptr_t begin = roundUp(rawBegin, LargePage);
        const std::uintptr_t end = begin + size;
        if (begin > rawBegin)
            munmap(raw, begin - rawBegin);
        if (rawBegin + size + LargePage > end)
            munmap(reinterpret_cast<void*>(end), rawBegin + size + LargePage - end);
#if defined(MADV_HUGEPAGE)
        madvise(reinterpret_cast<void*>(begin), size, MADV_HUGEPAGE);
#endif
        return {reinterpret_cast<void*>(begin), size, true};
    }
#endif
    void* data = std::malloc(bytes > 0 ? bytes : 1);
    if (!data)
        throw std::bad_alloc();
    return {data, bytes, false};
}

QString largePageString(qsizetype size)
{
#if TOLVAR_BULK_MAPPING && defined(MADV_HUGEPAGE)
    const std::size_t bytes = std::size_t(size) * sizeof(char16_t);
    if (bytes >= LargePage) {
        // One large page more than the text, for the way to the first boundary. Only the
        // string's header and its terminator are written here, both outside the large pages
        // advised below.
        constexpr qsizetype slack = qsizetype(LargePage / sizeof(char16_t));
        QString text(size + slack, Qt::Uninitialized);
        const auto address = reinterpret_cast<std::uintptr_t>(text.constData());
        const std::uintptr_t begin = roundUp(address, LargePage);
        // Only the large pages that the text fills whole: its last part, shorter than a large
        // page, stays on small pages, so the text holds no memory that it does not use.
        madvise(reinterpret_cast<void*>(begin), bytes / LargePage * LargePage, MADV_HUGEPAGE);
        // Dropping characters from the front moves the string's start and keeps its storage.
        text.remove(0, qsizetype((begin - address) / sizeof(char16_t)));
        text.resize(size);
        return text;
    }
#endif
    return QString(size, Qt::Uninitialized);
}

void release(Block& block)
{
#if TOLVAR_BULK_MAPPING
    if (block.mapped) {
        munmap(block.data, block.bytes);
        block = {};
        return;
    }
#endif
    std::free(block.data);
    block = {};
}

void trim(Block& block, std::size_t bytes)
{
#if TOLVAR_BULK_MAPPING
    if (block.mapped) {
        const std::size_t keep = std::max(roundUp(bytes, smallPage()), smallPage());
        if (keep < block.bytes) {
            munmap(static_cast<char*>(block.data) + keep, block.bytes - keep);
            block.bytes = keep;
        }
        return;
    }
#endif
    if (bytes > 0 && bytes < block.bytes) {
        if (void* smaller = std::realloc(block.data, bytes)) {
            block.data = smaller;
            block.bytes = bytes;
        }
    }
}

} // namespace bulk

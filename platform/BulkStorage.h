#pragma once

#include <cstddef>

#include <QString>

// Storage for the program's few large blocks: the schedule table's arrays (BulkArray), the
// decoded notes text (largePageString) and the background picture's pixels.
//
// Blocks of a megabyte or more are mapped on their own, aligned to the system's large pages and
// advised to be backed by them where the system offers that. Each first write to a small page
// traps into the kernel, and on virtual machines into the hypervisor; a block of several
// megabytes then costs thousands of such traps, which take longer than filling it. Smaller
// blocks come from malloc like any other allocation.
//
// The sanitizer build runs the same paths, so the mapping, trimming and alignment are tested
// there too. AddressSanitizer does not watch a mapped block as it watches malloc's: there is no
// red zone around it (an access past its end is caught only where it leaves the mapping) and
// no leak report for it. The blocks below a megabyte, which the same code fills, come from
// malloc and are watched in full.
namespace bulk {

struct Block {
    void* data = nullptr;
    std::size_t bytes = 0; // usable bytes
    bool mapped = false;
};

// A block of at least `bytes` bytes; throws std::bad_alloc when there is no memory.
Block allocate(std::size_t bytes);
void release(Block& block);
// Gives back what lies beyond the first `bytes` bytes, where the system allows that.
void trim(Block& block, std::size_t bytes);
// A string of `size` uninitialised characters, for a large text about to be written whole.
// From one large page on, its characters start on a large page boundary and the system is
// advised to back the large pages that they fill by large pages: filling it then costs a few
// traps instead of one per small page. The storage in front of the first boundary stays unused
// and untouched (the string holds it as free space at its front), so it costs address space,
// not memory. Smaller strings, and builds without large pages, are plain strings.
QString largePageString(qsizetype size);

} // namespace bulk

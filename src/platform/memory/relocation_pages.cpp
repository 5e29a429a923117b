/*
 * Gives the memory of this module's relocation tables back to the system on Linux with glibc. The
 * loaded modules are walked until the one holding this code is met; its headers and dynamic
 * section yield the table, kept and read-only ranges, which are cut down to whole pages for
 * madvise. Elsewhere the result is empty.
 */
#include "platform/memory/relocation_pages.h"

#include <algorithm>

#if defined(__linux__) && defined(__GLIBC__)
#include <elf.h>
#include <link.h>
#include <sys/mman.h>
#include <unistd.h>
#endif

namespace platform {

// With 0x1000-byte pages, a table 0x1100-0x5200 in a segment 0x1000-0x8000 shrinks to
// 0x2000-0x5000; a kept range 0x3800-0x3900 holds the page at 0x3000, leaving 0x2000-0x3000 and
// 0x4000-0x5000. The page size must not be zero.
std::vector<ByteRange> pagesToReturn(std::span<const ByteRange> tables,
                                     std::span<const ByteRange> kept,
                                     std::span<const ByteRange> readOnly, std::size_t page) {
  const auto down = [page](std::uintptr_t a) { return a / page * page; };
  const auto up = [page](std::uintptr_t a) { return (a + page - 1) / page * page; };
  // Every page a kept range touches, whole.
  std::vector<ByteRange> held;
  // An empty range inside a page would otherwise round out to that whole page.
  for (const ByteRange& k : kept)
    if (k.begin < k.end) held.push_back({down(k.begin), up(k.end)});
  std::vector<ByteRange> out;
  for (const ByteRange& t : tables) {
    for (const ByteRange& segment : readOnly) {
      // Rounding inwards spares pages shared with neighbouring data; a table that covers no whole
      // page gets an end at or before its begin and is dropped below.
      std::vector<ByteRange> pieces{
          {std::max(up(t.begin), up(segment.begin)), std::min(down(t.end), down(segment.end))}};
      for (const ByteRange& h : held) {
        std::vector<ByteRange> cut;
        for (const ByteRange& p : pieces) {
          if (h.end <= p.begin || p.end <= h.begin) {
            cut.push_back(p);
            continue;
          }
          if (p.begin < h.begin) cut.push_back({p.begin, h.begin});
          if (h.end < p.end) cut.push_back({h.end, p.end});
        }
        pieces = std::move(cut);
      }
      for (const ByteRange& p : pieces)
        if (p.begin < p.end) out.push_back(p);
    }
  }
  return out;
}

#if defined(__linux__) && defined(__GLIBC__)
namespace {

struct Found {
  std::uintptr_t inside = 0;
  std::vector<ByteRange> tables, kept, readOnly;
  bool seen = false;
};

int look(dl_phdr_info* info, size_t, void* data) {
  auto* found = static_cast<Found*>(data);
  const std::uintptr_t base = info->dlpi_addr;
  const ElfW(Phdr)* dynamic = nullptr;
  bool ours = false;
  // Held locally until the module proves to be ours, so other modules' segments stay out of the
  // result.
  std::vector<ByteRange> readOnly;
  for (int i = 0; i < info->dlpi_phnum; ++i) {
    const ElfW(Phdr)& h = info->dlpi_phdr[i];
    if (h.p_type == PT_DYNAMIC) dynamic = &h;
    if (h.p_type != PT_LOAD) continue;
    const ByteRange range{base + h.p_vaddr, base + h.p_vaddr + h.p_memsz};
    if (range.begin <= found->inside && found->inside < range.end) ours = true;
    if (!(h.p_flags & PF_W)) readOnly.push_back(range);
  }
  // Zero lets dl_iterate_phdr go on to the next module; the returns of 1 below end the walk.
  if (!ours) return 0;
  found->seen = true;
  found->readOnly = std::move(readOnly);
  if (!dynamic) return 1;
  // The loader may have made the addresses absolute in place.
  const auto at = [base](ElfW(Addr) a) { return a < base ? base + a : a; };
  ElfW(Addr) rela = 0, relaSize = 0, relr = 0, relrSize = 0, jmprel = 0, pltSize = 0;
  bool bindNow = false;
  // Addresses and sizes are separate entries, so the ranges are built after the loop; a zero left
  // over means the entry was absent.
  for (auto* d = reinterpret_cast<const ElfW(Dyn)*>(base + dynamic->p_vaddr); d->d_tag != DT_NULL;
       ++d) {
    switch (d->d_tag) {
      case DT_RELA:
        rela = at(d->d_un.d_ptr);
        break;
      case DT_RELASZ:
        relaSize = d->d_un.d_val;
        break;
      case DT_RELR:
        relr = at(d->d_un.d_ptr);
        break;
      case DT_RELRSZ:
        relrSize = d->d_un.d_val;
        break;
      case DT_JMPREL:
        jmprel = at(d->d_un.d_ptr);
        break;
      case DT_PLTRELSZ:
        pltSize = d->d_un.d_val;
        break;
      case DT_BIND_NOW:
        bindNow = true;
        break;
      case DT_FLAGS:
        bindNow = bindNow || (d->d_un.d_val & DF_BIND_NOW);
        break;
      case DT_FLAGS_1:
        bindNow = bindNow || (d->d_un.d_val & DF_1_NOW);
        break;
      default:
        break;
    }
  }
  if (rela && relaSize) found->tables.push_back({rela, rela + relaSize});
  if (relr && relrSize) found->tables.push_back({relr, relr + relrSize});
  // Bound lazily, each first call of an outside function reads its entry.
  if (jmprel && pltSize && !bindNow) found->kept.push_back({jmprel, jmprel + pltSize});
  return 1;
}

}  // namespace

std::vector<ByteRange> returnRelocationPages() {
  Found found;
  // An address in this module's own code tells look which module to pick.
  found.inside = reinterpret_cast<std::uintptr_t>(&look);
  dl_iterate_phdr(look, &found);
  if (!found.seen) return {};
  const long page = sysconf(_SC_PAGESIZE);
  // sysconf gives -1 on failure, and pagesToReturn divides by the page size.
  if (page <= 0) return {};
  // A range madvise refuses is left out, and the rest are still tried.
  std::vector<ByteRange> returned;
  for (const ByteRange& r :
       pagesToReturn(found.tables, found.kept, found.readOnly, static_cast<std::size_t>(page)))
    if (madvise(reinterpret_cast<void*>(r.begin), r.end - r.begin, MADV_DONTNEED) == 0)
      returned.push_back(r);
  return returned;
}
#else
std::vector<ByteRange> returnRelocationPages() { return {}; }
#endif

}  // namespace platform

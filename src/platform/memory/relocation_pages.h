#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

namespace platform {

struct ByteRange {
  std::uintptr_t begin = 0;
  std::uintptr_t end = 0;
  bool operator==(const ByteRange&) const = default;
};

// Hands back the resident pages of the relocation tables of the module this
// code is linked into: the loader reads them once, as it loads the module,
// and nothing reads them again. The table the lazy binding reads at each
// first call of an outside function stays, and so does every page it or any
// other data shares. Only pages of read-only segments go, so what comes back
// on a later read is the file's own bytes. Returns the ranges handed back
// (none where the system offers no such call).
std::vector<ByteRange> returnRelocationPages();

// The whole pages inside `tables` that share no page with `kept` and lie
// inside one of `readOnly`.
std::vector<ByteRange> pagesToReturn(std::span<const ByteRange> tables,
                                     std::span<const ByteRange> kept,
                                     std::span<const ByteRange> readOnly, std::size_t page);

}  // namespace platform

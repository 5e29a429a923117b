#pragma once
// The platform's colour facts for themes: its brightness, its accent colour
// and, where the platform has one, a core palette of tonal colours. Desktop
// platforms give an accent colour but no core palette.

#include "qel/theme/color_math.h"

#include <QCoroTask>

#include <memory>
#include <optional>

namespace qel {
class CorePalette;
}

namespace plovix {

class DynamicColorSource {
 public:
  virtual ~DynamicColorSource() = default;
  [[nodiscard]] virtual qel::Brightness brightness() const = 0;
  [[nodiscard]] virtual std::optional<qel::Argb> accentColor() const = 0;
  // Null when the platform has no core palette.
  virtual QCoro::Task<std::shared_ptr<const qel::CorePalette>> corePalette() const = 0;
};

// Windows: the system accent; elsewhere the palette's highlight. The
// brightness is that of the palette's window colour.
class DesktopColorSource final : public DynamicColorSource {
 public:
  [[nodiscard]] qel::Brightness brightness() const override;
  [[nodiscard]] std::optional<qel::Argb> accentColor() const override;
  QCoro::Task<std::shared_ptr<const qel::CorePalette>> corePalette() const override;
};

}  // namespace plovix

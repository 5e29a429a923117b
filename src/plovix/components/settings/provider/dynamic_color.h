#pragma once
// The platform's colour facts for themes: its brightness, its accent colour
// and, where the platform has one, a core palette of tonal colours. Desktop
// platforms give an accent colour but no core palette.

#include "qel/theme/color_math.h"

#include <QCoroTask>
#include <QObject>

#include <functional>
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

// Windows: the system accent and the "AppsUseLightTheme" setting; elsewhere
// the palette's highlight and the platform's colour scheme (the palette's
// window colour where Qt cannot tell the scheme).
class DesktopColorSource final : public DynamicColorSource {
 public:
  [[nodiscard]] qel::Brightness brightness() const override;
  [[nodiscard]] std::optional<qel::Argb> accentColor() const override;
  QCoro::Task<std::shared_ptr<const qel::CorePalette>> corePalette() const override;
};

// Calls back when the system's colours may have changed: the application
// palette, the platform theme or its colour scheme. Lives on the UI thread;
// inert without a GUI application.
class SystemColorWatcher final : public QObject {
  Q_OBJECT
 public:
  explicit SystemColorWatcher(std::function<void()> changed);

 protected:
  bool eventFilter(QObject* watched, QEvent* e) override;

 private:
  std::function<void()> changed_;
};

}  // namespace plovix

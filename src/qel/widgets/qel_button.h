#pragma once

#include "qel/theme/qel_theme_extensions.h"
#include "qel/widgets/themed.h"

#include <QAbstractButton>
#include <QPointer>

#include <functional>
#include <optional>

class QHBoxLayout;

namespace qel {

// The kit's one button with four looks. Without an action it is disabled.
class QelButton : public Themed<QAbstractButton> {
  Q_OBJECT
 public:
  enum class Variant { text, elevated, transparent, card };
  using Action = std::function<void()>;

  // `icon` and `label` are widgets the button takes over (either may be null).
  static QelButton* text(QWidget* icon, QWidget* label, Action onTap, QWidget* parent = nullptr);
  static QelButton* elevated(QWidget* label, Action onTap, QWidget* parent = nullptr);
  static QelButton* transparent(QWidget* icon, QWidget* label, Action onTap,
                                std::optional<EdgeInsets> padding = std::nullopt,
                                QWidget* parent = nullptr);
  static QelButton* card(QWidget* icon, QWidget* label, Action onTap,
                         std::optional<EdgeInsets> padding = std::nullopt,
                         QWidget* parent = nullptr);
  // A text label in the control's foreground colour.
  static QWidget* label(const QString& text);

  [[nodiscard]] Variant variant() const { return variant_; }
  [[nodiscard]] QWidget* iconWidget() const { return icon_; }
  [[nodiscard]] QWidget* labelWidget() const { return label_; }
  // The gap between icon and label, when both are there.
  [[nodiscard]] QWidget* spacerWidget() const { return spacer_; }
  void setOnTap(Action onTap);
  void setPadding(std::optional<EdgeInsets> padding);

  // Resolved colours for the current state.
  [[nodiscard]] Argb backgroundColor() const;
  [[nodiscard]] Argb foregroundColor() const;
  [[nodiscard]] std::optional<Argb> overlayColor() const;
  [[nodiscard]] EdgeInsets contentPadding() const;

  [[nodiscard]] QSize sizeHint() const override;
  [[nodiscard]] QSize minimumSizeHint() const override;

 protected:
  void paintEvent(QPaintEvent*) override;
  void applyTheme() override;

  QelButton(Variant variant, QWidget* icon, QWidget* label, Action onTap,
            std::optional<EdgeInsets> padding, QWidget* parent);

 private:
  [[nodiscard]] ControlStates states() const;

  Variant variant_;
  QPointer<QWidget> icon_;
  QPointer<QWidget> label_;
  QPointer<QWidget> spacer_;
  Action onTap_;
  std::optional<EdgeInsets> padding_;
  QHBoxLayout* row_ = nullptr;
};

}  // namespace qel

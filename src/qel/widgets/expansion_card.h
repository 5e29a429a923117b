#pragma once

#include "qel/widgets/themed.h"

#include <QList>
#include <QPointer>

class QVariantAnimation;

namespace qel {

class ElidedText;
class ExpansionFold;
class FadeScaleEffect;
class QelButton;
class QelIcon;

// A card whose children fold away under its title row.
class ExpansionCard : public Themed<QWidget> {
  Q_OBJECT
 public:
  ExpansionCard(const QString& title, const QList<QWidget*>& children, bool initiallyCollapsed,
                QWidget* parent = nullptr);

  [[nodiscard]] bool collapsed() const { return collapsed_; }
  [[nodiscard]] QWidget* body() const { return body_; }
  [[nodiscard]] QelButton* toggleButton() const { return button_; }
  [[nodiscard]] QWidget* titleRow() const { return titleRow_; }
  // The chevron's turn once its animation settles: half a turn collapsed.
  [[nodiscard]] double chevronTurns() const;
  void toggle();
  // What the body shows now: its height, opacity and scale (mid-motion too).
  [[nodiscard]] int bodyHeight() const;
  [[nodiscard]] double bodyOpacity() const;
  [[nodiscard]] double bodyScale() const;
  [[nodiscard]] bool animating() const;
  // Moves a running open or close to `ms` into its duration (for tests).
  void setAnimationTime(int ms);

 protected:
  void applyTheme() override;
  void paintEvent(QPaintEvent*) override;
  bool eventFilter(QObject* watched, QEvent* e) override;

 private:
  bool collapsed_;
  QWidget* titleRow_ = nullptr;
  ElidedText* title_ = nullptr;
  QelButton* button_ = nullptr;
  QelIcon* chevron_ = nullptr;
  void apply(double progress);

  QWidget* body_ = nullptr;
  ExpansionFold* fold_ = nullptr;
  FadeScaleEffect* effect_ = nullptr;
  QVariantAnimation* animation_ = nullptr;
  // Each run goes from where the last one left every part.
  double heightFrom_ = 1, scaleFrom_ = 1, turnsFrom_ = 0, fadeFrom_ = 0;
  double height_ = 1, scale_ = 1, turns_ = 0, fade_ = 0;  // fade: 0 shown, 1 gone
};

}  // namespace qel

#pragma once

#include "qel/widgets/themed.h"

#include <QList>
#include <QPointer>

class QVariantAnimation;

namespace qel {

class ElidedText;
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
  QWidget* body_ = nullptr;
  QVariantAnimation* animation_ = nullptr;
};

}  // namespace qel

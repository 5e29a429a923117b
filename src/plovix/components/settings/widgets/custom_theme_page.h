#pragma once
// The editor of one user-made theme: its name, five colours and one to five
// background colours, the whole page drawn in the theme being edited.
// Saving stores it among the user's themes and makes it the theme of the
// platform's brightness.

#include "platform/async/lifetime.h"
#include "platform/state/core.h"
#include "qel/router/route.h"
#include "qel/theme/color_math.h"

#include <QStringList>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>

class QLabel;
class QLineEdit;
class QVBoxLayout;

namespace platform::state {
class ProviderContainer;
}
namespace qel {
class QelButton;
class QelListCard;
class VelkoThemeData;
}  // namespace qel

namespace plovix {

class CustomThemeNotifier;
class ReorderableColumn;

// A row filled with its colour; black or white text by how light the colour
// shows over the theme's average background. A tap opens the picker.
class CustomThemeColor : public QWidget {
  Q_OBJECT
 public:
  CustomThemeColor(const QString& title, qel::Argb color, bool withAlpha, bool withSubtitle,
                   qel::Argb averageBackground, qel::Argb divider,
                   std::function<void(qel::Argb)> onChanged, QWidget* parent = nullptr);
  qel::QelListCard* card() const { return card_; }
  qel::Argb color() const { return color_; }
  // Shows another colour; the row stays (an open picker belongs to it).
  void setColor(qel::Argb color, qel::Argb averageBackground, qel::Argb divider);
  void openPicker();

 private:
  QString title_;
  qel::Argb color_;
  bool withAlpha_;
  bool withSubtitle_;
  std::function<void(qel::Argb)> onChanged_;
  qel::QelListCard* card_ = nullptr;
  platform::Lifetime lifetime_;
};

class CustomThemePage : public QWidget, public qel::router::BackInterceptor {
  Q_OBJECT
 public:
  CustomThemePage(platform::state::ProviderContainer& container, std::optional<qint64> themeId,
                  QWidget* parent = nullptr);
  ~CustomThemePage() override;

  const std::shared_ptr<CustomThemeNotifier>& notifier() const { return notifier_; }
  // The id it saves under: none for a new theme.
  std::optional<qint64> themeId() const { return themeId_; }
  QLineEdit* nameField() const { return name_; }
  QLabel* nameError() const { return nameError_; }
  qel::QelButton* saveButton() const { return save_; }
  QWidget* addTile() const { return addTile_; }
  ReorderableColumn* backgrounds() const { return backgrounds_; }
  QList<CustomThemeColor*> colorRows() const;

  void save();
  bool interceptBack() override;

 private:
  void start();
  void onState();
  void showColors(const qel::VelkoThemeData& data, qel::Argb average, qel::Argb divider);
  void showBackgrounds(const qel::VelkoThemeData& data, qel::Argb average, qel::Argb divider);
  void close();

  platform::state::ProviderContainer& container_;
  std::optional<qint64> requestedId_;
  std::optional<qint64> themeId_;
  std::shared_ptr<CustomThemeNotifier> notifier_;
  int listener_ = -1;
  QLineEdit* name_;
  QLabel* nameError_;
  qel::QelButton* save_;
  QWidget* colors_;
  ReorderableColumn* backgrounds_;
  QWidget* addTile_;
  platform::state::ProviderSubscription stored_;
  platform::Lifetime lifetime_;
  bool closed_ = false;
  // The stored themes it started from.
  QStringList storedThemes_;
  // The notifier the rows report to; new rows for a new one.
  CustomThemeNotifier* rowsFor_ = nullptr;
};

}  // namespace plovix

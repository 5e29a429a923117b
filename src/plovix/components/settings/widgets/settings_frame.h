#pragma once
// What the settings pages share: the frame (scaffold, floating app bar with
// the title, a scroll view whose content is padded by the base spacing, the
// bottom padding), the route page that is built once it finds the provider
// container and again when the interface language changes, the card, and the
// switch and slider rows that hand on a value only when it changed.

#include "qel/router/route.h"
#include "qel/theme/text_style.h"
#include "qel/theme/theme_color.h"
#include "qel/widgets/themed.h"

#include <QPointer>
#include <QWidget>

#include <functional>
#include <optional>

class QSlider;
class QVBoxLayout;

namespace platform::state {
class ProviderContainer;
}
namespace qel {
class ElidedText;
class QelSwitchTile;
class VelkoSliverAppBar;
}  // namespace qel

namespace plovix {

// A Material icon glyph at the ambient icon size.
QWidget* settingsIcon(char16_t glyph, std::optional<qel::ThemeColor> color = std::nullopt);
// A text in a role of the theme, following theme changes.
QWidget* settingsText(const QString& text, qel::TextRole role);

class SettingsFrame : public QWidget {
  Q_OBJECT
 public:
  SettingsFrame(const QString& title, const QList<QWidget*>& actions = {}, bool padded = true,
                QWidget* parent = nullptr);
  // Appends a row above the bottom padding.
  void add(QWidget* row);
  void addSpacer();
  qel::VelkoSliverAppBar* appBar() const { return appBar_; }

 private:
  qel::VelkoSliverAppBar* appBar_;
  QVBoxLayout* column_;
};

// The widget a settings route shows: the page is built once it sits below a
// provider scope, and built anew when the interface language changes, so
// every text comes from the catalogue of the moment. A page that is itself a
// BackInterceptor handles the back action.
class SettingsRoutePage : public QWidget, public qel::router::BackInterceptor {
  Q_OBJECT
 public:
  using Build = std::function<QWidget*(platform::state::ProviderContainer&)>;
  // `name` (the page's class) becomes the object name, so the route's page
  // can be told by it.
  SettingsRoutePage(const QString& name, Build build, bool rebuildOnLanguage = true,
                    QWidget* parent = nullptr);
  QWidget* content() const { return content_; }
  // A build that needs the page itself; before the page is placed.
  void setBuild(Build build) { build_ = std::move(build); }
  bool interceptBack() override;

 protected:
  bool event(QEvent* e) override;

 private:
  void rebuild();

  Build build_;
  bool rebuildOnLanguage_;
  platform::state::ProviderContainer* container_ = nullptr;
  QPointer<QWidget> content_;
  QString builtFor_;
};

// The theme's card colour behind the child, with the shape's radius.
class SettingsCard : public qel::Themed<QWidget> {
  Q_OBJECT
 public:
  explicit SettingsCard(QWidget* child, QWidget* parent = nullptr);

 protected:
  void paintEvent(QPaintEvent*) override;
};

// A switch row on a card. A tap reports the new value only when it differs
// from the one shown; a new value shown replaces the tile.
class SettingsSwitch : public QWidget {
  Q_OBJECT
 public:
  struct Options {
    QString title;
    std::optional<QString> subtitle;
    std::optional<char16_t> glyph;
    bool value = false;
    std::function<void(bool)> onChanged;
  };
  explicit SettingsSwitch(Options options, QWidget* parent = nullptr);
  void setValue(bool value);
  bool value() const { return options_.value; }
  qel::QelSwitchTile* tile() const { return tile_; }

 private:
  void build();
  Options options_;
  QVBoxLayout* layout_;
  qel::QelSwitchTile* tile_ = nullptr;
};

// A slider over whole steps. While the user drags, it snaps to the steps
// and shows the label; it hands the value on once the user lets go (or
// moves it by keyboard), and only when it differs from the last one handled.
class StepSlider : public qel::Themed<QWidget> {
  Q_OBJECT
 public:
  struct Options {
    int minimum = 0;
    int maximum = 0;
    int step = 1;
    qint64 value = 0;
    std::function<QString(qint64)> label;
    std::function<void(int)> onChanged;
  };
  explicit StepSlider(Options options, QWidget* parent = nullptr);

  QSlider* slider() const { return slider_; }
  QString labelText() const;
  qint64 lastHandled() const { return last_; }
  // The user let go at `position` (snapped to a step first).
  void release(int position);

 protected:
  void applyTheme() override;

 private:
  int snapped(int position) const;
  void showLabel(qint64 value);

  Options options_;
  QSlider* slider_;
  qel::ElidedText* label_;
  qint64 last_;
};

// The app bar's back button runs `onBack` instead of popping the page.
void routeLeadingTo(qel::VelkoSliverAppBar* bar, std::function<void()> onBack);

// The step labels of the sliders: the value in decimal on a step, else
// nothing; 0 lines shows "normal"; the text sizes show their names.
QString scrollSpeedLabel(qint64 value);
QString maxLineLabel(qint64 value);
QString fontSizeLabel(qint64 value);

}  // namespace plovix

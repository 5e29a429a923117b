#pragma once

#include "platform/async/lifetime.h"
#include "qel/misc/tab_rules.h"
#include "qel/theme/qel_theme_extensions.h"
#include "qel/theme/text_style.h"
#include "qel/theme/theme_color.h"
#include "qel/widgets/themed.h"

#include <QPointer>
#include <QScrollArea>
#include <QWidget>

#include <functional>
#include <optional>

class QVariantAnimation;

namespace platform {
class Clock;
}

namespace qel {

// The selected tab of a tab view and its animated position: the position
// moves between indices during a swipe or an animated change.
class TabController : public QObject {
  Q_OBJECT
 public:
  TabController(int length, int initialIndex = 0, QObject* parent = nullptr);

  [[nodiscard]] int length() const { return length_; }
  [[nodiscard]] int index() const { return index_; }
  [[nodiscard]] double animationValue() const { return value_; }
  // Animates the position to `index` (300 ms, ease).
  void animateTo(int index);
  // A swipe moves the position; the index follows once it settles.
  void setAnimationValue(double value);
  [[nodiscard]] bool animating() const;
  // A swipe takes hold of the pages where a running change has left them.
  void stopAnimation();

 signals:
  void animationValueChanged(double value);
  void indexChanged(int index);

 private:
  int length_;
  int index_;
  double value_;
  QVariantAnimation* animation_;
};

// Gives the widgets below it a tab controller without passing it around.
class DefaultTabController : public QWidget {
  Q_OBJECT
 public:
  DefaultTabController(int length, QWidget* child, int initialIndex = 0, QWidget* parent = nullptr);
  [[nodiscard]] TabController* controller() const { return controller_; }
  static TabController* of(const QWidget* widget);

 private:
  TabController* controller_;
};

// Carries a tab's index and its distance from the controller's position
// (0 = current, 1 = a tab or more away) from the bar to the tab; it is also
// the tab's tap area.
class VelkoTabScope : public QWidget {
  Q_OBJECT
 public:
  VelkoTabScope(int index, QWidget* tab, QWidget* parent = nullptr);
  [[nodiscard]] int index() const { return index_; }
  [[nodiscard]] double animationValue() const { return value_; }
  void setAnimationValue(double v);
  void setOnTap(std::function<void()> onTap) { onTap_ = std::move(onTap); }
  static VelkoTabScope* of(const QWidget* widget);

 signals:
  void changed();

 protected:
  void mouseReleaseEvent(QMouseEvent* e) override;

 private:
  int index_;
  double value_ = 0;
  std::function<void()> onTap_;
};

// A card tab: an icon and an optional label that folds away as the tab
// moves away from the controller's position, in colours that follow it.
class VelkoTab : public Themed<QWidget> {
  Q_OBJECT
 public:
  struct Options {
    QWidget* icon = nullptr;  // taken over
    std::optional<QString> text;
    TextStyle textStyle;  // merged over the large title style
    // Read where the tab is drawn: a colour of the theme follows its changes.
    std::optional<ThemeColor> cardColor, selectedCardColor, selectedForegroundColor;
    bool enabled = true;
  };
  explicit VelkoTab(Options options, QWidget* parent = nullptr);

  [[nodiscard]] double value() const { return value_; }
  [[nodiscard]] TabColors colors() const;
  [[nodiscard]] double textOpacity() const { return tabTextOpacity(value_); }
  [[nodiscard]] QWidget* label() const { return label_; }
  [[nodiscard]] bool tabEnabled() const { return options_.enabled; }

  static double tabPadding(const QWidget* context);
  // The icon size plus twice the padding.
  static double height(const QWidget* context);

 protected:
  bool event(QEvent* e) override;
  void applyTheme() override;
  void paintEvent(QPaintEvent*) override;

 private:
  void setValue(double v);
  void followScope();

  Options options_;
  QWidget* label_ = nullptr;
  QPointer<VelkoTabScope> scope_;
  double value_ = 0;
};

// The app's tab bar: a horizontally scrolling row of card tabs bound to a
// tab controller; after a selection has held for 100 ms it scrolls the
// selected tab to its middle.
class VelkoTabBar : public QScrollArea {
  Q_OBJECT
 public:
  struct Options {
    QList<VelkoTab*> tabs;
    EdgeInsets padding;
    TabController* controller = nullptr;  // else the nearest default one
    bool enabled = true;
    platform::Clock* clock = nullptr;  // the process's own when absent
  };
  explicit VelkoTabBar(Options options, QWidget* parent = nullptr);

  // A new controller replaces the held one only when it differs; the bar
  // then shows its last tab at once.
  void setController(TabController* controller);
  [[nodiscard]] TabController* controller() const { return controller_; }
  [[nodiscard]] double animationValue() const { return animationValue_; }
  [[nodiscard]] VelkoTabScope* scopeAt(int index) const;
  // The scroll bar's value that centres tab `index`; right to left the
  // value counts from the row's right edge.
  [[nodiscard]] int centringOffset(int index) const;
  [[nodiscard]] int scrollRequests() const { return scrollRequests_; }
  [[nodiscard]] std::optional<int> lastScrolledIndex() const { return lastScrolledIndex_; }

 protected:
  bool event(QEvent* e) override;
  void resizeEvent(QResizeEvent* e) override;

 private:
  void resolveController();
  // After the bar's width changes the selected tab stays in view.
  void keepSelectedInView();
  void listen(TabController* controller);
  void onAnimationValue(double value);
  void updateScopes();
  void scrollToIndex(int index);

  Options options_;
  QList<VelkoTabScope*> scopes_;
  QPointer<TabController> controller_;
  double animationValue_ = 0;
  int lastIndex_ = 0;
  int scrollRequests_ = 0;
  std::optional<int> lastScrolledIndex_;
  QVariantAnimation* autoScroll_;
  platform::Lifetime lifetime_;  // guards the delayed scroll to a tab
};

}  // namespace qel

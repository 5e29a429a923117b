#pragma once

#include <QPointer>
#include <QString>
#include <QWidget>

#include <cstdint>
#include <functional>
#include <optional>

namespace qel {

// A follower or following count in the locale's compact form, with the
// exact number (grouped) as a tooltip when the compact form rounds it.
struct ConnectionCountText {
  QString compact;
  std::optional<QString> tooltip;
};
// `localeTag`: a language tag such as "en-US".
ConnectionCountText connectionCountText(std::int64_t count, const QString& localeTag);

// The view `builder` makes of the compact text in the locale of the place
// the view is put in (the chosen language), made again when that locale
// changes. The exact number is its tooltip; placed in a control that takes
// the mouse for its labels (a button), the control shows it over the view.
class ConnectionCountView : public QWidget {
  Q_OBJECT
 public:
  using Builder = std::function<QWidget*(const QString& compact)>;
  ConnectionCountView(std::int64_t count, Builder builder, QWidget* parent = nullptr);

  [[nodiscard]] const ConnectionCountText& text() const { return text_; }
  [[nodiscard]] QWidget* view() const { return view_; }

 protected:
  bool event(QEvent* e) override;
  bool eventFilter(QObject* watched, QEvent* e) override;

 private:
  void rebuild();
  void watchParent();

  std::int64_t count_;
  Builder builder_;
  ConnectionCountText text_;
  QString localeTag_;
  QWidget* view_ = nullptr;
  QPointer<QWidget> watched_;
};

// A `ConnectionCountView`; the locale is that of where it is placed.
ConnectionCountView* ConnectionCount(std::int64_t count, ConnectionCountView::Builder builder);

// A number in a locale's decimal pattern, with grouping.
QString formatDecimal(std::int64_t number, const QString& localeTag);

}  // namespace qel

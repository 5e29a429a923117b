/*
 * Provides the parts that settings pages are made of. A SettingsRoutePage waits for the provider
 * container, runs its build function and runs it again after a language change; a SettingsFrame
 * stacks a page's rows in a scrolling column. Switch and slider rows both report through onChanged
 * but differ in who holds the value: a switch shows a change only after setValue, while a slider
 * moves at once and remembers the last value it handled. The label functions at the end turn
 * slider values into text.
 */
#include "plovix/components/settings/widgets/settings_frame.h"

#include "platform/state/provider_scope.h"
#include "plovix/components/home/widgets/container_watch.h"
#include "plovix/components/home/widgets/glyph_label.h"
#include "plovix/components/widgets/page_parts.h"
#include "qel/misc/app_theme.h"
#include "qel/theme/theme_scope.h"
#include "qel/widgets/elided_text.h"
#include "qel/widgets/list_tile.h"
#include "qel/widgets/qel_button.h"
#include "qel/widgets/scaffold.h"
#include "qel/widgets/segments.h"
#include "qel/widgets/spacers.h"

#include <QEvent>
#include <QPainter>
#include <QPainterPath>
#include <QScrollArea>
#include <QSlider>
#include <QTimer>
#include <QVBoxLayout>

#include <cmath>

namespace plovix {

QWidget* settingsIcon(char16_t glyph, std::optional<qel::ThemeColor> color) {
  return new GlyphLabel(QString(QChar(glyph)), std::move(color));
}

QWidget* settingsText(const QString& text, qel::TextRole role) {
  return new qel::ThemedText(text, role, Qt::AlignLeading | Qt::AlignVCenter);
}

// --- frame ------------------------------------------------------------------------------

SettingsFrame::SettingsFrame(const QString& title, const QList<QWidget*>& actions, bool padded,
                             QWidget* parent)
    : QWidget(parent) {
  appBar_ =
      new qel::VelkoSliverAppBar(settingsText(title, qel::TextRole::titleLarge), actions, false);
  auto* content = new QWidget;
  column_ = new QVBoxLayout(content);
  const int base = static_cast<int>(qel::spacingOf(this).base);
  column_->setContentsMargins(padded ? base : 0, padded ? base : 0, padded ? base : 0,
                              padded ? base : 0);
  column_->setSpacing(0);
  // The stretch and the bottom padding must stay the last two items of the column, because add()
  // counts back from them. The stretch takes up spare height, so a few rows stay at the top.
  column_->addStretch(1);
  column_->addWidget(new qel::SliverBottomPadding);
  auto* scroll = seeThroughScroll(content);
  scroll->setObjectName(QStringLiteral("settingsScroll"));
  fillBarPage(this, appBar_, scroll);
}

// A new column holds two items, so the first row goes in at index 0; with three items the next
// goes in at 1, below the first row and above the stretch.
void SettingsFrame::add(QWidget* row) { column_->insertWidget(column_->count() - 2, row); }

void SettingsFrame::addSpacer() { add(qel::verticalSpacer()); }

namespace {
// The bar makes its back button anew whenever it is placed or shown.
class LeadingHook final : public QObject {
 public:
  // The bar is the parent, so the hook and its callback live exactly as long as the bar does.
  LeadingHook(QObject* bar, std::function<void()> onBack)
      : QObject(bar), onBack_(std::move(onBack)) {
    bar->installEventFilter(this);
  }

 protected:
  // Qt sends ChildAdded when a child gets its parent, so the cast finds a button only if it is
  // fully constructed by then. Returning false lets the bar handle the event as usual.
  bool eventFilter(QObject*, QEvent* e) override {
    if (e->type() == QEvent::ChildAdded)
      if (auto* button = qobject_cast<qel::QelButton*>(static_cast<QChildEvent*>(e)->child()))
        button->setOnTap(onBack_);
    return false;
  }

 private:
  std::function<void()> onBack_;
};
}  // namespace

void routeLeadingTo(qel::VelkoSliverAppBar* bar, std::function<void()> onBack) {
  new LeadingHook(bar, std::move(onBack));
}

// --- route page -------------------------------------------------------------------------

SettingsRoutePage::SettingsRoutePage(const QString& name, Build build, bool rebuildOnLanguage,
                                     QWidget* parent)
    : QWidget(parent), build_(std::move(build)), rebuildOnLanguage_(rebuildOnLanguage) {
  setObjectName(name);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  // No content exists until the container arrives, so content() is null before that and a
  // setBuild() call has to come earlier to take effect on the first build.
  whenContainerReady(this, [this](platform::state::ProviderContainer& c) {
    container_ = &c;
    rebuild();
  });
}

void SettingsRoutePage::rebuild() {
  if (!container_ || !build_) return;
  builtFor_ = locale().name();
  // The old page stays in the layout until the event loop deletes it; hiding it first means it
  // takes no room beside the new one.
  if (content_) {
    content_->hide();
    content_->deleteLater();
  }
  content_ = build_(*container_);
  layout()->addWidget(content_);
}

bool SettingsRoutePage::event(QEvent* e) {
  if (e->type() == QEvent::LocaleChange && rebuildOnLanguage_ && container_ &&
      locale().name() != builtFor_) {
    // After the current turn: whoever switched the language loads its
    // messages first.
    QTimer::singleShot(0, this, [this] {
      // Tested again because several locale events may queue several timers: the first rebuild
      // updates builtFor_ and the others then do nothing. A switch from one language to another
      // and back within the same turn builds nothing either.
      if (locale().name() != builtFor_) rebuild();
    });
  }
  return QWidget::event(e);
}

bool SettingsRoutePage::interceptBack() {
  // The content is a plain QWidget that may or may not implement BackInterceptor. The cast also
  // gives null when there is no content yet, and the back action is then left to the caller.
  auto* handler = dynamic_cast<qel::router::BackInterceptor*>(content_.data());
  return handler && handler->interceptBack();
}

// --- card -------------------------------------------------------------------------------

SettingsCard::SettingsCard(QWidget* child, QWidget* parent) : qel::Themed<QWidget>(parent) {
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(child);
}

void SettingsCard::paintEvent(QPaintEvent*) {
  QPainter p(this);
  qel::paintCard(p, this);
}

// --- switch -----------------------------------------------------------------------------

SettingsSwitch::SettingsSwitch(Options options, QWidget* parent)
    : QWidget(parent), options_(std::move(options)) {
  layout_ = new QVBoxLayout(this);
  layout_->setContentsMargins(0, 0, 0, 0);
  build();
}

void SettingsSwitch::build() {
  QWidget* leading = options_.glyph ? settingsIcon(*options_.glyph) : nullptr;
  auto* tile = new qel::QelSwitchTile(
      options_.value,
      [this](bool value) {
        // The new value is not stored here. It reaches options_ only through setValue(), so the
        // owner has to feed an accepted change back for the row to show it.
        if (value == options_.value) return;
        if (options_.onChanged) options_.onChanged(value);
      },
      options_.title, options_.subtitle, leading, qel::shapeOf(this).borderRadius());
  tile->setObjectName(options_.title);
  auto* card = new SettingsCard(tile);
  if (tile_) {
    // The tile's parent is its SettingsCard, so deleting the card removes both. Deletion is
    // deferred because setValue() may be reached from inside this very tile's tap callback, by way
    // of onChanged.
    QWidget* old = tile_->parentWidget();
    old->hide();
    old->deleteLater();
  }
  tile_ = tile;
  layout_->addWidget(card);
}

void SettingsSwitch::setValue(bool value) {
  if (value == options_.value) return;
  options_.value = value;
  build();
}

// --- slider -----------------------------------------------------------------------------

StepSlider::StepSlider(Options options, QWidget* parent)
    : qel::Themed<QWidget>(parent), options_(std::move(options)), last_(options_.value) {
  slider_ = new QSlider(Qt::Horizontal);
  slider_->setRange(options_.minimum, options_.maximum);
  slider_->setSingleStep(options_.step);
  slider_->setPageStep(options_.step);
  slider_->setTickInterval(options_.step);
  slider_->setTickPosition(QSlider::TicksBelow);
  // Clamped as qint64 before the narrowing, so a huge stored value can't wrap. last_ keeps the
  // value as stored, and since no signal is connected yet, nothing is reported.
  slider_->setValue(
      static_cast<int>(std::clamp<qint64>(options_.value, options_.minimum, options_.maximum)));
  label_ = new qel::ElidedText;
  label_->setAlignment(Qt::AlignCenter);
  label_->setObjectName(QStringLiteral("sliderLabel"));
  auto* layout = new QVBoxLayout(this);
  const int base = static_cast<int>(qel::spacingOf(this).base);
  layout->setContentsMargins(base, 0, base, base);
  layout->addWidget(label_);
  layout->addWidget(slider_);
  showLabel(options_.value);
  connect(slider_, &QSlider::sliderMoved, this, [this](int position) {
    const int step = snapped(position);
    if (step != position) {
      // Without the blocker, moving the knob to the step would emit valueChanged in the middle of
      // the drag.
      QSignalBlocker block(slider_);
      slider_->setValue(step);
    }
    showLabel(step);
  });
  connect(slider_, &QSlider::sliderReleased, this, [this] { release(slider_->value()); });
  // Keys and clicks on the track move it without a drag.
  connect(slider_, &QSlider::valueChanged, this, [this](int value) {
    // During a drag this stays quiet, so onChanged runs once on release and not at each step
    // passed.
    if (!slider_->isSliderDown()) release(value);
  });
}

// Steps count from the minimum, not from 0, and step must not be 0. With -20 to 140 by 10,
// position 14 gives 3.4 steps, rounded to 3, so 10. The clamp matters when the range is no
// multiple of the step: 0 to 14 by 4 turns 14 into 16, then back into 14.
int StepSlider::snapped(int position) const {
  const double steps = std::round(double(position - options_.minimum) / options_.step);
  return std::clamp(options_.minimum + static_cast<int>(steps) * options_.step, options_.minimum,
                    options_.maximum);
}

void StepSlider::release(int position) {
  // Let go where it was handled last (a stored value off the steps too).
  if (position == last_) {
    showLabel(position);
    return;
  }
  const int value = snapped(position);
  if (slider_->value() != value) {
    // An unblocked setValue would emit valueChanged and enter release() a second time.
    QSignalBlocker block(slider_);
    slider_->setValue(value);
  }
  showLabel(value);
  if (value == last_) return;
  // Stored before the callback runs, so a nested release at the same value ends at the first test.
  last_ = value;
  if (options_.onChanged) options_.onChanged(value);
}

QString StepSlider::labelText() const { return label_->text(); }

void StepSlider::showLabel(qint64 value) {
  label_->setText(options_.label ? options_.label(value) : QString::number(value));
}

void StepSlider::applyTheme() {
  const qel::ThemeData& t = qel::themeOf(this);
  label_->setStyle(t.textTheme.styleOr(qel::TextRole::titleSmall));
  const QColor track = qel::toQColor(t.sliderTheme.activeTrackColor);
  const QColor thumb = qel::toQColor(t.sliderTheme.thumbColor);
  const QString rest = qel::toQColor(t.dividerColor).name(QColor::HexArgb);
  // The style sheet's sub-page is the part left of the knob in either
  // direction; right to left the minimum is on the right, so the filled part
  // is the add-page there.
  const bool rtl = isRightToLeft();
  // %3 colours the groove and %2 the knob. Left to right, %1 is the track colour and %4 the rest;
  // right to left the two swap. HexArgb keeps the alpha of the theme's colours.
  slider_->setStyleSheet(
      QStringLiteral("QSlider::groove:horizontal { height: 4px; border-radius: 2px; background: "
                     "%3; }"
                     "QSlider::sub-page:horizontal { height: 4px; border-radius: 2px; "
                     "background: %1; }"
                     "QSlider::add-page:horizontal { height: 4px; border-radius: 2px; "
                     "background: %4; }"
                     "QSlider::handle:horizontal { width: 18px; height: 18px; margin: -7px 0; "
                     "border-radius: 9px; background: %2; }")
          .arg(rtl ? rest : track.name(QColor::HexArgb), thumb.name(QColor::HexArgb), rest,
               rtl ? track.name(QColor::HexArgb) : rest));
}

QString scrollSpeedLabel(qint64 value) {
  // For example, -10 and 140 get a label, while 35 and 150 give an empty one. The remainder test
  // holds for negative values too, as -10 % 10 is 0.
  if (value < -20 || value > 140 || value % 10 != 0) return {};
  return QString::number(value);
}

QString maxLineLabel(qint64 value) {
  // Zero is handled before the range test; 1 to 14 show as numbers, and 15 gives an empty text.
  if (value == 0) return QStringLiteral("normal");
  if (value < 0 || value > 14) return {};
  return QString::number(value);
}

QString fontSizeLabel(qint64 value) {
  switch (value) {
    case -2:
      return QStringLiteral("smallest");
    case -1:
      return QStringLiteral("small");
    case 0:
      return QStringLiteral("normal");
    case 1:
      return QStringLiteral("big");
    case 2:
      return QStringLiteral("biggest");
    default:
      // A value outside -2 to 2 leaves the slider's label blank.
      return {};
  }
}

}  // namespace plovix

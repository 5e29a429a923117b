/*
 * Provides a switch row, a keyword list and the scrolling frame that holds such inputs. Neither
 * input decides on its own data: a user action goes out through a callback, and the owner pushes
 * the outcome back with setValue(), setTileEnabled() or setEntries(), which rebuild widgets only
 * when something differs. A rebuild may run inside a click on the very widget being replaced, so
 * old widgets are hidden and deleted later. The list positions its chips by hand, with one routine
 * for both measuring and placing.
 */
#include "plovix/components/widgets/filter/filter_inputs.h"

#include "qel/animations/animations.h"
#include "qel/theme/theme_scope.h"
#include "qel/widgets/list_tile.h"
#include "qel/widgets/qel_button.h"
#include "qel/widgets/scaffold.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QScrollArea>
#include <QToolButton>
#include <QVBoxLayout>

#include <utility>

namespace plovix {

FilterSwitchTile::FilterSwitchTile(const QString& text, bool value,
                                   std::function<void(bool)> onChanged, bool enabled,
                                   QWidget* parent)
    : QWidget(parent),
      text_(text),
      value_(value),
      onChanged_(std::move(onChanged)),
      enabled_(enabled) {
  setObjectName(text);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  // Needs the layout made above, since build() inserts the row into it.
  build();
}

void FilterSwitchTile::build() {
  auto* next = new qel::QelSwitchTile(
      value_,
      [this](bool v) {
        // Only reports the tap. value_ keeps the old value until the owner answers with
        // setValue(), which then sees a difference and rebuilds the row.
        if (enabled_ && onChanged_) onChanged_(v);
      },
      text_);
  next->setEnabled(enabled_);
  if (tile_) {
    // The old row may be the one whose tap got here.
    delete layout()->replaceWidget(tile_, next);  // the old row's layout item is ours
    // Hidden and detached at once, so the old row is neither seen nor found among the children
    // while it waits for the event loop to delete it.
    tile_->hide();
    tile_->setParent(nullptr);
    tile_->deleteLater();
  } else {
    layout()->addWidget(next);
  }
  tile_ = next;
}

void FilterSwitchTile::setValue(bool value) {
  if (value == value_) return;
  value_ = value;
  build();
}

void FilterSwitchTile::setTileEnabled(bool enabled) {
  if (enabled == enabled_) return;
  enabled_ = enabled;
  build();
}

FilterListEntry::FilterListEntry(const QString& label, QList<QString> entries,
                                 std::function<void(const QString&)> onSubmitted,
                                 std::function<void(int)> onDeleted, QWidget* parent)
    : QWidget(parent), onSubmitted_(std::move(onSubmitted)), onDeleted_(std::move(onDeleted)) {
  setObjectName(label);
  row_ = new QWidget(this);
  auto* row = new QHBoxLayout(row_);
  row->setContentsMargins(0, 0, 0, 0);
  field_ = new QLineEdit;
  field_->setPlaceholderText(label);
  QFont font = field_->font();
  font.setPixelSize(14);
  field_->setFont(font);
  add_ = new qel::QelAnimatedSwitcher;
  row->addWidget(field_, 1);
  row->addWidget(add_);
  // The add button comes and goes with the field's text, each time a new one
  // (the switcher lets the old one fade out on its own).
  connect(field_, &QLineEdit::textChanged, this, [this](const QString& text) {
    // Stops when the button already fits the text. From "a" to "ab" both sides are false, so the
    // same button stays; from an empty field to "a" they differ, and a button is added.
    if (text.isEmpty() == (add_->child() == nullptr)) return;
    if (text.isEmpty()) {
      add_->setChild(nullptr);
      return;
    }
    auto* button = qel::QelButton::transparent(qel::QelButton::label(QStringLiteral("+")), nullptr,
                                               [this] { submit(); });
    button->setObjectName(QStringLiteral("add"));
    add_->setChild(button);
  });
  // The keyboard's submit adds as well, an empty text included.
  connect(field_, &QLineEdit::returnPressed, this, [this] { submit(); });
  QSizePolicy policy(QSizePolicy::Expanding, QSizePolicy::Preferred);
  // Chips wrap, so the height needed depends on the width given; this asks layouts to call
  // heightForWidth().
  policy.setHeightForWidth(true);
  setSizePolicy(policy);
  setEntries(entries);
}

// Hands out the text as typed, untrimmed. Clearing the field then fires textChanged, which takes
// the add button away.
void FilterListEntry::submit() {
  const QString text = field_->text();
  if (onSubmitted_) onSubmitted_(text);
  field_->clear();
}

qel::QelButton* FilterListEntry::addButton() const {
  return qobject_cast<qel::QelButton*>(add_->child());
}

QList<QWidget*> FilterListEntry::chips() const { return chips_; }

void FilterListEntry::setEntries(const QList<QString>& entries) {
  // Owners may push the same list again after unrelated changes; the chips then stay as they are.
  if (entries == entries_ && chips_.size() == entries.size()) return;
  entries_ = entries;
  // A chip may be the sender of the click that got here.
  for (auto* chip : std::exchange(chips_, {})) {
    chip->hide();
    chip->deleteLater();
  }
  for (int i = 0; i < entries_.size(); ++i) {
    auto* chip = new QWidget(this);
    chip->setObjectName(QStringLiteral("chip"));
    chip->setAutoFillBackground(true);
    QPalette pal = chip->palette();
    // The chip is filled with the highlight colour, so its label and its button text both need the
    // matching highlighted text colour to stay readable.
    pal.setColor(QPalette::Window, pal.color(QPalette::Highlight));
    pal.setColor(QPalette::WindowText, pal.color(QPalette::HighlightedText));
    pal.setColor(QPalette::ButtonText, pal.color(QPalette::HighlightedText));
    chip->setPalette(pal);
    auto* layout = new QHBoxLayout(chip);
    layout->setContentsMargins(8, 2, 4, 2);
    layout->setSpacing(4);
    auto* text = new QLabel(entries_[i]);
    // Entries are typed by the user; automatic format detection could render one as rich text
    // instead of showing its characters.
    text->setTextFormat(Qt::PlainText);
    auto* clear = new QToolButton;
    clear->setObjectName(QStringLiteral("delete"));
    clear->setText(QStringLiteral("✕"));
    clear->setAutoRaise(true);
    QFont f = clear->font();
    f.setPixelSize(14);
    clear->setFont(f);
    // The captured index stays right because a changed list replaces all chips. With a, b, c,
    // deleting b reports 1; once the owner sets a, c, the new chip for c reports 1 instead of 2.
    connect(clear, &QToolButton::clicked, this, [this, i] {
      if (onDeleted_) onDeleted_(i);
    });
    layout->addWidget(text);
    layout->addWidget(clear);
    // A child created after its parent is already visible stays hidden until it is shown
    // explicitly.
    chip->show();
    chips_.append(chip);
  }
  updateGeometry();
  // Placed right away, because no resize event follows if the widget keeps its size.
  placeChips(width(), true);
}

// Lays the chips out in lines below the input row and returns the total height; widgets move only
// if `apply` is set. With base 16, small 8, width 200 and chips 80 wide, the first two start at 16
// and 104. The second ends at 184, exactly the limit, so it fits; the third would start at 192 and
// wraps to 16.
int FilterListEntry::placeChips(int width, bool apply) const {
  const int base = static_cast<int>(qel::spacingOf(this).base);
  const int small = static_cast<int>(qel::spacingOf(this).small);
  const int rowHeight = row_->sizeHint().height();
  if (apply) row_->setGeometry(base, 0, std::max(0, width - 2 * base), rowHeight);
  int y = rowHeight;
  if (chips_.isEmpty()) return y;
  y += small;
  int x = base;
  int lineHeight = 0;
  for (auto* chip : chips_) {
    const QSize s = chip->sizeHint();
    // The first test keeps a chip wider than the whole line on its own line instead of leaving an
    // empty line above it.
    if (x > base && x + s.width() > width - base) {
      x = base;
      y += lineHeight + small;
      lineHeight = 0;
    }
    if (apply) chip->setGeometry(QRect(QPoint(x, y), s));
    x += s.width() + small;
    lineHeight = std::max(lineHeight, s.height());
  }
  // The loop adds a line's height only when it wraps, so the last line is added here.
  return y + lineHeight;
}

int FilterListEntry::heightForWidth(int width) const { return placeChips(width, false); }

QSize FilterListEntry::sizeHint() const { return {320, heightForWidth(320)}; }

void FilterListEntry::resizeEvent(QResizeEvent*) { placeChips(width(), true); }

void fillFilterPage(QWidget* page, const QList<QWidget*>& rows) {
  auto* content = new QWidget;
  auto* column = new QVBoxLayout(content);
  // Read through `page`, as `content` has no parent yet.
  const int base = static_cast<int>(qel::spacingOf(page).base);
  column->setContentsMargins(base, base, base, base);
  for (auto* row : rows) column->addWidget(row);
  column->addStretch(1);
  auto* scroll = new QScrollArea;
  // Lets the content follow the viewport's width, which the wrapping keyword lists depend on.
  scroll->setWidgetResizable(true);
  scroll->setFrameShape(QFrame::NoFrame);
  scroll->setWidget(content);
  // `page` must come without a layout, since a widget takes only one.
  auto* layout = new QVBoxLayout(page);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(new qel::VelkoScaffold(scroll, true));
}

}  // namespace plovix

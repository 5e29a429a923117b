/*
 * Shows a count in compact form and offers the exact number as a tooltip where the two differ. The
 * texts depend on the widget's locale, so a locale change makes them and the built view anew. The
 * widget also filters its parent's events, following each change of parent, to answer tooltip
 * requests that the mouse-transparent view cannot receive itself.
 */
#include "qel/widgets/connection_count.h"

#include "qel/l10n/compact_number.h"

#include <QHelpEvent>
#include <QLocale>
#include <QToolTip>
#include <QVBoxLayout>
#include <unicode/locid.h>
#include <unicode/numberformatter.h>

namespace qel {

QString formatDecimal(std::int64_t number, const QString& localeTag) {
  UErrorCode status = U_ZERO_ERROR;
  icu::Locale locale = icu::Locale::forLanguageTag(localeTag.toStdString(), status);
  if (U_FAILURE(status)) {
    // ICU calls do nothing when handed a failed status, so it is reset before the formatter uses
    // it.
    status = U_ZERO_ERROR;
    locale = icu::Locale::getEnglish();
  }
  const icu::UnicodeString text =
      icu::number::NumberFormatter::withLocale(locale).formatInt(number, status).toString(status);
  if (U_FAILURE(status)) return QString::number(number);
  // Both sides hold UTF-16, which allows the cast; QString copies the characters before the ICU
  // string goes away.
  return QString(reinterpret_cast<const QChar*>(text.getBuffer()), text.length());
}

ConnectionCountText connectionCountText(std::int64_t count, const QString& localeTag) {
  ConnectionCountText t;
  QString icuName = localeTag;
  icuName.replace(QLatin1Char('-'), QLatin1Char('_'));
  t.compact = formatCompact(count, icuName);
  // If 1234 is shortened to "1.2K", the texts differ and the tooltip is "1,234" in English; a 999
  // left as "999" gets none.
  if (t.compact != QString::number(count)) t.tooltip = formatDecimal(count, localeTag);
  return t;
}

namespace {
QString localeTagOf(const QWidget* w) {
  return w->locale().name().replace(QLatin1Char('_'), QLatin1Char('-'));
}
}  // namespace

ConnectionCountView::ConnectionCountView(std::int64_t count, Builder builder, QWidget* parent)
    : QWidget(parent), count_(count), builder_(std::move(builder)) {
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  rebuild();
  watchParent();
}

void ConnectionCountView::rebuild() {
  const QString tag = localeTagOf(this);
  // An unchanged locale keeps the present view. Without a view the builder is tried again.
  if (view_ && tag == localeTag_) return;
  localeTag_ = tag;
  text_ = connectionCountText(count_, tag);
  setToolTip(text_.tooltip.value_or(QString()));
  QWidget* built = builder_ ? builder_(text_.compact) : nullptr;
  if (view_) {
    view_->hide();
    view_->deleteLater();
  }
  view_ = built;
  if (view_) {
    setSizePolicy(view_->sizePolicy());
    layout()->addWidget(view_);
  }
}

bool ConnectionCountView::event(QEvent* e) {
  // Placed under the root view, or the language chosen anew.
  if (e->type() == QEvent::LocaleChange) rebuild();
  if (e->type() == QEvent::ParentChange) watchParent();
  return QWidget::event(e);
}

void ConnectionCountView::watchParent() {
  if (watched_ == parentWidget()) return;
  // The old parent must be let go first, or it would still pass its events here. watched_ is a
  // QPointer, so a deleted parent reads as null.
  if (watched_) watched_->removeEventFilter(this);
  watched_ = parentWidget();
  if (watched_) watched_->installEventFilter(this);
}

bool ConnectionCountView::eventFilter(QObject* watched, QEvent* e) {
  // A view the mouse passes through (a button's label) never gets the
  // tooltip's event: its parent does, over the view's place.
  if (watched == watched_ && e->type() == QEvent::ToolTip &&
      testAttribute(Qt::WA_TransparentForMouseEvents) && text_.tooltip) {
    const auto* help = static_cast<QHelpEvent*>(e);
    // The event was sent to the parent, so its position and geometry() are both in the parent's
    // coordinates.
    if (geometry().contains(help->pos())) {
      QToolTip::showText(help->globalPos(), *text_.tooltip, watched_, geometry());
      return true;
    }
  }
  return QWidget::eventFilter(watched, e);
}

ConnectionCountView* ConnectionCount(std::int64_t count, ConnectionCountView::Builder builder) {
  return new ConnectionCountView(count, std::move(builder));
}

}  // namespace qel

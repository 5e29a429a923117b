#include "plovix/components/widgets/twitter_text.h"

#include "platform/state/provider_scope.h"
#include "plovix/components/tweet/provider/app_routes.h"
#include "plovix/components/tweet/widgets/tweet_view_support.h"
#include "plovix/core/misc/text_limits.h"
#include "plovix/core/preferences/general_preferences.h"
#include "plovix/core/services/link_launcher.h"
#include "qel/l10n/l10n.h"
#include "qel/misc/emoji_font.h"
#include "qel/theme/theme_scope.h"
#include "qel/widgets/list_gestures.h"
#include "qel/widgets/list_tile.h"
#include "qel/widgets/popup_route.h"

#include <QApplication>
#include <QCache>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QFontDatabase>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>

#include <algorithm>

namespace plovix {

namespace {

// Whether a sequence asks to look like an emoji. A symbol of the older
// blocks (a heart, a check mark) reads as text unless a variation selector,
// a skin tone, a joiner or a flag makes it a picture.
bool wantsEmojiLook(QStringView sequence) {
  bool first = true, picture = false;
  for (const char32_t c : sequence.toUcs4()) {
    if (c == 0xFE0E) return false;
    if (first && c >= 0x1F000) picture = true;
    first = false;
    if (c == 0xFE0F || c == 0x200D || (c >= 0x1F3FB && c <= 0x1F3FF) ||
        (c >= 0x1F1E6 && c <= 0x1F1FF) || (c >= 0xE0020 && c <= 0xE007F))
      picture = true;
  }
  return picture;
}

// Whether only the colour emoji family has each character of a sequence:
// the text's font draws it in that family too, after asking about every
// other installed family.
bool onlyInColour(QStringView sequence) {
  const auto chars = sequence.toUcs4();
  return std::all_of(chars.cbegin(), chars.cend(), qel::onlyColourEmojiHas);
}

// A keycap is drawn whole only in the emoji font alone.
QFont sequenceFont(const QFont& font, const QString& sequence) {
  return qel::isKeycap(sequence) ? qel::keycapFont(font) : font;
}

// Colour emoji pictures are decoded again for every glyph each time a text
// is shaped or drawn, a few hundred of them holding the window for a
// second. So each sequence stands in the layout as a space as wide as it
// is, and its picture is drawn from a cache.
// `fontKey`: the font's key(), made once by the caller.
qreal emojiAdvance(const QFont& font, const QString& fontKey, const QString& sequence) {
  static QHash<QString, qreal> advances;
  const QString key = fontKey + u'\x1f' + sequence;
  if (auto it = advances.constFind(key); it != advances.cend()) return *it;
  if (advances.size() > 4096) advances.clear();
  return advances[key] = QFontMetricsF(sequenceFont(font, sequence)).horizontalAdvance(sequence);
}

struct EmojiPicture {
  QImage image;
  qreal baseline = 0;  // from the picture's top, in device-independent pixels
};

// How the emoji of one run of text are drawn.
struct EmojiLook {
  QFont font;
  QString fontKey;
  QColor color;
};

// Draws `sequence` with its left end on the baseline at `at`.
void drawEmoji(QPainter& p, QPointF at, const EmojiLook& look, const QString& sequence) {
  static QCache<QString, EmojiPicture> pictures(8 * 1024 * 1024);
  const qreal dpr = p.device() ? p.device()->devicePixelRatioF() : 1.0;
  const QString key = look.fontKey + u'\x1f' + look.color.name(QColor::HexArgb) + u'\x1f' +
                      QString::number(dpr) + u'\x1f' + sequence;
  const QFont& font = look.font;
  EmojiPicture* picture = pictures.object(key);
  if (!picture) {
    const QFontMetricsF metrics(font);
    // Room above and below the line for pictures taller than the text.
    const qreal pad = metrics.height() / 2;
    auto made = std::make_unique<EmojiPicture>();
    made->baseline = pad + metrics.ascent();
    const QSizeF size(emojiAdvance(font, look.fontKey, sequence) + 2, metrics.height() + 2 * pad);
    made->image = QImage((size * dpr).toSize(), QImage::Format_ARGB32_Premultiplied);
    made->image.setDevicePixelRatio(dpr);
    made->image.fill(Qt::transparent);
    {
      QPainter painter(&made->image);
      painter.setFont(sequenceFont(font, sequence));
      painter.setPen(look.color);
      painter.drawText(QPointF(0, made->baseline), sequence);
    }
    const qsizetype cost = made->image.sizeInBytes();
    if (cost > pictures.maxCost() / 16) {  // a huge font: drawn, not kept
      p.drawImage(QPointF(at.x(), at.y() - made->baseline), made->image);
      return;
    }
    picture = made.get();
    pictures.insert(key, made.release(), cost);
  }
  p.drawImage(QPointF(at.x(), at.y() - picture->baseline), picture->image);
}

}  // namespace

struct TwitterText::Layout : Metrics {
  QTextLayout text;
  // The emoji sequences standing as spaces, with how each is drawn.
  struct Emoji {
    int start = 0;
    int length = 0;
    int look = 0;
  };
  std::vector<Emoji> emoji;
  std::vector<EmojiLook> looks;
};

TwitterText::TwitterText(TwitterTextOptions options, QWidget* parent)
    : Themed<QWidget>(parent), options_(std::move(options)) {
  // A text beyond the service's longest is laid out only so far; the rest
  // is behind "show more" and in a copy of the whole.
  const QString source = limitLength(options_.text, kMaxLaidOutText);
  cut_ = source.size() < options_.text.size();
  spans_ = buildTwitterTextSpans(source, options_.entities, options_.urlToIgnore);
  // In right-to-left text, links and mentions read left to right whole
  // ("@name", not "name@"): each sits in a left-to-right isolate.
  const bool rtl = options_.direction == Qt::RightToLeft;
  for (auto& span : spans_) {
    using K = TwitterTextSpan::Kind;
    const bool isolate = rtl && (span.kind == K::url || span.kind == K::mention);
    // Stacks of marks or direction controls no language needs would take
    // the layout seconds; they are shown, but only so many of them.
    span.text = limitMarkRuns(span.text);
    if (isolate) joined_ += QChar(0x2066);
    ranges_.push_back({static_cast<int>(joined_.size()), static_cast<int>(span.text.size())});
    joined_ += span.text;
    if (isolate) joined_ += QChar(0x2069);
  }
  // So many emoji pictures would take the window seconds to draw.
  const qsizetype shown = laidOutLength(joined_, kMaxLaidOutText, kMaxEmojiInText);
  if (shown < joined_.size()) {
    cut_ = true;
    joined_.truncate(shown);
    for (auto& [start, length] : ranges_) {
      start = std::min(start, static_cast<int>(shown));
      length = std::min(length, static_cast<int>(shown) - start);
    }
  }
  emoji_ = emojiSequences(joined_, joined_.size());
  setLayoutDirection(options_.direction);
  setMouseTracking(true);
  setFocusPolicy(Qt::ClickFocus);
  QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
  policy.setHeightForWidth(true);
  setSizePolicy(policy);
}

TwitterText::~TwitterText() = default;

QString TwitterText::shownText() const { return joined_; }

void TwitterText::applyTheme() {
  widths_.clear();
  layout_.reset();
  updateGeometry();
  update();
}

void TwitterText::relayout(int width) const {
  if (layout_ && layout_->width == width) return;
  // The older layout goes first: two of a long text are never held at once.
  layout_.reset();
  const auto& theme = qel::themeOf(this);
  const qel::TextStyle base =
      options_.style.value_or(theme.textTheme.styleOr(qel::TextRole::bodyMedium));
  qel::TextStyle entity;
  if (options_.entityStyle)
    entity = options_.entityStyle->mergedOver(base);
  else {
    entity = base;
    entity.fontWeight = 700;
    entity.color = theme.colorScheme.secondary;
  }
  auto l = std::make_unique<Layout>();
  l->width = width;
  // A line break of the text is a line separator to the layout.
  QString shown = joined_;
  shown.replace(QLatin1Char('\n'), QChar::LineSeparator);
  // Each emoji sequence: a no-break space, then joiners of no width.
  for (const auto& e : emoji_) {
    shown[e.start] = QChar(QChar::Nbsp);
    for (qsizetype i = e.start + 1; i < e.start + e.length; ++i) shown[i] = QChar(0x200D);
  }
  l->text.setText(shown);
  l->text.setFont(base.toFont(font(), joined_));
  QTextOption option;
  option.setTextDirection(options_.direction);
  option.setAlignment(options_.direction == Qt::RightToLeft ? Qt::AlignRight : Qt::AlignLeft);
  option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
  l->text.setTextOption(option);
  QList<QTextLayout::FormatRange> formats;
  const QColor baseColor = qel::toQColor(base.color.value_or(theme.colorScheme.onSurface));
  for (int i = 0; i < spans_.size(); ++i) {
    QTextLayout::FormatRange range;
    range.start = ranges_[i].first;
    range.length = ranges_[i].second;
    const qel::TextStyle& s = spans_[i].isEntity() ? entity : base;
    range.format.setFont(s.toFont(font(), spans_[i].text));
    range.format.setForeground(s.color ? qel::toQColor(*s.color) : baseColor);
    formats.push_back(range);
  }
  // The space of each emoji sequence is as wide as the sequence.
  int span = -2;  // none yet; -1 is the text outside every span
  qreal space = 0;
  // The span's looks: as text, and as a picture (-1 until needed).
  int asText = -1, asPicture = -1;
  for (const auto& e : emoji_) {
    const auto in = std::find_if(ranges_.cbegin(), ranges_.cend(), [&](const auto& r) {
      return e.start >= r.first && e.start < r.first + r.second;
    });
    const int at = in == ranges_.cend() ? -1 : static_cast<int>(in - ranges_.cbegin());
    const QTextCharFormat format = at < 0 ? QTextCharFormat() : formats[at].format;
    const QFont textFont = at < 0 ? l->text.font() : format.font();
    if (at != span) {
      span = at;
      asText = asPicture = -1;
      // The space stands in the text's own font.
      space = QFontMetricsF(textFont).horizontalAdvance(QChar(QChar::Nbsp));
    }
    const QStringView sequence = QStringView(joined_).mid(e.start, e.length);
    const bool picture = wantsEmojiLook(sequence) || onlyInColour(sequence);
    int& index = picture ? asPicture : asText;
    if (index < 0) {
      EmojiLook look{picture ? emojiFontOf(textFont) : textFont,
                     {},
                     at < 0 ? baseColor : format.foreground().color()};
      // The key names one family only: the whole list keeps the fonts apart.
      look.fontKey = look.font.key() + u'\x1e' + look.font.families().join(u',');
      index = static_cast<int>(l->looks.size());
      l->looks.push_back(std::move(look));
    }
    const EmojiLook& look = l->looks[static_cast<size_t>(index)];
    QTextLayout::FormatRange range;
    // Over the joiners too: one item to shape, its one cluster spaced once.
    range.start = static_cast<int>(e.start);
    range.length = static_cast<int>(e.length);
    range.format.setFontLetterSpacingType(QFont::AbsoluteSpacing);
    range.format.setFontLetterSpacing(
        emojiAdvance(look.font, look.fontKey, joined_.mid(e.start, e.length)) - space);
    formats.push_back(range);
    l->emoji.push_back({static_cast<int>(e.start), static_cast<int>(e.length), index});
  }
  l->text.setFormats(formats);
  // The shaped glyphs stay with the layout: a wheel step paints the lines
  // that come into view without shaping them again.
  l->text.setCacheEnabled(true);
  l->text.beginLayout();
  double y = 0;
  for (;;) {
    QTextLine line = l->text.createLine();
    if (!line.isValid()) break;
    line.setLineWidth(std::max(1, width));
    line.setPosition(QPointF(0, y));
    y += line.height();
  }
  l->text.endLayout();
  l->totalLines = l->text.lineCount();
  l->shownLines = l->totalLines;
  if (options_.maxLines > 0 && l->totalLines > options_.maxLines) {
    l->shownLines = options_.maxLines;
    l->truncated = true;
  }
  l->textHeight = 0;
  for (int i = 0; i < l->shownLines; ++i) l->textHeight += l->text.lineAt(i).height();
  if ((options_.maxLines > 0 && l->totalLines >= options_.maxLines) || cut_)
    l->moreHeight = QFontMetricsF(base.toFont(font())).height();
  l->gap = qel::spacingOf(this).small;
  const Metrics& measured = *l;
  const auto known = std::find_if(widths_.begin(), widths_.end(),
                                  [&](const Metrics& m) { return m.width == width; });
  if (known != widths_.end()) widths_.erase(known);
  constexpr size_t kWidthsKept = 4;
  widths_.insert(widths_.begin(), measured);
  if (widths_.size() > kWidthsKept) widths_.pop_back();
  layout_ = std::move(l);
}

const TwitterText::Metrics& TwitterText::metricsAt(int width) const {
  const auto known = std::find_if(widths_.begin(), widths_.end(),
                                  [&](const Metrics& m) { return m.width == width; });
  if (known == widths_.end()) {
    relayout(width);
    return widths_.front();
  }
  std::rotate(widths_.begin(), known, known + 1);
  return widths_.front();
}

int TwitterText::heightForWidth(int width) const {
  const Metrics& m = metricsAt(width);
  return static_cast<int>(std::ceil(m.textHeight + m.moreHeight + m.gap));
}

QSize TwitterText::sizeHint() const {
  const int w = width() > 1 ? width() : 400;
  return {w, heightForWidth(w)};
}

QSize TwitterText::minimumSizeHint() const { return {0, heightForWidth(std::max(width(), 1))}; }

void TwitterText::resizeEvent(QResizeEvent*) { updateGeometry(); }

bool TwitterText::showsMore() const { return metricsAt(width()).moreHeight > 0; }

int TwitterText::lineCount() const { return metricsAt(width()).totalLines; }

QRect TwitterText::showMoreRect() const {
  const Metrics& m = metricsAt(width());
  if (m.moreHeight <= 0) return {};
  return QRectF(0, m.textHeight, width(), m.moreHeight).toAlignedRect();
}

void TwitterText::paintEvent(QPaintEvent*) {
  relayout(width());
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  QList<QTextLayout::FormatRange> selections;
  if (selectionEnd_ != selectionStart_) {
    QTextLayout::FormatRange sel;
    sel.start = std::min(selectionStart_, selectionEnd_);
    sel.length = std::abs(selectionEnd_ - selectionStart_);
    sel.format.setBackground(palette().highlight());
    sel.format.setForeground(palette().highlightedText());
    selections.push_back(sel);
  }
  if (!selections.isEmpty()) {
    const auto& sel = selections.front();
    for (int i = 0; i < layout_->shownLines; ++i) {
      QTextLine line = layout_->text.lineAt(i);
      const int a = std::max(sel.start, line.textStart());
      const int b = std::min(sel.start + sel.length, line.textStart() + line.textLength());
      if (a >= b) continue;
      const double x1 = line.cursorToX(a), x2 = line.cursorToX(b);
      p.fillRect(QRectF(std::min(x1, x2), line.y(), std::abs(x2 - x1), line.height()),
                 palette().highlight().color().lighter(160));
    }
  }
  const QFontMetricsF metrics(layout_->text.font());
  const QString ellipsis = QStringLiteral("\u2026");
  for (int i = 0; i < layout_->shownLines; ++i) {
    QTextLine line = layout_->text.lineAt(i);
    const bool last = layout_->truncated && i == layout_->shownLines - 1;
    if (!last) {
      drawLine(p, line);
      continue;
    }
    // The last shown line of a cut text ends in an ellipsis.
    const double room = width() - metrics.horizontalAdvance(ellipsis);
    p.save();
    const bool rtl = options_.direction == Qt::RightToLeft;
    p.setClipRect(QRectF(rtl ? width() - room : 0, line.y(), room, line.height()));
    drawLine(p, line);
    p.restore();
    p.setPen(qel::toQColor(qel::themeOf(this).colorScheme.onSurface));
    p.setFont(layout_->text.font());
    const double x = rtl ? 0 : std::min<double>(line.naturalTextWidth(), room);
    p.drawText(QPointF(x, line.y() + line.ascent()), ellipsis);
  }
  if (layout_->moreHeight > 0) {
    const auto& theme = qel::themeOf(this);
    p.setPen(qel::toQColor(theme.colorScheme.secondary));
    p.setFont(layout_->text.font());
    const QRect r = showMoreRect();
    p.drawText(r,
               (options_.direction == Qt::RightToLeft ? Qt::AlignRight : Qt::AlignLeft) |
                   Qt::AlignVCenter | Qt::TextSingleLine,
               QStringLiteral("show more"));
  }
}

void TwitterText::drawLine(QPainter& p, const QTextLine& line) const {
  line.draw(&p, QPointF(0, 0));
  const auto& emoji = layout_->emoji;
  auto it = std::lower_bound(emoji.cbegin(), emoji.cend(), line.textStart(),
                             [](const Layout::Emoji& e, int at) { return e.start < at; });
  for (; it != emoji.cend() && it->start < line.textStart() + line.textLength(); ++it) {
    // Either edge may be the left one, by the direction of its run.
    const qreal a = line.cursorToX(it->start, QTextLine::Leading);
    const qreal b = line.cursorToX(it->start, QTextLine::Trailing);
    drawEmoji(p, QPointF(std::min(a, b), line.y() + line.ascent()),
              layout_->looks[static_cast<size_t>(it->look)], joined_.mid(it->start, it->length));
  }
}

int TwitterText::positionAt(const QPoint& point) const {
  relayout(width());
  for (int i = 0; i < layout_->shownLines; ++i) {
    QTextLine line = layout_->text.lineAt(i);
    if (point.y() >= line.y() && point.y() < line.y() + line.height())
      return line.xToCursor(point.x());
  }
  return -1;
}

int TwitterText::spanAt(const QPoint& point) const {
  relayout(width());
  for (int i = 0; i < layout_->shownLines; ++i) {
    QTextLine line = layout_->text.lineAt(i);
    if (point.y() < line.y() || point.y() >= line.y() + line.height()) continue;
    // Beside the line's text (either direction) is no span.
    const double from = line.cursorToX(line.textStart());
    const double to = line.cursorToX(line.textStart() + line.textLength());
    if (point.x() < std::min(from, to) || point.x() > std::max(from, to)) return -1;
    const int position = line.xToCursor(point.x(), QTextLine::CursorOnCharacter);
    for (int s = 0; s < ranges_.size(); ++s)
      if (position >= ranges_[s].first && position < ranges_[s].first + ranges_[s].second) return s;
  }
  return -1;
}

void TwitterText::tapSpan(int index, bool longPress) {
  if (index < 0 || index >= spans_.size()) return;
  const auto& span = spans_[index];
  if (const auto* tag = std::get_if<TagData>(&span.entity)) {
    if (options_.onHashtagTap) options_.onHashtagTap(this, *tag);
  } else if (const auto* url = std::get_if<UrlData>(&span.entity)) {
    const auto& handler = longPress ? options_.onUrlLongPress : options_.onUrlTap;
    if (handler) handler(this, *url);
  } else if (const auto* mention = std::get_if<UserMentionData>(&span.entity)) {
    if (options_.onUserMentionTap) options_.onUserMentionTap(this, *mention);
  }
}

bool TwitterText::textSelectionOn() const { return options_.selectable || listCopyMode_; }

QString TwitterText::selectedText() const {
  const int a = std::min(selectionStart_, selectionEnd_);
  const int length = std::abs(selectionEnd_ - selectionStart_);
  if (cut_ && a == 0 && length == joined_.size()) return fullText();
  return joined_.mid(a, length);
}

QString TwitterText::fullText() const {
  if (!cut_) return joined_;
  // Made only when asked: the whole text, as its runs read.
  QString whole;
  for (const auto& span :
       buildTwitterTextSpans(options_.text, options_.entities, options_.urlToIgnore))
    whole += span.text;
  return whole;
}

void TwitterText::selectAll() {
  selectionStart_ = 0;
  selectionEnd_ = static_cast<int>(joined_.size());
  update();
}

bool TwitterText::ownsDrag() const {
  if (options_.selectable) return true;
  // Asked before the press reaches the text: the preference as it is now.
  auto* container = platform::state::ProviderScope::containerOf(this);
  return container ? container->read(generalPreferencesProvider).listCopyMode : listCopyMode_;
}

void TwitterText::mousePressEvent(QMouseEvent* e) {
  if (auto* container = platform::state::ProviderScope::containerOf(this))
    listCopyMode_ = container->read(generalPreferencesProvider).listCopyMode;
  dragged_ = false;
  pressPoint_ = e->position().toPoint();
  pressPosition_ = positionAt(e->position().toPoint());
  const bool onEntity =
      spanAt(e->position().toPoint()) >= 0 && spans_[spanAt(e->position().toPoint())].isEntity();
  const bool onMore = showMoreRect().contains(e->position().toPoint());
  if (e->button() == Qt::LeftButton && (onEntity || onMore || textSelectionOn())) {
    if (textSelectionOn()) selectionStart_ = selectionEnd_ = std::max(0, pressPosition_);
    update();
    e->accept();
    return;
  }
  e->ignore();
}

void TwitterText::mouseMoveEvent(QMouseEvent* e) {
  const int span = spanAt(e->position().toPoint());
  const bool hand =
      (span >= 0 && spans_[span].isEntity()) || showMoreRect().contains(e->position().toPoint());
  setCursor(hand ? Qt::PointingHandCursor
                 : (textSelectionOn() ? Qt::IBeamCursor : Qt::ArrowCursor));
  // Moved this far, it is a drag wherever it went (off the lines too), so
  // its release is no tap.
  if ((e->buttons() & Qt::LeftButton) &&
      (e->position().toPoint() - pressPoint_).manhattanLength() >=
          QApplication::startDragDistance())
    dragged_ = true;
  if ((e->buttons() & Qt::LeftButton) && textSelectionOn() && pressPosition_ >= 0) {
    const int position = positionAt(e->position().toPoint());
    if (position >= 0 && position != pressPosition_) {
      dragged_ = true;
      selectionEnd_ = position;
      update();
    }
  }
}

void TwitterText::mouseReleaseEvent(QMouseEvent* e) {
  if (e->button() != Qt::LeftButton || dragged_) {
    e->accept();
    return;
  }
  const QPoint at = e->position().toPoint();
  if (showMoreRect().contains(at)) {
    if (options_.delegates && options_.delegates->onShowTweet)
      options_.delegates->onShowTweet(this);
    e->accept();
    return;
  }
  const int span = spanAt(at);
  if (span >= 0 && spans_[span].isEntity()) {
    tapSpan(span);
    e->accept();
    return;
  }
  if (textSelectionOn()) {
    selectionStart_ = selectionEnd_ = 0;
    update();
    if (!options_.selectable && listCopyMode_ && options_.delegates &&
        options_.delegates->onShowTweet)
      options_.delegates->onShowTweet(this);
    e->accept();
    return;
  }
  e->ignore();
}

void TwitterText::contextMenuEvent(QContextMenuEvent* e) {
  // The desktop's long press on a link is the right click.
  const int span = spanAt(e->pos());
  if (span >= 0 && spans_[span].kind == TwitterTextSpan::Kind::url) {
    tapSpan(span, true);
    e->accept();
    return;
  }
  if (QMenu* menu = createContextMenu()) {
    menu->popup(e->globalPos());
    e->accept();
    return;
  }
  e->ignore();
}

QMenu* TwitterText::createContextMenu() {
  if (!textSelectionOn()) return nullptr;
  auto* menu = new QMenu(this);
  menu->setAttribute(Qt::WA_DeleteOnClose);
  // As a text field's menu reads: the action, then its key.
  auto withKey = [](const QString& title, QKeySequence::StandardKey key) {
    return title + QLatin1Char('\t') + QKeySequence(key).toString(QKeySequence::NativeText);
  };
  QAction* copy = menu->addAction(withKey(qel::S::current().copy(), QKeySequence::Copy), this,
                                  [this] { QApplication::clipboard()->setText(selectedText()); });
  copy->setObjectName(QStringLiteral("copy"));
  copy->setEnabled(!selectedText().isEmpty());
  QAction* all =
      menu->addAction(withKey(QCoreApplication::translate("QWidgetTextControl", "Select All"),
                              QKeySequence::SelectAll),
                      this, [this] { selectAll(); });
  all->setObjectName(QStringLiteral("selectAll"));
  return menu;
}

void TwitterText::keyPressEvent(QKeyEvent* e) {
  if (textSelectionOn() && e->matches(QKeySequence::Copy) && !selectedText().isEmpty()) {
    QApplication::clipboard()->setText(selectedText());
    return;
  }
  if (textSelectionOn() && e->matches(QKeySequence::SelectAll)) {
    selectAll();
    return;
  }
  QWidget::keyPressEvent(e);
}

// --- default handlers ----------------------------------------------------------

namespace {}  // namespace

void defaultOnHashtagTap(QWidget* ref, const TagData& tag) {
  auto* c = containerOf(ref);
  if (!c) return;
  if (auto router = c->read(routerProvider))
    router->pushNamed(QStringLiteral("all_search"), {},
                      {{QStringLiteral("query"), QStringLiteral("#") + tag.text()}}, {});
}

void defaultOnUserMentionTap(QWidget* ref, const UserMentionData& mention) {
  auto* c = containerOf(ref);
  if (!c) return;
  auto router = c->read(routerProvider);
  if (!router || router->location().endsWith(mention.handle())) return;
  router->pushNamed(QStringLiteral("user"), {{QStringLiteral("screenName"), mention.handle()}}, {},
                    {});
}

void defaultOnUrlTap(QWidget* ref, const UrlData& url) {
  auto* c = containerOf(ref);
  if (!c) return;
  try {
    c->read(launcherProvider)(url.expandedUrl());
  } catch (const std::exception&) {
    // Not a link the launcher opens: nothing happens.
  }
}

void defaultOnUrlLongPress(QWidget* ref, const UrlData& url) {
  auto* c = containerOf(ref);
  if (!c || !ref) return;
  const QString link = url.expandedUrl();
  QPointer<QWidget> context(ref);
  auto entry = [context](const QString& title, std::function<void()> act) {
    return new qel::QelListTile({.title = title, .onTap = [context, act] {
                                   act();
                                   if (context)
                                     if (auto* nav = qel::Navigator::of(context)) nav->pop();
                                 }});
  };
  auto* launcherContainer = c;
  QList<QWidget*> children{
      new qel::BottomSheetHeader(link),
      entry(QStringLiteral("open url externally"),
            [launcherContainer, link] {
              try {
                launcherContainer->read(launcherProvider)(link, true);
              } catch (const std::exception&) {
              }
            }),
      entry(QStringLiteral("copy url"), [link] { QApplication::clipboard()->setText(link); }),
      entry(QStringLiteral("share url"), [launcherContainer, link] {
        if (auto share = launcherContainer->read(shareTextProvider)) share(link);
      })};
  qel::showQelBottomSheet(ref, children);
}

void useDefaultTaps(TwitterTextOptions& options) {
  options.onHashtagTap = defaultOnHashtagTap;
  options.onUrlTap = defaultOnUrlTap;
  options.onUrlLongPress = defaultOnUrlLongPress;
  options.onUserMentionTap = defaultOnUserMentionTap;
}

TwitterText* descriptionText(const QString& text, const std::optional<EntitiesData>& entities,
                             const QString& name) {
  TwitterTextOptions o;
  o.text = text;
  o.entities = entities;
  useDefaultTaps(o);
  auto* description = new TwitterText(std::move(o));
  description->setObjectName(name);
  return description;
}

}  // namespace plovix

/*
 * Shows a tweet as a card on a coloured canvas and turns that canvas into a PNG to share.
 * ShareCard asks the notifier for the tweet's id to load the tweet; TweetCanvas listens to the
 * same provider and swaps in a default or quote layout whenever its data changes. Sharing waits
 * for the documents folder, renders the canvas at its full height, writes the file and passes its
 * path to the file share function. The card is positioned by hand, and the same size calculation
 * serves the screen and the picture.
 */
#include "plovix/components/share_card/share_card.h"

#include "plovix/components/tweet/widgets/tweet_icons.h"
#include "plovix/core/misc/string_utils.h"
#include "plovix/global.h"
#include "qel/l10n/compact_number.h"
#include "qel/l10n/l10n.h"
#include "qel/theme/theme_scope.h"
#include "qel/widgets/qel_button.h"
#include "qel/widgets/velko_image.h"

#include <QDateTime>
#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QHBoxLayout>
#include <QImage>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QScrollArea>
#include <QUrl>
#include <QVBoxLayout>

namespace plovix {

// The share function opens the first path with the desktop's handler for local files. Further
// paths are ignored, and an empty list does nothing.
const platform::state::Provider<FileShare> fileShareProvider([](const platform::state::Ref&) {
  return FileShare([](const QStringList& paths) {
    if (!paths.isEmpty()) QDesktopServices::openUrl(QUrl::fromLocalFile(paths.first()));
  });
});

namespace {

struct Palette {
  QColor text, small, disabled, highlight, card;
};

// Resolves the colours once, from a widget that already stands in the themed tree, because the
// widgets being built have no parent yet. The results are plain colours, so a later theme change
// does not reach widgets already made.
Palette paletteOf(const QWidget* source) {
  const auto& t = qel::themeOf(source);
  const auto color = [&](qel::TextRole role) {
    return qel::toQColor(t.textTheme.styleOr(role).color.value_or(t.colorScheme.onSurface));
  };
  QColor disabled = qel::toQColor(t.colorScheme.onSurface);
  disabled.setAlphaF(0.38);
  return {color(qel::TextRole::bodyLarge), color(qel::TextRole::bodySmall), disabled,
          qel::toQColor(t.colorScheme.primary),
          qel::toQColor(t.cardTheme.color.value_or(t.colorScheme.surface))};
}

QLabel* text(const QString& s, double size, QColor color, int weight = 400) {
  auto* l = new QLabel(s);
  // Names come from users; as plain text, a name such as "<b>x" is shown literally instead of
  // being read as markup.
  l->setTextFormat(Qt::PlainText);
  QFont f = l->font();
  f.setPixelSize(static_cast<int>(size));
  f.setWeight(static_cast<QFont::Weight>(weight));
  l->setFont(f);
  QPalette p = l->palette();
  p.setColor(QPalette::WindowText, color);
  l->setPalette(p);
  return l;
}

QWidget* gap(int h) {
  auto* w = new QWidget;
  w->setFixedHeight(h);
  return w;
}

// A round picture with the name's initial until (or unless) it loads.
class Avatar : public QWidget {
 public:
  // The picture is a child widget that covers the painted initial. Without a profile image no
  // child is made and the initial stays visible. setFixedSize comes first so that rect() already
  // has its final size: a radius of 23 gives 46 by 46.
  Avatar(const UserData& user, int radius, QColor tint) : user_(user), tint_(tint) {
    setFixedSize(2 * radius, 2 * radius);
    if (user.profileImage() && user.profileImage()->original()) {
      qel::VelkoImage::Options o;
      o.imageUrl = user.profileImage()->original()->toString();
      o.oval = true;
      auto* image = new qel::VelkoImage(o, this);
      image->setGeometry(rect());
    }
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    QColor back = tint_;
    back.setAlphaF(0.15);
    p.setPen(Qt::NoPen);
    p.setBrush(back);
    p.drawEllipse(rect());
    p.setPen(tint_);
    QFont f = font();
    f.setPixelSize(height() / 2);
    f.setBold(true);
    p.setFont(f);
    p.drawText(rect(), Qt::AlignCenter, initialOf(user_.name()));
  }

 private:
  UserData user_;
  QColor tint_;
};

// The verified badge: our own drawing of a check in a blue disc.
class Badge : public QWidget {
 public:
  Badge() { setFixedSize(18, 18); }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0x1D, 0x9B, 0xF0));
    p.drawEllipse(rect().adjusted(1, 1, -1, -1));
    p.setPen(QPen(Qt::white, 2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    QPainterPath check;
    // The points are laid out for the fixed 18-pixel square and do not scale with the widget.
    check.moveTo(5, 9.5);
    check.lineTo(8, 12.5);
    check.lineTo(13, 6.5);
    p.drawPath(check);
  }
};

// The radius is the one thing that differs between callers: 23 in the default layout, 18 in the
// quote layout.
QWidget* authorRow(const LegacyTweetData& tweet, int radius, const Palette& c) {
  auto* row = new QWidget;
  auto* h = new QHBoxLayout(row);
  h->setContentsMargins(0, 0, 0, 0);
  h->setSpacing(10);
  h->addWidget(new Avatar(tweet.user(), radius, c.highlight));
  auto* names = new QVBoxLayout;
  names->setSpacing(0);
  auto* nameRow = new QHBoxLayout;
  nameRow->setSpacing(4);
  nameRow->addWidget(text(tweet.user().name(), 15, c.text, 700));
  if (tweet.user().isVerified()) nameRow->addWidget(new Badge);
  // The stretch takes up the spare width, which keeps the badge right beside the name.
  nameRow->addStretch();
  names->addLayout(nameRow);
  // The "@" is joined on before the isolation, so the sign and the name are kept together in
  // right-to-left text.
  names->addWidget(
      text(qel::ltrIsolate(QStringLiteral("@") + tweet.user().screenName()), 15, c.small));
  h->addLayout(names, 1);
  return row;
}

QLabel* richText(const LegacyTweetData& tweet, const Palette& c, int weight, int lineHeight) {
  QString html = QStringLiteral("<p style=\"line-height:%1%\">").arg(lineHeight);
  for (const auto& span : tweetToRichText(tweet.text())) {
    // Escaped before it goes into the HTML, so characters such as "<" and "&" in a tweet cannot
    // act as markup.
    const QString word = span.word.toHtmlEscaped();
    html +=
        span.isHighlighted
            ? QStringLiteral("<span style=\"color:%1\">%2</span> ").arg(c.highlight.name(), word)
            : word + QLatin1Char(' ');
  }
  html += QStringLiteral("</p>");
  auto* l = new QLabel(html);
  l->setTextFormat(Qt::RichText);
  // Wrapping makes the label's height depend on its width, which is why the canvas has to ask the
  // card layout for a height at a given width.
  l->setWordWrap(true);
  QFont f = l->font();
  f.setPixelSize(18);
  f.setWeight(static_cast<QFont::Weight>(weight));
  l->setFont(f);
  QPalette p = l->palette();
  p.setColor(QPalette::WindowText, c.text);
  l->setPalette(p);
  return l;
}

// The tweet's last picture in a thin rounded frame, at its proportions.
class TweetMedia : public QWidget {
 public:
  // The tweet must have at least one medium, since last() on an empty list is not allowed; both
  // layouts check hasImages before making this widget.
  TweetMedia(const LegacyTweetData& tweet, QColor frame) : frame_(frame) {
    const MediaData& media = tweet.media().last();
    // A ratio of zero or less falls back to 16:9, which also keeps heightForWidth from dividing by
    // zero.
    aspect_ = media.aspectRatioDouble() > 0 ? media.aspectRatioDouble() : 16.0 / 9.0;
    qel::VelkoImage::Options o;
    o.imageUrl = media.bestUrl();
    image_ = new qel::VelkoImage(o, this);
    QSizePolicy policy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
    // The 8 pixels above and below are the 16 added in heightForWidth; change both together.
    setContentsMargins(0, 8, 0, 8);
  }
  bool hasHeightForWidth() const override { return true; }
  // At a width of 400 and a ratio of 2, the picture takes 200 and the widget 216.
  int heightForWidth(int w) const override { return static_cast<int>(w / aspect_) + 16; }
  QSize sizeHint() const override { return {400, heightForWidth(400)}; }

 protected:
  void resizeEvent(QResizeEvent*) override { image_->setGeometry(contentsRect()); }
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    QColor back = frame_;
    back.setAlphaF(0.06);
    p.setBrush(back);
    QColor border = frame_;
    border.setAlphaF(0.2);
    p.setPen(QPen(border, 0.5));
    // The pen is half a pixel wide and centred on the outline, so insetting by a quarter keeps it
    // within the contents.
    p.drawRoundedRect(QRectF(contentsRect()).adjusted(0.25, 0.25, -0.25, -0.25), 8, 8);
  }

 private:
  QColor frame_;
  double aspect_ = 16.0 / 9.0;
  qel::VelkoImage* image_;
};

// The trailing stretch keeps the icon and its number together at the start of the space they are
// given.
QWidget* stat(const QString& glyph, QColor iconColor, int64_t count, const Palette& c) {
  auto* w = new QWidget;
  auto* h = new QHBoxLayout(w);
  h->setContentsMargins(0, 0, 0, 0);
  h->setSpacing(4);
  h->addWidget(new TweetIcon(icons::material(glyph), 26, iconColor));
  h->addWidget(text(qel::formatCompact(count), 26, c.small));
  h->addStretch();
  return w;
}

// Gives w its one layout and makes the items its children, so w deletes them. Call it once per
// widget, as Qt refuses a second layout.
void fillColumn(QWidget* w, const QList<QWidget*>& items) {
  auto* v = new QVBoxLayout(w);
  v->setContentsMargins(0, 0, 0, 0);
  v->setSpacing(0);
  for (auto* item : items) v->addWidget(item);
}

QList<QWidget*> defaultLayoutItems(const LegacyTweetData& tweet, const Palette& c) {
  QList<QWidget*> items{authorRow(tweet, 23, c), gap(16), richText(tweet, c, 400, 120)};
  if (tweet.hasImages()) items << new TweetMedia(tweet, c.disabled);
  // Converted to the viewer's time zone and shown as hours and minutes without a date: 14:05 UTC
  // appears as 16:05 in a zone two hours ahead.
  items << gap(12)
        << text(tweet.createdAt().toLocalTime().toString(QStringLiteral("HH:mm")), 12, c.disabled)
        << gap(12);
  auto* stats = new QWidget;
  auto* row = new QHBoxLayout(stats);
  row->setContentsMargins(0, 0, 16, 0);
  // The three counters have the same stretch factor, so they share the row's width evenly.
  row->addWidget(
      stat(QStringLiteral("favorite"), QColor(0xE5, 0x39, 0x35), tweet.favoriteCount(), c), 1);
  row->addWidget(stat(QStringLiteral("repeat"), QColor(0x43, 0xA0, 0x47), tweet.retweetCount(), c),
                 1);
  row->addWidget(
      stat(QStringLiteral("chat_bubble_outline"), QColor(0xF9, 0xA8, 0x25), tweet.replyCount(), c),
      1);
  items << stats;
  return items;
}

// Puts the author below the text and leaves out the time and the counters. The text is lighter and
// more widely spaced than in the default layout: weight 300 and 150 % line height against 400 and
// 120 %.
QList<QWidget*> quoteLayoutItems(const LegacyTweetData& tweet, const Palette& c) {
  QList<QWidget*> items{new TweetIcon(icons::material(QStringLiteral("format_quote")), 32, c.small),
                        gap(8), richText(tweet, c, 300, 150)};
  if (tweet.hasImages()) items << new TweetMedia(tweet, c.disabled);
  items << gap(32) << authorRow(tweet, 18, c);
  return items;
}

}  // namespace

TweetLayoutDefault::TweetLayoutDefault(const LegacyTweetData& tweet, const QWidget* source,
                                       QWidget* parent)
    : QWidget(parent) {
  setObjectName(QStringLiteral("tweetLayoutDefault"));
  // The palette comes from source and not from this widget, which TweetCanvas creates without a
  // parent.
  fillColumn(this, defaultLayoutItems(tweet, paletteOf(source)));
}

TweetLayoutQuote::TweetLayoutQuote(const LegacyTweetData& tweet, const QWidget* source,
                                   QWidget* parent)
    : QWidget(parent) {
  setObjectName(QStringLiteral("tweetLayoutQuote"));
  fillColumn(this, quoteLayoutItems(tweet, paletteOf(source)));
}

// --- customise sheet and bottom bar -------------------------------------------------------

CustomizeSwitch::CustomizeSwitch(const QString& label, const QString& icon, bool on,
                                 std::function<void()> onTap, const QWidget* source,
                                 QWidget* parent)
    : QWidget(parent), on_(on), onTap_(std::move(onTap)) {
  setObjectName(label);
  const Palette c = paletteOf(source);
  auto* v = new QVBoxLayout(this);
  v->addWidget(text(label, 14, c.highlight), 0, Qt::AlignHCenter);
  auto* glyph = new TweetIcon(icons::material(icon), 20, c.text);
  glyph->setObjectName(label);
  // Needed for the state to show: the palette's window colour, the card colour when on and white
  // when off, is painted only with this set.
  glyph->setAutoFillBackground(true);
  QPalette ip = glyph->palette();
  ip.setColor(QPalette::Window, on ? c.card : QColor(Qt::white));
  glyph->setPalette(ip);
  glyph->setContentsMargins(13, 13, 13, 13);
  v->addWidget(glyph, 0, Qt::AlignHCenter);
}

void CustomizeSwitch::mouseReleaseEvent(QMouseEvent* e) {
  // The callback may be empty, as it is for the switches in CustomizeSheet.
  if (e->button() == Qt::LeftButton && rect().contains(e->position().toPoint()) && onTap_) onTap_();
}

// Shows the data as it was when the sheet was made; it does not listen for changes, so a new sheet
// is built for each opening.
CustomizeSheet::CustomizeSheet(const ShareCardData& data, const QWidget* source, QWidget* parent)
    : QWidget(parent) {
  setObjectName(QStringLiteral("customizeSheet"));
  setAutoFillBackground(true);
  QPalette pal = palette();
  // An alpha of 31 out of 255 is a black veil of about 12 %.
  pal.setColor(QPalette::Window, QColor(0, 0, 0, 31));
  setPalette(pal);
  auto* row = new QHBoxLayout(this);
  row->setContentsMargins(16, 16, 16, 16);
  const struct {
    const char* label;
    const char* icon;
    bool on;
  } switches[] = {{"theme", "brightness_6", data.darkMode},
                  {"likes", "favorite", data.showLikes},
                  {"retweets", "repeat", data.showRetweets},
                  {"replies", "chat_bubble_outline", data.showReplies},
                  {"stats", "insights", data.showStats},
                  {"date", "date_range", data.showDate}};
  // The switches show the settings; tapping one changes nothing.
  for (const auto& s : switches)
    row->addWidget(new CustomizeSwitch(QString::fromLatin1(s.label), QString::fromLatin1(s.icon),
                                       s.on, {}, source));
}

BottomOptions::BottomOptions(std::function<void()> onCustomize, std::function<void()> onShare,
                             QWidget* parent)
    : QWidget(parent) {
  setObjectName(QStringLiteral("bottomOptions"));
  auto* row = new QHBoxLayout(this);
  auto* customize = qel::QelButton::text(
      new TweetIcon(icons::material(QStringLiteral("auto_awesome")), 22, QColor()),
      qel::QelButton::label(QStringLiteral("Custumize")), std::move(onCustomize));
  auto* share =
      qel::QelButton::text(new TweetIcon(icons::material(QStringLiteral("share")), 22, QColor()),
                           qel::QelButton::label(QStringLiteral("Share")), std::move(onShare));
  share->setObjectName(QStringLiteral("share"));
  // Three stretches, before, between and after the buttons, spread the spare width evenly around
  // them.
  row->addStretch();
  row->addWidget(customize);
  row->addStretch();
  row->addWidget(share);
  row->addStretch();
}

// --- canvas ----------------------------------------------------------------------------

TweetCanvas::TweetCanvas(platform::state::ProviderContainer& container,
                         const LegacyTweetData& tweet, QWidget* parent)
    : Themed<QWidget>(parent), container_(container) {
  setObjectName(QStringLiteral("tweetCanvas"));
  // A child of the canvas but not in a layout of it: placeCard sets its geometry, and paintEvent
  // draws its shadow and face from that geometry.
  card_ = new QWidget(this);
  card_->setObjectName(QStringLiteral("shareCard"));
  auto* l = new QVBoxLayout(card_);
  l->setContentsMargins(16, 16, 16, 16);
  QSizePolicy policy(QSizePolicy::Expanding, QSizePolicy::Preferred);
  // Announces that the height depends on the width, so that the scroll area around the canvas asks
  // heightForWidth.
  policy.setHeightForWidth(true);
  setSizePolicy(policy);
  const auto provider = shareCardProvider(tweet.originalId());
  // The subscription is a member: it ends with this canvas.
  subscription_ = container_.listen(*provider, [this](const ShareCardData& d) { show(d); });
  // Fills the canvas with the state that is already there; later changes come through the
  // subscription.
  show(container_.read(*provider));
}

void TweetCanvas::show(const ShareCardData& data) {
  background_ = data.bgColor;
  if (layout_) {
    // The old layout stays in card_'s layout until it is really deleted. Hiding it takes it out of
    // the size calculation at once, as Qt layouts skip hidden widgets.
    layout_->hide();
    layout_->deleteLater();
    layout_ = nullptr;
  }
  // Until a tweet is loaded the card stays empty; only the background is taken over.
  if (data.tweet) {
    if (data.layout == TweetLayoutName::QUOTE)
      layout_ = new TweetLayoutQuote(*data.tweet, this);
    else
      layout_ = new TweetLayoutDefault(*data.tweet, this);
    card_->layout()->addWidget(layout_);
  }
  updateGeometry();
  // The canvas may keep its size while the content changes, and then Qt sends no resize. Calling
  // the handler directly places the card anew; the event is not used, so null will do.
  resizeEvent(nullptr);
  update();
}

// Leaves 32 pixels on each side of the card and never returns less than the width, so a short card
// sits on a square. At width 480 a card 300 high gives 480, and one 600 high gives 664. The card
// width is held at 0 for canvases narrower than 64.
int TweetCanvas::heightForWidth(int width) const {
  const int cardWidth = std::max(0, width - 64);
  const int cardHeight = card_->layout()->hasHeightForWidth()
                             ? card_->layout()->totalHeightForWidth(cardWidth)
                             : card_->sizeHint().height();
  return std::max(width, cardHeight + 64);
}

QSize TweetCanvas::sizeHint() const { return {480, heightForWidth(480)}; }

void TweetCanvas::resizeEvent(QResizeEvent*) { placeCard(size()); }

// Centres the card but keeps its top at 32 or lower. In a 480 by 480 box, a card 300 high starts
// at 90; one 600 high would start at -60 and is put at 32. The size calculation must match
// heightForWidth, or the card would not fit the height reserved for it.
void TweetCanvas::placeCard(QSize box) {
  const int cardWidth = std::max(0, box.width() - 64);
  const int cardHeight = card_->layout()->hasHeightForWidth()
                             ? card_->layout()->totalHeightForWidth(cardWidth)
                             : card_->sizeHint().height();
  card_->setGeometry((box.width() - cardWidth) / 2, std::max(32, (box.height() - cardHeight) / 2),
                     cardWidth, cardHeight);
  // Lays out the card's children now instead of on a later event, since picture renders right
  // after placing the card.
  card_->layout()->activate();
}

// Renders the canvas at the height its content needs, whatever height the window gives it. On a
// canvas of 480 by 900 with a card 600 high, the picture is 480 by 664: the card moves from 150 up
// to 32 for the rendering and back afterwards.
QImage TweetCanvas::picture() {
  const int w = width();
  const int h = heightForWidth(w);
  // Rendering cannot go beyond the widget's own area, so a canvas that is too short is enlarged
  // first.
  if (height() < h) resize(w, h);
  placeCard({w, h});
  QImage image(QSize(w, h), QImage::Format_ARGB32_Premultiplied);
  image.fill(Qt::transparent);
  render(&image, QPoint(), QRegion(0, 0, w, h));
  // Restores the on-screen placement, which the picture's box may have shifted.
  placeCard(size());
  return image;
}

void TweetCanvas::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  p.fillRect(rect(), background_);
  p.setClipRect(rect());
  const auto& theme = qel::themeOf(this);
  const QRectF card = card_->geometry();
  // One soft shadow: 20 % of the shadow colour, blur 10, spread 5, 3 down.
  for (int i = 10; i > 0; --i) {
    // The weights 1 to 10 add up to 55, so the ten stacked shapes share out the 20 % between them.
    // The innermost, at i = 1, is the strongest with 51 * 10 / 55, cut down to 9.
    QColor shadow(0, 0, 0, static_cast<int>(255 * 0.2 * (11 - i) / 55.0));
    p.setPen(Qt::NoPen);
    p.setBrush(shadow);
    // Runs from 10 pixels at the outermost shape to 5.5 at the innermost, drawn from the outside
    // in.
    const double grow = 5 + i * 0.5;
    p.drawRoundedRect(card.adjusted(-grow, -grow + 3, grow, grow + 3), 4 + grow, 4 + grow);
  }
  // The card face is opaque whatever the theme's card colour lets through.
  QColor face = qel::toQColor(theme.colorScheme.surface);
  face.setAlpha(255);
  p.setBrush(face);
  p.drawRoundedRect(card, 4, 4);
  // Laid over the opaque face, so a translucent card colour blends with the surface colour and not
  // with the shadow.
  p.setBrush(qel::toQColor(theme.cardTheme.color.value_or(theme.colorScheme.surface)));
  p.drawRoundedRect(card, 4, 4);
}

// Returns the path of the new file, or nullopt when it cannot be created or written. An existing
// file is not overwritten.
std::optional<QString> writeShareCard(TweetCanvas* canvas, const QString& folder) {
  const QImage image = canvas->picture();
  QDir().mkpath(folder);
  // Milliseconds times 1000 leaves the last three digits at zero, so the 1000 attempts, counting
  // up by one, all stay within the same millisecond.
  qint64 micros = QDateTime::currentMSecsSinceEpoch() * 1000;
  for (int attempt = 0; attempt < 1000; ++attempt, ++micros) {
    const QString path =
        folder + QLatin1Char('/') + QString::number(micros) + QStringLiteral(".png");
    QFile file(path);
    // NewOnly makes opening fail if the name is taken, which checks and creates in one step. A
    // file that exists means trying the next number; any other failure, such as a folder that
    // could not be made, ends the search.
    if (!file.open(QIODevice::WriteOnly | QIODevice::NewOnly)) {
      if (file.exists()) continue;
      return std::nullopt;
    }
    if (!image.save(&file, "PNG")) {
      // Removes the partly written file, so a failed save leaves nothing behind under that name.
      file.remove();
      return std::nullopt;
    }
    return path;
  }
  return std::nullopt;
}

// --- page ---------------------------------------------------------------------------------

ShareCard::ShareCard(platform::state::ProviderContainer& container, LegacyTweetData tweet,
                     QWidget* parent)
    : Themed<QWidget>(parent), container_(container), tweet_(std::move(tweet)) {
  setObjectName(QStringLiteral("sharePage"));
  canvas_ = new TweetCanvas(container, tweet_);
  auto* scroll = new QScrollArea;
  scroll->setWidget(canvas_);
  // Lets the canvas follow the width of the view; its heightForWidth then decides how far it
  // scrolls.
  scroll->setWidgetResizable(true);
  scroll->setFrameShape(QFrame::NoFrame);
  auto* bar = new BottomOptions(
      [this] {
        auto* sheet = buildCustomizeSheet();
        // Changing the parent hides a widget, so show has to come after this. The popup flag makes
        // the sheet a window of its own instead of a child drawn inside the page.
        sheet->setParent(this, Qt::Popup);
        sheet->show();
      },
      [this] { onShare(); });
  auto* l = new QVBoxLayout(this);
  l->setContentsMargins(0, 0, 0, 0);
  l->addWidget(scroll, 1);
  l->addWidget(bar);
  auto notifier = container.read(shareCardProvider(tweet_.originalId())->notifier());
  // The queued call gets its own copy of the tweet. Loading starts only after the constructor has
  // returned, when the canvas is already listening to the provider with the same id.
  const LegacyTweetData t = tweet_;
  // Queued on this card: dropped when the card goes first.
  QMetaObject::invokeMethod(
      this, [notifier, t] { notifier->load(t); }, Qt::QueuedConnection);
}

// Ends with nullopt when the page has gone or the file could not be written, and otherwise with
// the path, even if the share itself threw. The share button drops the task, which runs on by
// itself.
QCoro::Task<std::optional<QString>> ShareCard::onShare() {
  const auto ticket = lifetime_.ticket();
  auto folderTask = getUserApplicationDocumentsDirectory();
  const QString folder = co_await folderTask;
  // The page may have been destroyed during the wait. The ticket lives in the coroutine frame, so
  // it can be tested before canvas_ and container_ are used.
  if (!ticket) co_return std::nullopt;
  const auto path = writeShareCard(canvas_, folder);
  if (!path) co_return std::nullopt;
  try {
    container_.read(fileShareProvider)({*path});
  } catch (const std::exception&) {
    // A failed share leaves the written file.
  }
  co_return path;
}

// Reads the current data on each call. The sheet is returned without a parent, so the caller has
// to give it one or delete it.
CustomizeSheet* ShareCard::buildCustomizeSheet() {
  return new CustomizeSheet(container_.read(*shareCardProvider(tweet_.originalId())), this);
}

}  // namespace plovix

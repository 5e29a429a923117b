/*
 * Builds the widgets of an account's header and the text that stands in for protected tweets. The
 * header card does most of the work: it stacks the caller's relationship row, the name, the
 * handle, an optional description, the metadata grid and the connection counts in one painted
 * column. The account's values are read while building, so a changed account needs a newly built
 * card. Widgets are created without a parent and get one when a layout takes them; the outermost
 * one is left for the caller to place and own. Colours are looked up while painting or in
 * applyTheme, not stored at construction.
 */
#include "plovix/components/user/widgets/user_page_parts.h"

#include "platform/state/provider_scope.h"
#include "plovix/components/home/widgets/glyph_label.h"
#include "plovix/components/widgets/twitter_text.h"
#include "plovix/core/services/message_service.h"
#include "qel/animations/hero.h"
#include "qel/l10n/l10n.h"
#include "qel/l10n/s.h"
#include "qel/misc/app_theme.h"
#include "qel/theme/theme_scope.h"
#include "qel/widgets/connection_count.h"
#include "qel/widgets/elided_text.h"
#include "qel/widgets/qel_button.h"
#include "qel/widgets/segments.h"
#include "qel/widgets/spacers.h"
#include "qel/widgets/themed.h"
#include "qel/widgets/velko_image.h"

#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

namespace plovix {

namespace {

// Asked for at each use rather than kept, so text built after a change of language uses the new
// strings.
const qel::S& s() { return qel::S::current(); }

// The painted background of the header. Its height depends on its width because the text inside
// may wrap, so it passes the question on to its layout.
class Card final : public qel::Themed<QWidget> {
 public:
  Card() { setObjectName(QStringLiteral("UserPageHeader")); }
  bool hasHeightForWidth() const override { return true; }
  int heightForWidth(int w) const override {
    // Without a layout the base class answers, which means -1, no preferred height.
    return layout() ? layout()->totalHeightForWidth(w) : QWidget::heightForWidth(w);
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    qel::paintCard(p, this);
  }
};

// The round picture with its rim. The size hint follows from the parts: a radius of 48 gives 96,
// and a margin of 3 on both sides makes 102. Change one of these numbers and the others must
// follow.
class Avatar final : public qel::Themed<QWidget> {
 public:
  explicit Avatar(const QString& url) {
    setObjectName(QStringLiteral("UserPageAvatar"));
    auto* l = new QVBoxLayout(this);
    l->setContentsMargins(3, 3, 3, 3);
    l->addWidget(new qel::VelkoCircleAvatar(url, 48));
  }
  QSize sizeHint() const override { return {102, 102}; }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const auto& scheme = qel::themeOf(this).colorScheme;
    p.setBrush(qel::toQColor(scheme.background));
    p.setPen(QPen(qel::toQColor(scheme.primary), 2));
    // The pen is 2 wide and centred on the outline, so insetting by 1 keeps the whole stroke
    // inside the widget: it covers 0 to 2 from the edge. The picture starts at 3, which leaves 1
    // of background between rim and picture.
    p.drawEllipse(QRectF(rect()).adjusted(1, 1, -1, -1));
  }
};

// The handle, start-aligned and read left to right in every language; a
// right click (the desktop's long press) copies it.
class Handle final : public qel::ThemedText {
 public:
  explicit Handle(const QString& text)
      : ThemedText(qel::ltrIsolate(text), qel::TextRole::labelMedium,
                   Qt::AlignLeading | Qt::AlignVCenter),
        handle_(text) {
    setObjectName(QStringLiteral("UserPageHandle"));
    // The unwrapped handle, since the displayed text has been through ltrIsolate.
    setProperty("handle", text);
  }

 protected:
  void contextMenuEvent(QContextMenuEvent* e) override {
    // Accepting keeps the event from going on to the parent widget.
    e->accept();
    // Copies the handle as it was passed in, with its "@" but without what ltrIsolate does for
    // display.
    QApplication::clipboard()->setText(handle_);
    // The message needs a provider container; outside a scope the copy still happens, only without
    // the notice.
    if (auto* c = platform::state::ProviderScope::containerOf(this))
      c->read(messageServiceProvider).showText(QStringLiteral("copied ") + handle_);
  }

 private:
  QString handle_;
};

// The profile address: bold, in the theme's secondary colour.
class UrlText final : public qel::Themed<qel::ElidedText> {
 public:
  explicit UrlText(const QString& text) { setText(text); }

 protected:
  // The whole style is derived again from the theme's bodyLarge, so the weight and colour must be
  // set here and not once in the constructor.
  void applyTheme() override {
    const auto& theme = qel::themeOf(this);
    qel::TextStyle style = theme.textTheme.styleOr(qel::TextRole::bodyLarge);
    style.color = theme.colorScheme.secondary;
    style.fontWeight = 700;
    setStyle(style);
  }
};

// A glyph in the theme's primary colour.
class PrimaryGlyph final : public qel::Themed<GlyphLabel> {
 public:
  explicit PrimaryGlyph(char16_t glyph) : Themed<GlyphLabel>(QString(QChar(glyph))) {}

 protected:
  void applyTheme() override { setColor(qel::themeOf(this).colorScheme.primary); }
};

// `text` fills the rest of the row, or, with `leading`, keeps its own width
// at the start.
QWidget* entry(char16_t glyph, QWidget* text, bool leading = false) {
  auto* box = new QWidget;
  auto* row = new QHBoxLayout(box);
  row->setContentsMargins(0, 0, 0, 0);
  row->setSpacing(static_cast<int>(qel::spacingOf(box).small));
  row->addWidget(new GlyphLabel(QString(QChar(glyph))));
  if (leading) {
    row->addWidget(text, 0, Qt::AlignLeading | Qt::AlignVCenter);
    // The stretch takes the remaining width, so a button passed as `text` reacts only over its own
    // label and not across the empty rest of the row.
    row->addStretch(1);
  } else {
    row->addWidget(text, 1);
  }
  return box;
}

QWidget* plain(const QString& text, qel::TextRole role) {
  auto* t = new qel::ThemedText(text, role, Qt::AlignLeading | Qt::AlignVCenter);
  t->setMaxLines(1);
  return t;
}

// Lays out location, address and join date in two columns. Entries the account lacks are left out
// before placing, so the later ones move up and no cell stays empty.
QWidget* metadata(const UserData& user, const QLocale& locale) {
  auto* box = new QWidget;
  box->setObjectName(QStringLiteral("UserPageMetadata"));
  auto* grid = new QGridLayout(box);
  const auto& spacing = qel::spacingOf(box);
  grid->setContentsMargins(static_cast<int>(spacing.base), static_cast<int>(spacing.small), 0, 0);
  grid->setHorizontalSpacing(static_cast<int>(spacing.base));
  grid->setVerticalSpacing(static_cast<int>(spacing.small / 2));
  QList<QWidget*> entries;
  if (user.location() && !user.location()->isEmpty()) {
    auto* w = entry(0xe55b, plain(*user.location(), qel::TextRole::bodyLarge));
    w->setObjectName(QStringLiteral("location"));
    entries << w;
  }
  if (user.url() && !user.url()->displayUrl().isEmpty()) {
    // A copy, because the two handlers below run long after `user` may be gone.
    const UrlData url = *user.url();
    auto* text = new UrlText(url.displayUrl());
    text->setMaxLines(1);
    auto* button = qel::QelButton::transparent(nullptr, text, nullptr, qel::EdgeInsets{});
    button->setOnTap([button, url] { defaultOnUrlTap(button, url); });
    // With this policy a right click emits customContextMenuRequested, which stands in for the
    // long press. The button is also the connection's context, so the handler goes away with it.
    button->setContextMenuPolicy(Qt::CustomContextMenu);
    QObject::connect(button, &QWidget::customContextMenuRequested, button,
                     [button, url] { defaultOnUrlLongPress(button, url); });
    auto* w = entry(0xe853, button, true);
    w->setObjectName(QStringLiteral("url"));
    entries << w;
  }
  if (user.createdAt()) {
    auto* w =
        entry(0xe425, plain(userJoinedText(*user.createdAt(), locale), qel::TextRole::bodyLarge));
    w->setObjectName(QStringLiteral("joined"));
    entries << w;
  }
  // Fills row by row: with all three entries the join date lands at row 1, column 0; without a
  // location the address takes (0, 0) and the date (0, 1).
  for (int i = 0; i < entries.size(); ++i) grid->addWidget(entries[i], i / 2, i % 2);
  return box;
}

QWidget* connections(const UserData& user) {
  auto* box = new QWidget;
  box->setObjectName(QStringLiteral("UserPageConnections"));
  auto* row = new QHBoxLayout(box);
  row->setContentsMargins(0, 0, 0, 0);
  // `following` picks both the label and the object name. The inner lambda captures it by value,
  // so it does not depend on this call's parameter still existing. The button starts without a tap
  // handler.
  auto count = [](int64_t n, bool following) {
    QWidget* label = qel::ConnectionCount(n, [following](const QString& compact) {
      return qel::QelButton::label(following ? s().followingTitle(compact)
                                             : s().followersTitle(compact));
    });
    auto* b = qel::QelButton::transparent(nullptr, label, nullptr);
    b->setObjectName(following ? QStringLiteral("UserPageFollowing")
                               : QStringLiteral("UserPageFollowers"));
    return b;
  };
  row->addWidget(count(user.followingCount(), true), 0, Qt::AlignLeading);
  row->addStretch(1);
  row->addWidget(count(user.followersCount(), false), 0, Qt::AlignTrailing);
  return box;
}

}  // namespace

// The day is taken in local time, which can change the month: 23:30 UTC on 31 January is already
// February two hours further east. The word comes from the current strings, the month name from
// `locale`.
QString userJoinedText(const QDateTime& createdAt, const QLocale& locale) {
  return s().joined() + QStringLiteral(" ") +
         locale.toString(createdAt.toLocalTime().date(), QStringLiteral("MMMM yyyy"));
}

QWidget* userPageBanner(const std::optional<QString>& bannerUrl) {
  // A missing and an empty address are treated alike: the result is a bare widget, never null, and
  // no hero tag is set.
  if (!bannerUrl || bannerUrl->isEmpty()) {
    auto* empty = new QWidget;
    empty->setObjectName(QStringLiteral("UserPageBannerEmpty"));
    return empty;
  }
  qel::VelkoImage::Options o;
  o.imageUrl = *bannerUrl;
  auto* banner = new qel::VelkoImage(o);
  banner->setObjectName(QStringLiteral("UserPageBanner"));
  // A shared element under its address: it flies to a page that shows it too.
  qel::setHeroTag(banner, *bannerUrl);
  return banner;
}

QWidget* userPageAvatar(const QString& originalImageUrl) { return new Avatar(originalImageUrl); }

// `relationshipRow` is reparented into the card and is deleted with it, so a caller that replaces
// the card must supply a new row or move the old one out first. `context` lends only its spacing
// and locale and does not become the parent.
QWidget* userPageHeaderCard(const UserPageData& data, QWidget* relationshipRow, QWidget* context) {
  const UserData& user = data.user();
  const auto& spacing = qel::spacingOf(context);
  const int base = static_cast<int>(spacing.base);
  auto* outer = new QWidget;
  auto* margin = new QVBoxLayout(outer);
  margin->setContentsMargins(base, base, base, 0);
  auto* card = new Card;
  margin->addWidget(card);
  auto* column = new QVBoxLayout(card);
  column->setContentsMargins(base, base / 2, base, base / 2);
  column->setSpacing(0);
  column->addWidget(relationshipRow);

  auto* nameRow = new QHBoxLayout;
  nameRow->setSpacing(4);
  auto* name = new qel::ThemedText(user.name(), qel::TextRole::headlineSmall,
                                   Qt::AlignLeading | Qt::AlignVCenter);
  name->setObjectName(QStringLiteral("UserPageName"));
  name->setMaxLines(1);
  nameRow->addWidget(name);
  // The lock and the seal are independent: an account can show both, the lock first. The stretch
  // after them keeps them next to the name.
  if (user.isProtected()) {
    auto* lock = new GlyphLabel(QString(QChar(0xe897)));
    lock->setObjectName(QStringLiteral("protected"));
    nameRow->addWidget(lock);
  }
  if (user.isVerified()) {
    auto* seal = new GlyphLabel(QString(QChar(0xef76)));
    seal->setObjectName(QStringLiteral("verified"));
    nameRow->addWidget(seal);
  }
  nameRow->addStretch(1);
  column->addLayout(nameRow);
  column->addWidget(qel::smallVerticalSpacer());
  column->addWidget(new Handle(QStringLiteral("@") + user.screenName()));

  // The spacer belongs to the description, so an account without one gets no double gap.
  if (user.description()) {
    column->addWidget(qel::smallVerticalSpacer());
    column->addWidget(descriptionText(*user.description(), user.descriptionEntities(),
                                      QStringLiteral("UserPageDescription")));
  }
  column->addWidget(metadata(user, context ? context->locale() : QLocale()));
  column->addWidget(connections(user));
  return outer;
}

QWidget* userProtectedPlaceholder(const QString& screenName) {
  auto* box = new QWidget;
  box->setObjectName(QStringLiteral("UserProtectedPlaceholder"));
  auto* column = new QVBoxLayout(box);
  const int base = static_cast<int>(qel::spacingOf(box).base);
  column->setContentsMargins(base, base, base, base);
  column->addWidget(qel::largeVerticalSpacer());
  auto* lock = new PrimaryGlyph(0xe897);
  lock->setMinimumSize(48, 48);
  column->addWidget(lock, 0, Qt::AlignHCenter);
  column->addWidget(qel::verticalSpacer());
  column->addWidget(
      new qel::ThemedText(QStringLiteral("these Tweets are protected"), qel::TextRole::titleLarge));
  column->addWidget(qel::verticalSpacer());
  auto* detail =
      new qel::ThemedText(QStringLiteral("only confirmed followers have access to @") + screenName +
                              QStringLiteral("'s Tweets and complete profile"),
                          qel::TextRole::titleSmall);
  detail->setMaxLines(3);
  column->addWidget(detail);
  // Takes the spare height, so the lock and both texts stay at the top.
  column->addStretch(1);
  return box;
}

}  // namespace plovix

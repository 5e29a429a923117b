/*
 * Draws a numbered help picture in memory and shows it in a zoomable dialog. Drawing takes two
 * passes: the first lays out the text of each step to learn the height of its card, the second
 * paints the cards from those same layouts into an image of the summed height. The dialog's route
 * wraps a one-page gallery in a dismissible, and both ways of closing, a tap beside the picture
 * and a drag, end in closeHelp.
 */
#include "plovix/components/login/cookie_help.h"

#include "plovix/components/desktop/rail_icons.h"
#include "plovix/core/services/hero_dialog_route.h"
#include "qel/widgets/dismissible.h"
#include "qel/widgets/navigator.h"
#include "qel/widgets/photo_gallery.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QTextLayout>

#include <cmath>
#include <memory>
#include <utility>
#include <vector>

namespace plovix {

namespace {

// The picture's own look: it is a document, the same in every theme.
const QColor kPaper(0xFA, 0xFB, 0xFD);
const QColor kInk(0x1F, 0x23, 0x29);
const QColor kMuted(0x5F, 0x67, 0x73);
const QColor kAccent(0x2F, 0x6F, 0xD6);
const QColor kCard(0xFF, 0xFF, 0xFF);
const QColor kLine(0xDD, 0xE2, 0xEA);

// Pixels of the picture itself, before the view scales it. Only the width is fixed; the height
// follows from how the steps wrap.
constexpr int kWidth = 960;
constexpr int kMargin = 48;
constexpr int kBadge = 44;
constexpr int kIcon = 40;
constexpr int kCardPadding = 24;
constexpr int kGap = 18;

// Ligature names for the icon font, matched to the steps by position. A new step needs an entry at
// the same index, as the drawing loop indexes this array by step.
const char* const kGlyphs[] = {"open_in_browser", "login",        "code",  "refresh",
                               "list_alt",        "content_copy", "cookie"};

QFont textFont(int pixelSize, bool bold = false) {
  QFont f;
  f.setPixelSize(pixelSize);
  f.setBold(bold);
  return f;
}

// Lays `text` out in lines of at most `width`; the height it takes.
double layOut(QTextLayout& layout, double width) {
  // Lines may only be created between beginLayout and endLayout. Each one is placed under the last
  // by hand, and an invalid line means the text is used up. Positions start at 0, so the caller
  // can draw the layout at any point.
  layout.beginLayout();
  double y = 0;
  for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
    line.setLineWidth(width);
    line.setPosition(QPointF(0, y));
    y += line.height();
  }
  layout.endLayout();
  return y;
}

// A plain sketch of the request's headers with the cookie's row marked.
constexpr int kSketchHeight = 150;
void drawHeaderSketch(QPainter& p, const QRectF& box) {
  p.setPen(QPen(kLine, 2));
  p.setBrush(kPaper);
  p.drawRoundedRect(box, 10, 10);
  // Ten pixels stay free above and below: a box 150 high leaves 130, or 32.5 for each of the four
  // rows.
  const double rowHeight = (box.height() - 20) / 4;
  const QStringList names{QStringLiteral("accept:"), QStringLiteral("authority:"),
                          QStringLiteral("cookie:"), QStringLiteral("user-agent:")};
  for (int i = 0; i < names.size(); ++i) {
    const QRectF row(box.left() + 10, box.top() + 10 + i * rowHeight, box.width() - 20, rowHeight);
    const bool cookie = i == 2;
    if (cookie) {
      p.setPen(Qt::NoPen);
      // An alpha of 40 out of 255 gives a light tint that the row's text stays readable on.
      p.setBrush(QColor(kAccent.red(), kAccent.green(), kAccent.blue(), 40));
      p.drawRoundedRect(row, 6, 6);
    }
    p.setFont(textFont(18, cookie));
    p.setPen(cookie ? kAccent : kMuted);
    p.drawText(row.adjusted(12, 0, 0, 0), Qt::AlignLeft | Qt::AlignVCenter, names[i]);
    // The values stand as grey bars: what counts is which row to copy.
    const double x = row.left() + 170;
    // The other bars differ in length so they look like real values: 0.35, 0.45 and 0.65 of the
    // row for rows 0, 1 and 3. The limit below keeps a bar at least 12 pixels short of the row's
    // right edge.
    const double w = cookie ? row.width() - 190 : row.width() * (0.35 + 0.1 * i);
    p.setPen(Qt::NoPen);
    p.setBrush(cookie ? kAccent : kLine);
    p.drawRoundedRect(QRectF(x, row.center().y() - 5, std::min(w, row.right() - x - 12), 10), 5, 5);
  }
}

}  // namespace

// The order matters to the picture: icons are matched by position, and the step at index 5 gets
// the header sketch.
QStringList cookieLoginHelpSteps(const QString& webOrigin) {
  return {
      QStringLiteral("Open a browser (Edge, Chrome or Firefox)."),
      QStringLiteral("Open the Twitter website (%1) and log in.").arg(webOrigin),
      QStringLiteral("Right-click the page and choose Inspect (or Inspect Element)."),
      QStringLiteral("Select the Network tab, then refresh the Twitter page."),
      QStringLiteral("Find the request of the current page and select its Headers."),
      QStringLiteral("Copy the value of the Cookie request header (Copy Content)."),
      QStringLiteral("Paste it into the cookie field here and press Login with Twitter."),
  };
}

QImage cookieLoginHelpPicture(const QString& webOrigin) {
  const QStringList steps = cookieLoginHelpSteps(webOrigin);
  // Where the text starts inside a card, after the badge and the icon: 24 + 44 + 16 + 40 + 16 =
  // 140. That leaves 960 - 96 - 140 - 24 = 700 for its width.
  const double textX = kCardPadding + kBadge + 16 + kIcon + 16;
  const double textWidth = kWidth - 2 * kMargin - textX - kCardPadding;

  // First the height of every card, then the picture.
  std::vector<std::unique_ptr<QTextLayout>> layouts;
  std::vector<double> cardHeights;
  for (int i = 0; i < steps.size(); ++i) {
    // The layouts are kept for the second pass, so the painted lines break exactly where they were
    // measured. They are held by pointer because a QTextLayout cannot be copied.
    auto layout = std::make_unique<QTextLayout>(steps[i], textFont(24));
    const double text = layOut(*layout, textWidth);
    // Text lower than the badge still gets the badge's height, so the smallest card is 44 + 48 =
    // 92 high.
    double h = std::max<double>(text, kBadge) + 2 * kCardPadding;
    // The copying step also holds the sketch: 150 + 24 = 174 more. The drawing pass must test the
    // same index, or the sketch would not fit its card.
    if (i == 5) h += kSketchHeight + kCardPadding;
    // Whole pixels per card, so the cast of the sum to int cuts nothing off.
    cardHeights.push_back(std::ceil(h));
    layouts.push_back(std::move(layout));
  }
  const int titleHeight = 120;
  double height = kMargin + titleHeight;
  // The last card adds a gap too, so 18 + 48 = 66 pixels stay free below it.
  for (double h : cardHeights) height += h + kGap;
  height += kMargin;

  QImage image(kWidth, static_cast<int>(height), QImage::Format_ARGB32_Premultiplied);
  // A new QImage holds uninitialised pixels, so the background must be filled before painting.
  image.fill(kPaper);
  QPainter p(&image);
  p.setRenderHint(QPainter::Antialiasing);
  p.setRenderHint(QPainter::TextAntialiasing);

  p.setPen(kInk);
  p.setFont(textFont(40, true));
  p.drawText(QRectF(kMargin, kMargin, kWidth - 2 * kMargin, 56), Qt::AlignLeft | Qt::AlignVCenter,
             QStringLiteral("How To Get Cookies"));
  p.setPen(kMuted);
  p.setFont(textFont(22));
  p.drawText(QRectF(kMargin, kMargin + 60, kWidth - 2 * kMargin, 36),
             Qt::AlignLeft | Qt::AlignVCenter,
             QStringLiteral("Sign in with the cookie of a browser session in seven steps."));

  double y = kMargin + titleHeight;
  for (int i = 0; i < steps.size(); ++i) {
    const QRectF card(kMargin, y, kWidth - 2 * kMargin, cardHeights[i]);
    p.setPen(QPen(kLine, 2));
    p.setBrush(kCard);
    p.drawRoundedRect(card, 16, 16);

    const QRectF badge(card.left() + kCardPadding, card.top() + kCardPadding, kBadge, kBadge);
    p.setPen(Qt::NoPen);
    p.setBrush(kAccent);
    p.drawEllipse(badge);
    p.setPen(Qt::white);
    p.setFont(textFont(22, true));
    p.drawText(badge, Qt::AlignCenter, QString::number(i + 1));

    p.setPen(kAccent);
    p.setFont(materialIconFont(kIcon));
    // The icon's box is 4 pixels lower than the badge, so a shift of 2 centres the two on one
    // line.
    p.drawText(QRectF(badge.right() + 16, badge.top() + (kBadge - kIcon) / 2.0, kIcon, kIcon),
               Qt::AlignCenter, QString::fromLatin1(kGlyphs[i]));

    p.setPen(kInk);
    layouts[i]->draw(&p, QPointF(card.left() + textX, card.top() + kCardPadding));

    if (i == 5) {
      // Repeats the height sum of the first pass: padding, the taller of text and badge, padding.
      // The sketch then ends one padding above the card's bottom edge.
      const double top = card.top() + kCardPadding +
                         std::max<double>(layouts[i]->boundingRect().height(), kBadge) +
                         kCardPadding;
      drawHeaderSketch(p, QRectF(card.left() + textX, top, textWidth, kSketchHeight));
    }
    // The way on to the next step.
    if (i + 1 < steps.size()) {
      p.setPen(kMuted);
      p.setFont(materialIconFont(kGap));
      // The arrow's box is exactly the gap between two cards, and its font size is the same 18
      // pixels.
      p.drawText(QRectF(badge.left(), card.bottom(), kBadge, kGap), Qt::AlignCenter,
                 QStringLiteral("arrow_downward"));
    }
    y += cardHeights[i] + kGap;
  }
  return image;
}

CookieHelpPictureView::CookieHelpPictureView(QImage picture, QWidget* parent)
    : QWidget(parent), picture_(std::move(picture)) {
  setObjectName(QStringLiteral("cookieHelpPicture"));
}

QRect CookieHelpPictureView::pictureRect() const {
  if (picture_.isNull()) return {};
  // The largest size that fits with the proportions kept, centred. A 960 x 1200 picture in a 480 x
  // 1000 view becomes 480 x 600, with 200 free above and below.
  const QSize size = picture_.size().scaled(this->size(), Qt::KeepAspectRatio);
  return QRect(QPoint((width() - size.width()) / 2, (height() - size.height()) / 2), size);
}

void CookieHelpPictureView::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::SmoothPixmapTransform);
  p.drawImage(pictureRect(), picture_);
}

void CookieHelpPictureView::mousePressEvent(QMouseEvent* e) {
  // Taken, so the release comes here too.
  if (e->button() == Qt::LeftButton) pressAt_ = e->position();
  e->accept();
}

void CookieHelpPictureView::mouseReleaseEvent(QMouseEvent* e) {
  // A release of any button uses up the stored press, so an old press cannot pair with a later
  // release.
  const std::optional<QPointF> from = std::exchange(pressAt_, std::nullopt);
  if (!from || e->button() != Qt::LeftButton) return;
  // Horizontal and vertical movement are added: 6 and 3 make 9, still a tap, while 6 and 4 make
  // 10, a drag.
  const bool tap = (e->position() - *from).manhattanLength() < 10;
  if (tap && !pictureRect().contains(e->position().toPoint())) emit tappedBeside();
}

namespace {

// Closes the help when it is still the top route: a drag and a tap may
// both ask while it fades out, and the page below must stay.
void closeHelp(QWidget* inside) {
  qel::Navigator* navigator = qel::Navigator::of(inside);
  qel::Route* top = navigator ? navigator->currentRoute() : nullptr;
  // After the first call has popped the route, the top page no longer contains `inside`, so a
  // second call does nothing.
  if (top && top->page() && top->page()->isAncestorOf(inside)) navigator->pop();
}

}  // namespace

void showCookieLoginHelp(QWidget* from, const QString& webOrigin) {
  qel::Navigator* navigator = qel::Navigator::of(from);
  if (!navigator) return;
  navigator->push(new HeroDialogRoute([webOrigin](qel::Navigator*) -> QWidget* {
    // Drawn once per opening. The gallery's builder captures the image by value, which is cheap as
    // QImage shares its pixels between copies.
    const QImage picture = cookieLoginHelpPicture(webOrigin);
    auto* gallery = new qel::VelkoPhotoGallery(
        [picture](QWidget*, int) -> QWidget* {
          auto* view = new CookieHelpPictureView(picture);
          QObject::connect(view, &CookieHelpPictureView::tappedBeside, view,
                           [view] { closeHelp(view); });
          return view;
        },
        1, 0, true);
    gallery->setObjectName(QStringLiteral("cookieHelpGallery"));
    auto* dismissible = new qel::VelkoDismissible(gallery, [gallery] { closeHelp(gallery); });
    dismissible->setObjectName(QStringLiteral("cookieHelp"));
    // A zoomed picture pans with the drag instead.
    dismissible->setCanStart([gallery] {
      // Without a built page there is no zoom to respect, so the drag may start.
      qel::ZoomablePage* page = gallery->page(0);
      return !page || page->scaleState() == qel::ScaleState::initial;
    });
    return dismissible;
  }));
}

}  // namespace plovix

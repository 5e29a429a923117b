#pragma once
// Icon glyphs of the media views, from the system's Material Icons and
// Font Awesome fonts (loaded once as application fonts).

#include "plovix/components/tweet/widgets/tweet_icons.h"

#include <QAbstractButton>
#include <QColor>
#include <QWidget>

#include <functional>

namespace plovix {

enum class MediaGlyph : char16_t {
  play = 0xE037,
  pause = 0xE034,
  replay = 0xE042,
  volumeUp = 0xE050,
  volumeOff = 0xE04F,
  hd = 0xE052,
  openInFull = 0xE5D0,
  closeFullscreen = 0xE5D1,
  fastRewind = 0xE020,
  fastForward = 0xE01F,
  gif = 0xE908,
  close = 0xE5CD,
  download = 0xE2C4,
  moreHoriz = 0xE5D3,
  openInBrowser = 0xE89D,
  share = 0xE80D,
  retweet = 0xE040,
  favorite = 0xE87D,
  favoriteBorder = 0xE87E,
  eyeSlash = 0xF070,  // Font Awesome: the sensitive-media cover
};

QFont glyphFont(MediaGlyph glyph, double pixelSize);
// The glyph as the tweet views' icon reference.
IconGlyphRef glyphRef(MediaGlyph glyph);

// A flat round button of one white glyph with the small spacing around it.
class GlyphButton : public QAbstractButton {
  Q_OBJECT
 public:
  GlyphButton(MediaGlyph glyph, std::function<void()> onTap, double iconSize = 24,
              QWidget* parent = nullptr);
  MediaGlyph glyph() const { return glyph_; }
  void setGlyph(MediaGlyph glyph);
  QSize sizeHint() const override;

 protected:
  void paintEvent(QPaintEvent*) override;

 private:
  MediaGlyph glyph_;
  double iconSize_;
};

void paintGlyph(QPainter& p, MediaGlyph glyph, const QRectF& box, const QColor& color);

}  // namespace plovix

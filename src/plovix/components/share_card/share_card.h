#pragma once
// The share-card page: one tweet laid out on a card over a light-blue
// square, and a bar to customise it or to share it as a PNG file.

#include "platform/async/lifetime.h"
#include "platform/state/container.h"
#include "plovix/components/share_card/share_card_data.h"
#include "qel/widgets/themed.h"

#include <QCoroTask>
#include <QImage>
#include <QWidget>

#include <functional>
#include <optional>

namespace plovix {

// Hands files to the platform's share; the desktop opens the picture.
using FileShare = std::function<void(const QStringList& paths)>;
extern const platform::state::Provider<FileShare> fileShareProvider;

// The picture: a square of the background colour at least `width` high
// holding the card with the tweet's layout.
class TweetCanvas : public qel::Themed<QWidget> {
  Q_OBJECT
 public:
  TweetCanvas(platform::state::ProviderContainer& container, const LegacyTweetData& tweet,
              QWidget* parent = nullptr);
  // The card inside the square.
  QWidget* card() const { return card_; }
  QSize sizeHint() const override;
  bool hasHeightForWidth() const override { return true; }
  int heightForWidth(int width) const override;
  // The picture at the current width, drawn off-screen.
  QImage picture();

 protected:
  void paintEvent(QPaintEvent*) override;
  void resizeEvent(QResizeEvent*) override;

 private:
  void show(const ShareCardData& data);
  void placeCard(QSize box);
  platform::state::ProviderContainer& container_;
  platform::state::ProviderSubscription subscription_;
  QColor background_ = QColor::fromRgba(0xFF03A9F4);
  QWidget* card_ = nullptr;
  QWidget* layout_ = nullptr;
};

// The default layout: author, text, picture, time and the counts.
QWidget* buildTweetLayoutDefault(const LegacyTweetData& tweet, const QWidget* themeSource);
// The quote layout: a quotation mark, the text, the picture, the author.
QWidget* buildTweetLayoutQuote(const LegacyTweetData& tweet, const QWidget* themeSource);

// Draws the canvas off-screen into a PNG named after the current time in
// microseconds in `folder`; a name already taken moves on to the next
// number, so two shares never share a file. The path, or nothing.
std::optional<QString> writeShareCard(TweetCanvas* canvas, const QString& folder);

class ShareCard : public qel::Themed<QWidget> {
  Q_OBJECT
 public:
  ShareCard(platform::state::ProviderContainer& container, LegacyTweetData tweet,
            QWidget* parent = nullptr);
  TweetCanvas* canvas() const { return canvas_; }
  // Writes the picture into the data folder and hands it to the share.
  QCoro::Task<std::optional<QString>> onShare();
  // The customise sheet: six switches that show the settings.
  QWidget* buildCustomizeSheet();

 private:
  platform::state::ProviderContainer& container_;
  LegacyTweetData tweet_;
  TweetCanvas* canvas_ = nullptr;
  platform::Lifetime lifetime_;
};

}  // namespace plovix

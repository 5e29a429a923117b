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
class TweetLayoutDefault final : public QWidget {
  Q_OBJECT
 public:
  TweetLayoutDefault(const LegacyTweetData& tweet, const QWidget* themeSource,
                     QWidget* parent = nullptr);
};

// The quote layout: a quotation mark, the text, the picture, the author.
class TweetLayoutQuote final : public QWidget {
  Q_OBJECT
 public:
  TweetLayoutQuote(const LegacyTweetData& tweet, const QWidget* themeSource,
                   QWidget* parent = nullptr);
};

// One switch of the customise sheet: its label above a round button
// showing its icon, filled with the card colour when on, white when off.
class CustomizeSwitch final : public QWidget {
  Q_OBJECT
 public:
  CustomizeSwitch(const QString& label, const QString& icon, bool on, std::function<void()> onTap,
                  const QWidget* themeSource, QWidget* parent = nullptr);
  bool isOn() const { return on_; }

 protected:
  void mouseReleaseEvent(QMouseEvent* e) override;

 private:
  bool on_;
  std::function<void()> onTap_;
};

// The six switches that show the card's settings, in a row.
class CustomizeSheet final : public QWidget {
  Q_OBJECT
 public:
  CustomizeSheet(const ShareCardData& data, const QWidget* themeSource, QWidget* parent = nullptr);
};

// The page's bottom bar: "Custumize" and "Share".
class BottomOptions final : public QWidget {
  Q_OBJECT
 public:
  BottomOptions(std::function<void()> onCustomize, std::function<void()> onShare,
                QWidget* parent = nullptr);
};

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
  CustomizeSheet* buildCustomizeSheet();

 private:
  platform::state::ProviderContainer& container_;
  LegacyTweetData tweet_;
  TweetCanvas* canvas_ = nullptr;
  platform::Lifetime lifetime_;
};

}  // namespace plovix

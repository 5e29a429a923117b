#pragma once
// A tweet text (or a profile description) with tappable hashtags, mentions
// and links. Drawn from plain runs: remote text is never read as markup.

#include "plovix/components/tweet/widgets/tweet_delegates.h"
#include "plovix/components/widgets/twitter_text_spans.h"
#include "plovix/core/misc/text_limits.h"
#include "qel/misc/emoji_font.h"
#include "qel/theme/text_style.h"
#include "qel/widgets/drag_owner.h"
#include "qel/widgets/themed.h"

#include <QTextLayout>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace plovix {

struct TwitterTextOptions {
  QString text;
  std::optional<EntitiesData> entities;
  std::optional<qel::TextStyle> entityStyle;  // bold in the secondary colour when absent
  std::optional<qel::TextStyle> style;
  int maxLines = 0;  // 0: no limit
  std::optional<QString> urlToIgnore;
  bool selectable = false;
  std::optional<TweetDelegates> delegates;
  std::function<void(QWidget*, const TagData&)> onHashtagTap;
  std::function<void(QWidget*, const UrlData&)> onUrlTap;
  std::function<void(QWidget*, const UrlData&)> onUrlLongPress;
  std::function<void(QWidget*, const UserMentionData&)> onUserMentionTap;
  Qt::LayoutDirection direction = Qt::LeftToRight;
};

class TwitterText : public qel::Themed<QWidget>, public qel::DragOwner {
  Q_OBJECT
 public:
  explicit TwitterText(TwitterTextOptions options, QWidget* parent = nullptr);
  ~TwitterText() override;

  // Fixed when the view is made.
  const QList<TwitterTextSpan>& spans() const { return spans_; }
  // The text as shown, all runs joined.
  QString shownText() const;
  // The whole text, also beyond what is shown; what selecting all copies.
  QString fullText() const;
  // Whether the text is longer than what is laid out.
  bool isCut() const { return cut_; }
  bool showsMore() const;
  int lineCount() const;
  QString selectedText() const;
  void selectAll();
  // The menu of a right click on the text (not on a link) while the text
  // can be selected: Copy and Select All; null otherwise.
  class QMenu* createContextMenu();

  // The span at a point of the view, or -1.
  int spanAt(const QPoint& point) const;
  // Acts as a tap (or long press, the desktop's right click) on a span.
  void tapSpan(int index, bool longPress = false);
  QRect showMoreRect() const;
  // A drag on the text selects it while selecting is on (as it is unless
  // the user turned it off); then it moves neither the list nor the pages.
  bool ownsDrag() const override;

  bool hasHeightForWidth() const override { return true; }
  int heightForWidth(int width) const override;
  QSize sizeHint() const override;
  QSize minimumSizeHint() const override;

 protected:
  void applyTheme() override;
  void paintEvent(QPaintEvent*) override;
  void resizeEvent(QResizeEvent*) override;
  void mousePressEvent(QMouseEvent* e) override;
  void mouseMoveEvent(QMouseEvent* e) override;
  void mouseReleaseEvent(QMouseEvent* e) override;
  void contextMenuEvent(QContextMenuEvent* e) override;
  void keyPressEvent(QKeyEvent* e) override;

 private:
  // What a layout pass needs of the text laid out at one width.
  struct Metrics {
    int width = -1;
    int totalLines = 0;
    int shownLines = 0;
    bool truncated = false;
    double textHeight = 0;
    double moreHeight = 0;
    double gap = 0;
  };
  struct Layout;
  // Lays the text out at `width` for drawing and hit tests.
  void relayout(int width) const;
  const Metrics& metricsAt(int width) const;
  // Draws the line with the emoji pictures that stand in it.
  void drawLine(QPainter& p, const QTextLine& line) const;
  bool textSelectionOn() const;
  int positionAt(const QPoint& point) const;

  TwitterTextOptions options_;
  QList<TwitterTextSpan> spans_;
  QString joined_;
  QList<std::pair<int, int>> ranges_;  // start, length of each span in joined_
  QList<EmojiSequence> emoji_;         // in joined_
  // Measured once per width: the layout engine asks for a few widths in
  // turn, and a long or hostile text must not be laid out again each time.
  // Only the latest layout keeps its lines and glyphs; the widths asked on
  // the way to the one shown keep their heights alone.
  mutable std::vector<Metrics> widths_;  // the latest first
  mutable std::unique_ptr<Layout> layout_;
  int pressPosition_ = -1;
  QPoint pressPoint_;
  int selectionStart_ = 0, selectionEnd_ = 0;
  bool dragged_ = false;
  bool listCopyMode_ = false;
  bool cut_ = false;
};

// The standard handlers of entity taps.
void defaultOnHashtagTap(QWidget* ref, const TagData& tag);
void defaultOnUserMentionTap(QWidget* ref, const UserMentionData& mention);
void defaultOnUrlTap(QWidget* ref, const UrlData& url);
void defaultOnUrlLongPress(QWidget* ref, const UrlData& url);
// Sets the four standard handlers on `options`.
void useDefaultTaps(TwitterTextOptions& options);

// What emoji in a text are drawn with (the kit's).
using qel::emojiFontOf;
// A profile description with the standard handlers, named `name`.
TwitterText* descriptionText(const QString& text, const std::optional<EntitiesData>& entities,
                             const QString& name);

}  // namespace plovix

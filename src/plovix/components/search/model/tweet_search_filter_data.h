#pragma once
// The advanced tweet search: who wrote or was replied to, what a tweet must
// and must not carry, and the raw query text the service's search takes.

#include <QList>
#include <QString>

namespace plovix {

enum class TweetSearchResultType { mixed, popular, recent };
QString toString(TweetSearchResultType type);

class TweetSearchFilterData {
 public:
  struct Fields {
    QString tweetAuthor;
    QString replyingTo;
    TweetSearchResultType resultType = TweetSearchResultType::mixed;
    QList<QString> includesPhrases;
    QList<QString> includesHashtags;
    QList<QString> includesMentions;
    QList<QString> includesUrls;
    bool includesRetweets = false;
    bool includesImages = false;
    bool includesVideo = false;
    QList<QString> excludesPhrases;
    QList<QString> excludesHashtags;
    QList<QString> excludesMentions;
    bool excludesRetweets = false;
    bool excludesImages = false;
    bool excludesVideo = false;
    bool operator==(const Fields&) const = default;
  };

  TweetSearchFilterData() = default;
  explicit TweetSearchFilterData(Fields f) : f_(std::move(f)) {}

  const QString& tweetAuthor() const { return f_.tweetAuthor; }
  const QString& replyingTo() const { return f_.replyingTo; }
  TweetSearchResultType resultType() const { return f_.resultType; }
  const QList<QString>& includesPhrases() const { return f_.includesPhrases; }
  const QList<QString>& includesHashtags() const { return f_.includesHashtags; }
  const QList<QString>& includesMentions() const { return f_.includesMentions; }
  const QList<QString>& includesUrls() const { return f_.includesUrls; }
  bool includesRetweets() const { return f_.includesRetweets; }
  bool includesImages() const { return f_.includesImages; }
  bool includesVideo() const { return f_.includesVideo; }
  const QList<QString>& excludesPhrases() const { return f_.excludesPhrases; }
  const QList<QString>& excludesHashtags() const { return f_.excludesHashtags; }
  const QList<QString>& excludesMentions() const { return f_.excludesMentions; }
  bool excludesRetweets() const { return f_.excludesRetweets; }
  bool excludesImages() const { return f_.excludesImages; }
  bool excludesVideo() const { return f_.excludesVideo; }
  const Fields& fields() const { return f_; }

  // An author, a replied-to user or something to include; exclusions and
  // switches alone search nothing useful.
  bool isValid() const;
  bool isEmpty() const { return f_ == Fields{}; }
  // The raw query: the terms joined by one blank. Nothing is escaped.
  QString buildQuery() const;

  bool operator==(const TweetSearchFilterData& o) const { return f_ == o.f_; }
  size_t hash() const;
  QString toString() const;

 private:
  Fields f_;
};

struct TweetSearchFilterDataHash {
  size_t operator()(const TweetSearchFilterData& f) const { return f.hash(); }
};

}  // namespace plovix

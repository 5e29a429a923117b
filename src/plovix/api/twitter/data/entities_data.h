#pragma once
// The entities inside a text: hashtags, cashtags, media links, URLs and
// mentions, as the app keeps them.

#include <QList>
#include <QString>

#include <cstdint>

namespace ketrion_generated {
class Entities;
class Hashtag;
class Media;
class Url;
class UserMention;
}  // namespace ketrion_generated

namespace plovix {

class TagData {
 public:
  struct Fields {
    QString text;  // the tag without its hash sign
    bool operator==(const Fields&) const = default;
  };
  TagData() = default;
  explicit TagData(Fields f) : f_(std::move(f)) {}
  static TagData fromV3(const ketrion_generated::Hashtag& tag);

  const QString& text() const { return f_.text; }
  bool operator==(const TagData& o) const { return f_ == o.f_; }
  size_t hash() const;
  QString toString() const;

 private:
  Fields f_;
};

class EntitiesMediaData {
 public:
  struct Fields {
    QString url;  // the short link of the media in the tweet text
    QString displayUrl;
    int64_t largeH = 0;
    int64_t largeW = 0;
    bool operator==(const Fields&) const = default;
  };
  EntitiesMediaData() = default;
  explicit EntitiesMediaData(Fields f) : f_(std::move(f)) {}
  static EntitiesMediaData fromV3(const ketrion_generated::Media& media);

  const QString& url() const { return f_.url; }
  const QString& displayUrl() const { return f_.displayUrl; }
  int64_t largeH() const { return f_.largeH; }
  int64_t largeW() const { return f_.largeW; }
  bool operator==(const EntitiesMediaData& o) const { return f_ == o.f_; }
  size_t hash() const;
  QString toString() const;

 private:
  Fields f_;
};

class UrlData {
 public:
  struct Fields {
    QString displayUrl;
    QString expandedUrl;
    QString url;
    bool operator==(const Fields&) const = default;
  };
  UrlData() = default;
  explicit UrlData(Fields f) : f_(std::move(f)) {}
  static UrlData fromV3(const ketrion_generated::Url& url);

  const QString& displayUrl() const { return f_.displayUrl; }
  const QString& expandedUrl() const { return f_.expandedUrl; }
  const QString& url() const { return f_.url; }
  bool operator==(const UrlData& o) const { return f_ == o.f_; }
  size_t hash() const;
  QString toString() const;

 private:
  Fields f_;
};

class UserMentionData {
 public:
  struct Fields {
    QString handle;  // the mentioned screen name
    bool operator==(const Fields&) const = default;
  };
  UserMentionData() = default;
  explicit UserMentionData(Fields f) : f_(std::move(f)) {}
  static UserMentionData fromV3(const ketrion_generated::UserMention& mention);

  const QString& handle() const { return f_.handle; }
  bool operator==(const UserMentionData& o) const { return f_ == o.f_; }
  size_t hash() const;
  QString toString() const;

 private:
  Fields f_;
};

class EntitiesData {
 public:
  struct Fields {
    QList<TagData> hashtags;
    QList<TagData> cashtags;
    QList<EntitiesMediaData> media;
    QList<UrlData> urls;
    QList<UserMentionData> userMentions;
    bool operator==(const Fields&) const = default;
  };
  // The empty value: all five lists empty.
  EntitiesData() = default;
  explicit EntitiesData(Fields f) : f_(std::move(f)) {}
  // A tweet's entities; cashtags stay empty.
  static EntitiesData fromV3(const ketrion_generated::Entities& entities);
  // A profile description's entities: no media, no cashtags.
  static EntitiesData fromV3UserDescriptionEntity(const ketrion_generated::Entities& entities);

  const QList<TagData>& hashtags() const { return f_.hashtags; }
  const QList<TagData>& cashtags() const { return f_.cashtags; }
  const QList<EntitiesMediaData>& media() const { return f_.media; }
  const QList<UrlData>& urls() const { return f_.urls; }
  const QList<UserMentionData>& userMentions() const { return f_.userMentions; }
  bool operator==(const EntitiesData& o) const { return f_ == o.f_; }
  size_t hash() const;
  QString toString() const;

 private:
  Fields f_;
};

}  // namespace plovix

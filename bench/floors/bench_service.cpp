// The fake service as the user figures need it: a home timeline of distinct
// tweets by distinct authors, of every kind a real one mixes (retweets,
// quotes, polls, cards, videos, long tweets, replies), in pages of 10 to 40
// tweets, and pictures of real size (JPEG: 1200x675 for media, 400x400 for
// avatars). Everything else
// is the fake service's. Not a test: bench/user_figures.sh runs it.
//
//   bench_service --fixtures DIR --preferences FILE [--pages N] [--port N]
//
// Prints "bench service listening on http://127.0.0.1:PORT", then one line
// per request: the time it was answered (seconds since the epoch), the
// method, path and status; home pages add their tweets and the tweets
// served so far, pictures their bytes and their decoded size. The first
// tweet's avatars are of one colour no other picture has (255, 0, 200), so
// a probe can see the first card on the screen.

#include "fake_service.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QFile>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <httplib.h>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <functional>
#include <map>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <vector>

namespace {

httplib::Server* running = nullptr;
void stop(int) {
  if (running) running->stop();
}

quint64 mix(quint64 x) {  // splitmix64
  x += 0x9e3779b97f4a7c15ull;
  x = (x ^ (x >> 30)) * 0xbf58476d1ce4e5b9ull;
  x = (x ^ (x >> 27)) * 0x94d049bb133111ebull;
  return x ^ (x >> 31);
}

double epochSeconds() {
  using namespace std::chrono;
  return duration<double>(system_clock::now().time_since_epoch()).count();
}

// Keys whose text is an identifier: each one gets a new value per tweet.
const std::set<QString>& idKeys() {
  static const std::set<QString> keys{"rest_id",
                                      "id_str",
                                      "conversation_id_str",
                                      "user_id_str",
                                      "edit_tweet_ids",
                                      "tweet_ids_str",
                                      "in_reply_to_status_id_str",
                                      "in_reply_to_user_id_str",
                                      "quoted_status_id_str"};
  return keys;
}

bool allDigits(const QString& s) {
  if (s.size() < 5) return false;
  for (QChar c : s)
    if (!c.isDigit()) return false;
  return true;
}

// The instructions of a captured answer, wherever its timeline lies.
QJsonArray instructionsOf(const QJsonValue& v) {
  if (v.isObject()) {
    const QJsonObject o = v.toObject();
    if (o.contains(QLatin1String("instructions"))) return o["instructions"].toArray();
    for (auto it = o.begin(); it != o.end(); ++it)
      if (QJsonArray found = instructionsOf(*it); !found.isEmpty()) return found;
  }
  return {};
}

// The first object under `v` that holds `key`, as a path of keys and
// indices; empty when none does.
bool pathTo(const QJsonValue& v, const QString& key, QStringList& path) {
  if (v.isObject()) {
    const QJsonObject o = v.toObject();
    if (o.contains(key)) return true;
    for (auto it = o.begin(); it != o.end(); ++it) {
      path.append(it.key());
      if (pathTo(*it, key, path)) return true;
      path.removeLast();
    }
  } else if (v.isArray()) {
    const QJsonArray a = v.toArray();
    for (qsizetype i = 0; i < a.size(); ++i) {
      path.append(QString::number(i));
      if (pathTo(a[i], key, path)) return true;
      path.removeLast();
    }
  }
  return false;
}

// `v` with the object at `path` changed by `change`.
QJsonValue changedAt(const QJsonValue& v, const QStringList& path, qsizetype at,
                     const std::function<void(QJsonObject&)>& change) {
  if (at == path.size()) {
    QJsonObject o = v.toObject();
    change(o);
    return o;
  }
  if (v.isArray()) {
    QJsonArray a = v.toArray();
    const int i = path[at].toInt();
    a[i] = changedAt(a[i], path, at + 1, change);
    return a;
  }
  QJsonObject o = v.toObject();
  o[path[at]] = changedAt(o[path[at]], path, at + 1, change);
  return o;
}

QJsonObject bound(const char* key, const QString& text, const char* type = "STRING") {
  return {{"key", key}, {"value", QJsonObject{{"string_value", text}, {"type", type}}}};
}

// A poll of `choices` choices in the card's place.
void makePoll(QJsonObject& card, int choices) {
  QJsonArray values;
  const char* labels[] = {"choice1_label", "choice2_label", "choice3_label", "choice4_label"};
  const char* counts[] = {"choice1_count", "choice2_count", "choice3_count", "choice4_count"};
  for (int c = 0; c < choices; ++c) {
    values.append(bound(labels[c], QStringLiteral("Choice %1").arg(c + 1)));
    values.append(bound(counts[c], QString::number(1234 / (c + 1))));
  }
  values.append(bound("end_datetime_utc", QStringLiteral("2026-01-02T10:00:00Z")));
  values.append(bound("last_updated_datetime_utc", QStringLiteral("2026-01-01T10:00:00Z")));
  values.append(bound("counts_are_final", QStringLiteral("false"), "BOOLEAN"));
  values.append(bound("duration_minutes", QStringLiteral("1440")));
  values.append(bound("api", QStringLiteral("capi://passthrough/1")));
  card["binding_values"] = values;
  card["name"] = QStringLiteral("poll%1choice_text_only").arg(choices);
}

class Timeline {
 public:
  // The tweets of every captured answer that holds some: a user's tweets
  // (retweets, cards, a video), a search (long tweets, quotes, pictures,
  // videos), two conversations (plain replies, a GIF, a video), and polls
  // made of the card tweets. Tweet i is made of template i modulo their
  // count, so every kind comes back every few screens.
  Timeline(const QString& fixtures, std::string base) : base_(std::move(base)) {
    QJsonObject eventInfo;
    std::vector<QJsonObject> entries;
    for (const char* name : {"raw_user_tweets.json", "raw_search.json", "raw_tweet_details.json",
                             "manual_tweet_with_video_1.json"}) {
      QFile file(fixtures + QLatin1Char('/') + QLatin1String(name));
      if (!file.open(QIODevice::ReadOnly)) continue;
      for (const QJsonValue& v : instructionsOf(QJsonDocument::fromJson(file.readAll()).object()))
        for (const QJsonValue& e : v.toObject()["entries"].toArray()) {
          const QJsonObject entry = e.toObject();
          const QJsonObject content = entry["content"].toObject();
          if (eventInfo.isEmpty() && content.contains(QLatin1String("clientEventInfo")))
            eventInfo = content["clientEventInfo"].toObject();
          if (entry["entryId"].toString().startsWith(QLatin1String("tweet-"))) {
            entries.push_back(entry);
            continue;
          }
          // A conversation's replies, each as an item of its own.
          for (const QJsonValue& m : content["items"].toArray()) {
            const QJsonObject item = m.toObject()["item"].toObject();
            const QJsonObject itemContent = item["itemContent"].toObject();
            if (itemContent["itemType"].toString() != QLatin1String("TimelineTweet")) continue;
            QJsonObject result = itemContent["tweet_results"]["result"].toObject();
            if (result.contains(QLatin1String("tweet"))) result = result["tweet"].toObject();
            const QString tweetId = result["rest_id"].toString();
            if (tweetId.isEmpty()) continue;
            QJsonObject one{{"entryType", "TimelineTimelineItem"},
                            {"__typename", "TimelineTimelineItem"},
                            {"itemContent", itemContent}};
            entries.push_back(QJsonObject{{"entryId", QStringLiteral("tweet-") + tweetId},
                                          {"sortIndex", "0"},
                                          {"content", one}});
          }
        }
    }
    const size_t captured = entries.size();
    int polls = 0;
    for (size_t n = 0; n < captured && polls < 4; ++n) {
      QStringList path;
      if (!pathTo(entries[n], QStringLiteral("binding_values"), path)) continue;
      const int choices = 2 + polls % 3;
      entries.push_back(changedAt(entries[n], path, 0, [choices](QJsonObject& card) {
                          makePoll(card, choices);
                        }).toObject());
      ++polls;
    }
    for (QJsonObject& entry : entries) {
      QJsonObject content = entry["content"].toObject();
      if (!content.contains(QLatin1String("clientEventInfo")) && !eventInfo.isEmpty()) {
        content["clientEventInfo"] = eventInfo;
        entry["content"] = content;
      }
      Template t{entry, {}};
      t.ids[entry["entryId"].toString().mid(6)] = 0;
      collectIds(entry, QString(), t.ids);
      templates_.push_back(std::move(t));
    }
  }

  bool empty() const { return templates_.empty(); }
  size_t kinds() const { return templates_.size(); }

  static int pageLength(int page) { return 10 + static_cast<int>(mix(page + 1) % 31); }
  static int firstOfPage(int page) {
    int first = 0;
    for (int p = 0; p < page; ++p) first += pageLength(p);
    return first;
  }

  // The answer to a home timeline request for `page` (0 the newest).
  std::string page(int page, int pages) const {
    QJsonArray entries;
    const int first = firstOfPage(page);
    for (int i = first; i < first + pageLength(page); ++i) entries.append(tweet(i));
    entries.append(cursor("Top", QStringLiteral("top-%1").arg(page)));
    if (page + 1 < pages) entries.append(cursor("Bottom", QStringLiteral("page-%1").arg(page + 1)));
    const QJsonObject add{{"type", "TimelineAddEntries"}, {"entries", entries}};
    const QJsonObject home{{"home_timeline_urt", QJsonObject{{"instructions", QJsonArray{add}}}}};
    return QJsonDocument(QJsonObject{{"data", QJsonObject{{"home", home}}}})
        .toJson(QJsonDocument::Compact)
        .toStdString();
  }

 private:
  struct Template {
    QJsonObject entry;
    std::map<QString, int> ids;  // each identifier and its slot
  };
  struct Context {
    int index;
    const std::map<QString, int>* ids;
  };

  static void collectIds(const QJsonValue& v, const QString& key, std::map<QString, int>& ids) {
    if (v.isObject()) {
      const QJsonObject o = v.toObject();
      for (auto it = o.begin(); it != o.end(); ++it) collectIds(it.value(), it.key(), ids);
    } else if (v.isArray()) {
      for (const QJsonValue& x : v.toArray()) collectIds(x, key, ids);
    } else if (v.isString() && idKeys().count(key) && allDigits(v.toString())) {
      ids.emplace(v.toString(), static_cast<int>(ids.size()));
    }
  }

  // A new identifier for slot `k` of tweet `i`: newer tweets get larger ones.
  static QString newId(int i, int k) {
    return QString::number(2090000000000000000ull - static_cast<quint64>(i) * 256 - k);
  }

  QString mapText(const QString& s, const Context& c) const {
    if (auto it = c.ids->find(s); it != c.ids->end()) return newId(c.index, it->second);
    static const std::pair<QString, QString> hosts[] = {
        {QStringLiteral("https://pbs.twimg.com/"), QStringLiteral("/pbs/t%1/")},
        {QStringLiteral("https://video.twimg.com/"), QStringLiteral("/video/")},
        {QStringLiteral("https://abs.twimg.com/"), QStringLiteral("/abs/")}};
    for (const auto& [from, to] : hosts)
      if (s.startsWith(from))
        return QString::fromStdString(base_) +
               QString(to).replace(QLatin1String("%1"), QString::number(c.index)) +
               s.mid(from.size());
    return s;
  }

  QJsonValue rewrite(const QJsonValue& v, const Context& c) const {
    if (v.isString()) return mapText(v.toString(), c);
    if (v.isArray()) {
      QJsonArray out;
      for (const QJsonValue& x : v.toArray()) out.append(rewrite(x, c));
      return out;
    }
    if (!v.isObject()) return v;
    QJsonObject out;
    const QJsonObject o = v.toObject();
    for (auto it = o.begin(); it != o.end(); ++it) out.insert(it.key(), rewrite(it.value(), c));
    if (out.contains(QLatin1String("screen_name"))) {
      const QString suffix = QStringLiteral("_%1").arg(c.index, 0, 36);
      out["screen_name"] = out["screen_name"].toString() + suffix;
      if (out.contains(QLatin1String("name")))
        out["name"] = out["name"].toString() + QStringLiteral(" %1").arg(c.index);
    }
    if (out.contains(QLatin1String("full_text")) &&
        out.contains(QLatin1String("display_text_range")))
      stamp(out, c.index);
    return out;
  }

  // Writes the tweet's number at the end of its shown text, so no two texts
  // are the same, and moves what follows it.
  static void stamp(QJsonObject& legacy, int index) {
    const QString text = legacy["full_text"].toString();
    QJsonArray range = legacy["display_text_range"].toArray();
    const int end = range.size() == 2 ? range[1].toInt() : 0;
    qsizetype at = 0;  // the end as a UTF-16 position (the range counts code points)
    for (int points = 0; at < text.size() && points < end; ++points)
      at += text[at].isHighSurrogate() ? 2 : 1;
    const QString mark = QStringLiteral(" (%1)").arg(index);
    legacy["full_text"] = text.left(at) + mark + text.mid(at);
    const int shift = static_cast<int>(mark.size());
    range[1] = end + shift;
    legacy["display_text_range"] = range;
    for (const char* group : {"entities", "extended_entities"}) {
      QJsonObject entities = legacy[QLatin1String(group)].toObject();
      for (auto it = entities.begin(); it != entities.end(); ++it) {
        if (!it.value().isArray()) continue;
        QJsonArray items = it.value().toArray();
        for (qsizetype n = 0; n < items.size(); ++n) {
          QJsonObject item = items[n].toObject();
          QJsonArray indices = item["indices"].toArray();
          if (indices.size() != 2 || indices[0].toInt() < end) continue;
          indices = QJsonArray{indices[0].toInt() + shift, indices[1].toInt() + shift};
          item["indices"] = indices;
          items[n] = item;
        }
        it.value() = items;
      }
      if (legacy.contains(QLatin1String(group))) legacy[QLatin1String(group)] = entities;
    }
  }

  QJsonObject tweet(int i) const {
    const Template& t = templates_[static_cast<size_t>(i) % templates_.size()];
    const Context c{i, &t.ids};
    QJsonObject entry = rewrite(t.entry, c).toObject();
    const QString id = newId(i, 0);
    entry["entryId"] = QStringLiteral("tweet-") + id;
    entry["sortIndex"] = id;
    return entry;
  }

  static QJsonObject cursor(const char* type, const QString& value) {
    const QJsonObject content{{"entryType", "TimelineTimelineCursor"},
                              {"__typename", "TimelineTimelineCursor"},
                              {"cursorType", type},
                              {"value", value}};
    return QJsonObject{{"entryId", QStringLiteral("cursor-%1-%2").arg(type, value)},
                       {"sortIndex", "1"},
                       {"content", content}};
  }

  std::vector<Template> templates_;
  std::string base_;
};

// Pictures of real size, made once: JPEGs of the size the service sends,
// with enough detail to weigh what real ones weigh.
class Pictures {
 public:
  Pictures() {
    for (int i = 0; i < 32; ++i) avatars_.push_back(make(400, 400, i, false));
    for (int i = 0; i < 16; ++i) media_.push_back(make(1200, 675, i + 100, false));
    marker_ = make(400, 400, 0, true);
  }
  struct Picture {
    std::string bytes;
    qint64 decoded = 0;
  };
  const Picture& of(const std::string& path) const {
    const size_t h = std::hash<std::string>{}(path);
    if (path.rfind("/pbs/t0/profile_images/", 0) == 0) return marker_;
    if (path.find("/profile_images/") != std::string::npos) return avatars_[h % avatars_.size()];
    return media_[h % media_.size()];
  }

 private:
  static Picture make(int w, int h, int seed, bool marker) {
    QImage image(w, h, QImage::Format_RGB32);
    // Hues short of magenta, never near the marker colour.
    const QColor base =
        marker ? QColor(255, 0, 200) : QColor::fromHsv(static_cast<int>(mix(seed) % 260), 120, 200);
    quint64 noise = mix(seed + 7);
    for (int y = 0; y < h; ++y) {
      auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
      for (int x = 0; x < w; ++x) {
        noise = noise * 6364136223846793005ull + 1442695040888963407ull;
        const int n =
            marker ? static_cast<int>(noise >> 61) - 4 : static_cast<int>((noise >> 58) % 48) - 24;
        const int shade = marker ? 0 : ((x / 37 + y / 29) % 5) * 9 - 18 + (x * 40 / w);
        auto channel = [&](int v) { return std::clamp(v + n + shade, 0, 255); };
        line[x] = qRgb(channel(base.red()), channel(base.green()), channel(base.blue()));
      }
    }
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "JPEG", 85);
    return {bytes.toStdString(), static_cast<qint64>(w) * h * 4};
  }

  std::vector<Picture> avatars_, media_;
  Picture marker_;
};

std::string operationOf(const std::string& path) {
  const auto slash = path.rfind('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  std::string fixtures, preferences;
  int pages = 1200;
  int port = 0;
  for (int i = 1; i + 1 < argc; i += 2) {
    const std::string flag = argv[i];
    if (flag == "--fixtures")
      fixtures = argv[i + 1];
    else if (flag == "--preferences")
      preferences = argv[i + 1];
    else if (flag == "--pages")
      pages = std::atoi(argv[i + 1]);
    else if (flag == "--port")
      port = std::atoi(argv[i + 1]);
  }
  httplib::Server server;
  // As a real server does: without it a body written after its headers on
  // a kept-alive connection waits for the client's delayed acknowledgement
  // (40 ms), a wait the service does not make.
  server.set_tcp_nodelay(true);
  // A fixed port keeps picture addresses stored before the start valid.
  if (port > 0 ? !server.bind_to_port("127.0.0.1", port)
               : (port = server.bind_to_any_port("127.0.0.1")) <= 0) {
    std::fprintf(stderr, "cannot listen on 127.0.0.1\n");
    return 1;
  }
  const std::string base = "http://127.0.0.1:" + std::to_string(port);
  plovix_fake::FakeService service(QString::fromStdString(fixtures), base);
  if (!preferences.empty()) {
    QFile file(QString::fromStdString(preferences));
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) ||
        file.write(QByteArray::fromStdString(service.preferencesJson())) < 0) {
      std::fprintf(stderr, "cannot write %s\n", preferences.c_str());
      return 1;
    }
  }
  const Timeline timeline(QString::fromStdString(fixtures), base);
  if (timeline.empty()) {
    std::fprintf(stderr, "no captured tweets in %s\n", fixtures.c_str());
    return 1;
  }
  const Pictures pictures;

  // Pages are made ahead, one at a time, so an answer is not timed by its
  // making.
  std::mutex lock;
  std::map<int, std::shared_ptr<const std::string>> made;
  auto pageOf = [&](int page) {
    {
      std::lock_guard<std::mutex> held(lock);
      if (auto it = made.find(page); it != made.end()) return it->second;
    }
    auto body = std::make_shared<const std::string>(timeline.page(page, pages));
    std::lock_guard<std::mutex> held(lock);
    return made.emplace(page, body).first->second;
  };
  pageOf(0);
  pageOf(1);

  auto handle = [&](const httplib::Request& req, httplib::Response& res) {
    plovix_fake::Request r{req.method, req.path, {}, req.body};
    for (const auto& [k, v] : req.params) r.query.emplace(k, v);
    const std::string operation = operationOf(req.path);
    std::string note;
    std::shared_ptr<const std::string> body;
    std::string type = "application/json";
    int status = 200;
    if (operation == "HomeTimeline" || operation == "HomeLatestTimeline") {
      const int page = plovix_fake::pageOfCursor(plovix_fake::cursorOf(r));
      if (page < pages) {
        body = pageOf(page);
        note = " tweets " + std::to_string(Timeline::pageLength(page)) + " through " +
               std::to_string(Timeline::firstOfPage(page + 1));
        if (page + 1 < pages) std::thread([&pageOf, page] { pageOf(page + 1); }).detach();
      } else {
        body = std::make_shared<const std::string>(
            R"({"data":{"home":{"home_timeline_urt":{"instructions":[]}}}})");
      }
    } else if (req.path.rfind("/pbs/", 0) == 0 || req.path.rfind("/abs/", 0) == 0) {
      const auto& picture = pictures.of(req.path);
      body = std::make_shared<const std::string>(picture.bytes);
      type = "image/jpeg";
      note = " picture " + std::to_string(picture.bytes.size()) + " decoded " +
             std::to_string(picture.decoded);
    } else {
      const plovix_fake::Reply reply = service.answer(r);
      status = reply.status;
      type = reply.contentType;
      body = std::make_shared<const std::string>(reply.body);
    }
    res.status = status;
    if (type == "application/json")
      for (const auto& [name, value] : plovix_fake::apiHeaders()) res.set_header(name, value);
    if (body->empty()) {
      res.set_content(*body, type.c_str());
    } else {
      res.set_content_provider(body->size(), type.c_str(),
                               [body](size_t offset, size_t length, httplib::DataSink& sink) {
                                 return sink.write(body->data() + offset, length);
                               });
    }
    std::printf("%.6f %s %s -> %d%s\n", epochSeconds(), req.method.c_str(), req.path.c_str(),
                status, note.c_str());
    std::fflush(stdout);
  };
  server.Get(".*", handle);
  server.Post(".*", handle);
  running = &server;
  std::signal(SIGINT, stop);
  std::signal(SIGTERM, stop);
  std::printf("home timeline: %d pages of 10 to 40 tweets, of %zu captured kinds\n", pages,
              timeline.kinds());
  std::printf("bench service listening on %s\n", base.c_str());
  std::fflush(stdout);
  server.listen_after_bind();
  // Page makers still running hold the server's locals: leave at once.
  std::fflush(stdout);
  std::_Exit(0);
}

/*
 * Turns a timeline answer into flat lists that a page can show. Instructions first become one list
 * of entries through instructionToEntry(); that list is then read separately for tweets, for users
 * and for cursors, and each reader passes over the entries meant for the others. A null pointer
 * from a helper means that there is nothing to show, and the callers leave that item out instead
 * of failing the page. The response headers take a path of their own into a digest of texts and
 * numbers.
 */
#include "ketrion/util/api_util.h"

#include "ketrion_generated/model/content_union.h"
#include "ketrion_generated/model/item_content_union.h"
#include "ketrion_generated/model/mentions_timeline_timeline_cursor.h"
#include "ketrion_generated/model/mentions_timeline_timeline_cursor_operation.h"
#include "ketrion_generated/model/mentions_timeline_timeline_cursor_operation_cursor.h"
#include "ketrion_generated/model/module_entry.h"
#include "ketrion_generated/model/module_item.h"
#include "ketrion_generated/model/timeline_add_entries.h"
#include "ketrion_generated/model/timeline_add_to_module.h"
#include "ketrion_generated/model/timeline_replace_entry.h"
#include "ketrion_generated/model/timeline_timeline_item.h"
#include "ketrion_generated/model/timeline_timeline_module.h"
#include "ketrion_generated/model/timeline_tweet.h"
#include "ketrion_generated/model/tweet_legacy.h"
#include "ketrion_generated/model/tweet_union.h"
#include "ketrion_generated/model/tweet_with_visibility_results.h"
#include "ketrion_generated/model/user_result_core.h"
#include "ketrion_generated/model/user_results.h"
#include "ketrion_generated/runtime/errors.h"
#include "platform/logging/logger.h"

#include <cctype>
#include <charconv>

namespace ketrion {

namespace {

// The service adds kinds, values and keys without notice: the reader leaves
// out the one entry, item, instruction or tweet it cannot read, and the log
// says so once a kind.
void logSkipped(std::string_view where, std::string_view kind) {
  // The kind holds the service's text: one short line, whatever it holds.
  constexpr qsizetype kShown = 80;
  // A string_view need not end in a zero byte, so the length goes along.
  QString shown = QString::fromUtf8(kind.data(), qsizetype(kind.size()));
  // Counts UTF-16 units: a text of 200 is cut to 80 and, with the dots, logged as 83.
  if (shown.size() > kShown) shown = shown.left(kShown) + QStringLiteral("...");
  // Line breaks and other control characters become question marks, so the service's text cannot
  // start a new log line.
  for (QChar& c : shown) {
    if (c.category() == QChar::Other_Control || c.category() == QChar::Separator_Line ||
        c.category() == QChar::Separator_Paragraph)
      c = QLatin1Char('?');
  }
  // Both values go into one arg() call, which does not search inserted text for place markers; a
  // "%2" within the first value stays as it is.
  platform::Logger::get(QStringLiteral("ApiUtil"))
      .info(QStringLiteral("left out a %1 the reader does not know: %2")
                .arg(QString::fromUtf8(where.data(), qsizetype(where.size())), shown));
}
// The variable exists only for its initializer: the comma expression sets the handler during
// static initialization and then yields true.
[[maybe_unused]] const bool skippedLogged = (kg::setSkippedHandler(&logSkipped), true);

// An item added to a module already on screen stands as an entry of its
// own: the module's head came with an earlier answer.
std::shared_ptr<const kg::TimelineAddEntry> addedItemEntry(const kg::ModuleItem& added) {
  // Without content there is nothing to stand as an entry, and the caller skips the null.
  if (!added.item() || !added.item()->itemContent()) return nullptr;
  auto content = std::make_shared<kg::ItemContentUnionBuilder>(added.item()->itemContent());
  kg::TimelineTimelineItemBuilder item;
  item.typename_(kg::TypeName::timelineTimelineItem)
      .entryType(kg::ContentEntryType::timelineTimelineItem)
      .clientEventInfo(added.item()->clientEventInfo())
      .itemContent(std::move(content));
  auto built = item.build();
  kg::TimelineAddEntryBuilder entry;
  // The item keeps its own entry id. Its place among the entries comes from the order of the
  // module's items, not from the sort index.
  entry.entryId(added.entryId()).sortIndex(std::string());
  entry.content().oneOf(kg::ContentUnion::of(built));
  return entry.build();
}

}  // namespace

// Keeps the order of the instructions: an add of A and B, a replace with C and an add to a module
// of D give A, B, C, D. A replacement is appended like any other entry; the entry it stands for is
// not looked up. The instructions themselves must not be null.
EntryList instructionToEntry(const InstructionList& instructions) {
  std::vector<std::shared_ptr<const kg::TimelineAddEntry>> out;
  for (auto& ins : instructions) {
    auto& one = ins->oneOf();
    if (auto add = one.as<kg::TimelineAddEntries>()) {
      out.insert(out.end(), add->entries().begin(), add->entries().end());
    } else if (auto rep = one.as<kg::TimelineReplaceEntry>()) {
      if (rep->entry()) out.push_back(rep->entry());
    } else if (auto toModule = one.as<kg::TimelineAddToModule>()) {
      // A grid's next page or a thread's further replies come only this way.
      for (auto& added : toModule->moduleItems())
        if (added)
          if (auto e = addedItemEntry(*added)) out.push_back(std::move(e));
    }
    // A pinned entry stays out, and today's answers do not list the pinned
    // tweet among the entries again: the page goes without it.
  }
  return EntryList(std::move(out));
}

namespace {

// A suspended or deleted account reads as a user of the kind "UserUnavailable";
// it has nothing to show, so lists leave it out.
bool available(const TimelineUserPtr& item) {
  // Only a result that says it is unavailable is turned down; a user without any result counts as
  // available.
  auto& results = item->userResults();
  return !results || !results->result() ||
         results->result()->typename_() != kg::TypeName::userUnavailable;
}

// Null covers a missing item, an item without a body and a body without content, so callers need a
// single check.
std::shared_ptr<const kg::ItemContentUnion> contentOf(
    const std::shared_ptr<const kg::ModuleItem>& item) {
  if (!item || !item->item()) return nullptr;
  return item->item()->itemContent();
}

// The items a module gives, in order: one for a conversation (its head with
// the replies), one per tweet of a grid, one for a group of lists.
std::vector<TweetApiUtils::Ptr> fromModule(const kg::TimelineAddEntry& entry,
                                           const kg::TimelineTimelineModule& module) {
  // Such a module is dropped by its entry id before its items are looked at; otherwise its lists
  // would come out as an ordinary group.
  if (entry.entryId().find("listToFollowModule") != std::string::npos) return {};
  if (!module.items() || module.items()->empty()) return {};
  auto& items = *module.items();
  // The first item decides how the whole module is read, so a module whose first item has no
  // content gives nothing.
  auto first = contentOf(items[0]);
  if (!first) return {};
  if (first->oneOf().isType<kg::TimelineTwitterList>()) {
    std::vector<TimelineListPtr> lists;
    for (auto& it : items)
      if (auto c = contentOf(it))
        if (auto l = c->oneOf().as<kg::TimelineTwitterList>()) lists.push_back(l);
    // The whole group becomes one record, however many lists it has.
    return {buildTweetApiUtils2(std::move(lists))};
  }
  if (first->oneOf().isType<kg::TimelineTweet>()) {
    // A gone tweet (an empty result, a tombstone) leaves its place empty; the
    // first tweet that reads heads the conversation.
    std::vector<TimelineTweetPtr> tweets;
    // Items of other kinds, such as a cursor between the replies, fail the cast and are passed
    // over.
    for (auto& it : items)
      if (auto c = contentOf(it))
        if (auto t = c->oneOf().as<kg::TimelineTweet>();
            t && tweetResultsConverter(t->tweetResults()))
          tweets.push_back(t);
    if (tweets.empty()) return {};
    // The same three tweets T1, T2 and T3 give three records in a grid, but otherwise one record
    // for T1 with T2 and T3 as its replies.
    if (module.displayType() == "VerticalGrid") {
      // A grid (a user's media) holds tweets side by side, each its own item.
      std::vector<TweetApiUtils::Ptr> out;
      for (auto& t : tweets)
        if (auto one = buildTweetApiUtils(t->tweetResults(), t->promotedMetadata()))
          out.push_back(std::move(one));
      return out;
    }
    auto head = tweets.front();
    std::vector<TimelineTweetPtr> replies(tweets.begin() + 1, tweets.end());
    // The reply list is passed even when empty, so a conversation of one tweet gets an empty list,
    // whereas a tweet from fromItem() gets no reply list set at all.
    auto one = buildTweetApiUtils(head->tweetResults(), head->promotedMetadata(), &replies);
    return one ? std::vector<TweetApiUtils::Ptr>{one} : std::vector<TweetApiUtils::Ptr>{};
  }
  // A module that starts with any other kind of content gives no items and leaves only a
  // fine-level log line.
  platform::Logger::get(QStringLiteral("ApiUtil"))
      .fine(QString::fromStdString("TimelineTimelineModule: " + first->toString()));
  return {};
}

// Reads an entry that stands alone: a tweet, a list or a user, the latter two wrapped as groups of
// one. Other content, cursors included, gives null; entriesCursor() picks the cursors up in its
// own pass.
TweetApiUtils::Ptr fromItem(const kg::TimelineAddEntry& entry) {
  if (!entry.content()) return nullptr;
  auto& content = entry.content()->oneOf();
  if (auto item = content.as<kg::TimelineTimelineItem>()) {
    if (!item->itemContent()) return nullptr;
    auto& ic = item->itemContent()->oneOf();
    if (auto t = ic.as<kg::TimelineTweet>())
      return buildTweetApiUtils(t->tweetResults(), t->promotedMetadata());
    if (auto l = ic.as<kg::TimelineTwitterList>()) return buildTweetApiUtils2({l});
    if (auto u = ic.as<kg::TimelineUser>())
      return available(u) ? buildTweetApiUtils3({u}) : nullptr;
    return nullptr;
  }
  return nullptr;
}

}  // namespace

PlainList<TweetApiUtils::Ptr> tweetEntriesConverter(const EntryList& entries) {
  std::vector<TweetApiUtils::Ptr> out;
  for (auto& e : entries) {
    if (e->content())
      if (auto module = e->content()->oneOf().as<kg::TimelineTimelineModule>()) {
        for (auto& t : fromModule(*e, *module)) out.push_back(std::move(t));
        // A module is finished here even if it gave no items; fromItem() handles only single
        // items.
        continue;
      }
    if (auto t = fromItem(*e)) out.push_back(std::move(t));
  }
  return plainList(std::move(out));
}

// Looks through the visibility wrapper, so callers see a plain tweet either way. The wrapped tweet
// may itself be null, so the result needs a check in every case.
std::shared_ptr<const kg::Tweet> tweetResultsConverter(
    const std::shared_ptr<const kg::ItemResult>& result) {
  if (!result || !result->result()) return nullptr;
  auto& one = result->result()->oneOf();
  if (auto t = one.as<kg::Tweet>()) return t;
  if (auto v = one.as<kg::TweetWithVisibilityResults>()) return v->tweet();
  return nullptr;
}

// Calls itself for replies, the quoted tweet and the retweeted one. Replies are built without a
// reply list of their own, so they go one level deep, while quotes and retweets are followed as
// far as the data nests them.
TweetApiUtils::Ptr buildTweetApiUtils(const std::shared_ptr<const kg::ItemResult>& result,
                                      std::optional<kg::JsonValue> promotedMetadata,
                                      const std::vector<TimelineTweetPtr>* reply) {
  auto tweet = tweetResultsConverter(result);
  if (!tweet) return nullptr;
  auto quotedResult = tweet->quotedStatusResult();
  // The retweeted tweet hangs on the legacy part, which may be absent, while the quoted one hangs
  // on the tweet itself.
  auto retweetedResult = tweet->legacy() ? tweet->legacy()->retweetedStatusResult() : nullptr;

  TweetApiUtilsBuilder b;
  // Keeps the result as it came, with any visibility wrapper; the tweet set below is the unwrapped
  // one.
  b.raw(result);
  b.promotedMetadata(std::move(promotedMetadata));
  b.tweet(tweet);
  if (auto& core = tweet->core(); core && core->userResults())
    b.user(core->userResults()->result());
  if (reply) {
    std::vector<TweetApiUtils::Ptr> replies;
    // A reply whose result holds no tweet is left out and the rest keep their order.
    for (auto& r : *reply)
      if (auto one = buildTweetApiUtils(r->tweetResults(), r->promotedMetadata()))
        replies.push_back(one);
    b.reply(plainList(std::move(replies)));
  }
  // The check is on the result, not on what is built from it: a quoted result that holds no tweet
  // passes null to quoted().
  if (quotedResult) b.quoted(buildTweetApiUtils(quotedResult));
  if (retweetedResult) b.retweeted(buildTweetApiUtils(retweetedResult));
  return b.build();
}

// Sets the lists and no tweet, so a reader of the record has to expect one without a tweet.
TweetApiUtils::Ptr buildTweetApiUtils2(std::vector<TimelineListPtr> lists) {
  TweetApiUtilsBuilder b;
  b.twitterList(plainList(std::move(lists)));
  return b.build();
}

TweetApiUtils::Ptr buildTweetApiUtils3(std::vector<TimelineUserPtr> users) {
  TweetApiUtilsBuilder b;
  b.userList(plainList(std::move(users)));
  return b.build();
}

namespace {

// A mentions cursor becomes an ordinary one; one without a type or a value
// carries nothing to page by and is skipped.
CursorPtr fromMentionsCursor(const kg::MentionsTimelineTimelineCursor& m) {
  auto& op = m.operation();
  if (!op || !op->cursor()) return nullptr;
  auto& c = *op->cursor();
  if (!c.cursorType() || !c.value()) return nullptr;
  kg::TimelineTimelineCursorBuilder b;
  // Gives the cursor the ordinary type name along with its type and value, so buildCursor() need
  // not know where it came from.
  b.typename_(kg::TypeName::timelineTimelineCursor).cursorType(*c.cursorType()).value(*c.value());
  return b.build();
}

// A cursor can be the entry's content itself, the content of a single item, or the mentions form
// that has to be converted first. Modules are not searched.
CursorPtr cursorOf(const kg::TimelineAddEntry& entry) {
  if (!entry.content()) return nullptr;
  auto& content = entry.content()->oneOf();
  if (auto c = content.as<kg::TimelineTimelineCursor>()) return c;
  if (auto item = content.as<kg::TimelineTimelineItem>()) {
    if (item->itemContent()) return item->itemContent()->oneOf().as<kg::TimelineTimelineCursor>();
    return nullptr;
  }
  if (auto m = content.as<kg::MentionsTimelineTimelineCursor>()) return fromMentionsCursor(*m);
  return nullptr;
}

// Compares without regard to case, provided that the second argument is in lower case: "Bottom"
// matches "bottom", while "ShowMore" already fails on its length.
bool cursorTypeIs(const kg::TimelineTimelineCursor& c, std::string_view lower) {
  auto& t = c.cursorType();
  if (t.size() != lower.size()) return false;
  // The cast matters because std::tolower is undefined for negative values, which a plain char may
  // hold.
  for (size_t i = 0; i < t.size(); ++i)
    if (std::tolower(static_cast<unsigned char>(t[i])) != lower[i]) return false;
  return true;
}

}  // namespace

std::shared_ptr<const CursorApiUtilsResponse> entriesCursor(const EntryList& entries) {
  std::vector<CursorPtr> cursors;
  for (auto& e : entries)
    if (auto c = cursorOf(*e)) cursors.push_back(std::move(c));
  return buildCursor(cursors);
}

// The first cursor of each type wins: Top a, Bottom b, Bottom c give a and b. A type that does not
// occur stays null, and cursors of other types are ignored.
std::shared_ptr<const CursorApiUtilsResponse> buildCursor(const std::vector<CursorPtr>& cursors) {
  CursorPtr top, bottom;
  for (auto& c : cursors) {
    if (!top && cursorTypeIs(*c, "top")) top = c;
    if (!bottom && cursorTypeIs(*c, "bottom")) bottom = c;
  }
  CursorApiUtilsResponseBuilder b;
  b.top(top).bottom(bottom);
  return b.build();
}

int64_t headerInteger(const std::string* value) {
  if (!value) return 0;
  std::string_view s = *value;
  while (!s.empty() && std::isspace(static_cast<unsigned char>(s.front()))) s.remove_prefix(1);
  while (!s.empty() && std::isspace(static_cast<unsigned char>(s.back()))) s.remove_suffix(1);
  // The sign is taken off before the prefix is looked for, so "-0x10" is read as 16 in base 16 and
  // comes out as -16.
  bool negative = false;
  if (!s.empty() && (s[0] == '+' || s[0] == '-')) {
    negative = s[0] == '-';
    s.remove_prefix(1);
  }
  int base = 10;
  // Asks for at least one character after the prefix; a bare "0x" stays decimal, stops at the x
  // and gives 0.
  if (s.size() > 2 && s[0] == '0' && (s[1] == 'x' || s[1] == 'X')) {
    base = 16;
    s.remove_prefix(2);
  }
  // One sign has been removed already, so another one, as in "--5" or "0x-5", means that this is
  // no number.
  if (s.empty() || s[0] == '+' || s[0] == '-') return 0;
  uint64_t v = 0;
  auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), v, base);
  // The whole text has to be used up: "12ab" stops after 12 and gives 0, as does a value too big
  // for 64 bits.
  if (ec != std::errc() || end != s.data() + s.size()) return 0;
  constexpr uint64_t limit = static_cast<uint64_t>(INT64_MAX);
  // The negative range reaches one further than the positive: 9223372036854775808 gives 0, but
  // with a minus sign it is accepted.
  if (v > limit + (negative ? 1 : 0)) return 0;
  // Negates while still unsigned, where wrapping is defined; negating the lowest value as a signed
  // number would overflow.
  return negative ? static_cast<int64_t>(0 - v) : static_cast<int64_t>(v);
}

std::shared_ptr<const ApiUtilsHeader> buildHeader(std::shared_ptr<const HttpHeaders> headers) {
  // An empty set stands in for null, so the lookups below and the raw field have an object to work
  // with.
  if (!headers) headers = std::make_shared<const HttpHeaders>();
  auto text = [&](std::string_view name) { return headers->value(name); };
  auto number = [&](std::string_view name) {
    auto v = headers->value(name);
    // The local keeps the text alive while headerInteger() reads it through the pointer. A missing
    // header gives 0, the same as a header that says 0.
    return headerInteger(v ? &*v : nullptr);
  };
  ApiUtilsHeaderBuilder b;
  b.raw(headers);
  b.connectionHash(text("x-connection-hash"));
  b.contentTypeOptions(text("x-content-type-options"));
  b.frameOptions(text("x-frame-options"));
  b.rateLimitLimit(number("x-rate-limit-limit"));
  b.rateLimitRemaining(number("x-rate-limit-remaining"));
  b.rateLimitReset(number("x-rate-limit-reset"));
  b.responseTime(number("x-response-time"));
  auto tfe = headers->value("x-tfe-preserve-body");
  // Only the exact text "true" counts; a missing header or another spelling such as "True" gives
  // false.
  b.tfePreserveBody(tfe && *tfe == "true");
  b.transactionId(text("x-transaction-id"));
  b.twitterResponseTags(text("x-twitter-response-tags"));
  b.xssProtection(number("x-xss-protection"));
  return b.build();
}

// Takes users from single items only; modules, cursors and unavailable accounts are passed over.
// The order of the entries is kept, and the entries themselves must not be null.
std::vector<TimelineUserPtr> userEntriesConverter(const EntryList& entries) {
  std::vector<TimelineUserPtr> out;
  for (auto& e : entries) {
    if (!e->content()) continue;
    auto item = e->content()->oneOf().as<kg::TimelineTimelineItem>();
    if (!item || !item->itemContent()) continue;
    if (auto u = item->itemContent()->oneOf().as<kg::TimelineUser>(); u && available(u))
      out.push_back(std::move(u));
  }
  return out;
}

UserApiUtils::Ptr buildUserResponse(const TimelineUserPtr& item) {
  UserApiUtilsBuilder b;
  b.raw(item);
  // The user is set only when the item has results, but build() asks for both fields, so pass
  // items that carry a user.
  if (item && item->userResults()) b.user(item->userResults()->result());
  return b.build();
}

}  // namespace ketrion

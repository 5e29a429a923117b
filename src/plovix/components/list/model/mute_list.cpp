/*
 * Stores the muted keywords as one comma-joined preference string and supplies predefined lists in
 * the same joined form. As the comma separates entries, a keyword can't contain one. Saving
 * replaces the whole stored value, so a caller that adds keywords has to pass the existing ones
 * too.
 */
#include "plovix/components/list/model/mute_list.h"

#include "platform/prefs/preferences.h"
#include "plovix/core/preferences/typed_reads.h"

namespace plovix {

namespace {

const QString kDescription = QStringLiteral("Click to display muted keywords list content");

// The keywords must be free of commas, because MuteList::keywords() splits the joined content at
// each one.
MuteList predefined(const char* id, const char* name, const QStringList& keywords) {
  return {QString::fromUtf8(id), QString::fromUtf8(name), kDescription, keywords.join(u','),
          QDateTime::currentDateTime()};
}

}  // namespace

const QList<MuteList>& MuteListItems() {
  // Built on the first call and kept for the run, so the returned reference stays valid and the
  // times don't change between calls.
  static const QList<MuteList> items{
      predefined(
          "1", "Chinese Pron",
          {QStringLiteral("约炮"), QStringLiteral("裸聊"), QStringLiteral("福利姬"),
           QStringLiteral("成人视频"), QStringLiteral("黄色网站"), QStringLiteral("同城交友"),
           QStringLiteral("上门服务"), QStringLiteral("看片"), QStringLiteral("#约炮"),
           QStringLiteral("私信看全集"), QStringLiteral("成人直播"), QStringLiteral("🔞福利")}),
      predefined("2", "Chinese Pron 2",
                 {QStringLiteral("色情"), QStringLiteral("援交"), QStringLiteral("一夜情"),
                  QStringLiteral("楼凤"), QStringLiteral("兼职妹"), QStringLiteral("全套服务"),
                  QStringLiteral("AV女优"), QStringLiteral("av资源"), QStringLiteral("#福利"),
                  QStringLiteral("#成人"), QStringLiteral("裸照"), QStringLiteral("开房"),
                  QStringLiteral("porn资源"), QStringLiteral("sexy")}),
      predefined("30", "English Pron",
                 {QStringLiteral("porn"), QStringLiteral("nsfw"), QStringLiteral("onlyfans"),
                  QStringLiteral("xxx"), QStringLiteral("nudes"), QStringLiteral("sexting"),
                  QStringLiteral("camgirl"), QStringLiteral("hookup"), QStringLiteral("escort"),
                  QStringLiteral("adult content"), QStringLiteral("🔞")}),
  };
  return items;
}

QString muteKeywordsKey() { return QStringLiteral("mute_keywords"); }

QStringList readMuteKeywords(const platform::Preferences& prefs) {
  QStringList out = prefs::readString(prefs, muteKeywordsKey(), QString()).split(u',');
  // Splitting an empty string gives one empty entry, not none, so a missing preference would
  // otherwise read as a single blank keyword.
  out.removeAll(QString());
  return out;
}

// "a,b", "b" and "" are stored as "a,b". Comparison is case-sensitive and nothing is trimmed, so
// "Spam" and "spam" both stay.
bool saveMuteKeywords(platform::Preferences& prefs, const QStringList& keywords) {
  QStringList kept;
  // A text with a comma is kept as the keywords around it.
  for (const QString& text : keywords)
    for (const QString& k : text.split(u','))
      if (!k.isEmpty() && !kept.contains(k)) kept.append(k);
  return prefs.setString(muteKeywordsKey(), kept.join(u','));
}

}  // namespace plovix

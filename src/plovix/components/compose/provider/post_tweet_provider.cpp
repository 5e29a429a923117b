/*
 * Sends a composed tweet and publishes its progress as states. post lets one run through at a time
 * and turns an escaped exception into an error state; run uploads the media, creates the tweet and
 * sets the final state. uploadMedia and prepare set their own error states before returning
 * nothing, while create leaves that to run. The notifier may be disposed during a wait, so a
 * ticket is taken beforehand and checked before its members are used again.
 */
#include "plovix/components/compose/provider/post_tweet_provider.h"

#include "ketrion/ketrion.h"
#include "ketrion_generated/model/create_tweet.h"
#include "ketrion_generated/model/create_tweet_response.h"
#include "ketrion_generated/model/create_tweet_response_data.h"
#include "ketrion_generated/model/create_tweet_response_result.h"
#include "platform/http/http_exception.h"
#include "platform/logging/handle_error.h"
#include "plovix/api/twitter/media_upload_service.h"
#include "plovix/components/authentication/authentication.h"
#include "plovix/core/converter/media_converter.h"
#include "qel/l10n/s.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace plovix {

namespace {

const qel::S& s() { return qel::S::current(); }

// The text after the last dot of the file name; the whole name without one.
QString extensionOf(const PickedFile& file) {
  // An empty name falls back to the last part of the path: "/a/b.png" gives "b.png" and so "png".
  const QString name = file.name.isEmpty() ? file.path.section(QLatin1Char('/'), -1) : file.name;
  const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
  return dot < 0 ? name : name.mid(dot + 1);
}

// The index counts from 0, so the second of three images is announced with ordinal(2). A single
// image gets the text without a number.
QString uploadMessage(MediaType type, qsizetype files, int i) {
  switch (type) {
    case MediaType::video:
      return s().uploadingVideo();
    case MediaType::gif:
      return s().uploadingGif();
    case MediaType::image:
      break;
  }
  return files > 1 ? s().uploadingImgIndex(ordinal(i + 1)) : s().uploadingImg();
}

// The "message" of the first entry of the refused answer's "errors".
std::optional<QString> serviceMessageOf(const std::exception_ptr& error,
                                        std::optional<platform::http::Response>& response) {
  // Rethrowing gives access to the exception's type. A body that is not JSON or has no "errors"
  // yields empty values along the chain and ends in nothing. Whenever a message is returned,
  // response has been set too, which create relies on when it logs the body.
  try {
    std::rethrow_exception(error);
  } catch (const platform::http::HttpException& e) {
    if (!e.response()) return std::nullopt;
    response = e.response();
    const auto doc = QJsonDocument::fromJson(e.response()->body);
    const auto errors = doc.object().value(QStringLiteral("errors")).toArray();
    const auto message = errors.at(0).toObject().value(QStringLiteral("message"));
    if (doc.isObject() && message.isString()) return message.toString();
  } catch (...) {
  }
  return std::nullopt;
}

}  // namespace

// A quoted tweet travels as the address of an attachment, an answered one as its id.
PostTweetRequest PostTweetRequest::fromCompose(const QString& text, const ComposeState& state) {
  PostTweetRequest r;
  r.text = text;
  if (state.quotedTweet()) r.attachmentUrl = state.quotedTweet()->tweetUrl();
  if (state.parentTweet()) r.inReplyToTweetId = state.parentTweet()->id();
  r.media = state.media();
  r.type = state.type();
  return r;
}

// A call made while a post is running returns without effect. posting_ is set before the first
// wait, so a second call can't slip in between.
QCoro::Task<void> PostTweetNotifier::post(PostTweetRequest request) {
  if (posting_) co_return;
  auto alive = ticket();
  posting_ = true;
  ++started_;
  // Kept until after the ticket check, because logging and setting the state both need the
  // notifier.
  std::exception_ptr failure;
  try {
    co_await run(std::move(request));
  } catch (...) {
    failure = std::current_exception();
  }
  if (!alive) co_return;
  if (failure) {
    // Nothing may leave the dialog showing progress for ever.
    log().severe(QStringLiteral("error while posting"), failure);
    setState(PostTweetState::error(QStringLiteral("error sending tweet")));
  }
  posting_ = false;
}

QCoro::Task<void> PostTweetNotifier::run(PostTweetRequest request) {
  // Replaces the previous post's final state before the first wait.
  setState(PostTweetState::inProgress());
  auto alive = ticket();
  QList<QString> mediaIds;
  // An empty list or a missing type counts as no media, and the tweet is posted with its text
  // alone.
  if (request.media && !request.media->isEmpty() && request.type) {
    auto uploading = uploadMedia(*request.media, *request.type);
    const auto ids = co_await uploading;
    // Without ids the upload has failed and its error state is already set; the tweet is not sent
    // without its media.
    if (!ids || !alive) co_return;
    mediaIds = *ids;
  }

  log().fine(QStringLiteral("posting tweet"));
  setState(PostTweetState::inProgress(s().posting()));
  // Filled by create through a reference. It lives in this coroutine, which waits for create to
  // end, so the reference holds across the waits.
  std::optional<QString> serviceMessage;
  auto creating = create(request, mediaIds, serviceMessage);
  const auto tweet = co_await creating;
  if (!alive) co_return;
  if (tweet) {
    setState(PostTweetState::success(*tweet, s().tweetSendSuccessfully()));
    co_return;
  }
  std::optional<QString> info;
  if (serviceMessage) info = QStringLiteral("Twitter error message:\n") + *serviceMessage;
  setState(PostTweetState::error(QStringLiteral("error sending tweet"), info));
}

// Returns the new tweet, or nothing on any failure, and sets no state. The request and
// serviceMessage are references, so the caller must keep both until the task has finished.
QCoro::Task<std::optional<LegacyTweetData>> PostTweetNotifier::create(
    const PostTweetRequest& request, QList<QString> mediaIds,
    std::optional<QString>& serviceMessage) {
  auto alive = ticket();
  try {
    auto reading = ref_.readFuture(twitterApiV3ProviderSync);
    const ketrion::KetrionClient client = co_await reading;
    std::vector<std::string> ids;
    for (const auto& id : mediaIds) ids.push_back(id.toStdString());
    auto call = client.getPostApi().postCreateTweet(
        request.attachmentUrl.value_or(QString()).toStdString(),
        request.inReplyToTweetId.value_or(QString()).toStdString(), std::move(ids),
        request.text.toStdString());
    const auto answer = (co_await call).data();
    // Any level of the answer may be absent. Then nothing is returned without a service message,
    // and run shows the error without additional info.
    if (answer && answer->data() && answer->data()->createTweet() &&
        answer->data()->createTweet()->tweetResults() &&
        answer->data()->createTweet()->tweetResults()->result())
      co_return LegacyTweetData::fromV3(*answer->data()->createTweet()->tweetResults()->result());
    co_return std::nullopt;
  } catch (...) {
    const auto error = std::current_exception();
    std::optional<platform::http::Response> response;
    // Written before the ticket check, as it belongs to the waiting caller and not to the
    // notifier.
    serviceMessage = serviceMessageOf(error, response);
    if (!alive) co_return std::nullopt;
    if (serviceMessage)
      log().info(QStringLiteral("handling error while sending status with message ") +
                     *serviceMessage + QStringLiteral(", ") + QString::fromUtf8(response->body),
                 error);
    else
      platform::logErrorHandler(error);
  }
  co_return std::nullopt;
}

// The token exists only once a video has been prepared; image conversions have none and are not
// affected.
void PostTweetNotifier::cancelConversion() {
  if (conversion_) conversion_->cancel();
}

// Cancels first, so that a video conversion is not left running for a notifier that is gone.
void PostTweetNotifier::dispose() {
  cancelConversion();
  StateNotifier::dispose();
}

// Converts one file and returns the path of the copy. When the converter throws or gives nothing,
// the error state is set here and the caller only has to stop.
QCoro::Task<std::optional<QString>> PostTweetNotifier::prepare(PickedFile file, MediaType type) {
  const bool video = type == MediaType::video;
  const auto failed = [&] {
    setState(video
                 ? PostTweetState::error(QStringLiteral("error preparing video"),
                                         QStringLiteral("The video format may not be supported."))
                 : PostTweetState::error(QStringLiteral("error preparing image"),
                                         QStringLiteral("The image format may not be supported.")));
  };
  auto alive = ticket();
  try {
    std::optional<QString> converted;
    if (video) {
      // A new token for each video, so an earlier cancel does not carry over to this one.
      conversion_ = std::make_shared<platform::http::CancelToken>();
      auto converting =
          ref_.read(mediaVideoConverter).convertVideo(file.path, extensionOf(file), conversion_);
      converted = co_await converting;
    } else {
      auto converting = ref_.read(mediaImageConverter).convertImage(file.path, extensionOf(file));
      converted = co_await converting;
    }
    if (!alive) co_return converted;  // the caller removes the copy
    if (!converted) failed();
    co_return converted;
  } catch (...) {
    if (!alive) co_return std::nullopt;
    log().severe(QStringLiteral("error while preparing media"), std::current_exception());
    failed();
  }
  co_return std::nullopt;
}

// Works in two passes: all files are prepared before the first upload, so a failed conversion ends
// the post with nothing uploaded. The ids come back in the order of the files.
QCoro::Task<std::optional<QList<QString>>> PostTweetNotifier::uploadMedia(QList<PickedFile> media,
                                                                          MediaType type) {
  log().fine(QStringLiteral("uploading media"));
  auto alive = ticket();
  const bool video = type == MediaType::video;
  setState(video ? PostTweetState::inProgress(QStringLiteral("preparing video..."),
                                              QStringLiteral("this may take a moment"))
                 : PostTweetState::inProgress(QStringLiteral("preparing image..."),
                                              QStringLiteral("this may take a moment")));
  // One video; pictures one by one, each converted when it is too large.
  if (video) media = media.mid(0, 1);
  // GIFs share the limit and the converter of images. A file exactly at the limit is already
  // converted; only smaller ones are uploaded as picked.
  const qint64 limit = video ? kVideoConversionSize : kImageConversionSize;
  QList<QString> files;
  // The converted copies are ours alone: gone once uploaded or given up.
  struct Converted {
    // The destructor covers every way out, exceptions included, and outlives the uploads that read
    // the copies. It deletes whatever path prepare returned, so a converter must give a new file
    // and not the picked one.
    QStringList paths;
    ~Converted() {
      for (const auto& path : paths) QFile::remove(path);
    }
  } converted;
  for (const auto& file : media) {
    if (file.size < limit) {
      files << file.path;
      continue;
    }
    auto preparing = prepare(file, type);
    const auto result = co_await preparing;
    if (!result) co_return std::nullopt;
    files << *result;
    // Listed before the ticket check, so the copy is removed even if the notifier went away during
    // the conversion.
    converted.paths << *result;
    if (!alive) co_return std::nullopt;
  }

  QList<QString> ids;
  try {
    // One upload at a time, with the state set before each, so the dialog names the image being
    // sent.
    for (int i = 0; i < files.size(); ++i) {
      setState(
          PostTweetState::inProgress(uploadMessage(type, files.size(), i) + QStringLiteral("..."),
                                     QStringLiteral("uploading......")));
      auto uploading = ref_.read(mediaUploadService).upload(files[i], type);
      ids << co_await uploading;
      if (!alive) co_return std::nullopt;
    }
  } catch (...) {
    // One failed upload gives up the whole post; ids already received are dropped.
    if (!alive) co_return std::nullopt;
    log().severe(QStringLiteral("error while uploading media"), std::current_exception());
    setState(PostTweetState::error(s().errorUploading()));
    co_return std::nullopt;
  }
  log().fine(QString::number(ids.size()) + QStringLiteral(" media uploaded"));
  co_return ids;
}

const platform::state::StateNotifierProvider<PostTweetNotifier> postTweetProvider(
    [](const platform::state::Ref& ref) { return std::make_shared<PostTweetNotifier>(ref); },
    {QStringLiteral("PostTweetProvider")});

}  // namespace plovix

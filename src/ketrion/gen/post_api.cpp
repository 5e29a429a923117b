#include "ketrion/gen/post_api.h"

#include "ketrion/util/errors.h"
#include "ketrion_generated/model/create_bookmark_request.h"
#include "ketrion_generated/model/create_bookmark_response.h"
#include "ketrion_generated/model/create_retweet_response.h"
#include "ketrion_generated/model/create_tweet_response.h"
#include "ketrion_generated/model/delete_bookmark_request.h"
#include "ketrion_generated/model/delete_bookmark_response.h"
#include "ketrion_generated/model/delete_retweet_response.h"
#include "ketrion_generated/model/delete_tweet_response.h"
#include "ketrion_generated/model/favorite_tweet_response_data.h"
#include "ketrion_generated/model/media_upload_response.h"
#include "ketrion_generated/model/post_create_retweet_request.h"
#include "ketrion_generated/model/post_create_tweet_request.h"
#include "ketrion_generated/model/post_delete_retweet_request.h"
#include "ketrion_generated/model/post_delete_tweet_request.h"
#include "ketrion_generated/model/post_favorite_tweet_request.h"
#include "ketrion_generated/model/post_home_latest_timeline_request.h"
#include "ketrion_generated/model/post_home_timeline_request.h"
#include "ketrion_generated/model/post_unfavorite_tweet_request.h"
#include "ketrion_generated/model/timeline_response.h"
#include "ketrion_generated/model/unfavorite_tweet_response_data.h"
#include "ketrion_generated/runtime/json_parse.h"

namespace ketrion::gen {

namespace {

enum class Answer { Timeline, Mutation };

template <class Q, class R>
QCoro::Task<TypedResponse<R>> post(const OperationGroup& group, std::string_view operation,
                                   std::string queryId, Req<Q> record, Answer answer) {
  auto request = operationRequest("POST", graphqlPath(queryId, operation));
  try {
    if (!record) throw NullValueError("the request record is missing");
    request.body =
        http::RequestBody::json(QByteArray::fromStdString(group.serializers().write(*record)));
  } catch (...) {
    // Nothing is sent when the body cannot be written.
    auto failure = http::HttpException(http::HttpErrorKind::unknown,
                                       QStringLiteral("the request body could not be written"),
                                       request, std::nullopt, std::current_exception());
    return [](http::HttpException e) -> QCoro::Task<TypedResponse<R>> {
      throw e;
      co_return TypedResponse<R>{};
    }(std::move(failure));
  }
  auto decode = decoderOf<R>(group.serializers());
  if (answer == Answer::Mutation) {
    decode = [inner = std::move(decode)](std::string_view json) {
      rejectErrorsOnly(json);
      return inner(json);
    };
  }
  return typed<R>(sendDecoded(group.client(), std::move(request), std::move(decode)));
}

}  // namespace

void rejectErrorsOnly(std::string_view json) {
  auto doc = kg::parseJson(json);
  if (doc.kind() != kg::JsonValue::Kind::Object) return;
  auto* errors = doc.find("errors");
  if (!errors || errors->kind() != kg::JsonValue::Kind::Array || errors->items().empty()) return;
  auto* data = doc.find("data");
  bool noData = !data || data->kind() == kg::JsonValue::Kind::Null ||
                (data->kind() == kg::JsonValue::Kind::Object && data->members().empty());
  if (!noData) return;
  std::string text = "the service answered with errors only";
  for (auto& e : errors->items()) {
    auto* message = e.kind() == kg::JsonValue::Kind::Object ? e.find("message") : nullptr;
    if (message && message->kind() == kg::JsonValue::Kind::String)
      text += ": " + message->asString();
  }
  throw ServiceError(text);
}

#define KETRION_POST(method, Q, R, name, answer)                                                   \
  QCoro::Task<TypedResponse<kg::R>> PostApi::method(std::string pathQueryId, Req<kg::Q> r) const { \
    return post<kg::Q, kg::R>(*this, name, std::move(pathQueryId), std::move(r), Answer::answer);  \
  }

KETRION_POST(postHomeTimeline, PostHomeTimelineRequest, TimelineResponse, "HomeTimeline", Timeline)
KETRION_POST(postHomeLatestTimeline, PostHomeLatestTimelineRequest, TimelineResponse,
             "HomeLatestTimeline", Timeline)
KETRION_POST(postCreateTweet, PostCreateTweetRequest, CreateTweetResponse, "CreateTweet", Mutation)
KETRION_POST(postDeleteTweet, PostDeleteTweetRequest, DeleteTweetResponse, "DeleteTweet", Mutation)
KETRION_POST(postCreateRetweet, PostCreateRetweetRequest, CreateRetweetResponse, "CreateRetweet",
             Mutation)
KETRION_POST(postDeleteRetweet, PostDeleteRetweetRequest, DeleteRetweetResponse, "DeleteRetweet",
             Mutation)
KETRION_POST(postFavoriteTweet, PostFavoriteTweetRequest, FavoriteTweetResponseData,
             "FavoriteTweet", Mutation)
KETRION_POST(postUnfavoriteTweet, PostUnfavoriteTweetRequest, UnfavoriteTweetResponseData,
             "UnfavoriteTweet", Mutation)
KETRION_POST(createBookmark, CreateBookmarkRequest, CreateBookmarkResponse, "CreateBookmark",
             Mutation)
KETRION_POST(deleteBookmark, DeleteBookmarkRequest, DeleteBookmarkResponse, "DeleteBookmark",
             Mutation)
#undef KETRION_POST

namespace {
http::Request uploadRequest(QString url) { return operationRequest("POST", std::move(url)); }
}  // namespace

QCoro::Task<TypedResponse<kg::MediaUploadResponse>> PostApiExtends::postMediaUploadByInit(
    QString url) const {
  http::HttpClient shared = httpClient_;
  shared.options().headers.set("Origin", webOrigin_.toUtf8());
  shared.options().headers.set("Referer", webOrigin_.toUtf8());
  auto request = uploadRequest(std::move(url));
  request.body = http::RequestBody::json({});
  return typed<kg::MediaUploadResponse>(
      sendDecoded(httpClient_, std::move(request), decoderOf<kg::MediaUploadResponse>(*registry_)));
}

QCoro::Task<bool> PostApiExtends::postMediaUploadByAppend(QByteArray chunk, QString url) const {
  http::HttpClient shared = httpClient_;
  shared.options().headers.set("Origin", webOrigin_.toUtf8());
  auto request = uploadRequest(std::move(url));
  http::FormData form;
  form.files.append({QStringLiteral("media"),
                     {std::move(chunk), QStringLiteral("blob"), "application/octet-stream"}});
  request.body = http::RequestBody::multipart(form);
  auto pending = shared.send(std::move(request));
  http::Response response = co_await pending;
  co_return response.statusCode == 204;
}

QCoro::Task<TypedResponse<kg::MediaUploadResponse>> PostApiExtends::postMediaUploadByFINALIZE(
    QString url) const {
  http::HttpClient shared = httpClient_;
  shared.options().headers.set("Origin", webOrigin_.toUtf8());
  auto request = uploadRequest(std::move(url));
  request.body = http::RequestBody::json({});
  return typed<kg::MediaUploadResponse>(
      sendDecoded(httpClient_, std::move(request), decoderOf<kg::MediaUploadResponse>(*registry_)));
}

}  // namespace ketrion::gen

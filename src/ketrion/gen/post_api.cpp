/*
 * Sends each GraphQL write as a POST and turns the answer into a typed record. The public
 * operations differ only in operation name, record types and error handling; they all hand over to
 * one template, which serializes the record, picks the decoder and starts the request. Failures
 * before sending are put into the returned task, so a caller meets them when awaiting, like
 * network failures. The media upload methods do not use that template: they go to a complete
 * address from the caller and first change the default headers that the client's copies share.
 */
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

// Selects how an "errors" list in the answer is treated. Timeline leaves it to readingErrors;
// Mutation runs rejectErrorsOnly before the record is decoded.
enum class Answer { Timeline, Mutation };

// The answer's record type comes first; the request's is taken from the argument.
template <class R, class Q>
QCoro::Task<TypedResponse<R>> post(const OperationGroup& group, std::string_view operation,
                                   std::string queryId, Req<Q> record, Answer answer) {
  // With the query id "abc" and the operation "HomeTimeline" the path is
  // "/graphql/abc/HomeTimeline".
  auto request = operationRequest("POST", graphqlPath(queryId, operation));
  try {
    // Thrown inside the try on purpose: a null record then takes the same way out as a serializer
    // failure and reaches the caller as an HttpException with the NullValueError as its cause.
    if (!record) throw NullValueError("the request record is missing");
    request.body =
        http::RequestBody::json(QByteArray::fromStdString(group.serializers().write(*record)));
  } catch (...) {
    // Nothing is sent when the body cannot be written.
    auto failure = http::HttpException(http::HttpErrorKind::unknown,
                                       QStringLiteral("the request body could not be written"),
                                       request, std::nullopt, std::current_exception());
    // A coroutine that does nothing but throw, so the failure is stored in the task instead of
    // leaving post() directly. The co_return after the throw is never reached, but it is what
    // makes the lambda a coroutine. The exception comes in as a parameter because parameters are
    // kept in the coroutine frame, while captures would die with the temporary lambda.
    return [](http::HttpException e) -> QCoro::Task<TypedResponse<R>> {
      throw e;
      co_return TypedResponse<R>{};
    }(std::move(failure));
  }
  auto decode = decoderOf<R>(group.serializers());
  if (answer == Answer::Mutation) {
    // The plain decoder is moved into the wrapper before decode is assigned again. The check has
    // to come first, since otherwise a refused mutation would be handed to the record decoder and
    // its service error could be lost behind a decoding error.
    decode = [inner = std::move(decode)](std::string_view json) {
      rejectErrorsOnly(json);
      return inner(json);
    };
  } else {
    decode = readingErrors(std::move(decode));
  }
  return typed<R>(sendDecoded(group.client(), std::move(request), std::move(decode)));
}

}  // namespace

// Reads the errors first and parses the document again only when there are some, so an ordinary
// answer skips the second parse. An answer with both errors and data passes, and its errors are
// not reported from here.
void rejectErrorsOnly(std::string_view json) {
  auto refused = serviceErrorOf(json);
  if (!refused) return;
  auto doc = kg::parseJson(json);
  auto* data = doc.find("data");
  // Missing, null and {} all count as no data. So {"errors":[...],"data":{}} is refused, while
  // {"errors":[...],"data":{"x":{}}} passes because data has one member, however empty that member
  // is. Data of another kind, such as an empty array, passes too.
  bool noData = !data || data->kind() == kg::JsonValue::Kind::Null ||
                (data->kind() == kg::JsonValue::Kind::Object && data->members().empty());
  if (noData) throw *refused;
}

QCoro::Task<TypedResponse<kg::TimelineResponse>> PostApi::postHomeTimeline(
    std::string pathQueryId, Req<kg::PostHomeTimelineRequest> r) const {
  return post<kg::TimelineResponse>(*this, "HomeTimeline", std::move(pathQueryId), std::move(r),
                                    Answer::Timeline);
}

QCoro::Task<TypedResponse<kg::TimelineResponse>> PostApi::postHomeLatestTimeline(
    std::string pathQueryId, Req<kg::PostHomeLatestTimelineRequest> r) const {
  return post<kg::TimelineResponse>(*this, "HomeLatestTimeline", std::move(pathQueryId),
                                    std::move(r), Answer::Timeline);
}

// From here on the operations pass Answer::Mutation, so a refusal by the service ends in an
// exception and not in an empty response record.
QCoro::Task<TypedResponse<kg::CreateTweetResponse>> PostApi::postCreateTweet(
    std::string pathQueryId, Req<kg::PostCreateTweetRequest> r) const {
  return post<kg::CreateTweetResponse>(*this, "CreateTweet", std::move(pathQueryId), std::move(r),
                                       Answer::Mutation);
}

QCoro::Task<TypedResponse<kg::DeleteTweetResponse>> PostApi::postDeleteTweet(
    std::string pathQueryId, Req<kg::PostDeleteTweetRequest> r) const {
  return post<kg::DeleteTweetResponse>(*this, "DeleteTweet", std::move(pathQueryId), std::move(r),
                                       Answer::Mutation);
}

QCoro::Task<TypedResponse<kg::CreateRetweetResponse>> PostApi::postCreateRetweet(
    std::string pathQueryId, Req<kg::PostCreateRetweetRequest> r) const {
  return post<kg::CreateRetweetResponse>(*this, "CreateRetweet", std::move(pathQueryId),
                                         std::move(r), Answer::Mutation);
}

QCoro::Task<TypedResponse<kg::DeleteRetweetResponse>> PostApi::postDeleteRetweet(
    std::string pathQueryId, Req<kg::PostDeleteRetweetRequest> r) const {
  return post<kg::DeleteRetweetResponse>(*this, "DeleteRetweet", std::move(pathQueryId),
                                         std::move(r), Answer::Mutation);
}

QCoro::Task<TypedResponse<kg::FavoriteTweetResponseData>> PostApi::postFavoriteTweet(
    std::string pathQueryId, Req<kg::PostFavoriteTweetRequest> r) const {
  return post<kg::FavoriteTweetResponseData>(*this, "FavoriteTweet", std::move(pathQueryId),
                                             std::move(r), Answer::Mutation);
}

QCoro::Task<TypedResponse<kg::UnfavoriteTweetResponseData>> PostApi::postUnfavoriteTweet(
    std::string pathQueryId, Req<kg::PostUnfavoriteTweetRequest> r) const {
  return post<kg::UnfavoriteTweetResponseData>(*this, "UnfavoriteTweet", std::move(pathQueryId),
                                               std::move(r), Answer::Mutation);
}

QCoro::Task<TypedResponse<kg::CreateBookmarkResponse>> PostApi::createBookmark(
    std::string pathQueryId, Req<kg::CreateBookmarkRequest> r) const {
  return post<kg::CreateBookmarkResponse>(*this, "CreateBookmark", std::move(pathQueryId),
                                          std::move(r), Answer::Mutation);
}

QCoro::Task<TypedResponse<kg::DeleteBookmarkResponse>> PostApi::deleteBookmark(
    std::string pathQueryId, Req<kg::DeleteBookmarkRequest> r) const {
  return post<kg::DeleteBookmarkResponse>(*this, "DeleteBookmark", std::move(pathQueryId),
                                          std::move(r), Answer::Mutation);
}

namespace {
// The address is passed through as given, without the "/graphql" path that the other operations
// build.
http::Request uploadRequest(QString url) { return operationRequest("POST", std::move(url)); }
}  // namespace

QCoro::Task<TypedResponse<kg::MediaUploadResponse>> PostApiExtends::postMediaUploadByInit(
    QString url) const {
  // The method is const, so httpClient_ cannot be changed directly. The copy is a non-const handle
  // onto the same options, which is why headers set through it also count for the request sent
  // through httpClient_ below.
  http::HttpClient shared = httpClient_;
  shared.options().headers.set("Origin", webOrigin_.toUtf8());
  shared.options().headers.set("Referer", webOrigin_.toUtf8());
  auto request = uploadRequest(std::move(url));
  // The body carries no parameters, so whatever the host needs to know about the upload must
  // already be in the url.
  request.body = http::RequestBody::json({});
  return typed<kg::MediaUploadResponse>(
      sendDecoded(httpClient_, std::move(request), decoderOf<kg::MediaUploadResponse>(*registry_)));
}

// Unlike its two neighbours this is a coroutine, since it has to look at the status itself and
// decodes no record. A send that fails is not caught here and comes out of the task as an
// exception, not as false.
QCoro::Task<bool> PostApiExtends::postMediaUploadByAppend(QByteArray chunk, QString url) const {
  http::HttpClient shared = httpClient_;
  shared.options().headers.set("Origin", webOrigin_.toUtf8());
  auto request = uploadRequest(std::move(url));
  http::FormData form;
  // The bytes are the only part of the form. The chunk's place in the upload has to be in the url.
  form.files.append({QStringLiteral("media"),
                     {std::move(chunk), QStringLiteral("blob"), "application/octet-stream"}});
  request.body = http::RequestBody::multipart(form);
  auto pending = shared.send(std::move(request));
  http::Response response = co_await pending;
  // Just 204 counts as success: an answer with 200 or 202 gives false.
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

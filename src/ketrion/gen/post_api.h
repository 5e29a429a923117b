#pragma once

// The GraphQL write operations: one POST of the serialized request record
// to "/graphql/{pathQueryId}/<operation>", the answer decoded into the
// operation's response record. The mutations take an answer that carries a
// non-empty "errors" list and no data as a failure, not as a success. The
// extension adds the three requests of the chunked media upload.

#include "ketrion/gen/get_api.h"

namespace ketrion_generated {
class PostHomeTimelineRequest;
class PostHomeLatestTimelineRequest;
class PostCreateTweetRequest;
class PostDeleteTweetRequest;
class PostCreateRetweetRequest;
class PostDeleteRetweetRequest;
class PostFavoriteTweetRequest;
class PostUnfavoriteTweetRequest;
class CreateBookmarkRequest;
class DeleteBookmarkRequest;
class TimelineResponse;
class CreateTweetResponse;
class DeleteTweetResponse;
class CreateRetweetResponse;
class DeleteRetweetResponse;
class FavoriteTweetResponseData;
class UnfavoriteTweetResponseData;
class CreateBookmarkResponse;
class DeleteBookmarkResponse;
class MediaUploadResponse;
}  // namespace ketrion_generated

namespace ketrion::gen {

template <class Q>
using Req = std::shared_ptr<const Q>;

class PostApi : public OperationGroup {
 public:
  using OperationGroup::OperationGroup;
  template <class R>
  using Task = QCoro::Task<TypedResponse<R>>;

  Task<kg::TimelineResponse> postHomeTimeline(std::string pathQueryId,
                                              Req<kg::PostHomeTimelineRequest> r) const;
  Task<kg::TimelineResponse> postHomeLatestTimeline(std::string pathQueryId,
                                                    Req<kg::PostHomeLatestTimelineRequest> r) const;
  Task<kg::CreateTweetResponse> postCreateTweet(std::string pathQueryId,
                                                Req<kg::PostCreateTweetRequest> r) const;
  Task<kg::DeleteTweetResponse> postDeleteTweet(std::string pathQueryId,
                                                Req<kg::PostDeleteTweetRequest> r) const;
  Task<kg::CreateRetweetResponse> postCreateRetweet(std::string pathQueryId,
                                                    Req<kg::PostCreateRetweetRequest> r) const;
  Task<kg::DeleteRetweetResponse> postDeleteRetweet(std::string pathQueryId,
                                                    Req<kg::PostDeleteRetweetRequest> r) const;
  Task<kg::FavoriteTweetResponseData> postFavoriteTweet(std::string pathQueryId,
                                                        Req<kg::PostFavoriteTweetRequest> r) const;
  Task<kg::UnfavoriteTweetResponseData> postUnfavoriteTweet(
      std::string pathQueryId, Req<kg::PostUnfavoriteTweetRequest> r) const;
  Task<kg::CreateBookmarkResponse> createBookmark(std::string pathQueryId,
                                                  Req<kg::CreateBookmarkRequest> r) const;
  Task<kg::DeleteBookmarkResponse> deleteBookmark(std::string pathQueryId,
                                                  Req<kg::DeleteBookmarkRequest> r) const;
};

// The upload requests go to full addresses on the upload host. Before each,
// "Origin" (and for INIT also "Referer") is written into the shared
// client's default headers, where it stays for every later request.
class PostApiExtends : public PostApi {
 public:
  PostApiExtends(http::HttpClient client, const kg::Serializers& serializers, QString webOrigin)
      : PostApi(client, serializers),
        httpClient_(client),
        registry_(&serializers),
        webOrigin_(std::move(webOrigin)) {}

  Task<kg::MediaUploadResponse> postMediaUploadByInit(QString url) const;
  // True when the answer's status is 204.
  QCoro::Task<bool> postMediaUploadByAppend(QByteArray chunk, QString url) const;
  Task<kg::MediaUploadResponse> postMediaUploadByFINALIZE(QString url) const;

 private:
  http::HttpClient httpClient_;
  const kg::Serializers* registry_;
  QString webOrigin_;
};

// Throws ServiceError when the JSON answer holds a non-empty "errors" list
// and no data.
void rejectErrorsOnly(std::string_view json);

}  // namespace ketrion::gen

/*
 * Builds the older REST calls from two helpers: one posts a form with a user id and leaves the
 * answer undecoded, the other sends a GET and decodes the answer into a typed record. The public
 * methods add only the path and the fixed query. Both helpers are plain functions that finish the
 * request before they return the task, so their reference arguments are not needed afterwards.
 */
#include "ketrion/gen/rest_api.h"

#include "ketrion/api/request_shapes.h"
#include "ketrion_generated/model/get_mentions_response.h"
#include "ketrion_generated/model/guide_response.h"

namespace ketrion::gen {

namespace {

// Serves both the form body and the query string. Pairs are appended in their given order and
// nothing is merged, so a name that occurs twice is handed on twice.
http::QueryParameters toQuery(const Pairs& pairs) {
  http::QueryParameters out;
  for (auto& [k, v] : pairs) out.append({QString::fromStdString(k), QString::fromStdString(v)});
  return out;
}

QCoro::Task<std::shared_ptr<const ApiResponse>> friendships(const OperationGroup& group,
                                                            QString path,
                                                            const std::string& userId) {
  auto request = operationRequest("POST", std::move(path));
  request.body = http::RequestBody::form(toQuery(friendshipsForm(userId)));
  // The empty Decode means no record is made from the answer; the caller gets the response without
  // data.
  return sendDecoded(group.client(), std::move(request), Decode{});
}

template <class R>
QCoro::Task<TypedResponse<R>> restGet(const OperationGroup& group, QString path,
                                      const Pairs& query) {
  auto request = operationRequest("GET", std::move(path));
  request.query = toQuery(query);
  // Errors in the answer get no extra check here, unlike the GraphQL writes: the record's plain
  // decoder is used as it is.
  return typed<R>(
      sendDecoded(group.client(), std::move(request), decoderOf<R>(group.serializers())));
}

}  // namespace

QCoro::Task<std::shared_ptr<const ApiResponse>> V11PostApi::postCreateFriendships(
    std::string userId) const {
  return friendships(*this, QStringLiteral("/1.1/friendships/create.json"), userId);
}

QCoro::Task<std::shared_ptr<const ApiResponse>> V11PostApi::postDestroyFriendships(
    std::string userId) const {
  return friendships(*this, QStringLiteral("/1.1/friendships/destroy.json"), userId);
}

QCoro::Task<TypedResponse<kg::GetMentionsResponse>> V20GetApi::getNotificationsMentions() const {
  return restGet<kg::GetMentionsResponse>(*this, QStringLiteral("/2/notifications/mentions.json"),
                                          mentionsQuery());
}

QCoro::Task<TypedResponse<kg::GuideResponse>> V20GetApi::getGuide() const {
  return restGet<kg::GuideResponse>(*this, QStringLiteral("/2/guide.json"), guideQuery());
}

}  // namespace ketrion::gen

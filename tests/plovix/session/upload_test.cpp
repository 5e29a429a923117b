/*
 * These tests drive the media upload service against a scripted HTTP server and a clock the test
 * moves itself. One call of upload() starts the container, runs the task, passes each expected
 * processing wait and returns the media id or throws. The tests then read the requests the server
 * recorded to check chunks, categories and poll counts. Scripted answers must be set before
 * upload() is called, and the recorded requests add up over a whole test.
 */
#include "plovix/api/twitter/media_upload_service.h"
#include "session_fixture.h"
#include "upload_requests.h"

#include <QUrlQuery>

#include <atomic>
#include <mutex>

namespace {

using namespace plovix;
using namespace std::chrono_literals;
using plovix_test::RecordedRequest;
using plovix_test::ScriptedReply;

// Odd and above 2^53, so a double can't hold it exactly, though a signed 64-bit integer can; an id
// parsed through a double would fail the media_id checks on APPEND and FINALIZE.
const std::string kMediaId = "1234567890123456789";  // 19 digits

// The numeric and the string id differ on purpose: later requests must carry the number, while the
// caller must get "first-answer". With no argument processing_info is left out altogether, which
// means there is nothing to wait for.
std::string answer(const std::string& processing = {}) {
  return R"({"media_id":)" + kMediaId +
         R"(,"media_id_string":"first-answer","media_key":"3_1","expires_after_secs":86400)" +
         (processing.empty() ? "" : R"(,"processing_info":)" + processing) + "}";
}

// The upload host: INIT and APPEND answer at once, FINALIZE answers in turn
// from the script (the last one repeats).
struct Upload : plovix_test::SessionFixture {
  std::mutex mutex;
  std::vector<std::string> finalizeAnswers{answer()};
  std::atomic<size_t> finalizes{0};
  std::string initAnswer = answer();

  Upload() {
    server.setFallback([this](const RecordedRequest& r) -> ScriptedReply {
      if (r.path != "/i/media/upload.json") return {404};
      const auto command = query(r, "command");
      std::lock_guard lock(mutex);
      if (command == "INIT") return {200, {}, {}, initAnswer, "application/json"};
      if (command == "APPEND") return {204};
      // Counts on past the end of the script, so it also tells how many polls were made. With two
      // answers, calls 0, 1, 2 give the first, the second and the second again. The script must
      // hold at least one answer, as size() - 1 would wrap around on an empty one.
      const size_t n = finalizes++;
      return {200,
              {},
              {},
              finalizeAnswers[std::min(n, finalizeAnswers.size() - 1)],
              "application/json"};
    });
    storeSignedIn();
  }

  void storeSignedIn() {
    platform::runTask(credentials->write(kCookieKey, plovix_test::kCookie));
    store->setString("userId", "2");
  }

  static QString query(const RecordedRequest& r, const char* name) {
    return plovix_test::queryValue(r, name);
  }
  std::vector<RecordedRequest> uploads(const char* command) const {
    return plovix_test::uploadRequests(server, command);
  }

  QString file(const QString& name, qint64 size) {
    return plovix_test::uploadFile(dir.filePath(name), size);
  }

  // Runs the upload; each processing wait is expected in turn, checked to
  // be asked of the clock and then passed.
  QString upload(const QString& path, MediaType type,
                 const std::vector<platform::Duration>& waits = {}) {
    start();
    auto task = container->read(mediaUploadService).upload(path, type);
    // Index just past the last matched delay. Without it, a run of equal waits would match the
    // same request again and again.
    size_t seen = 0;
    for (auto wait : waits) {
      // The condition may be asked more than once: it changes nothing.
      auto askedFrom = [&] {
        const auto& asked = clock.requestedDelays();
        // Searches from seen but returns an index into the whole list, or the list's size if the
        // wait was not asked yet. Delays of another length in between are passed over.
        return std::find(asked.begin() + static_cast<std::ptrdiff_t>(seen), asked.end(), wait) -
               asked.begin();
      };
      // The clock may move only once the delay is asked for; advanced earlier, it would leave the
      // later delay still pending. For waits of 5s and 1s, seen goes from 0 to 1 to 2.
      platform::waitUntil(
          [&] { return static_cast<size_t>(askedFrom()) < clock.requestedDelays().size(); });
      seen = static_cast<size_t>(askedFrom()) + 1;
      clock.advance(wait);
    }
    return platform::runTask(std::move(task));
  }
};

// The sizes sit on the chunk limit, one byte above it and on an exact multiple, which must not
// produce an empty last chunk. The upper-case extension must still give image/jpeg.
TEST_F(Upload, FilesAreSentInChunksOfHalfAMillionBytes) {
  struct Case {
    qint64 size;
    std::vector<size_t> chunks;
  };
  for (const auto& [size, chunks] :
       {Case{500000, {500000}}, Case{500001, {500000, 1}}, Case{1000000, {500000, 500000}}}) {
    const QString path = file(QStringLiteral("picture %1.JPG").arg(size), size);
    // Earlier cases' chunks are still in the record, so this case's begin at this index.
    const size_t before = uploads("APPEND").size();
    EXPECT_EQ(upload(path, MediaType::image), "first-answer");
    const auto init = uploads("INIT").back();
    EXPECT_EQ(query(init, "total_bytes"), QString::number(size));
    EXPECT_EQ(query(init, "media_type"), "image/jpeg");
    EXPECT_EQ(query(init, "media_category"), "TWEET_IMAGE");
    const auto appends = uploads("APPEND");
    ASSERT_EQ(appends.size() - before, chunks.size()) << size;
    qint64 offset = 0;
    for (size_t i = 0; i < chunks.size(); ++i) {
      const auto& append = appends[before + i];
      EXPECT_EQ(query(append, "media_id"), QString::fromStdString(kMediaId));
      EXPECT_EQ(query(append, "segment_index"), QString::number(i));
      ASSERT_EQ(append.parts.size(), 1u);
      EXPECT_EQ(append.parts[0].name, "media");
      ASSERT_EQ(append.parts[0].content.size(), chunks[i]);
      // The file's bytes repeat every 251, which doesn't divide the chunk size, so a chunk read
      // from the wrong place shows: the one at offset 500000 must start with 8. The cast keeps
      // bytes above 127 from comparing as negative.
      EXPECT_EQ(static_cast<unsigned char>(append.parts[0].content[0]), offset % 251);
      offset += static_cast<qint64>(chunks[i]);
    }
    EXPECT_EQ(query(uploads("FINALIZE").back(), "media_id"), QString::fromStdString(kMediaId));
  }
}

// The first wait comes from check_after_secs; the second answer has none, and one second is used.
// Polling repeats FINALIZE itself, so three answers mean three such requests.
TEST_F(Upload, ProcessingIsPolledUntilItSucceeds) {
  finalizeAnswers = {answer(R"({"state":"pending","check_after_secs":5})"),
                     answer(R"({"state":"in_progress"})"), answer(R"({"state":"succeeded"})")};
  EXPECT_EQ(upload(file("clip.mp4", 1000), MediaType::video, {5s, 1s}), "first-answer");
  EXPECT_EQ(uploads("FINALIZE").size(), 3u);
  EXPECT_EQ(query(uploads("INIT")[0], "media_category"), "TWEET_VIDEO");
  for (const auto& f : uploads("FINALIZE")) EXPECT_EQ(query(f, "allow_async"), "true");
}

TEST_F(Upload, OnlyAPendingFirstAnswerIsWaitedFor) {
  finalizeAnswers = {answer(R"({"state":"in_progress","check_after_secs":5})")};
  EXPECT_EQ(upload(file("a.gif", 10), MediaType::gif), "first-answer");
  EXPECT_EQ(uploads("FINALIZE").size(), 1u);
  EXPECT_EQ(query(uploads("INIT")[0], "media_category"), "TWEET_GIF");

  // A second "pending" ends the wait; the id stands.
  finalizeAnswers = {answer(R"({"state":"pending","check_after_secs":2})"),
                     answer(R"({"state":"pending","check_after_secs":2})")};
  // Restarts the script; otherwise the next upload would begin at its second answer.
  finalizes = 0;
  EXPECT_EQ(upload(file("b.gif", 10), MediaType::gif, {2s}), "first-answer");
  EXPECT_EQ(finalizes, 2u);
}

TEST_F(Upload, AFailedOrEndlessProcessingFailsTheUpload) {
  finalizeAnswers = {answer(R"({"state":"pending","check_after_secs":3})"),
                     answer(R"({"state":"failed"})")};
  EXPECT_THROW(upload(file("c.mp4", 10), MediaType::video, {3s}), MediaUploadError);

  // Each wait is bounded, and so is the number of polls.
  finalizeAnswers = {answer(R"({"state":"pending","check_after_secs":100000})"),
                     answer(R"({"state":"in_progress","check_after_secs":1})")};
  finalizes = 0;
  // 100000 seconds must be cut to 60. The resize keeps that first wait and fills up with
  // one-second ones to kMaxPolls waits in total.
  std::vector<platform::Duration> waits{60s};
  waits.resize(MediaUploadService::kMaxPolls, 1s);
  EXPECT_THROW(upload(file("d.mp4", 10), MediaType::video, waits), MediaUploadError);
  // The first FINALIZE plus one after each wait.
  EXPECT_EQ(finalizes, 1u + MediaUploadService::kMaxPolls);
}

// An empty file, an extension without a known type and a missing file must each fail before INIT.
// After that, a 200 reply with an empty body must fail too, whether it answers INIT or FINALIZE.
TEST_F(Upload, NothingIsSentForAFileThatCannotBeUploaded) {
  EXPECT_THROW(upload(file("empty.png", 0), MediaType::image), MediaUploadError);
  EXPECT_THROW(upload(file("notes.zzzunknown", 10), MediaType::image), MediaUploadError);
  EXPECT_THROW(upload(dir.filePath("missing.png"), MediaType::image), MediaUploadError);
  EXPECT_TRUE(uploads("INIT").empty());

  initAnswer = "";
  EXPECT_THROW(upload(file("e.png", 10), MediaType::image), MediaUploadError);
  // Exactly one also shows that the failed INIT was not repeated.
  EXPECT_EQ(uploads("INIT").size(), 1u);
  EXPECT_TRUE(uploads("APPEND").empty());

  initAnswer = answer();
  finalizeAnswers = {""};
  EXPECT_THROW(upload(file("f.png", 10), MediaType::image), MediaUploadError);
}

// Case is ignored, and a path with no extension, a bare dot or an unknown extension gives no type
// instead of a default.
TEST(MediaTypes, FromThePathsExtension) {
  struct Case {
    const char* path;
    std::optional<MediaType> type;
  };
  for (const auto& [path, type] :
       {Case{"/a/b.jpg", MediaType::image}, Case{"/a/b.JPG", MediaType::image},
        Case{"x.png", MediaType::image}, Case{"x.gif", MediaType::gif},
        Case{"x.GIF", MediaType::gif}, Case{"x.mp4", MediaType::video},
        Case{"x.mov", MediaType::video}, Case{"x.txt", std::nullopt},
        Case{"noextension", std::nullopt}, Case{"", std::nullopt}, Case{"  ", std::nullopt},
        Case{"x.", std::nullopt}}) {
    EXPECT_EQ(mediaTypeFromPath(path), type) << path;
  }
  EXPECT_EQ(mimeTypeFromPath("a.JPG"), mimeTypeFromPath("a.jpg"));
  EXPECT_EQ(mimeTypeFromPath("a.jpg"), "image/jpeg");
}

}  // namespace

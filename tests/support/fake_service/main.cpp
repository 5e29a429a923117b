// A stand-in service on 127.0.0.1 for trying the app here; see the README's
// "Trying it with the fake service".
//
//   plovix_fake_service [--port N] [--fixtures DIR] [--preferences FILE] [--video FILE]
//                       [--compress] [--refuse-sign-in] [--unavailable-tweets]
//
// It prints "fake service listening on http://127.0.0.1:PORT" once it
// accepts connections, then one line per request, and stops on SIGINT or
// SIGTERM. With --preferences it writes the preference file that points
// every host of the app at it (the file is replaced). With --video every video
// address answers that file, so videos play. Answers go out uncompressed
// unless --compress is given (then as the client accepts them). With
// --refuse-sign-in the home page answers 403, as the service does to a
// cookie it does not accept. With --unavailable-tweets the pages hold what the
// service answers for a deleted or suspended tweet among readable ones.

#include "fake_service.h"

#include <QCoreApplication>
#include <QFile>
#include <httplib.h>

#include <csignal>
#include <cstdio>
#include <memory>
#include <string>

#ifndef PLOVIX_FIXTURES_DIR
#define PLOVIX_FIXTURES_DIR ""
#endif

namespace {
httplib::Server* running = nullptr;
void stop(int) {
  if (running) running->stop();
}
}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);  // for the picture encoder
  int port = 0;
  std::string fixtures = PLOVIX_FIXTURES_DIR;
  std::string preferences;
  std::string videoFile;
  bool compress = false;
  bool refuseSignIn = false;
  bool unavailable = false;
  for (int i = 1; i < argc; ++i) {
    const std::string flag = argv[i];
    if (flag == "--compress") {
      compress = true;
      continue;
    }
    if (flag == "--refuse-sign-in") {
      refuseSignIn = true;
      continue;
    }
    if (flag == "--unavailable-tweets") {
      unavailable = true;
      continue;
    }
    if (i + 1 >= argc) {
      std::fprintf(stderr, "option %s needs a value\n", flag.c_str());
      return 2;
    }
    ++i;
    if (flag == "--port") {
      port = std::atoi(argv[i]);
    } else if (flag == "--fixtures") {
      fixtures = argv[i];
    } else if (flag == "--preferences") {
      preferences = argv[i];
    } else if (flag == "--video") {
      videoFile = argv[i];
    } else {
      std::fprintf(stderr, "unknown option %s\n", flag.c_str());
      return 2;
    }
  }
  httplib::Server server;
  if (port == 0) {
    port = server.bind_to_any_port("127.0.0.1");
  } else if (!server.bind_to_port("127.0.0.1", port)) {
    port = -1;
  }
  if (port <= 0) {
    std::fprintf(stderr, "cannot listen on 127.0.0.1\n");
    return 1;
  }
  const std::string base = "http://127.0.0.1:" + std::to_string(port);
  plovix_fake::FakeService service(QString::fromStdString(fixtures), base);
  service.serveUnavailableTweets(unavailable);
  if (!preferences.empty()) {
    QFile file(QString::fromStdString(preferences));
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) ||
        file.write(QByteArray::fromStdString(service.preferencesJson())) < 0) {
      std::fprintf(stderr, "cannot write %s\n", preferences.c_str());
      return 1;
    }
  }
  std::string video;
  if (!videoFile.empty()) {
    QFile file(QString::fromStdString(videoFile));
    if (!file.open(QIODevice::ReadOnly)) {
      std::fprintf(stderr, "cannot read %s\n", videoFile.c_str());
      return 1;
    }
    video = file.readAll().toStdString();
  }
  auto handle = [&service, &video, compress, refuseSignIn](const httplib::Request& req,
                                                           httplib::Response& res) {
    plovix_fake::Request r{req.method, req.path, {}, req.body};
    for (const auto& [k, v] : req.params) r.query.emplace(k, v);
    const plovix_fake::Reply reply =
        refuseSignIn && req.path == "/home"
            ? plovix_fake::Reply{403, "text/html", "<html><body>forbidden</body></html>"}
        : !video.empty() && req.path.rfind("/video/", 0) == 0
            ? plovix_fake::Reply{200, "video/mp4", video}
            : service.answer(r);
    res.status = reply.status;
    if (reply.contentType == "application/json")
      for (const auto& [name, value] : plovix_fake::apiHeaders()) res.set_header(name, value);
    if (compress || reply.body.empty()) {
      // An empty answer (a 204) has no content to provide.
      res.set_content(reply.body, reply.contentType.c_str());
    } else {
      // An answer of known length goes out as it is, whatever the client
      // accepts: compressing here would time this server, not the client.
      auto body = std::make_shared<std::string>(reply.body);
      res.set_content_provider(body->size(), reply.contentType.c_str(),
                               [body](size_t offset, size_t length, httplib::DataSink& sink) {
                                 return sink.write(body->data() + offset, length);
                               });
    }
    // Requests are printed without headers: they carry the session cookie.
    std::printf("%s %s -> %d\n", req.method.c_str(), req.path.c_str(), reply.status);
    std::fflush(stdout);
  };
  server.Get(".*", handle);
  server.Post(".*", handle);
  running = &server;
  std::signal(SIGINT, stop);
  std::signal(SIGTERM, stop);
  std::printf("home timeline: %d pages of %d tweets\n", plovix_fake::FakeService::kHomePages,
              service.tweetsPerPage());
  std::printf("fake service listening on %s\n", base.c_str());
  std::fflush(stdout);
  server.listen_after_bind();
  return 0;
}

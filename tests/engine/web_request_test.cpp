// ci: threaded
// The URL reader against local servers: GET and POST, errors, file and package URLs,
// and https that trusts only the authorities it is given.
#include <gtest/gtest.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <thread>

#include "engine/Engine.h"
#include "engine/web/WebRequest.h"
#include "tools/resserver/ResServer.h"
#include "tools/resserver/TestCA.h"
#include "tests/support/TempDir.h"
#include "tests/support/LocalHttpServer.h"
#include "tests/support/Wait.h"

using namespace OvyraEngine;
namespace fs = std::filesystem;

namespace {

// Steps frames until the request is done; bounded by real time.
bool FrameUntilDone(WebRequest& r, int ms = 10000) {
  return OvyraTest::FrameUntil([&] { return r.IsDone(); }, {.bound = std::chrono::milliseconds(ms)});
}

}  // namespace

// The callback must run on the thread that steps the frames, and once only, although the transfer
// itself runs elsewhere.
TEST(WebRequest, GetCompletesOnTheMainThreadDuringAFrame) {
  OvyraTools::ResServer server;
  std::string body(300000, 'x');
  // 7 shares no factor with 256, so the bytes run through all 256 values, zeros included. A reader
  // that stops at a zero byte or alters line ends fails the comparison of the text.
  for (size_t i = 0; i < body.size(); ++i) body[i] = static_cast<char>(i * 7);
  server.AddFile("blob", body);
  ASSERT_TRUE(server.Start());
  Engine::Frame(0.016f);  // this thread steps the frames

  // The file was added as plain "blob", and the server finds it under this folder as well.
  auto req = WebRequest::Get(server.Origin() + "/x_Android/blob");
  std::thread::id cbThread;
  int calls = 0;
  req->OnCompleted([&](WebRequest& r) {
    cbThread = std::this_thread::get_id();
    ++calls;
    EXPECT_TRUE(r.IsDone());
  });
  req->Send();
  EXPECT_FALSE(req->IsDone());  // only a frame hands completion over
  ASSERT_TRUE(FrameUntilDone(*req));
  EXPECT_EQ(calls, 1);
  EXPECT_EQ(cbThread, std::this_thread::get_id());
  EXPECT_EQ(req->error(), "");
  EXPECT_EQ(req->responseCode(), 200);
  EXPECT_EQ(req->text(), body);
  EXPECT_EQ(req->downloadedBytes(), body.size());
  EXPECT_FLOAT_EQ(req->downloadProgress(), 1.0f);
  // One more frame after completion shows that the callback is not called a second time.
  Engine::Frame(0.016f);
  EXPECT_EQ(calls, 1);
}

// An HTTP error status is an error but not a network error, because the server did answer. The
// response code is 0 when no HTTP answer came at all, as with a refused connection or a missing
// local file.
TEST(WebRequest, FailuresAreReportedWithAnError) {
  OvyraTools::ResServer server;
  server.AddFile("cut", std::string(100000, 'c'));
  // The cut body still arrives behind a good status line, so this case expects code 200 together
  // with a network error: the code alone doesn't prove that the answer is complete.
  server.SetMode("cut", OvyraTools::ResServer::Mode::Truncated);
  ASSERT_TRUE(server.Start());
  const std::string origin = server.Origin();
  server.AddFile("dummy", "");
  // A port nothing listens on: bind one, note it, close it.
  std::string refused;
  {
    // The inner block ends the server's life before the cases run, which frees the port while its
    // origin stays in the string.
    OvyraTools::ResServer gone;
    ASSERT_TRUE(gone.Start());
    refused = gone.Origin() + "/a";
  }
  struct Case {
    std::string url;
    bool network;
    long code;
  } cases[] = {
      {origin + "/missing", false, 404},
      {origin + "/cut", true, 200},
      {refused, true, 0},
      {"file:///nonexistent/dir/file", true, 0},
  };
  for (auto& c : cases) {
    SCOPED_TRACE(c.url);
    auto req = WebRequest::Get(c.url);
    // Send is not called here: Wait starts an unsent request itself and also finishes it without
    // any frame being stepped.
    ASSERT_TRUE(req->Wait(10000));
    EXPECT_TRUE(req->IsDone());
    EXPECT_NE(req->error(), "");
    EXPECT_EQ(req->isNetworkError(), c.network);
    EXPECT_EQ(req->responseCode(), c.code);
  }
}

TEST(WebRequest, ReadsFileAndPackageUrls) {
  OvyraTest::TempDir tmp("web_files");
  const fs::path& dir = tmp.path();
  // The package is an ordinary directory here, so the jar URL below must resolve the part after
  // "!" inside a directory.
  fs::create_directories(dir / "app.pkg" / "assets" / "Pkg");
  std::ofstream(dir / "app.pkg" / "assets" / "Pkg" / "DiskInfo", std::ios::binary) << "in package";
  std::ofstream(dir / "plain.bin", std::ios::binary) << "plain file";
  // The paths are absolute, so the first form has three slashes after "file:" and an empty host;
  // the second names localhost, which must be dropped rather than read as part of the path.
  struct Case {
    std::string url, want;
  } cases[] = {
      {"file://" + (dir / "plain.bin").string(), "plain file"},
      {"file://localhost" + (dir / "plain.bin").string(), "plain file"},
      {"jar:file://" + (dir / "app.pkg").string() + "!/assets/Pkg/DiskInfo", "in package"},
  };
  for (auto& c : cases) {
    SCOPED_TRACE(c.url);
    auto req = WebRequest::Get(c.url);
    ASSERT_TRUE(req->Wait(5000));
    EXPECT_EQ(req->error(), "");
    EXPECT_EQ(req->text(), c.want);
    EXPECT_FLOAT_EQ(req->downloadProgress(), 1.0f);
  }
}

TEST(WebRequest, PostsFormsUrlEncodedOrMultipart) {
  OvyraTest::LocalHttpServer server;
  // The handler fills these on a server thread. They are read only after Wait has returned, when
  // the handler has already produced its answer.
  std::string seenType, seenBody, seenFile;
  server.http().Post("/form", [&](const httplib::Request& req, httplib::Response& res) {
    seenType = req.get_header_value("Content-Type");
    seenBody = req.body;
    if (req.has_file("pic")) seenFile = req.get_file_value("pic").content + "|" + req.get_file_value("pic").filename;
    // The server library puts URL-encoded fields among the params and multipart fields among the
    // files, so the handler looks in both places for "a".
    res.set_content("ok:" + (req.has_param("a") ? req.get_param_value("a") : req.get_file_value("a").content), "text/plain");
  });
  // One request per connection, so no server thread is left waiting on an idle connection when the
  // server stops.
  server.http().set_keep_alive_max_count(1);
  ASSERT_TRUE(server.Start());
  const int port = server.Port();

  WebForm plain;
  plain.AddField("a", "x y&z");
  plain.AddField("b", "2");
  auto r1 = WebRequest::Post("http://127.0.0.1:" + std::to_string(port) + "/form", plain);
  ASSERT_TRUE(r1->Wait(10000));
  EXPECT_EQ(r1->error(), "");
  EXPECT_EQ(r1->text(), "ok:x y&z");
  EXPECT_EQ(seenType, "application/x-www-form-urlencoded");
  // A space goes out as %20, not as a plus sign, and the & inside the value as %26, so it can't be
  // taken for the separator before b.
  EXPECT_EQ(seenBody, "a=x%20y%26z&b=2");

  WebForm multi;
  multi.AddField("a", "v");
  // Adding binary data is what turns the form from URL-encoded into multipart; the text field
  // above goes along as a part of its own.
  multi.AddBinaryData("pic", {1, 0, 2}, "p.png", "image/png");
  auto r2 = WebRequest::Post("http://127.0.0.1:" + std::to_string(port) + "/form", multi);
  ASSERT_TRUE(r2->Wait(10000));
  EXPECT_EQ(r2->error(), "");
  EXPECT_EQ(r2->text(), "ok:v");
  // Only the start is compared, because the boundary text follows the type.
  EXPECT_EQ(seenType.rfind("multipart/form-data", 0), 0u);
  // The length 3 is given because the data has a zero byte in the middle; without it the string
  // would end after the first byte.
  EXPECT_EQ(seenFile, std::string("\x01\x00\x02", 3) + "|p.png");
  server.Stop();
}

// A raw body goes out byte for byte, with the caller's type text as given and no other type
// or expectation of the client's own; the transfer thread hears the end before the main
// thread does.
TEST(WebRequest, PostsARawBodyWithTheGivenType) {
  OvyraTest::LocalHttpServer server;
  std::string seenType, seenBody, seenExpect, seenAgent;
  server.http().Post("/raw", [&](const httplib::Request& req, httplib::Response& res) {
    seenType = req.get_header_value("Content-Type");
    seenBody = req.body;
    seenExpect = req.get_header_value("Expect");
    seenAgent = req.get_header_value("User-Agent");
    res.set_content("ok", "text/plain");
  });
  server.http().set_keep_alive_max_count(1);
  ASSERT_TRUE(server.Start());
  // The explicit 8 keeps the zero byte at index 6 and the byte after it. With the filler the body
  // is 2008 bytes, and all of them must arrive.
  const std::string body = std::string("#!AMR\n\0\x01", 8) + std::string(2000, 'x');
  auto r = WebRequest::PostRaw(server.Origin() + "/raw", body, "audio /amr;rate=8000");
  r->SetRequestHeader("User-Agent", "Tallowfen Game Voice Manager");
  std::atomic<bool> endedOnTransfer{false};
  // IsDone must still be false at this moment, since completion is handed over later. The flag is
  // atomic because the transfer thread writes it and this thread reads it.
  r->OnTransferEnded([&](WebRequest& w) { endedOnTransfer = !w.IsDone(); });
  EXPECT_FALSE(r->isBusy());
  r->Send();
  EXPECT_TRUE(r->isBusy());
  ASSERT_TRUE(r->Wait(10000));
  EXPECT_FALSE(r->isBusy());
  EXPECT_TRUE(endedOnTransfer);
  EXPECT_EQ(r->error(), "");
  EXPECT_EQ(seenType, "audio /amr;rate=8000");
  EXPECT_EQ(seenBody, body);
  EXPECT_EQ(seenExpect, "");
  EXPECT_EQ(seenAgent, "Tallowfen Game Voice Manager");
  // Escaping works on UTF-8 bytes, so ü becomes two escapes, and the slash is escaped too, which
  // makes the result fit for a single query value.
  EXPECT_EQ(WebRequest::Escape("dev 1&x/ü"), "dev%201%26x%2F%C3%BC");
  server.Stop();
}

TEST(WebRequest, HttpsTrustsOnlyKnownAuthorities) {
  OvyraTools::TestCA ca;
  OvyraTools::ResServer server(ca.ServerCert(), ca.ServerKey());
  server.AddFile("secret", "over tls");
  ASSERT_TRUE(server.Start());
  OvyraTest::TempDir dir("web_ca");
  const auto caFile = (dir / "ca.pem").string();
  ca.WriteCaPem(caFile);

  // The extra authority file is a static setting shared by all requests, so it is cleared first
  // for the untrusted case and again at the end for the tests that follow.
  WebRequest::SetExtraCAFile("");
  auto untrusted = WebRequest::Get(server.Origin() + "/secret");
  ASSERT_TRUE(untrusted->Wait(10000));
  EXPECT_TRUE(untrusted->isNetworkError());
  EXPECT_NE(untrusted->error(), "");
  EXPECT_EQ(untrusted->text(), "");

  WebRequest::SetExtraCAFile(caFile);
  // Both hosts reach the same server and certificate, so the certificate has to name the address
  // as well as the DNS name.
  for (std::string host : {"127.0.0.1", "localhost"}) {
    SCOPED_TRACE(host);
    auto trusted = WebRequest::Get("https://" + host + ":" + std::to_string(server.Port()) + "/secret");
    ASSERT_TRUE(trusted->Wait(10000));
    EXPECT_EQ(trusted->error(), "");
    EXPECT_EQ(trusted->text(), "over tls");
  }
  WebRequest::SetExtraCAFile("");
}

// The trust store is built once and shared, so each request must still see exactly the
// authorities set for it: the system ones plus the extra file as it reads at that moment.
// Both test authorities carry the same name, so only the signature tells them apart.
TEST(WebRequest, HttpsTrustsTheExtraAuthorityOfEachRequestAndNoOther) {
  OvyraTools::TestCA caA, caB;
  OvyraTools::ResServer serverA(caA.ServerCert(), caA.ServerKey()), serverB(caB.ServerCert(), caB.ServerKey());
  serverA.AddFile("secret", "A");
  serverB.AddFile("secret", "B");
  ASSERT_TRUE(serverA.Start());
  ASSERT_TRUE(serverB.Start());
  OvyraTest::TempDir dir("ca_each");
  const auto fileA = (dir / "a.pem").string(), fileB = (dir / "b.pem").string();
  const auto rewritten = (dir / "same.pem").string();
  caA.WriteCaPem(fileA);
  caB.WriteCaPem(fileB);
  caA.WriteCaPem(rewritten);
  struct Case {
    const char* what;
    std::string extra;
    OvyraTools::ResServer* server;
    bool trusted;
    // Runs before the authority file is set and the request made, so that a case can change the
    // file's contents first.
    std::function<void()> before;
  };
  // The order matters, since each case runs against whatever the one before left in the shared
  // store. The rewritten file keeps its path while its contents change from A to B, so a store
  // remembered by path alone would go on trusting A. The missing file comes right after B was
  // trusted and must not leave B in force.
  const Case cases[] = {
      {"no extra authority", "", &serverA, false, nullptr},
      {"its own authority", fileA, &serverA, true, nullptr},
      {"an unknown authority while another is set", fileA, &serverB, false, nullptr},
      {"the other authority", fileB, &serverB, true, nullptr},
      {"the first one's server after switching", fileB, &serverA, false, nullptr},
      {"a file as first written", rewritten, &serverA, true, nullptr},
      {"the same file rewritten: the old authority", rewritten, &serverA, false, [&] { caB.WriteCaPem(rewritten); }},
      {"the same file rewritten: the new authority", rewritten, &serverB, true, nullptr},
      {"an unreadable extra file", (dir / "missing.pem").string(), &serverB, false, nullptr},
      {"no extra authority again", "", &serverB, false, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    if (c.before) c.before();
    WebRequest::SetExtraCAFile(c.extra);
    auto req = WebRequest::Get(c.server->Origin() + "/secret");
    ASSERT_TRUE(req->Wait(10000));
    if (c.trusted) {
      EXPECT_EQ(req->error(), "");
      // The body names the server that answered, so a request that reached the wrong one would
      // show here.
      EXPECT_EQ(req->text(), c.server == &serverA ? "A" : "B");
    } else {
      EXPECT_TRUE(req->isNetworkError());
      EXPECT_EQ(req->text(), "");
    }
  }
  WebRequest::SetExtraCAFile("");
}

TEST(WebRequest, HttpsRejectsACertificateForAnotherHost) {
  // The certificate is issued for this DNS name alone, which is not the host in the server's
  // origin.
  OvyraTools::TestCA ca("DNS:other.example");
  OvyraTools::ResServer server(ca.ServerCert(), ca.ServerKey());
  server.AddFile("secret", "over tls");
  ASSERT_TRUE(server.Start());
  OvyraTest::TempDir dir("web_ca_host");
  const auto caFile = (dir / "ca.pem").string();
  ca.WriteCaPem(caFile);
  WebRequest::SetExtraCAFile(caFile);  // the chain is trusted; only the name is wrong
  auto req = WebRequest::Get(server.Origin() + "/secret");
  ASSERT_TRUE(req->Wait(10000));
  EXPECT_TRUE(req->isNetworkError());
  // The body must stay empty: the request has to fail before any content is handed over.
  EXPECT_EQ(req->text(), "");
  WebRequest::SetExtraCAFile("");
}

TEST(WebRequest, AbortEndsASlowTransfer) {
  OvyraTools::ResServer server;
  server.AddFile("slow", std::string(1 << 20, 's'));
  server.SetMode("slow", OvyraTools::ResServer::Mode::Slow);
  // 1 MiB in pieces of 1024 bytes makes 1024 pieces, so the transfer can't have finished by the
  // time Abort follows Send.
  server.SetSlowChunk(1024, 50);
  ASSERT_TRUE(server.Start());
  auto req = WebRequest::Get(server.Origin() + "/slow");
  req->Send();
  req->Abort();
  // Abort doesn't replace completion: the request is still waited for, and then ends with a fixed
  // error text and counts as a network error.
  ASSERT_TRUE(req->Wait(10000));
  EXPECT_EQ(req->error(), "Request aborted");
  EXPECT_TRUE(req->isNetworkError());
}

TEST(WebRequest, CapsCertificatesAndRedirectsOfTheAnswer) {
  OvyraTools::TestCA ca;
  httplib::SSLServer tls(ca.ServerCert(), ca.ServerKey());
  httplib::Server plain;
  plain.Get("/flood", [](const httplib::Request&, httplib::Response& res) {
    res.set_content(std::string(1 << 20, 'f'), "text/plain");
  });
  plain.Get("/name", [](const httplib::Request&, httplib::Response& res) { res.set_content("|1.0.3", "text/plain"); });
  plain.set_keep_alive_max_count(1);
  // Binding comes before listening so that the port is known while the handlers and URLs are being
  // built.
  const int plainPort = plain.bind_to_any_port("127.0.0.1");
  const std::string plainOrigin = "http://127.0.0.1:" + std::to_string(plainPort);
  // The handler holds plainOrigin by reference, so that string must live until the server threads
  // are joined.
  tls.Get("/down", [&](const httplib::Request&, httplib::Response& res) { res.set_redirect(plainOrigin + "/name"); });
  tls.Get("/name", [](const httplib::Request&, httplib::Response& res) { res.set_content("|1.0.3", "text/plain"); });
  tls.set_keep_alive_max_count(1);
  const int tlsPort = tls.bind_to_any_port("127.0.0.1");
  std::thread t1([&] { plain.listen_after_bind(); }), t2([&] { tls.listen_after_bind(); });
  while (!plain.is_running() || !tls.is_running()) std::this_thread::yield();
  const std::string tlsOrigin = "https://127.0.0.1:" + std::to_string(tlsPort);
  OvyraTest::TempDir dir("caps");
  const auto caFile = (dir / "ca.pem").string();
  ca.WriteCaPem(caFile);

  // An empty text means that the case must fail with some error, and errorHas adds a check on its
  // wording where it is set. The refused redirect is an error but not a certificate error, as its
  // chain was trusted.
  struct Case {
    std::string url, ca;
    uint64_t cap;
    std::string text, errorHas;
    bool certificate;
  } cases[] = {
      {plainOrigin + "/flood", "", 512, "", "answer larger than 512 bytes", false},
      {plainOrigin + "/name", "", 512, "|1.0.3", "", false},
      {tlsOrigin + "/name", "", 512, "", "", true},         // unknown authority
      {tlsOrigin + "/name", caFile, 512, "|1.0.3", "", false},
      {tlsOrigin + "/down", caFile, 512, "", "", false},    // https never continues over http
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.url);
    WebRequest::SetExtraCAFile(c.ca);
    auto req = WebRequest::Get(c.url);
    // The cap has to be in place before Wait, which starts the request. The flood is 1 MiB against
    // 512 bytes, and none of it may show up as text.
    req->SetMaxBytes(c.cap);
    ASSERT_TRUE(req->Wait(10000));
    EXPECT_EQ(req->text(), c.text);
    EXPECT_EQ(req->isCertificateError(), c.certificate);
    if (c.text.empty()) {
      EXPECT_NE(req->error(), "");
    }
    if (!c.errorHas.empty()) {
      EXPECT_NE(req->error().find(c.errorHas), std::string::npos) << req->error();
    }
    // Error texts are clipped too; the 32 bytes leave room for the note that says how much was
    // cut.
    EXPECT_LE(req->error().size(), WebRequest::kLogTextLimit + 32);
  }
  WebRequest::SetExtraCAFile("");
  // Each listening call blocks its thread until its server is stopped, so both stops must come
  // before the joins.
  plain.stop();
  tls.stop();
  t1.join();
  t2.join();
}

// The limit counts the bytes kept, and the note comes on top: ten bytes cut at 4 keep 4 and report
// 6. In the two-byte case the limit falls inside "é", so only the "a" stays and 3 of the 4 bytes
// are reported.
TEST(WebRequest, ClipCutsAtACharacterAndSaysHowMuch) {
  EXPECT_EQ(WebRequest::Clip("short", 10), "short");
  EXPECT_EQ(WebRequest::Clip("abcdefghij", 4), "abcd...[6 bytes cut]");
  // "é" is two bytes: a cut inside it backs up to before it.
  EXPECT_EQ(WebRequest::Clip("a\xc3\xa9z", 2), "a...[3 bytes cut]");
  // 8 MiB cut at 65536 reports 8323072 bytes, a note of 22 characters, which stays within the 32
  // allowed.
  const std::string big(8 << 20, 'e');
  EXPECT_LT(WebRequest::Clip(big, 65536).size(), 65536u + 32);
}

// SPDX-License-Identifier: Apache-2.0
//
// The scheduled exchange: what is posted, and what is made of the answer.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <map>
#include <stdexcept>
#include <string>
#include <vector>

#include "platen/IPPConnection.h"
#include "platen/IPPConstants.h"
#include "tests/support/RequestRecorder.h"

namespace platen {
namespace {

using std::chrono::milliseconds;
using testing::ElementsAre;
using testing::IsEmpty;
using testing::Pair;
using testing::SizeIs;
using testing::StartsWith;
using tests::answering;
using tests::drive;
using tests::driveFor;
using tests::driveUntil;
using tests::makeAnswer;
using tests::makeRequest;
using tests::RequestRecorder;
using tests::ScriptedPeer;
using tests::streamOf;
using tests::targetOf;
using tests::textOf;

/// The first line of a head, and its fields.
struct Head {
  explicit Head(const std::string& request) {
    auto begin = request.find("\r\n");
    line = request.substr(0, begin);
    for (begin += 2; request.compare(begin, 2, "\r\n") != 0;) {
      const auto end = request.find("\r\n", begin);
      const auto colon = request.find(": ", begin);
      fields[request.substr(begin, colon - begin)] = request.substr(colon + 2, end - colon - 2);
      begin = end + 2;
    }
    body = request.substr(begin + 2);
  }
  std::string line;
  std::map<std::string, std::string> fields;
  std::string body;
};

class IPPConnectionScheduled : public testing::Test {
 protected:
  /// Sends the request and waits for the outcome.
  void exchange(const ScriptedPeer& peer, std::string_view path = "/ipp/print") {
    request->sendTo(targetOf(peer, path));
    EXPECT_TRUE(drive(*recorder));
  }
  /// The same with a new recorder and request.
  void exchangeAnew(const ScriptedPeer& peer) {
    recorder = std::make_shared<RequestRecorder>();
    request = makeRequest(recorder);
    exchange(peer);
  }

  std::shared_ptr<RequestRecorder> recorder = std::make_shared<RequestRecorder>();
  std::shared_ptr<IPPRequest> request = makeRequest(recorder);
};

// --- What is posted ------------------------------------------------------------------------------

TEST_F(IPPConnectionScheduled, PostsARequestWithoutADocumentWhole) {
  ScriptedPeer peer({answering(200, makeAnswer())});
  exchange(peer);
  const auto message = textOf(request->dataRepresentation());
  const Head head(peer.requests().at(0));
  EXPECT_EQ(head.line, "POST /ipp/print HTTP/1.1");
  EXPECT_THAT(head.fields, ElementsAre(Pair("Accept", "*/*"),
                                       Pair("Content-Length", std::to_string(message.size())),
                                       Pair("Content-Type", "application/ipp"),
                                       Pair("Host", "127.0.0.1:" + std::to_string(peer.port())),
                                       Pair("User-Agent", StartsWith("platen/"))));
  EXPECT_EQ(head.body, message);
}

TEST_F(IPPConnectionScheduled, PostsARequestWithADocumentInChunks) {
  ScriptedPeer peer({answering(200, makeAnswer())});
  recorder->document = streamOf("%PDF-1.4 the document");
  exchange(peer);
  const Head head(peer.requests().at(0));
  EXPECT_EQ(head.line, "POST /ipp/print HTTP/1.1");
  EXPECT_THAT(
      head.fields,
      ElementsAre(Pair("Accept", "*/*"), Pair("Content-Type", "application/ipp"),
                  Pair("Host", "127.0.0.1:" + std::to_string(peer.port())),
                  Pair("Transfer-Encoding", "chunked"), Pair("User-Agent", StartsWith("platen/"))));
  EXPECT_EQ(head.body, textOf(request->dataRepresentation()) + "%PDF-1.4 the document");
}

TEST_F(IPPConnectionScheduled, StreamsADocumentWithoutOctetsToo) {
  ScriptedPeer peer({answering(200, makeAnswer())});
  recorder->document = streamOf("");
  exchange(peer);
  const Head head(peer.requests().at(0));
  EXPECT_EQ(head.fields.at("Transfer-Encoding"), "chunked");
  EXPECT_EQ(head.body, textOf(request->dataRepresentation()));
}

TEST_F(IPPConnectionScheduled, SendsALargeDocumentOctetForOctet) {
  ScriptedPeer peer({answering(200, makeAnswer())});
  std::string document(3'000'001, ' ');
  for (std::size_t i = 0; i < document.size(); ++i) {
    document[i] = static_cast<char>(i * 31 / 7 % 251);
  }
  recorder->document = streamOf(document);
  exchange(peer);
  EXPECT_TRUE(Head(peer.requests().at(0)).body == textOf(request->dataRepresentation()) + document);
}

TEST_F(IPPConnectionScheduled, BuildsItsRequestFromTheTargetAndTheRequest) {
  request->setTimeInterval(7.5);
  const auto whole = IPPConnectionHandler::HTTPRequestForIPPRequest(
      *request, *URL::parse("ipp://user:secret@host/printers/q?query#fragment"));
  ASSERT_TRUE(whole.has_value());
  EXPECT_EQ(whole->url.absoluteString(), "http://host:631/printers/q");
  EXPECT_EQ(whole->method, "POST");
  EXPECT_EQ(whole->timeoutInterval, 7.5);
  EXPECT_EQ(static_cast<int>(whole->cachePolicy), 4);
  EXPECT_EQ(whole->headers.size(), 1U);
  EXPECT_EQ(whole->header("Content-Type"), "application/ipp");
  EXPECT_EQ(*whole->body, request->dataRepresentation());
  EXPECT_EQ(whole->bodyStream, nullptr);

  recorder->document = streamOf("document");
  const auto streamed =
      IPPConnectionHandler::HTTPRequestForIPPRequest(*request, *URL::parse("http://host:8631"));
  ASSERT_TRUE(streamed.has_value());
  EXPECT_EQ(streamed->url.absoluteString(), "http://host:8631/");
  EXPECT_EQ(streamed->header("Transfer-Encoding"), "chunked");
  EXPECT_EQ(streamed->body, nullptr);
  EXPECT_NE(std::dynamic_pointer_cast<IPPMessageStream>(streamed->bodyStream), nullptr);
}

TEST_F(IPPConnectionScheduled, KeepsTheTargetsPath) {
  const std::map<std::string, std::string> paths = {
      {"", "/"},
      {"/", "/"},
      {"/printers/q", "/printers/q"},
      {"/printers/q/", "/printers/q/"},
      {"/printers/a%20b?query#fragment", "/printers/a%20b"},
  };
  for (const auto& [path, posted] : paths) {
    ScriptedPeer peer({answering(200, makeAnswer())});
    request->cancel();
    recorder->calls.clear();
    exchange(peer, path);
    EXPECT_EQ(Head(peer.requests().at(0)).line, "POST " + posted + " HTTP/1.1") << path;
  }
}

TEST_F(IPPConnectionScheduled, AsksForTheDocumentAfterSayingThatItWillSend) {
  ScriptedPeer peer({answering(200, makeAnswer())});
  recorder->onCall = [&](char call, IPPRequest&) {
    if (call == 'W') {
      recorder->document = streamOf("chosen at the last moment");
    }
  };
  exchange(peer);
  EXPECT_THAT(Head(peer.requests().at(0)).body, testing::EndsWith("chosen at the last moment"));
}

TEST_F(IPPConnectionScheduled, SendsWhatTheDelegateAddsBeforeItIsSent) {
  ScriptedPeer peer({answering(200, makeAnswer())});
  recorder->onCall = [](char call, IPPRequest& told) {
    if (call == 'W') {
      told.setRequestedAttributes(std::vector<std::string>{"printer-state"});
    }
  };
  exchange(peer);
  EXPECT_EQ(Head(peer.requests().at(0)).body, textOf(request->dataRepresentation()));
}

// --- What is made of the answer ------------------------------------------------------------------

TEST_F(IPPConnectionScheduled, TellsOfTheStatusAlongWithTheResponse) {
  const std::vector<std::int32_t> successes = {0x0000, 0x0001, 0x0007};
  const std::vector<std::int32_t> failures = {0x0400, 0x0406, 0x0500, 0x0507, 0x7777};
  for (const auto& codes : {successes, failures}) {
    for (const auto code : codes) {
      ScriptedPeer peer({answering(200, makeAnswer(code))});
      exchangeAnew(peer);
      EXPECT_EQ(recorder->calls, "WDORF") << code;
      ASSERT_NE(recorder->response, nullptr) << code;
      EXPECT_EQ(recorder->response->statusCode(), code);
      EXPECT_EQ(recorder->error == nullptr, recorder->response->successfulOk()) << code;
      if (recorder->error != nullptr) {
        EXPECT_EQ(*recorder->error, *recorder->response->status());
        EXPECT_EQ(recorder->error->domain(), IPPErrorDomain);
        EXPECT_EQ(recorder->code(), code);
      }
    }
  }
}

struct StatusCase {
  int httpStatus;
  std::int64_t code;
  const char* description;
};

// That 401 is taken for not-authorized and 426 for not-authenticated is meant.
constexpr StatusCase kStatuses[] = {
    {401, 0x0403, "client-error-not-authorized"},
    {407, 0x0403, "client-error-not-authorized"},
    {426, 0x0402, "client-error-not-authenticated"},
    {201, 0x0502, "server-error-service-unavailable"},
    {204, 0x0502, "server-error-service-unavailable"},
    {206, 0x0502, "server-error-service-unavailable"},
    {301, 0x0502, "server-error-service-unavailable"},
    {302, 0x0502, "server-error-service-unavailable"},
    {307, 0x0502, "server-error-service-unavailable"},
    {400, 0x0502, "server-error-service-unavailable"},
    {403, 0x0502, "server-error-service-unavailable"},
    {404, 0x0502, "server-error-service-unavailable"},
    {408, 0x0502, "server-error-service-unavailable"},
    {413, 0x0502, "server-error-service-unavailable"},
    {417, 0x0502, "server-error-service-unavailable"},
    {500, 0x0502, "server-error-service-unavailable"},
    {503, 0x0502, "server-error-service-unavailable"},
    {599, 0x0502, "server-error-service-unavailable"},
};

void expectStatusError(const std::shared_ptr<const Error>& error, const StatusCase& expected) {
  ASSERT_NE(error, nullptr) << expected.httpStatus;
  EXPECT_EQ(error->domain(), IPPErrorDomain);
  EXPECT_EQ(error->code(), expected.code) << expected.httpStatus;
  EXPECT_EQ(error->localizedDescription(), expected.description) << expected.httpStatus;
  EXPECT_THAT(error->userInfo(), SizeIs(2));
  const auto underlying = error->underlyingError();
  ASSERT_NE(underlying, nullptr) << expected.httpStatus;
  EXPECT_EQ(underlying->domain(), "IPPHTTPErrorDomain");
  EXPECT_EQ(underlying->code(), expected.httpStatus);
  EXPECT_THAT(underlying->userInfo(), IsEmpty());
}

TEST_F(IPPConnectionScheduled, MapsEveryOtherHTTPStatus) {
  for (const auto& expected : kStatuses) {
    expectStatusError(IPPConnectionHandler::IPPErrorForHTTPErrorCode(expected.httpStatus),
                      expected);
    // Even when the body would decode, with and without a document on its way.
    for (const bool isStreamed : {false, true}) {
      const bool hasBody = expected.httpStatus != 204;
      ScriptedPeer peer({answering(expected.httpStatus, hasBody ? makeAnswer() : "",
                                   "Location: /elsewhere\r\nWWW-Authenticate: Basic realm=x\r\n"
                                   "Proxy-Authenticate: Basic realm=x\r\n")});
      recorder = std::make_shared<RequestRecorder>();
      recorder->document = isStreamed ? streamOf("document") : nullptr;
      request = makeRequest(recorder);
      exchange(peer);
      EXPECT_EQ(recorder->calls, "WDO") << expected.httpStatus;
      EXPECT_EQ(recorder->response, nullptr);
      expectStatusError(recorder->error, expected);
      EXPECT_THAT(peer.requests(), SizeIs(1)) << expected.httpStatus;  // asked once, not again
    }
  }
}

TEST_F(IPPConnectionScheduled, MapsTransportFailures) {
  const auto description = [](HTTPErrorCode code) {
    const auto failure =
        std::make_shared<const Error>(std::string(kHTTPClientErrorDomain), static_cast<int>(code));
    const auto error = IPPConnectionHandler::IPPErrorForNSURLError(failure);
    EXPECT_EQ(error->domain(), IPPErrorDomain);
    EXPECT_EQ(error->underlyingError(), failure);
    EXPECT_THAT(error->userInfo(), SizeIs(2));
    return std::to_string(error->code()) + " " + std::string(error->localizedDescription().value());
  };
  EXPECT_EQ(description(HTTPErrorCode::timedOut), "1029 client-error-timeout");
  for (const auto code :
       {HTTPErrorCode::unknown, HTTPErrorCode::badURL, HTTPErrorCode::unsupportedURL,
        HTTPErrorCode::cannotFindHost, HTTPErrorCode::cannotConnectToHost,
        HTTPErrorCode::networkConnectionLost, HTTPErrorCode::badServerResponse,
        HTTPErrorCode::bodyStreamFailed, HTTPErrorCode::dataLengthExceedsMaximum}) {
    EXPECT_EQ(description(code), "1282 server-error-service-unavailable");
  }
}

TEST_F(IPPConnectionScheduled, TellsATimeOutFromOtherFailures) {
  ScriptedPeer silent({[](auto& connection) { connection.readToEnd(); }});
  request->setTimeInterval(0.2);
  exchange(silent);
  EXPECT_EQ(recorder->calls, "WDO");
  EXPECT_EQ(recorder->code(), 0x0405);
  EXPECT_EQ(recorder->error->localizedDescription(), "client-error-timeout");
  EXPECT_EQ(recorder->underlyingCode(), -1001);
  EXPECT_EQ(recorder->error->underlyingError()->domain(), kHTTPClientErrorDomain);

  ScriptedPeer rude({[](auto& connection) { connection.readHead(); }});
  exchangeAnew(rude);
  EXPECT_EQ(recorder->calls, "WDO");
  EXPECT_EQ(recorder->code(), 0x0502);
  EXPECT_EQ(recorder->error->localizedDescription(), "server-error-service-unavailable");
  EXPECT_EQ(recorder->underlyingCode(), static_cast<int>(HTTPErrorCode::networkConnectionLost));
}

TEST_F(IPPConnectionScheduled, SaysWhenNobodyListens) {
  std::optional<ScriptedPeer> peer(std::in_place, std::vector<ScriptedPeer::Script>{});
  const auto target = targetOf(*peer);
  peer.reset();
  request->sendTo(target);
  ASSERT_TRUE(drive(*recorder));
  EXPECT_EQ(recorder->code(), 0x0502);
  EXPECT_EQ(recorder->underlyingCode(), static_cast<int>(HTTPErrorCode::cannotConnectToHost));
}

TEST_F(IPPConnectionScheduled, SaysWhyTheDocumentCouldNotBeRead) {
  ScriptedPeer peer({[](auto& connection) { connection.readToEnd(); }});
  recorder->document = InputStream::withFileAtPath("/nonexistent/document");
  exchange(peer);
  EXPECT_EQ(recorder->calls, "WDO");
  EXPECT_EQ(recorder->code(), 0x0502);
  EXPECT_EQ(recorder->underlyingCode(), static_cast<int>(HTTPErrorCode::bodyStreamFailed));
}

TEST_F(IPPConnectionScheduled, NeverLooksAtTheMediaType) {
  for (const auto* type :
       {"", "Content-Type: text/html; charset=utf-8\r\n", "Content-Type: ;\r\n"}) {
    ScriptedPeer peer({answering(200, makeAnswer(), type)});
    exchangeAnew(peer);
    EXPECT_EQ(recorder->calls, "WDORF") << type;
  }
}

// --- What follows the response -------------------------------------------------------------------

TEST_F(IPPConnectionScheduled, WritesWhatFollowsTheResponse) {
  for (const std::size_t size : {0U, 1U, 4095U, 4096U, 4097U, 1'000'000U}) {
    const std::string rest(size, 'r');
    ScriptedPeer peer({answering(200, makeAnswer() + rest)});
    recorder = std::make_shared<RequestRecorder>();
    recorder->room = OutputStream::toMemory();
    request = makeRequest(recorder);
    exchange(peer);
    EXPECT_EQ(recorder->calls, "WDORF");
    EXPECT_EQ(recorder->filled, recorder->room);
    EXPECT_EQ(recorder->room->streamStatus(), StreamStatus::closed);
    EXPECT_TRUE(textOf(*recorder->room->data()) == rest) << size;
    EXPECT_TRUE(recorder->isSameResponse);
  }
}

TEST_F(IPPConnectionScheduled, WritesItBetweenTheLastTwoCalls) {
  ScriptedPeer peer({answering(200, makeAnswer(0x0406) + "trailing")});
  recorder->room = OutputStream::toMemory();
  std::string sizes;
  recorder->onCall = [&](char call, IPPRequest&) {
    sizes += call + std::to_string(recorder->room->data()->size());
  };
  exchange(peer);
  EXPECT_EQ(sizes, "W0D0O0R0F8");
}

TEST_F(IPPConnectionScheduled, DiscardsItWhenThereIsNoRoom) {
  ScriptedPeer peer({answering(200, makeAnswer() + "trailing")});
  exchange(peer);
  EXPECT_EQ(recorder->calls, "WDORF");
  EXPECT_EQ(recorder->filled, nullptr);
}

TEST_F(IPPConnectionScheduled, HandsOutAStreamThatFailedAllTheSame) {
  ScriptedPeer peer({answering(200, makeAnswer() + "trailing")});
  recorder->room = OutputStream::toFileAtPath("/nonexistent/file");
  exchange(peer);
  EXPECT_EQ(recorder->calls, "WDORF");
  EXPECT_EQ(recorder->filled, recorder->room);
  EXPECT_EQ(recorder->room->streamStatus(), StreamStatus::error);
}

class ThrowingOutput final : public OutputStream {
 public:
  void open() override { throw std::runtime_error("no room"); }
  void close() override {}
  [[nodiscard]] StreamStatus streamStatus() const override { return StreamStatus::notOpen; }
  [[nodiscard]] std::shared_ptr<const Error> streamError() const override { return nullptr; }
  std::ptrdiff_t write(const std::uint8_t*, std::size_t) override { return -1; }
  [[nodiscard]] bool hasSpaceAvailable() const override { return false; }
};

TEST_F(IPPConnectionScheduled, TellsTheEndAlsoWhenTheStreamForTheRestThrows) {
  ScriptedPeer peer({answering(200, makeAnswer() + "more")});
  recorder->room = std::make_shared<ThrowingOutput>();
  request->sendTo(targetOf(peer));
  EXPECT_THROW(drive(*recorder), std::runtime_error);
  EXPECT_EQ(recorder->calls, "WDORF");
  EXPECT_EQ(recorder->filled, recorder->room);
}

TEST_F(IPPConnectionScheduled, FailsForAnAnswerThatIsLongerThanTheRequestAllows) {
  ScriptedPeer peer({answering(200, makeAnswer())});
  request->setMaximumResponseLength(makeAnswer().size() - 1);
  exchange(peer);
  EXPECT_EQ(recorder->calls, "WDO");
  EXPECT_EQ(recorder->underlyingCode(), static_cast<int>(HTTPErrorCode::dataLengthExceedsMaximum));
}

}  // namespace
}  // namespace platen

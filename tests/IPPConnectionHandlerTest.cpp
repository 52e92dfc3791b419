// SPDX-License-Identifier: Apache-2.0

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "platen/IPPConnection.h"
#include "platen/IPPConstants.h"
#include "tests/support/PieceStream.h"

namespace platen {
namespace {

URL url(std::string_view text) { return URL::parse(text).value(); }

std::string postedTo(std::string_view target) {
  const auto found = IPPConnectionHandler::HTTPURLForIPPTargetURL(url(target));
  return found ? std::string(found->absoluteString()) : "nothing";
}

TEST(TransportConstants, AreTheseTexts) {
  EXPECT_EQ(kHTTPMethodPost, "POST");
  EXPECT_EQ(kHTTPContentTypeField, "Content-Type");
  EXPECT_EQ(kIPPContentTypeValue, "application/ipp");
  EXPECT_EQ(kHTTPTransferEncodingField, "Transfer-Encoding");
  EXPECT_EQ(kIPPTransferEncodingValue, "chunked");
  EXPECT_EQ(kHTTPURLScheme, "http");
  EXPECT_EQ(kIPPURLScheme, "ipp");
  EXPECT_EQ(kIPPLocalhostName, "localhost");
  EXPECT_EQ(kDefaultTimeout, 60.0);
  EXPECT_EQ(IPPHTTPErrorDomain, "IPPHTTPErrorDomain");
}

// --- The URL to post to --------------------------------------------------------------------------

struct Target {
  const char* target;
  const char* postedTo;
};

class PostedURL : public testing::TestWithParam<Target> {};

TEST_P(PostedURL, IsTheTargetByHTTPWithAPortAndAPath) {
  EXPECT_EQ(postedTo(GetParam().target), GetParam().postedTo);
}

const Target kTargets[] = {
    {"ipp://host/printers/q", "http://host:631/printers/q"},
    {"ipp://host:8631", "http://host:8631/"},
    {"ipp://host:8631/", "http://host:8631/"},
    {"ipp://host", "http://host:631/"},
    {"ipp://host/printers/q/", "http://host:631/printers/q/"},
    // Of two slashes at its end the path has lost one, and ends with a slash all the same.
    {"ipp://host/printers/q//", "http://host:631/printers/q/"},
    // The port is always written, also one that the scheme would not need.
    {"http://host/printers/q", "http://host:631/printers/q"},
    {"http://host:80/printers/q", "http://host:80/printers/q"},
    {"ipp://host:0/q", "http://host:631/q"},
    {"ipp://host:/q", "http://host:631/q"},
    {"ipp://host:65535/q", "http://host:65535/q"},
    // Whatever the scheme, it becomes http.
    {"IPP://host/q", "http://host:631/q"},
    {"ipps://host/q", "http://host:631/q"},
    {"https://host:443/q", "http://host:443/q"},
    {"lpd://host/q", "http://host:631/q"},
    {"//host/q", "http://host:631/q"},
    // User, password, query and fragment are dropped.
    {"ipp://user:secret@host/q", "http://host:631/q"},
    {"ipp://host/q?x=y#z", "http://host:631/q"},
    {"ipp://host?x=y", "http://host:631/"},
    {"ipp://host#z", "http://host:631/"},
    // A slash at the very end of the text counts, wherever it belongs.
    {"ipp://host/q?x=/", "http://host:631/q/"},
    {"ipp://host/q/?x=y", "http://host:631/q"},
    // Escapes survive, unless they were not needed.
    {"ipp://host/a%20b", "http://host:631/a%20b"},
    {"ipp://host/a%25b", "http://host:631/a%25b"},
    {"ipp://host/a%3Fb%23c", "http://host:631/a%3Fb%23c"},
    {"ipp://host/%C3%A4", "http://host:631/%C3%A4"},
    {"ipp://host/%61%7e", "http://host:631/a~"},
    {"ipp://host/a;b=c,d", "http://host:631/a;b=c,d"},
    // Hosts.
    {"ipp://192.0.2.1/q", "http://192.0.2.1:631/q"},
    {"ipp://[2001:db8::1]/q", "http://[2001:db8::1]:631/q"},
    {"ipp://[fe80::1%25eth0]:8631/q", "http://[fe80::1%25eth0]:8631/q"},
    {"ipp://printer.local./q", "http://printer.local.:631/q"},
    {"ipp://HOST/Q", "http://HOST:631/Q"},
    // Without a host there is nowhere to post to.
    {"ipp:///printers/q", "nothing"},
    {"ipp://:631/q", "nothing"},
    {"ipp:q", "nothing"},
    {"/printers/q", "nothing"},
    {"urn:uuid:1", "nothing"},
};

INSTANTIATE_TEST_SUITE_P(Table, PostedURL, testing::ValuesIn(kTargets));

// --- The HTTP request ----------------------------------------------------------------------------

using Headers = std::vector<std::pair<std::string, std::string>>;

TEST(PostedRequest, IsAPostOfTheEncodedRequest) {
  const auto request = IPPRequest::printerAttributesRequest(url("ipp://host/printers/q"));
  const auto posted = IPPConnectionHandler::HTTPRequestForIPPRequest(
      *request, url("ipp://other:8631/printers/q/"), nullptr);
  ASSERT_TRUE(posted.has_value());
  EXPECT_EQ(posted->url, url("http://other:8631/printers/q/")) << "the target, not printer-uri";
  EXPECT_EQ(posted->method, "POST");
  EXPECT_EQ(posted->headers, (Headers{{"Content-Type", "application/ipp"}}));
  EXPECT_EQ(posted->cachePolicy, HTTPCachePolicy::reloadIgnoringLocalAndRemoteCacheData);
  EXPECT_EQ(static_cast<int>(posted->cachePolicy), 4);
  EXPECT_EQ(posted->timeoutInterval, 60.0);
  ASSERT_NE(posted->body, nullptr);
  EXPECT_EQ(*posted->body, request->dataRepresentation());
  EXPECT_EQ(posted->bodyStream, nullptr);
}

TEST(PostedRequest, HasTheTimeoutOfTheRequest) {
  const auto request = IPPRequest::requestWithId(0x0002);
  request->setTimeInterval(5.0);
  const auto target = url("ipp://host/");
  EXPECT_EQ(
      IPPConnectionHandler::HTTPRequestForIPPRequest(*request, target, nullptr)->timeoutInterval,
      5.0);
}

TEST(PostedRequest, EndsWithTheWholeDocument) {
  const auto request = IPPRequest::jobPrintRequest(url("ipp://host/printers/q"));
  Data expected = request->dataRepresentation();
  Data document(100'000);
  for (std::size_t i = 0; i < document.size(); ++i) {
    document[i] = static_cast<std::uint8_t>(i * 7);
  }
  expected.insert(expected.end(), document.begin(), document.end());
  const auto stream = test::PieceStream::ofPieces(document, 31);
  const auto posted = IPPConnectionHandler::HTTPRequestForIPPRequest(
      *request, url("ipp://host/printers/q"), stream);
  ASSERT_TRUE(posted.has_value());
  EXPECT_TRUE(*posted->body == expected);
  EXPECT_EQ(posted->bodyStream, nullptr);
  EXPECT_EQ(posted->headers, (Headers{{"Content-Type", "application/ipp"}}))
      << "nothing says that it is chunked";
}

TEST(PostedRequest, OpensAndClosesTheDocument) {
  const auto request = IPPRequest::jobPrintRequest(url("ipp://host/printers/q"));
  const auto stream = InputStream::withData({'x'});
  ASSERT_EQ(stream->streamStatus(), StreamStatus::notOpen);
  IPPConnectionHandler::HTTPRequestForIPPRequest(*request, url("ipp://host/"), stream);
  EXPECT_EQ(stream->streamStatus(), StreamStatus::closed);
}

TEST(PostedRequest, HasNoDocumentWhereItsStreamFails) {
  const auto request = IPPRequest::jobPrintRequest(url("ipp://host/printers/q"));
  const auto stream = InputStream::withFileAtPath("/no/such/file");
  const auto posted =
      IPPConnectionHandler::HTTPRequestForIPPRequest(*request, url("ipp://host/"), stream);
  EXPECT_EQ(*posted->body, request->dataRepresentation());
  EXPECT_EQ(stream->streamStatus(), StreamStatus::error) << "which is how the caller knows";
}

TEST(PostedRequest, IsNothingForATargetWithoutAHost) {
  const auto stream = InputStream::withData({'x'});
  EXPECT_EQ(IPPConnectionHandler::HTTPRequestForIPPRequest(*IPPRequest::requestWithId(2),
                                                           url("ipp:///x"), stream),
            std::nullopt);
  EXPECT_EQ(stream->streamStatus(), StreamStatus::notOpen);
}

// --- Errors --------------------------------------------------------------------------------------

TEST(HTTPStatusError, IsTheIPPStatusThatStandsForIt) {
  struct Case {
    int http;
    int code;
    const char* description;
  };
  const Case cases[] = {
      {401, 0x0403, "client-error-not-authorized"},
      {407, 0x0403, "client-error-not-authorized"},
      {426, 0x0402, "client-error-not-authenticated"},
      {500, 0x0502, "server-error-service-unavailable"},
      {403, 0x0502, "server-error-service-unavailable"},
      {404, 0x0502, "server-error-service-unavailable"},
      {302, 0x0502, "server-error-service-unavailable"},
      {201, 0x0502, "server-error-service-unavailable"},
      {100, 0x0502, "server-error-service-unavailable"},
      {0, 0x0502, "server-error-service-unavailable"},
      {-1, 0x0502, "server-error-service-unavailable"},
  };
  for (const auto& [http, code, description] : cases) {
    EXPECT_EQ(
        *IPPConnectionHandler::IPPErrorForHTTPErrorCode(http),
        Error("IPPErrorDomain", code,
              {{"NSLocalizedDescription", std::string(description)},
               {"NSUnderlyingError", std::make_shared<const Error>("IPPHTTPErrorDomain", http)}}))
        << http;
  }
}

std::shared_ptr<const Error> transportError(HTTPErrorCode code) {
  return std::make_shared<const Error>(std::string(kHTTPClientErrorDomain), static_cast<int>(code));
}

TEST(TransportError, IsATimeoutOrAServiceThatIsUnavailable) {
  for (const auto code :
       {HTTPErrorCode::unknown, HTTPErrorCode::badURL, HTTPErrorCode::timedOut,
        HTTPErrorCode::cannotFindHost, HTTPErrorCode::cannotConnectToHost,
        HTTPErrorCode::networkConnectionLost, HTTPErrorCode::badServerResponse,
        HTTPErrorCode::bodyStreamFailed, HTTPErrorCode::dataLengthExceedsMaximum}) {
    const bool isTimeout = code == HTTPErrorCode::timedOut;
    const auto cause = transportError(code);
    const auto error = IPPConnectionHandler::IPPErrorForNSURLError(cause);
    EXPECT_EQ(error->domain(), "IPPErrorDomain");
    EXPECT_EQ(error->code(), isTimeout ? 0x0405 : 0x0502);
    EXPECT_EQ(error->localizedDescription(),
              isTimeout ? "client-error-timeout" : "server-error-service-unavailable");
    EXPECT_EQ(error->underlyingError(), cause) << "the very error";
    EXPECT_EQ(error->userInfo().size(), 2U);
  }
  EXPECT_EQ(static_cast<int>(HTTPErrorCode::timedOut), -1001);
}

}  // namespace
}  // namespace platen

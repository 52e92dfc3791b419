// SPDX-License-Identifier: Apache-2.0
#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <limits>
#include <optional>
#include <string>
#include <string_view>

#include "platen/IPPURI.h"
#include "platen/URL.h"

namespace platen {
namespace {

using Made = std::optional<URL>;

/// The text of a URI, and something that is no URI where there is none.
std::string textOf(const Made& url) {
  return url ? std::string(url->absoluteString()) : std::string("(nothing)");
}

URL parsed(std::string_view text) {
  auto url = URL::parse(text);
  EXPECT_TRUE(url) << text;
  return url ? *url : *URL::parse("invalid:");
}

/// `ipp://server/`, and as many letters as make it `length` characters long.
std::string uriOfLength(std::size_t length) {
  const std::string start = "ipp://server/";
  return start + std::string(length - start.size(), 'a');
}

// ---- Making URIs

TEST(IPPURI, UsesPort631ByDefault) { EXPECT_EQ(IPPURI::defaultIPPPort(), 631); }

TEST(IPPURI, MakesTheLocalServersURIs) {
  EXPECT_EQ(textOf(IPPURI::localServerURI()), "ipp://localhost/");
  EXPECT_EQ(textOf(IPPURI::localServerAdminURI()), "ipp://localhost/admin");
  EXPECT_EQ(textOf(IPPURI::localServerAdminConfURI()), "ipp://localhost/admin/conf");
  EXPECT_EQ(textOf(IPPURI::localServerAdminLogURI()), "ipp://localhost/admin/log");
  EXPECT_EQ(textOf(IPPURI::localServerClassesURI()), "ipp://localhost/classes");
  EXPECT_EQ(textOf(IPPURI::localServerJobsURI()), "ipp://localhost/jobs");
  EXPECT_EQ(textOf(IPPURI::localServerPrintersURI()), "ipp://localhost/printers");
}

TEST(IPPURI, MakesANamedServersURIs) {
  EXPECT_EQ(textOf(IPPURI::namedServerURI("server")), "ipp://server/");
  EXPECT_EQ(textOf(IPPURI::namedServerAdminURI("server")), "ipp://server/admin");
  EXPECT_EQ(textOf(IPPURI::namedServerAdminConfURI("server")), "ipp://server/admin/conf");
  EXPECT_EQ(textOf(IPPURI::namedServerAdminLogURI("server")), "ipp://server/admin/log");
  EXPECT_EQ(textOf(IPPURI::namedServerClassesURI("server")), "ipp://server/classes");
  EXPECT_EQ(textOf(IPPURI::namedServerJobsURI("server")), "ipp://server/jobs");
  EXPECT_EQ(textOf(IPPURI::namedServerPrintersURI("server")), "ipp://server/printers");
}

TEST(IPPURI, PutsClassesJobsAndPlainPrintersAtTheServersRoot) {
  EXPECT_EQ(textOf(IPPURI::localServerNamedClassURI("all")), "ipp://localhost/all");
  EXPECT_EQ(textOf(IPPURI::namedServerNamedClassURI("server", "all")), "ipp://server/all");
  EXPECT_EQ(textOf(IPPURI::localServerJobURI(42)), "ipp://localhost/42");
  EXPECT_EQ(textOf(IPPURI::namedServerJobURI("server", 42)), "ipp://server/42");
  EXPECT_EQ(textOf(IPPURI::namedIPPServerNamedPrinterURI("server", "q")), "ipp://server/q");
}

TEST(IPPURI, PutsCUPSPrintersAndTheirDescriptionsUnderPrinters) {
  EXPECT_EQ(textOf(IPPURI::localServerNamedPrinterURI("q")), "ipp://localhost/printers/q");
  EXPECT_EQ(textOf(IPPURI::namedCUPSServerNamedPrinterURI("server", "q")),
            "ipp://server/printers/q");
  EXPECT_EQ(textOf(IPPURI::localServerNamedPrinterPPDURI("q")), "ipp://localhost/printers/q.ppd");
  EXPECT_EQ(textOf(IPPURI::namedServerNamedPrinterPPDURI("server", "q")),
            "ipp://server/printers/q.ppd");
}

TEST(IPPURI, PlacesTheResourceAsGivenBehindTheServer) {
  EXPECT_EQ(textOf(IPPURI::namedServerResourceURI("server", "ipp/print")),
            "ipp://server/ipp/print");
  EXPECT_EQ(textOf(IPPURI::namedServerResourceURI("server", "")), "ipp://server/");
  EXPECT_EQ(textOf(IPPURI::namedServerResourceURI("server", "/x/")), "ipp://server//x/");
  EXPECT_EQ(textOf(IPPURI::namedServerResourceURI("server", "a?b=c#d")), "ipp://server/a?b=c#d");
}

TEST(IPPURI, TakesTheServerWithItsPort) {
  EXPECT_EQ(textOf(IPPURI::namedServerURI("printhost:8631")), "ipp://printhost:8631/");
  EXPECT_EQ(textOf(IPPURI::namedServerJobURI("[::1]:8631", 7)), "ipp://[::1]:8631/7");
  EXPECT_EQ(textOf(IPPURI::namedServerURI("PrintHost.local")), "ipp://PrintHost.local/");
}

TEST(IPPURI, TakesAnEmptyServerForAServerThoughItNamesNone) {
  EXPECT_EQ(textOf(IPPURI::namedServerURI("")), "ipp:///");
  EXPECT_EQ(textOf(IPPURI::namedServerAdminURI("")), "ipp:///admin");
}

TEST(IPPURI, WritesAnyJobNumberInDecimal) {
  EXPECT_EQ(textOf(IPPURI::namedServerJobURI("server", 0)), "ipp://server/0");
  EXPECT_EQ(textOf(IPPURI::namedServerJobURI("server", -1)), "ipp://server/-1");
  EXPECT_EQ(textOf(IPPURI::localServerJobURI(std::numeric_limits<std::int64_t>::max())),
            "ipp://localhost/9223372036854775807");
}

TEST(IPPURI, MakesNothingWithoutAServer) {
  const IPPURI::OptionalText none;
  for (const Made& made :
       {IPPURI::namedServerResourceURI(none, "x"), IPPURI::namedServerURI(none),
        IPPURI::namedServerAdminURI(none), IPPURI::namedServerAdminConfURI(none),
        IPPURI::namedServerAdminLogURI(none), IPPURI::namedServerClassesURI(none),
        IPPURI::namedServerNamedClassURI(none, "x"), IPPURI::namedServerJobsURI(none),
        IPPURI::namedServerJobURI(none, 1), IPPURI::namedServerPrintersURI(none),
        IPPURI::namedIPPServerNamedPrinterURI(none, "x"),
        IPPURI::namedCUPSServerNamedPrinterURI(none, "x"),
        IPPURI::namedServerNamedPrinterPPDURI(none, "x")}) {
    EXPECT_EQ(textOf(made), "(nothing)");
  }
}

TEST(IPPURI, MakesNothingOfAMissingNameOrNumber) {
  const IPPURI::OptionalText none;
  for (const Made& made :
       {IPPURI::namedServerResourceURI("server", none), IPPURI::localServerNamedClassURI(none),
        IPPURI::namedServerNamedClassURI("server", none), IPPURI::localServerJobURI(std::nullopt),
        IPPURI::namedServerJobURI("server", std::nullopt), IPPURI::localServerNamedPrinterURI(none),
        IPPURI::namedIPPServerNamedPrinterURI("server", none),
        IPPURI::namedCUPSServerNamedPrinterURI("server", none),
        IPPURI::localServerNamedPrinterPPDURI(none),
        IPPURI::namedServerNamedPrinterPPDURI("server", none)}) {
    EXPECT_EQ(textOf(made), "(nothing)");
  }
}

TEST(IPPURI, EscapesNothingAndSoMakesNothingOfATextThatIsNoURI) {
  EXPECT_EQ(textOf(IPPURI::localServerNamedPrinterURI("my printer")), "(nothing)");
  EXPECT_EQ(textOf(IPPURI::namedServerURI("print host")), "(nothing)");
  EXPECT_EQ(textOf(IPPURI::namedServerURI("server:65536")), "(nothing)");
  EXPECT_EQ(textOf(IPPURI::namedServerURI("server:port")), "(nothing)");
  EXPECT_EQ(textOf(IPPURI::localServerNamedPrinterURI(URL::escapePath("my printer"))),
            "ipp://localhost/printers/my%20printer");
}

TEST(IPPURI, MakesURIsOf1023CharactersAndNoLongerOnes) {
  const std::string start = "ipp://server/";
  const std::string longest(1023 - start.size(), 'a');
  const auto made = IPPURI::namedServerResourceURI("server", longest);
  ASSERT_TRUE(made);
  EXPECT_EQ(made->absoluteString().size(), 1023U);
  EXPECT_EQ(textOf(IPPURI::namedServerResourceURI("server", longest + "a")), "(nothing)");
  EXPECT_EQ(textOf(IPPURI::namedServerNamedPrinterPPDURI("server", longest)), "(nothing)");
}

// ---- Testing URIs

TEST(IPPURI, AcceptsTheSchemesIppAndHttpInLowerCaseOnly) {
  EXPECT_TRUE(IPPURI::isIPPURL(parsed("ipp://server/")));
  EXPECT_TRUE(IPPURI::isIPPURL(parsed("http://server/")));
  EXPECT_TRUE(IPPURI::isIPPURL(parsed("ipp:")));
  for (const char* text : {"ipps://server/", "https://server/", "IPP://server/", "Http://server/",
                           "ip://server/", "file:///x", "//server/", "/printers/q", "ipp"}) {
    EXPECT_FALSE(IPPURI::isIPPURL(parsed(text))) << text;
  }
}

TEST(IPPURI, AcceptsURIsOf1023CharactersAndNoLongerOnes) {
  EXPECT_TRUE(IPPURI::isIPPURL(parsed(uriOfLength(1023))));
  EXPECT_FALSE(IPPURI::isIPPURL(parsed(uriOfLength(1024))));
  EXPECT_FALSE(IPPURI::isIPPURL(parsed(uriOfLength(100'000))));
}

TEST(IPPURI, ReadsNothingFromAURIThatIsNoIPPURL) {
  for (const char* text : {"ipps://server/jobs/42", "https://server/42", "IPP://server/jobs/42"}) {
    EXPECT_EQ(IPPURI::jobId(parsed(text)), std::nullopt) << text;
  }
  EXPECT_EQ(IPPURI::printQueueName(parsed("ipps://server/printers/q")), std::nullopt);
  const std::string tooLong = "ipp://server/printers/" + std::string(1024, 'a');
  EXPECT_EQ(IPPURI::printQueueName(parsed(tooLong)), std::nullopt);
  const std::string tooLongJob = "ipp://server/jobs/" + std::string(1024, '1');
  EXPECT_EQ(IPPURI::jobId(parsed(tooLongJob)), std::nullopt);
}

// ---- The server of a URI

TEST(IPPURI, KeepsSchemeHostAndPortInTheHostURL) {
  struct Case {
    const char* url;
    const char* host;
  };
  for (const Case& c : {
           Case{"ipp://server:8631/printers/q", "ipp://server:8631/"},
           Case{"ipp://server:8631", "ipp://server:8631/"},
           Case{"http://server:80/a/b/?c#d", "http://server:80/"},
           Case{"ipp://user:secret@server:631/x", "ipp://server:631/"},
           Case{"IPPS://Server:631/x", "IPPS://Server:631/"},
           Case{"ipp://server:0/x", "ipp://server:0/"},
           Case{"ipp://10.0.0.1:631/x", "ipp://10.0.0.1:631/"},
           Case{"ipp://[2001:db8::1]:631/x", "ipp://[2001:db8::1]:631/"},
           Case{"ipp://[fe80::1%25eth0]:631/x", "ipp://[fe80::1%25eth0]:631/"},
       }) {
    EXPECT_EQ(textOf(IPPURI::hostURL(parsed(c.url))), c.host) << c.url;
  }
}

TEST(IPPURI, HasNoHostURLWithoutAnExplicitPortOrAHost) {
  for (const char* text :
       {"ipp://server/printers/q", "ipp://server", "ipp://server:/x", "ipp:", "ipp:/printers/q",
        "ipp://:631/x", "/printers/q", "//server:631/x", "mailto:a@b"}) {
    EXPECT_EQ(textOf(IPPURI::hostURL(parsed(text))), "(nothing)") << text;
  }
}

// ---- Job numbers

struct JobCase {
  const char* url;
  std::optional<std::int32_t> jobId;
};

void expectJobIds(std::initializer_list<JobCase> cases) {
  for (const JobCase& c : cases) EXPECT_EQ(IPPURI::jobId(parsed(c.url)), c.jobId) << c.url;
}

TEST(IPPURI, ReadsTheJobNumberFromTheLastComponent) {
  expectJobIds({{"ipp://server/42", 42},
                {"ipp://server/jobs/42", 42},
                {"http://server:631/jobs/42", 42},
                {"ipp://server/jobs/42/", 42},
                {"ipp://server/jobs/42?x=7#8", 42},
                {"ipp://server/42/jobs", 0},
                {"ipp://server/jobs/42/more", 0}});
}

TEST(IPPURI, ReadsTheLeadingIntegerOfTheLastComponent) {
  expectJobIds({{"ipp://server/42abc", 42},
                {"ipp://server/printers/42lasers", 42},
                {"ipp://server/-5", -5},
                {"ipp://server/+5", 5},
                {"ipp://server/%2042", 42},
                {"ipp://server/%34%32", 42},
                {"ipp://server/99999999999", 2147483647},
                {"ipp://server/-99999999999", -2147483647 - 1}});
}

TEST(IPPURI, GivesTheNumberZeroToTheCollectionOfJobs) {
  expectJobIds({{"ipp://server/jobs", 0}, {"ipp://server/jobs/", 0}, {"ipp://server/jobs/0", 0}});
}

TEST(IPPURI, FindsNoJobWithoutTheJobsSegmentOrANumber) {
  expectJobIds({{"ipp://server/printers/q", std::nullopt},
                {"ipp://server/0", std::nullopt},
                {"ipp://server/q42", std::nullopt},
                {"ipp://server/", std::nullopt},
                {"ipp://server", std::nullopt},
                {"ipp://server/Jobs/x", std::nullopt},
                {"ipp://server/jobs2", std::nullopt},
                {"ipp://server/myjobs/x", std::nullopt},
                {"ipp://jobs/x", std::nullopt},
                {"ipp://server/x?jobs", std::nullopt}});
}

TEST(IPPURI, ReadsBackTheJobURIsThatItMakes) {
  for (const std::int32_t jobId : {1, 42, std::numeric_limits<std::int32_t>::max()}) {
    const auto url = IPPURI::namedServerJobURI("server:8631", jobId);
    ASSERT_TRUE(url);
    EXPECT_EQ(IPPURI::jobId(*url), jobId);
  }
}

// ---- Queue names

struct QueueCase {
  const char* url;
  std::optional<std::string_view> name;
};

void expectQueueNames(std::initializer_list<QueueCase> cases) {
  for (const QueueCase& c : cases)
    EXPECT_EQ(IPPURI::printQueueName(parsed(c.url)), c.name) << c.url;
}

TEST(IPPURI, ReadsTheQueueNameFromTheLastComponent) {
  expectQueueNames({{"ipp://server/printers/q", "q"},
                    {"http://server:631/printers/q", "q"},
                    {"ipp://server/printers/q/", "q"},
                    {"ipp://server/printers/q.ppd", "q.ppd"},
                    {"ipp://server/printers/my%20printer", "my printer"},
                    {"ipp://server/a/printers/b/c", "c"},
                    {"ipp://server/printers/q?x#y", "q"}});
}

TEST(IPPURI, GivesTheNamePrintersToTheCollectionOfPrinters) {
  expectQueueNames({{"ipp://server/printers", "printers"}, {"ipp://server/printers/", "printers"}});
}

TEST(IPPURI, FindsNoQueueWithoutThePrintersSegment) {
  expectQueueNames({{"ipp://server/q", std::nullopt},
                    {"ipp://server/", std::nullopt},
                    {"ipp://server", std::nullopt},
                    {"ipp://printers/q", std::nullopt},
                    {"ipp://server/Printers/q", std::nullopt},
                    {"ipp://server/printers2/q", std::nullopt},
                    {"ipp://server/ipp/print", std::nullopt}});
}

TEST(IPPURI, ReadsBackTheQueueURIsThatItMakes) {
  const auto queue = IPPURI::namedCUPSServerNamedPrinterURI("server", "q");
  ASSERT_TRUE(queue);
  EXPECT_EQ(IPPURI::printQueueName(*queue), "q");
  const auto plain = IPPURI::namedIPPServerNamedPrinterURI("server", "q");
  ASSERT_TRUE(plain);
  EXPECT_EQ(IPPURI::printQueueName(*plain), std::nullopt);
}

}  // namespace
}  // namespace platen

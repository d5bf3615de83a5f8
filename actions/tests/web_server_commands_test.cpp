// The web server commands against the administration objects held in
// memory, and against no server at all.
#include "actions/web_server_commands.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "script/tests/script_fixture.h"
#include "tests/support/in_memory_metabase.h"

namespace corvane::test {
namespace {

// Lines of "Create IIS Site": description, number, host, address, port,
// secure port, then the rest as a standard site has them.
TLine CreateSite(std::string description, std::string number, std::string host = "", std::string address = "",
                 std::string port = "80") {
  // Parameter index n is command line n+1. Index 8 is the logging flag, index 9 ASP, index 10
  // programs, index 11 unlimited connections and index 13 the connection limit.
  return {"Create IIS Site",
          {std::move(description), std::move(number), std::move(host), std::move(address), std::move(port), "443",
           "120", "TRUE", "TRUE", "FALSE", "FALSE", "TRUE", "", "100", "1"}};
}

// Lines of "Create Virtual Folder" for a folder of site 1.
std::vector<std::string> FolderLines(std::string name, std::string mimeMap = "") {
  // Index 8 is the protection, index 9 the execute level, index 11 the default document, index 12
  // the footer, index 16 the MIME list and index 17 the site number. An empty name means the
  // site's Root folder.
  return {std::move(name),
          "C:\\Web\\Shop",
          "FALSE",
          "TRUE",
          "FALSE",
          "TRUE",
          "TRUE",
          "FALSE",
          "0",
          "1",
          "TRUE",
          "index.htm",
          "",
          "TRUE",
          "FALSE",
          "FALSE",
          std::move(mimeMap),
          "1"};
}

// Records each program id it is asked for and returns null. The command's first admin object
// therefore refuses, and the command stops there.
class TNoServer final : public TAutomation {
public:
  TAutomationObjectPtr Create(std::string_view programId) override {
    asked.emplace_back(programId);
    return nullptr;
  }
  std::vector<std::string> asked;
};

class WebServerCommandsTest : public ::testing::Test {
protected:
  // The commands keep a reference to this metabase, so it is declared before the runner that holds
  // them.
  WebServerCommandsTest() { RegisterWebServerCommands(runner.commands, metabase); }
  std::string Value(std::string_view path, std::string_view property) const {
    return Describe(metabase.Value(path, property));
  }
  TInMemoryMetabase metabase;
  TScriptRunner runner;
};

// Sites 1 and 2 are taken, so the site with an empty number gets 3. "$DESC$" is substituted into
// the description. With no address, the bindings start with ":". The unlimited flag gives
// MaxConnections -1.
TEST_F(WebServerCommandsTest, CreateSiteTakesTheLowestFreeNumberAndSetsEveryProperty) {
  runner.Run({CreateSite("One", "1"), CreateSite("Two", "2"), Set("DESC", "Shop"),
              CreateSite("$DESC$ site", "", "shop", "", "8080")});
  EXPECT_EQ(metabase.ServiceChildren(), (std::vector<std::string>{"Filters", "AppPools", "1", "2", "3"}));
  const struct {
    const char* property;
    const char* value;
  } expected[] = {{"ServerComment", "Shop site"}, {"ServerBindings", ":8080:shop"}, {"SecureBindings", ":443:shop"},
                  {"ConnectionTimeout", "120"},   {"AllowKeepAlive", "true"},       {"LogType", "1"},
                  {"DontLog", "false"},           {"MaxConnections", "-1"},         {"ServerSize", "1"}};
  for (const auto& e : expected)
    EXPECT_EQ(Value("3", e.property), e.value) << e.property;
}

// The second line finds site 1 and rewrites it instead of making site 2. With logging off, only
// LogType is written, so DontLog keeps its earlier value. Limited connections take the limit from
// index 13.
TEST_F(WebServerCommandsTest, CreateSiteReusesASiteAndReadsItsLimitsWhenAsked) {
  TLine second = CreateSite("Again", "1", "", "10.0.0.1");
  second.parameters[8] = "FALSE";   // no logging
  second.parameters[11] = "FALSE";  // limited connections
  runner.Run({CreateSite("First", "1"), second});
  EXPECT_EQ(metabase.ServiceChildren(), (std::vector<std::string>{"Filters", "AppPools", "1"}));
  EXPECT_EQ(Value("1", "ServerComment"), "Again");
  EXPECT_EQ(Value("1", "ServerBindings"), "10.0.0.1:80:");
  EXPECT_EQ(Value("1", "LogType"), "0");
  EXPECT_EQ(Value("1", "DontLog"), "false");  // left from the first
  EXPECT_EQ(Value("1", "MaxConnections"), "100");
}

// Both extension calls fail in the metabase, yet the service is still committed and the site is
// still made.
TEST_F(WebServerCommandsTest, CreateSiteEnablesExtensionsIgnoringTheirFailures) {
  TLine site = CreateSite("Ext", "5");
  site.parameters[9] = "TRUE";
  site.parameters[10] = "TRUE";
  metabase.failing = {"EnableWebServiceExtension"};
  runner.Run({site});
  EXPECT_NE(std::ranges::find(metabase.calls, " EnableWebServiceExtension ASP"), metabase.calls.end());
  EXPECT_NE(std::ranges::find(metabase.calls, " EnableExtensionFile *.exe"), metabase.calls.end());
  EXPECT_NE(std::ranges::find(metabase.calls, " SetInfo"), metabase.calls.end());
  EXPECT_TRUE(metabase.Exists("5"));
}

// "soon" is not a whole number, so site 4 is never created. "one" deletes nothing. Control with
// "x" leaves the Status that creation set.
TEST_F(WebServerCommandsTest, ANumberLineThatIsNoWholeNumberChangesNothing) {
  TLine timeout = CreateSite("Bad", "4");
  timeout.parameters[6] = "soon";
  runner.Run({timeout, CreateSite("Site", "1"), {"Delete IIS Site", {"one"}}, {"Control IIS Site", {"1", "x"}}});
  EXPECT_FALSE(metabase.Exists("4"));
  EXPECT_TRUE(metabase.Exists("1"));
  EXPECT_EQ(Value("1", "Status"), "4");
}

// The list splits into three items. A quoted item keeps its space, and a doubled quote reads as
// one quote. ".def" has no "=", so it gets an empty type. Protection 0 and an empty footer leave
// AppIsolated and DefaultDocFooter unwritten.
TEST_F(WebServerCommandsTest, CreateVirtualFolderSetsItsAccessAndAddsQuotedMimeEntries) {
  runner.Run({CreateSite("Site", "1"),
              {"Create Virtual Folder", FolderLines("shop", ".abc=text/plain,.def \".x y=a \"\"b\"\"\"")}});
  const struct {
    const char* property;
    const char* value;
  } expected[] = {{"Path", "C:\\Web\\Shop"},    {"AccessSource", "false"},     {"AccessRead", "true"},
                  {"AccessWrite", "false"},     {"EnableDirBrowsing", "true"}, {"DontLog", "false"},
                  {"ContentIndexed", "false"},  {"AccessScript", "true"},      {"AccessExecute", "false"},
                  {"EnableDefaultDoc", "true"}, {"DefaultDoc", "index.htm"},   {"EnableDocFooter", "false"},
                  {"AuthAnonymous", "true"},    {"AuthNTLM", "false"},         {"AuthBasic", "false"},
                  {"AppIsolated", "<none>"},    {"DefaultDocFooter", "<none>"}};
  for (const auto& e : expected)
    EXPECT_EQ(Value("1/Root/shop", e.property), e.value) << e.property;
  EXPECT_EQ(Value("1/Root/shop", "MimeMap"), "[.abc=text/plain .def= .x y=a \"b\"]");
}

// Each case uses a fresh metabase and runner. Protection 1, 2 and 3 give models 0, 2 and 1, and
// protection 0 gives none. Execute 0 allows nothing, 1 allows scripts, and 2 or above also allows
// programs. The friendly name is the empty folder name whenever a model is set.
TEST_F(WebServerCommandsTest, ApplicationProtectionAndExecutePermissionsFollowTheirTables) {
  const struct {
    const char* protection;
    const char* model;
    const char* execute;
    const char* script;
    const char* executable;
  } cases[] = {{"0", "<none>", "0", "false", "false"},
               {"1", "0", "1", "true", "false"},
               {"2", "2", "2", "true", "true"},
               {"3", "1", "5", "true", "true"}};
  for (const auto& c : cases) {
    TInMemoryMetabase server;
    TScriptRunner run;
    RegisterWebServerCommands(run.commands, server);
    std::vector<std::string> lines = FolderLines("");
    lines[8] = c.protection;
    lines[9] = c.execute;
    lines[12] = "Made here";
    run.Run({CreateSite("Site", "1"), {"Create Virtual Folder", lines}});
    EXPECT_EQ(Describe(server.Value("1/Root", "AppIsolated")), c.model) << c.protection;
    EXPECT_EQ(Describe(server.Value("1/Root", "AppFriendlyName")), *c.model == '<' ? "<none>" : "") << c.protection;
    EXPECT_EQ(Describe(server.Value("1/Root", "AccessScript")), c.script) << c.execute;
    EXPECT_EQ(Describe(server.Value("1/Root", "AccessExecute")), c.executable) << c.execute;
    EXPECT_EQ(Describe(server.Value("1/Root", "EnableDocFooter")), "true");
    EXPECT_EQ(Describe(server.Value("1/Root", "DefaultDocFooter")), "Made here");
  }
}

// The second line for the same folder appends to the MimeMap it already has instead of replacing
// it.
TEST_F(WebServerCommandsTest, MimeEntriesAreAddedToThoseTheFolderHas) {
  runner.Run({CreateSite("Site", "1"),
              {"Create Virtual Folder", FolderLines("a", ".one=x/y")},
              {"Create Virtual Folder", FolderLines("a", ".two")}});
  EXPECT_EQ(Value("1/Root/a", "MimeMap"), "[.one=x/y .two=]");
}

// Deleting folder "a" leaves Root. An empty folder name later deletes Root itself.
TEST_F(WebServerCommandsTest, DeleteCommandsRemoveTheSiteOrTheFolder) {
  runner.Run({CreateSite("Site", "1"),
              CreateSite("Other", "2"),
              {"Create Virtual Folder", FolderLines("a")},
              {"Create Virtual Folder", FolderLines("")},
              {"Delete Virtual Folder", {"1", "a"}},
              {"Delete IIS Site", {"2"}}});
  EXPECT_FALSE(metabase.Exists("1/Root/a"));
  EXPECT_TRUE(metabase.Exists("1/Root"));
  EXPECT_FALSE(metabase.Exists("2"));
  runner.Run({{"Delete Virtual Folder", {"1", ""}}});
  EXPECT_FALSE(metabase.Exists("1/Root"));
}

// Each case starts from a fresh server, and only calls made on site 1 are counted. Actions above 1
// start the site first. Action 7 has no entry in the table, so it only starts. Action -1 calls
// nothing.
TEST_F(WebServerCommandsTest, ControlStartsAStoppedSiteBeforePausingOrContinuing) {
  const struct {
    const char* action;
    std::vector<std::string> calls;
    const char* status;
  } cases[] = {{"0", {"1 Start"}, "2"},
               {"1", {"1 Stop"}, "4"},
               {"2", {"1 Start", "1 Pause"}, "6"},
               {"3", {"1 Start", "1 Continue"}, "2"},
               {"7", {"1 Start"}, "2"},
               {"-1", {}, "4"}};
  for (const auto& c : cases) {
    TInMemoryMetabase server;
    TScriptRunner run;
    RegisterWebServerCommands(run.commands, server);
    run.Run({CreateSite("Site", "1")});
    server.calls.clear();
    run.Run({{"Control IIS Site", {"1", c.action}}});
    std::vector<std::string> controls;
    for (const std::string& call : server.calls) {
      if (call.starts_with("1 ")) controls.push_back(call);
    }
    EXPECT_EQ(controls, c.calls) << c.action;
    EXPECT_EQ(Describe(server.Value("1", "Status")), c.status) << c.action;
  }
}

// With Status unreadable, each command stops after fetching its site, site 9 included, before any
// control call.
TEST_F(WebServerCommandsTest, ControlDoesNothingWhenTheStatusCannotBeRead) {
  runner.Run({CreateSite("Site", "1")});
  metabase.failing = {"Status"};
  metabase.calls.clear();
  runner.Run({{"Control IIS Site", {"1", "0"}}, {"Control IIS Site", {"9", "0"}}});
  EXPECT_EQ(metabase.calls, (std::vector<std::string>{" GetObject IIsWebServer 1", " GetObject IIsWebServer 9"}));
}

// The target "$Comment$" is stored as COMMENT. A boolean reads as "True". A missing property, a
// missing folder, a site that is no number and a list-valued property all leave "!ERROR!".
TEST_F(WebServerCommandsTest, GetAndSetPropertyOnTheSiteOrItsFolder) {
  runner.Run({CreateSite("Site", "1"),
              {"Create Virtual Folder", FolderLines("docs", ".a=b")},
              {"Set IIS Property", {"FALSE", "", "1", "docs", "HttpExpires", "D, 0x15180"}},
              {"Get IIS Property", {"FALSE", "", "1", "docs", "HttpExpires", "EXPIRES"}},
              {"Get IIS Property", {"TRUE", "", "1", "", "ServerComment", "$Comment$"}},
              {"Get IIS Property", {"TRUE", "", "1", "", "AllowKeepAlive", "KEEP"}},
              {"Get IIS Property", {"TRUE", "", "1", "", "ConnectionTimeout", "TIMEOUT"}},
              {"Get IIS Property", {"TRUE", "", "1", "", "AnonymousUserName", "ANONYMOUS"}},
              {"Get IIS Property", {"TRUE", "", "1", "", "NoSuchProperty", "MISSING"}},
              {"Get IIS Property", {"FALSE", "", "1", "nowhere", "Path", "NOFOLDER"}},
              {"Get IIS Property", {"TRUE", "", "x", "", "ServerComment", "BADSITE"}},
              {"Get IIS Property", {"FALSE", "", "1", "docs", "MimeMap", "LIST"}}});
  EXPECT_EQ(Value("1/Root/docs", "HttpExpires"), "D, 0x15180");
  EXPECT_EQ(runner.Value("EXPIRES"), "D, 0x15180");
  EXPECT_EQ(runner.Value("COMMENT"), "Site");
  EXPECT_EQ(runner.Value("KEEP"), "True");
  EXPECT_EQ(runner.Value("TIMEOUT"), "120");
  EXPECT_EQ(runner.Value("ANONYMOUS"), "IUSR_CORVANE");
  // A list has no text.
  for (const char* name : {"MISSING", "NOFOLDER", "BADSITE", "LIST"}) {
    EXPECT_EQ(runner.Value(name), "!ERROR!") << name;
  }
}

// Both "Shop" sites match, and 7 comes first in the service's order. "Filters" resolves to site 3,
// not to the service child of that name. No match gives 0.
TEST_F(WebServerCommandsTest, SiteIndexIsTheFirstSiteOfTheDescriptionInTheServicesOrder) {
  runner.Run({CreateSite("Shop", "7"),
              CreateSite("Shop", "2"),
              CreateSite("Filters", "3"),
              {"Get IIS Site Index", {"Shop", "FIRST"}},
              {"Get IIS Site Index", {"Filters", "$SECOND$"}},
              {"Get IIS Site Index", {"Nothing", "NONE"}}});
  EXPECT_EQ(runner.Value("FIRST"), "7");
  EXPECT_EQ(runner.Value("SECOND"), "3");
  EXPECT_EQ(runner.Value("NONE"), "0");
}

// Site 2 is the lowest free number, so it is made, asked and deleted. When the read fails, the
// result is empty and the temporary site is still gone.
TEST_F(WebServerCommandsTest, AnonymousUserComesFromASiteMadeAndRemovedForIt) {
  runner.Run({CreateSite("One", "1"), {"IIS Anonymous User", {"Anon"}}});
  EXPECT_EQ(runner.Value("ANON"), "IUSR_CORVANE");
  EXPECT_EQ(metabase.ServiceChildren(), (std::vector<std::string>{"Filters", "AppPools", "1"}));
  EXPECT_NE(std::ranges::find(metabase.calls, " Delete IIsWebServer 2"), metabase.calls.end());
  metabase.failing = {"AnonymousUserName"};
  EXPECT_EQ(WebServerAnonymousUser(metabase), "");
  EXPECT_EQ(metabase.ServiceChildren(), (std::vector<std::string>{"Filters", "AppPools", "1"}));
}

// Each of the nine commands asks for the namespace object exactly once and then stops. Only the
// readers store a value. The property reader stores its error text, the index reader 0 and the
// user reader an empty name. No script error is shown.
TEST(WebServerAbsent, EveryCommandDoesNothingAndTheReadersStoreTheirFailures) {
  TNoServer none;
  TScriptRunner run;
  RegisterWebServerCommands(run.commands, none);
  run.Run({CreateSite("Site", ""),
           {"Create Virtual Folder", FolderLines("a", ".a=b")},
           {"Delete IIS Site", {"1"}},
           {"Delete Virtual Folder", {"1", "a"}},
           {"Control IIS Site", {"1", "0"}},
           {"Set IIS Property", {"TRUE", "", "1", "", "ServerComment", "x"}},
           {"Get IIS Property", {"TRUE", "", "1", "", "ServerComment", "PROPERTY"}},
           {"Get IIS Site Index", {"Site", "INDEX"}},
           {"IIS Anonymous User", {"USER"}}});
  EXPECT_EQ(run.Value("PROPERTY"), "!ERROR!");
  EXPECT_EQ(run.Value("INDEX"), "0");
  EXPECT_EQ(run.Value("USER"), "");
  EXPECT_EQ(none.asked.size(), 9u);
  EXPECT_EQ(run.ErrorShown(), "");
}

}  // namespace
}  // namespace corvane::test

/*
 * Tests of the HTML dump of a store. The fixture store holds one tagged line and one centred text
 * whose string carries markup characters and a Latin-1 byte, on a layer whose name holds '<'. The
 * tests check that writeStoreHtml escapes every such character, re-encodes the text as UTF-8 and
 * prints numbers with a dot. They also check where dumpStoreHtml writes: under XDG_CACHE_HOME,
 * else under HOME/.cache, else nowhere, with an empty path returned. EnvVar scopes each
 * environment change so that every test leaves the process environment as it found it.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <sstream>
#include <string>

#include "store/ndump.h"
#include "store/ngraphic.h"
#include "testhome.h"

namespace {

// Sets an environment variable for the lifetime of the object, then restores it.
class EnvVar {
 public:
  EnvVar(const char* name, const char* value) : name_(name) {
    // The old value is copied into a string before setenv runs, because the pointer getenv returns
    // may be overwritten by a later setenv.
    if (const char* old = std::getenv(name)) old_ = old;
    // A null value unsets the variable, so a test can try the unset case with the same object.
    if (value)
      setenv(name, value, 1);
    else
      unsetenv(name);
  }
  // Objects are destroyed in reverse order, so two EnvVars on one name, as in the failure test,
  // restore the middle value first and the original last.
  ~EnvVar() {
    if (old_)
      setenv(name_, old_->c_str(), 1);
    else
      unsetenv(name_);
  }

 private:
  // Only the pointer is kept, so the name must outlive the object; the tests pass string literals.
  const char* name_;
  std::optional<std::string> old_;
};

class Dump : public ::testing::Test {
 protected:
  void SetUp() override {
    // The '<' in the layer name is what the register row must show as &lt;.
    t.port.layers().setNameField("a<b");
    g.newElement();
    g.addLine(0.5f, -1.25f, 3, 4);
    g.lastElement().tag();
    g.newElement();
    // Latin-1: e acute is one byte.
    g.addText(1, 2, 0, "<b>&\"\xE9", 7, CENTER, 5, 0, 0, 1, 3, 7);
    g.newUndoStep();
  }
  TestEnv t;
  NGraphic g{t.env, NGraphic::RoleCad};
};

TEST_F(Dump, PageHoldsRegisterLayersAndEscapedElements) {
  // Under a locale with a decimal comma, numbers must still come out with a dot, as the check of
  // 0.5 and -1.25 below shows.
  GermanLocale german;
  std::ostringstream out;
  writeStoreHtml(g, out);
  std::string html = out.str();
  EXPECT_NE(html.find("<meta charset=\"utf-8\">"), std::string::npos);
  EXPECT_NE(html.find("<td>a&lt;b</td>"), std::string::npos);
  // The single Latin-1 byte has to appear as its two-byte UTF-8 form, next to the escaped markup
  // characters.
  EXPECT_NE(html.find("&lt;b&gt;&amp;&quot;\xC3\xA9"), std::string::npos);
  // No raw markup from the text may reach the page.
  EXPECT_EQ(html.find("<b>&"), std::string::npos);
  EXPECT_NE(html.find("<td>VISIBLE LINE TAGGED</td>"), std::string::npos);
  EXPECT_NE(html.find("<td>VISIBLE TEXT CENTER</td>"), std::string::npos);
  EXPECT_NE(html.find("<td>0.5</td><td>-1.25</td>"), std::string::npos);  // never 0,5
  EXPECT_NE(html.find("<td>0-49</td><td>0u000"), std::string::npos);
  // All 256 layer entries and both elements.
  EXPECT_NE(html.find("<tr><td>255</td><td>0x00000000</td>"), std::string::npos);
  EXPECT_NE(html.find("<tr><td>1</td><td>0x00001021</td>"), std::string::npos);
}

TEST_F(Dump, WritesToTheCacheFolder) {
  TestHome cache;
  // TestHome's path ends with a separator, since the expected file path is appended to it
  // directly.
  EnvVar xdg("XDG_CACHE_HOME", cache.path().c_str());
  std::string path = dumpStoreHtml(g);
  EXPECT_EQ(path, cache.path() + "millvane/debug.html");
  std::string html = readFile(path);
  EXPECT_NE(html.find("</html>"), std::string::npos);
}

TEST_F(Dump, FallsBackToHomeWhenTheCacheVariableIsUnusable) {
  TestHome home;
  EnvVar h("HOME", home.path().c_str());
  // Unset, empty and relative values all count as unusable, as the XDG base directory rules
  // require absolute paths.
  for (const char* xdg : {static_cast<const char*>(nullptr), "", "relative/cache"}) {
    SCOPED_TRACE(xdg ? xdg : "(unset)");
    EnvVar x("XDG_CACHE_HOME", xdg);
    EXPECT_EQ(dumpStoreHtml(g), home.path() + ".cache/millvane/debug.html");
  }
}

TEST_F(Dump, ReportsFailureWithAnEmptyPath) {
  TestHome home;
  home.write("file", "x");
  EnvVar xdg("XDG_CACHE_HOME", home.file("file").c_str());  // a file where a folder must go
  EXPECT_EQ(dumpStoreHtml(g), "");
  // With both variables unset no folder is left to fall back on, so the result is empty again.
  EnvVar x2("XDG_CACHE_HOME", nullptr);
  EnvVar h("HOME", nullptr);
  EXPECT_EQ(dumpStoreHtml(g), "");
}

}  // namespace

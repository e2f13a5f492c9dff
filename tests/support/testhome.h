// Test fixtures: a temporary program folder, a scripted port and an environment on both.
#pragma once
#include <string>

#include "port/nport.h"
#include "settings/nenv.h"

// A fresh program folder below the system's temporary folder, removed again at the end.
class TestHome {
 public:
  // withData: copy the shipped data (fonts, catalogs, machines, millvane.ini) into it.
  explicit TestHome(bool withData = false);
  ~TestHome();
  TestHome(const TestHome&) = delete;
  TestHome& operator=(const TestHome&) = delete;

  const std::string& path() const { return path_; }  // ends with '/'
  std::string file(const std::string& name) const { return path_ + name; }
  void write(const std::string& name, const std::string& bytes) const;
  std::string read(const std::string& name) const;

 private:
  std::string path_;
};

// A scripted port and an environment on a temporary program folder.
struct TestEnv {
  explicit TestEnv(bool withData = false) : home(withData), env(port, home.path()) {}
  NScriptPort port;
  TestHome home;
  NEnv env;
};

// Reads a whole file; empty when it cannot be read.
std::string readFile(const std::string& path);
void writeFile(const std::string& path, const std::string& bytes);

// While alive, the process runs under a comma-decimal locale (de_DE.UTF-8), as the desktop
// toolkit sets it. available() is false when the machine lacks the locale; the tests then fail
// (REQUIRE_GERMAN_LOCALE) rather than skip, so that a run without it cannot pass unnoticed.
class GermanLocale {
 public:
  GermanLocale();
  ~GermanLocale();
  bool available() const { return ok_; }

 private:
  std::string old_;
  bool ok_ = false;
};

#define REQUIRE_GERMAN_LOCALE(locale)                                                   \
  ASSERT_TRUE((locale).available())                                                     \
      << "the locale de_DE.UTF-8 is missing; scripts/install-deps.sh creates it "      \
         "(localedef -i de_DE -f UTF-8 de_DE.UTF-8)"

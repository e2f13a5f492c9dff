/*
 * Creates the temporary program folder the tests run in and removes its whole tree on destruction,
 * reads and writes whole files in binary mode, and switches the process locale for a scope,
 * restoring the recorded one on destruction.
 */
#include "testhome.h"

#include <clocale>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>

namespace fs = std::filesystem;

TestHome::TestHome(bool withData) {
  std::string tmpl = (fs::temp_directory_path() / "millvane-test-XXXXXX").string();
  // mkdtemp overwrites the XXXXXX in tmpl's own buffer, so tmpl holds the created folder's name
  // afterwards.
  if (!mkdtemp(tmpl.data())) throw std::runtime_error("mkdtemp failed");
  path_ = tmpl + "/";
  if (withData)
    fs::copy(fs::path(MILLVANE_SOURCE_DIR) / "data", path_, fs::copy_options::recursive);
}

TestHome::~TestHome() {
  std::error_code ec;
  // The error_code overload keeps a failed removal from throwing out of the destructor.
  fs::remove_all(path_, ec);
}

void TestHome::write(const std::string& name, const std::string& bytes) const {
  fs::path p = fs::path(path_) / name;
  fs::create_directories(p.parent_path());
  writeFile(p.string(), bytes);
}

std::string TestHome::read(const std::string& name) const { return readFile(path_ + name); }

std::string readFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

void writeFile(const std::string& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

GermanLocale::GermanLocale() {
  const char* cur = std::setlocale(LC_ALL, nullptr);
  old_ = cur ? cur : "C";
  ok_ = std::setlocale(LC_ALL, "de_DE.UTF-8") != nullptr;
}

GermanLocale::~GermanLocale() { std::setlocale(LC_ALL, old_.c_str()); }

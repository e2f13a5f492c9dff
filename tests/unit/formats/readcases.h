// A reader of one format on its own test environment and store, and a table of inputs with the
// elements each must give.
#pragma once
#include <string>
#include <string_view>
#include <vector>

#include <gtest/gtest.h>

#include "describe_store.h"
#include "store/ngraphic.h"
#include "testhome.h"

template <class Reader>
struct ReaderOnStore {
  TestEnv t;
  NGraphic g{t.env};
  Reader reader{t.env};
  bool read(std::string_view bytes) { return reader.ReadBytes(bytes, g); }
};

struct ReadCase {
  const char* name;
  const char* input;
  std::vector<std::string> want;  // as describe() gives them
};

// Every input reads successfully into a fresh store, gives exactly the wanted elements and
// leaves the store usable.
template <class Reader>
void expectReads(const std::vector<ReadCase>& cases) {
  for (const ReadCase& c : cases) {
    SCOPED_TRACE(c.name);
    ReaderOnStore<Reader> r;
    ASSERT_TRUE(r.read(c.input));
    EXPECT_EQ(describe(r.g), c.want);
    EXPECT_TRUE(storeUsable(r.g));
  }
}

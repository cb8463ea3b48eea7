#include <gtest/gtest.h>
#include "config/IniFile.h"
TEST(Ini, Smoke) { EXPECT_EQ(IniFile::FromText("[a]\nb=1\n").GetInt("A", "B", 0), 1); }

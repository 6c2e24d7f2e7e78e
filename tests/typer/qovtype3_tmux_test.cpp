#include <gtest/gtest.h>
TEST(TyperTmuxTest, Placeholder) {}

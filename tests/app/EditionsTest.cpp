#include "support/Support.h"

#include "shell/Editions.h"

TEST(Editions, Placeholder) { EXPECT_FALSE(EditionFromFileName("x").has_value()); }

/*
 * Checks that reading an unset environment variable gives an empty text, and that an `environment`
 * map treats an empty value like an absent one.
 */
#include <gtest/gtest.h>

#include <cstdlib>

#include "common/auxi/Environment.h"

namespace {

TEST(GetEnvVar, ValueOrEmpty) {
  ASSERT_EQ(setenv("KELVOR_TEST_VAR", "on", 1), 0);
  EXPECT_EQ(vesk::aux::getEnvVar("KELVOR_TEST_VAR"), "on");
  // The environment belongs to the whole process, so the variable is removed again, which also
  // sets up the unset case.
  ASSERT_EQ(unsetenv("KELVOR_TEST_VAR"), 0);
  EXPECT_EQ(vesk::aux::getEnvVar("KELVOR_TEST_VAR"), "");
}

TEST(Environment, DefinesOnlyNonEmptyValues) {
  vesk::misc::environment env;
  env.emplace("a", "1");
  env.emplace("empty", "");
  EXPECT_TRUE(env.definesValue("a"));
  EXPECT_FALSE(env.definesValue("empty"));
  EXPECT_FALSE(env.definesValue("absent"));
  EXPECT_EQ(env.count("absent"), 0u);  // asking adds nothing
}

}  // namespace

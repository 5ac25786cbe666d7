#pragma once
// A position of the engine's tests from its text form; a text that does not parse fails the test.
#include <gtest/gtest.h>

#include <string>

#include "engine/position.h"

namespace rftest {

inline engine::Position parse(const char* text) {
    std::string error;
    const auto p = engine::parsePosition(text, &error);
    EXPECT_TRUE(p) << error;
    return p.value_or(engine::Position{});
}

}  // namespace rftest

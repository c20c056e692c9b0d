// Tables of cases for parameterised suites: every case runs in a fresh
// fixture, and its row's `name` names it in the results, so that a failure
// says which case failed. A case type also prints as its name:
//     friend void PrintTo(const Case& c, std::ostream* out) { *out << c.name; }
#pragma once

#include <gtest/gtest.h>

#include <string>

// The name generator for INSTANTIATE_TEST_SUITE_P: the row's `name` (letters,
// digits and underscores only).
struct ByCaseName {
    template <class Case>
    std::string operator()(const testing::TestParamInfo<Case>& info) const {
        return info.param.name;
    }
};

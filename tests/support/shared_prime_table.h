#pragma once

#include "numbers/prime_table.h"

#include <gtest/gtest.h>

namespace tessaval::testing {

// One prime table for a whole suite: construction takes tens of milliseconds.
class SharedPrimeTable : public ::testing::Test {
protected:
    static void SetUpTestSuite() { Table = new numbers::TPrimes; }
    static void TearDownTestSuite()
    {
        delete Table;
        Table = nullptr;
    }

    static inline const numbers::TPrimes* Table = nullptr;
};

} // namespace tessaval::testing

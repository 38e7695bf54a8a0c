#pragma once

// Small, obviously right answers that the tests compare the program with.

#include <cstddef>
#include <cstdint>
#include <vector>

namespace tessaval::testing {

// Whether n is prime, by odd trial division up to the root; for modest values.
inline bool IsPrime(std::int64_t n)
{
    if (n < 2) {
        return false;
    }
    if (n % 2 == 0) {
        return n == 2;
    }
    for (std::int64_t d = 3; d <= n / d; d += 2) {
        if (n % d == 0) {
            return false;
        }
    }
    return true;
}

// Reference sieve of Eratosthenes: entry k tells whether k is prime.
inline std::vector<bool> SieveUpTo(std::int64_t limit)
{
    std::vector<bool> prime(static_cast<std::size_t>(limit) + 1, true);
    prime[0] = false;
    prime[1] = false;
    for (std::int64_t p = 2; p * p <= limit; ++p) {
        if (prime[p]) {
            for (std::int64_t m = p * p; m <= limit; m += p) {
                prime[m] = false;
            }
        }
    }
    return prime;
}

} // namespace tessaval::testing

#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

namespace tessaval::bigint {

// The digits of a value, least significant first; each element is one digit.
using TDigits = std::vector<std::int64_t>;

// An integer of any size, held as digits in a power-of-ten base.
class TInteger {
public:
    // Takes the current DigitBase() as the value's base, then makes the value
    // zero. Throws std::bad_alloc when the digit can't be allocated.
    TInteger();
    ~TInteger() = default;

    // Each value owns its digits; values are not copied or moved.
    TInteger(const TInteger&) = delete;
    TInteger& operator=(const TInteger&) = delete;

    // Makes the value zero: Digits holds exactly one element, 0, and Aux is 0.
    // Base stays as it is.
    void SetZero();

    std::int32_t Aux = 0;
    TDigits Digits;
    const std::int32_t Base; // DigitBase() at construction
};

inline constexpr std::size_t ScratchValueCount = 16;

// The module-owned values; each slot holds one value or none.
using TScratchValues = std::array<std::unique_ptr<TInteger>, ScratchValueCount>;

// The base handed to each new TInteger: 1000 until the first SetDigitBase,
// then a power of ten from 10 to 1,000,000.
std::int32_t DigitBase();

// Decimal places per digit: 0 until the first SetDigitBase, then the
// exponent of DigitBase() (1 to 6).
std::int32_t DigitWidth();

// The sixteen module-owned values; all slots are empty until the first
// SetDigitBase and after the shut-down hook.
const TScratchValues& ScratchValues();

// Sets DigitBase() to a power of ten chosen from the request, clamped to
// 10..1,000,000; each step up lies at 1.1 times a power of ten (109 gives
// 100, 110 gives 1000). Then replaces every scratch value by a new one that
// carries the new base. Throws std::bad_alloc when a value can't be built;
// the slots built so far keep their new values, the slot being built is left
// empty and the later ones keep what they held.
void SetDigitBase(std::int32_t requested);

// Start-up hook of the module: sets the digit base to 100000 and seeds the
// pseudo-random generator from the high-resolution counter, or from the
// millisecond tick count when the counter can't be read.
void BigIntegerModuleStartup();

// Shut-down hook of the module: destroys the scratch values; empty slots are
// skipped, so it does nothing when no value was built.
void BigIntegerModuleShutdown();

} // namespace tessaval::bigint

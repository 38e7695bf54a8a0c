#include "bigint/big_integer.h"

#include "bigint/random.h"
#include "system/clock.h"

namespace tessaval::bigint {

namespace {

// Constant-initialised, so that nothing runs before the start-up hook.
constinit std::int32_t CurrentDigitBase = 1000;
constinit std::int32_t CurrentDigitWidth = 0;
constinit TScratchValues Slots{};

} // namespace

TInteger::TInteger()
    : Base(CurrentDigitBase)
{
    SetZero();
}

void TInteger::SetZero()
{
    Digits.resize(1);
    Aux = 0;
    Digits[0] = 0;
}

std::int32_t DigitBase()
{
    return CurrentDigitBase;
}

std::int32_t DigitWidth()
{
    return CurrentDigitWidth;
}

const TScratchValues& ScratchValues()
{
    return Slots;
}

void SetDigitBase(std::int32_t requested)
{
    CurrentDigitBase = 10;
    CurrentDigitWidth = 1;
    std::int32_t r = requested;
    if (r > 1'000'000) {
        r = 1'000'000;
    } else if (r < 10) {
        r = 10;
    }
    while (r > 10) {
        ++CurrentDigitWidth;
        r /= 10;
        CurrentDigitBase *= 10;
    }

    // The base is settled, so every replacement carries it. Each old value
    // goes before its replacement is built, so no more than sixteen exist at
    // any moment. When a build fails, make_unique frees the partial value and
    // the slot stays empty.
    for (std::unique_ptr<TInteger>& slot : Slots) {
        slot.reset();
        slot = std::make_unique<TInteger>();
    }
}

void BigIntegerModuleStartup()
{
    SetDigitBase(100000);
    SeedRandomFromClock(system::QueryPerformanceCounter, system::GetTickCount);
}

void BigIntegerModuleShutdown()
{
    // reset() on an empty slot does nothing.
    for (std::unique_ptr<TInteger>& slot : Slots) {
        slot.reset();
    }
}

} // namespace tessaval::bigint

#pragma once

#include <exception>

namespace tessaval::modules {

// Runs steps that must all run even when one fails, and keeps the first
// failure, which is the one passed on afterwards.
class TFirstFailure {
public:
    template <class F>
    void Run(F&& step) noexcept
    {
        try {
            step();
        } catch (...) {
            if (!First) {
                First = std::current_exception();
            }
        }
    }

    explicit operator bool() const { return static_cast<bool>(First); }
    std::exception_ptr Failure() const { return First; }

    // Passes the kept failure on, if there is one.
    void Rethrow() const
    {
        if (First) {
            std::rethrow_exception(First);
        }
    }

private:
    std::exception_ptr First;
};

} // namespace tessaval::modules

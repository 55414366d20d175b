#include "Avx2Form.h"

#include <atomic>

namespace crv::avx2Form
{
namespace
{
bool supported() noexcept
{
#if SAROVIN_AVX2_FORM
    // Checks the processor's flag and that the system saves the wide registers.
    return __builtin_cpu_supports ("avx2") != 0;
#else
    return false;
#endif
}

std::atomic<bool>& chosen() noexcept
{
    static std::atomic<bool> on { supported() };
    return on;
}
} // namespace

bool isOn() noexcept { return chosen().load (std::memory_order_relaxed); }

void setOn (bool on) noexcept { chosen().store (on && supported(), std::memory_order_relaxed); }

} // namespace crv::avx2Form

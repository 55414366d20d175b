#include "Avx2Form.h"

#include <atomic>

namespace crv::avx2Form
{
namespace
{
bool supported() noexcept
{
#if SAROVIN_AVX2_FORM
    // Checks the processor's flag and that the system saves the wide registers. Taken as the
    // library loads, perhaps before the compiler's own look at the processor: asked for first.
    __builtin_cpu_init();
    return __builtin_cpu_supports ("avx2") != 0;
#else
    return false;
#endif
}
} // namespace

std::atomic<bool> chosen { supported() };

void setOn (bool on) noexcept { chosen.store (on && supported(), std::memory_order_relaxed); }

} // namespace crv::avx2Form

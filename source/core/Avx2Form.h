#pragma once

#include <atomic>
#include <type_traits>

/** Block kernels in a second form compiled for AVX2, chosen per call where the processor has it.
    The compiler is given AVX2 only, not FMA: both forms take the same IEEE operations in the same
    order and give the same results bit for bit; the AVX2 form's encoding spares most register
    copies, and the compiler's vector loops run wider. Linux and other ELF builds only: a Windows
    build keeps the one form, as its compilers do not align the stack for AVX spills. */
#if (defined(__x86_64__) || defined(__i386__)) && defined(__GNUC__) && ! defined(_WIN32)
#define SAROVIN_AVX2_FORM 1
#else
#define SAROVIN_AVX2_FORM 0
#endif

/** For the lambda handed to inAvx2FormWherePossible: inlined into each form, so that its body is
    compiled for each. */
#if defined(__GNUC__)
#define SAROVIN_KERNEL __attribute__ ((always_inline))
#else
#define SAROVIN_KERNEL
#endif

namespace crv
{
namespace avx2Form
{
/** Whether kernels take their AVX2 form: set as the library loads. */
extern std::atomic<bool> chosen;

/** True while kernels take their AVX2 form: from the start where the processor and the system
    support AVX2, unless turned off. */
inline bool isOn() noexcept { return chosen.load (std::memory_order_relaxed); }
/** Turns the AVX2 form on (where supported) or off, for every kernel at once; for comparing the
    two forms. */
void setOn (bool on) noexcept;

/** The form that a kernel runs in, handed to a kernel that takes it: its AVX2 form may then work
    four doubles at a time in GCC's generic vectors, which that form compiles to AVX registers,
    where the baseline form keeps its SSE2 pairs. */
using InAvx2 = std::true_type;
using InBaseline = std::false_type;

/** kernel (form), or kernel () for a kernel that takes no form. */
template <typename Form, typename Kernel>
SAROVIN_KERNEL inline void call (Kernel& kernel) noexcept
{
    if constexpr (std::is_invocable_v<Kernel&, Form>)
        kernel (Form());
    else
        kernel();
}

#if SAROVIN_AVX2_FORM
// Each form takes in everything the kernel calls (its own lambdas, the helpers it shares with
// the frame-by-frame path), compiled for that form.
template <typename Kernel>
[[gnu::target ("avx2"), gnu::flatten, gnu::noinline]] void run (Kernel& kernel) noexcept
{
    call<InAvx2> (kernel);
}

template <typename Kernel>
[[gnu::flatten, gnu::noinline]] void runBaseline (Kernel& kernel) noexcept
{
    call<InBaseline> (kernel);
}
#endif
} // namespace avx2Form

/** Calls kernel () (or kernel (form)) in its AVX2 form while avx2Form::isOn(), in the baseline
    form otherwise. */
template <typename Kernel>
inline void inAvx2FormWherePossible (Kernel&& kernel) noexcept
{
#if SAROVIN_AVX2_FORM
    if (avx2Form::isOn())
        avx2Form::run (kernel);
    else
        avx2Form::runBaseline (kernel);
#else
    avx2Form::call<avx2Form::InBaseline> (kernel);
#endif
}

} // namespace crv

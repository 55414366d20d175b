// Found before libjpeg's own jpeglib.h in the Windows build. JUCE includes jpeglib.h inside its
// namespace juce::jpeglibNamespace and, on MinGW, names jpeglibNamespace::boolean, a type that
// libjpeg's Windows jconfig.h declares there only when Windows' rpcndr.h has not yet declared
// ::boolean. Both are unsigned char, the type the library was built with; when rpcndr.h came
// first, this names the global one inside the namespace.

#pragma GCC system_header

#if defined (__RPCNDR_H__) && defined (__cplusplus)
typedef ::boolean boolean;
#endif

#include_next <jpeglib.h>

// Frees a buffer that libplist wrote a property list into, on each libplist the program builds
// with.
#pragma once

#include <plist/plist.h>

inline void freePlistBuffer(char *bytes)
{
#if BREVANT_PLIST_HAS_MEM_FREE
    plist_mem_free(bytes);
#else
    // Before libplist 2.3 each form had a free function of its own; both free the buffer alike.
    plist_to_bin_free(bytes);
#endif
}

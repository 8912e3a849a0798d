#pragma once

#include <cerrno>

// A non-blocking call found nothing to do yet. Linux gives EAGAIN and
// EWOULDBLOCK the same value; other systems may not.
inline bool WouldBlock(int error)
{
#if EAGAIN == EWOULDBLOCK
    return error == EAGAIN;
#else
    return error == EAGAIN || error == EWOULDBLOCK;
#endif
}

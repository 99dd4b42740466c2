// Preloaded into a program under test to stand for a system whose poll()
// fails: every call fails as for want of kernel memory.
#include <poll.h>

#include <cerrno>

extern "C" int poll(pollfd*, nfds_t, int)
{
    errno = ENOMEM;
    return -1;
}

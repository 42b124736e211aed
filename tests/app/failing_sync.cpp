// Loaded into the program with LD_PRELOAD: every sync fails, as on a disk that reports a
// write error only when asked to sync.
#include <cerrno>

extern "C" int fsync(int)
{
    errno = EIO;
    return -1;
}

extern "C" int fdatasync(int)
{
    errno = EIO;
    return -1;
}

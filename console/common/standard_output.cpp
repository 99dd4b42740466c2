#include "common/standard_output.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iostream>

namespace console {

// The error number is the failed write's: from this flush, or else still
// the one left by the write that failed before it.
int standard_output_error()
{
    std::cout.flush();
    if (!std::cout.bad() && !std::ferror(stdout)) return 0;
    int error = errno;
    if (error == 0) {
        std::fflush(stdout);
        error = errno;
    }
    return error ? error : EIO;
}

void check_standard_output()
{
    if (int error = standard_output_error()) output_failed(error);
}

void report_output_failure(int error)
{
    static bool reported = false;
    if (reported) return;
    reported = true;
    std::fprintf(stderr, "cannot write to standard output: %s\n", std::strerror(error));
}

void output_failed(int error)
{
    report_output_failure(error);
    std::exit(output_failed_status);
}

}  // namespace console

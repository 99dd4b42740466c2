// Internal: a program whose output cannot be written any more ends, the
// same with every backend.
//
// A write that fails (a full disk, a device gone) would otherwise be lost
// in silence and the program would run on to its end as if all were shown.
// A closed pipe needs nothing here: SIGPIPE ends the program at once.
#pragma once

namespace console {

// The exit status then: sysexits' EX_IOERR, apart from every status a
// program ends with by itself and from 128 + N after signal N.
inline constexpr int output_failed_status = 74;

// Flushes standard output; where it has failed, says so on standard error
// in one line and ends the program with output_failed_status.
void check_standard_output();

// The same for a failure with this error number, seen elsewhere.
[[noreturn]] void output_failed(int error);

// The failure's one line on standard error, once, for an end that cannot go
// through std::exit (a handler that runs at the exit itself).
void report_output_failure(int error);

// The error of standard output's last write where it has failed, else 0.
int standard_output_error();

}  // namespace console

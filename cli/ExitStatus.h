#pragma once

// Exit statuses, as diff(1) has them; scripts rely on them.
enum ExitStatus { exitSame = 0, exitDifferent = 1, exitTrouble = 2 };

// A reader of the output that went away (a closed pipe, as `| head` leaves
// it) ends the program quietly with this status: the one a shell reports for
// a program that SIGPIPE ended, as cat(1) and grep(1) end there, so that a
// script sees from mgi what it sees from them, and never a success for
// output that was not all taken.
constexpr int exitOutputClosed = 128 + 13;

#pragma once

// The signals that ask a program to end: SIGINT (Ctrl+C), SIGTERM and SIGHUP
// (the terminal gone). Outside a watch they end the program at once, as they
// would without a handler. Within one (SignalWatch), work that would leave
// something behind if cut short, such as a new file beside its target, they
// are only noted: the work looks at endingAsked() between its steps, at
// least once a second, and throws Interrupted; what it made is removed as
// the exception passes, and when the outermost watch ends the program ends
// by the signal, as it would have ended without the handler.
//
// A signal the program was started with ignored (nohup, a background job of
// a shell without job control) stays ignored.
//
// Nothing here is tied to mgi: the window's Save and the kept state watch
// their new files the same way.

class SignalWatch
{
public:
    SignalWatch();
    // The outermost watch ends the program when a signal asked it to.
    ~SignalWatch();
    SignalWatch(const SignalWatch &) = delete;
    SignalWatch &operator=(const SignalWatch &) = delete;
};

// Thrown by work that was asked to end. It is no EditorError: no one reports
// it as a failure of a file.
struct Interrupted
{
};

// The signal that asked the program to end within a watch, or 0. Safe to
// ask from any thread.
int endingSignal();
inline bool endingAsked()
{
    return endingSignal() != 0;
}
// Throws Interrupted when a signal asked the program to end.
void throwIfEnding();

// Waits until the descriptor has something to read, or its end, looking at
// the signals in short turns: a terminal or a pipe whose writer is idle would
// otherwise hold a watched program for as long as it pleases. Throws
// Interrupted when a signal asked the program to end. Returns at once for a
// regular file.
void waitToRead(int fd);

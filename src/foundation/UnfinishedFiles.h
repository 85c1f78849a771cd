// UnfinishedFiles: the temporary files a program is writing right now, kept where a signal
// handler or a last-chance error handler can remove them when the program dies before it can.
#pragma once

#include <string>

// Remembers `path` for removal at a fatal end; the slot to forget it by, or -1 when no slot is
// free (the file then still goes on every ordinary way out, only not at a crash).
int rememberUnfinishedFile(const std::string& path);
// Forgets a slot of rememberUnfinishedFile (-1 is ignored).
void forgetUnfinishedFile(int slot);
// Unlinks every remembered file; async-signal-safe, so a signal handler may call it.
void removeUnfinishedFiles();
// On a signal that would end the process without its own handling (SIGSEGV, SIGABRT, SIGQUIT,
// SIGPIPE, ...) first removes the remembered files, then ends the process as that signal would.
void removeUnfinishedFilesOnFatalSignals();
// The same for SIGINT, SIGTERM and SIGHUP, for a program that has no orderly stop of its own.
// As above, a signal the caller ignores stays ignored (nohup keeps working).
void removeUnfinishedFilesOnStopSignals();

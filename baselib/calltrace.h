// Writes every failing call through the platform table into the log (see
// installlog.h), with the call's system name and its error code. Answers
// that are no failure (a file or key not found, a folder there already) are
// not written.
#pragma once

// Puts the tracing wrappers over the table as it is now; stopTracingCalls
// puts that table back. Not nested.
void traceFailedCalls();
void stopTracingCalls();

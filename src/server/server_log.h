#pragma once
// The server's own log: one line per event on standard error, safe from any request thread.
// Request fields are never written here whole: tokens and record bytes stay out of the log.
//
// Events that anyone on the network can repeat at will (a dropped connection, a request cut off
// for being slow) or that come with every request while the database is down go through
// ServerLogRepeated: the first of a period is written, the rest only counted, and the count is
// written as one line when the period ends ("storage failed: 1204 more in the last 10 s"), so a
// flood neither buries the operator's log nor fills the disk.
#include <chrono>
#include <string_view>

namespace bg::server {

void ServerLog(std::string_view line);

// `kind` names the event for counting (the line itself may differ from one event to the next).
void ServerLogRepeated(std::string_view kind, std::string_view line);

// Writes the counts whose period has ended (all of them with `all`). The server's threads call it
// now and then, so a count is written even when no further event comes.
void FlushRepeatedLog(bool all = false);

// 10 s unless a test sets it shorter.
void SetRepeatedLogPeriod(std::chrono::milliseconds period);

}  // namespace bg::server

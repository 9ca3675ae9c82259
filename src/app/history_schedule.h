// /func schedule [/off]: the history run of the selected version registered to run by itself, at
// the user's logon and (where the Task Scheduler serves) once a day, or no longer.
#pragma once

// Registers (or with `off` removes) both; the log tells what was done, a failure shows its
// message (the log under /quiet) and ends the run with exit code 7.
void ScheduleHistoryRun(bool off);

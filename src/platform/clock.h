// The program's one clock: seconds as a double from the platform's performance counter. Tests replace it to drive
// frames with chosen times; every time in the engine is read through Sys_DoubleTime.
#pragma once

using clockfunction_t = double (*)();

double Sys_DoubleTime();
// Null puts the performance counter back.
void Sys_SetClock(clockfunction_t clock);
void Sys_Sleep(int milliseconds);

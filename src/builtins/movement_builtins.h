// The monster-stepping builtins: walkmove, checkbottom and movetogoal.
#pragma once

void PF_walkmove();
void PF_checkbottom();
void PF_movetogoal();

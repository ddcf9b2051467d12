/*
 * Lets scripts step monsters by handing the work to the server's movement code. walkmove acts on
 * the entity in the self global, turning a yaw and distance into a flat move.
 */
#include "builtins/movement_builtins.h"

#include <cmath>

#include "builtins/args.h"
#include "server/monster_move.h"
#include "server/physics.h"

namespace {

constexpr double DEG_TO_RAD = 3.14159265358979323846 / 180;

}  // namespace

void PF_walkmove() {
    edict_t* ent = PR_CheckedEdict(pr_globals[GLOBAL_SELF].i);
    const float yaw = PF_Float(0);
    const float dist = PF_Float(1);
    // An entity that is neither on the ground, flying nor swimming cannot step, and the script
    // gets 0.
    if (!(ED_Flags(ent) & (FL_ONGROUND | FL_FLY | FL_SWIM))) {
        PF_ReturnFloat(0);
        return;
    }
    const double radians = yaw * DEG_TO_RAD;
    // Yaw is in degrees: 90 with distance 16 gives about (0, 16, 0).
    const vec3_t move{{static_cast<float>(std::cos(radians) * dist), static_cast<float>(std::sin(radians) * dist), 0}};
    // The step may run touch functions, which change both.
    progsfunction_t* const function = pr_current_vm->xfunction;
    const int32_t self = pr_globals[GLOBAL_SELF].i;
    const bool moved = SV_StepMove(ent, move, true);
    pr_current_vm->xfunction = function;
    pr_globals[GLOBAL_SELF].i = self;
    PF_ReturnFloat(moved ? 1 : 0);
}

void PF_checkbottom() {
    PF_ReturnFloat(SV_CheckGroundBelow(PF_Edict(0)) ? 1 : 0);
}

void PF_movetogoal() {
    SV_MoveToGoal();
}

// The monster-stepping builtins as scripts call them: walkmove's refusal in mid-air and its step, which may run
// touch functions and still leaves `self` as it was; checkbottom; movetogoal's zero in mid-air.
#include <gtest/gtest.h>

#include "core/host_state.h"
#include "server/edict_fields.h"
#include "server/server.h"
#include "server_level.h"
#include "vm/edict.h"
#include "vm/interpreter.h"

namespace {

// Runs small scripted scenes in a real server level and reads their outcome back from the
// program's globals. A scene builds its monster with make, runs a stepping builtin on it and
// leaves the answer in result. The tests then compare that answer and the walker's origin.
constexpr const char* PROGRAM = R"(
builtin void setorigin(entity e, vector o) = 2;
builtin void setsize(entity e, vector low, vector high) = 4;
builtin entity spawn() = 14;
builtin float walkmove(float yaw, float dist) = 32;
builtin float checkbottom(entity e) = 40;
builtin float movetogoal(float step) = 67;
var entity walker;
var entity trigger;
var float result;
var float touched;
var entity self_after;
func void worldspawn() {}
func void trigger_touch() { touched += 1; self = world; }
func void make(vector at, float flags) {
    walker = spawn();
    walker.solid = 3;
    walker.movetype = 4;
    walker.flags = flags;
    setsize(walker, vec(-16, -16, -24), vec(16, 16, 40));
    setorigin(walker, at);
}
func void t_walk_on_floor() {
    make(vec(-100, 0, 24), 512);
    trigger = spawn();
    trigger.solid = 1;
    trigger.touch = trigger_touch;
    setsize(trigger, vec(-8, -64, 0), vec(8, 64, 64));
    setorigin(trigger, vec(-68, 0, 0));
    self = walker;
    result = walkmove(0, 16);
    self_after = self;
}
func void t_walk_in_air() { make(vec(-100, 0, 100), 0); self = walker; result = walkmove(0, 16); }
func void t_bottom_on_floor() { make(vec(-100, 0, 24), 512); result = checkbottom(walker); }
func void t_bottom_in_air() { make(vec(-100, 0, 100), 512); result = checkbottom(walker); }
func void t_goal_in_air() {
    make(vec(-100, 0, 24), 512);
    result = checkbottom(walker);  // leaves 1 in the return value
    make(vec(-100, 0, 100), 0);
    walker.goalentity = world;
    self = walker;
    result = movetogoal(12);
}
)";

struct MovementBuiltinTest : testing::Test, ServerLevel {
    MovementBuiltinTest() : ServerLevel(PROGRAM, LitRoom()) {}

    // Looked up anew at each call, because every make spawns another walker and only the latest is
    // wanted.
    edict_t* Walker() { return PROG_TO_EDICT(Global("walker")->i); }
};

// The walker's box covers x -116 to -84 before the step and -100 to -68 after it. The trigger
// covers -76 to -60, so it is the step that brings them together, once.
TEST_F(MovementBuiltinTest, WalkmoveStepsAndKeepsSelfThroughTheTouchesOfItsStep) {
    Call("t_walk_on_floor");
    EXPECT_EQ(Global("result")->f, 1);
    EXPECT_FLOAT_EQ(ED_Vector(Walker(), FIELD_ORIGIN)[0], -84);
    EXPECT_EQ(Global("touched")->f, 1);
    // trigger_touch sets self to world, so equality here means that walkmove put the walker back.
    EXPECT_EQ(Global("self_after")->i, Global("walker")->i);
}

TEST_F(MovementBuiltinTest, TheStepBuiltinsRefuseAMonsterInMidAir) {
    // At height 24 the box bottom is at 0, at height 100 it is at 76. Both checkbottom rows pass
    // the same flags, so height alone decides between 1 and 0.
    const struct {
        const char* function;
        float result;
    } cases[] = {{"t_walk_in_air", 0}, {"t_bottom_on_floor", 1}, {"t_bottom_in_air", 0}, {"t_goal_in_air", 0}};
    for (const auto& c : cases) {
        Call(c.function);
        EXPECT_EQ(Global("result")->f, c.result) << c.function;
    }
    EXPECT_FLOAT_EQ(ED_Vector(Walker(), FIELD_ORIGIN)[0], -100);
}

}  // namespace

/*
 * Wires the figure's states so that two animator booleans drive them: "Idling" switches between
 * standing and walking, and "GetIn" starts the climb in when true and the climb out when false.
 * The climbs themselves end by time. PhysicsCharacterController sets both booleans.
 */
#include "vehicles/driver_states.h"

#include "platform/engine/animation/animation.h"
#include "vehicles/vehicle_state_behaviours.h"

namespace pitlane::vehicles {

void build_driver_states(Animator& a, const DriverStatesDef& def) {
    a.apply_root_motion = true;
    a.add_state({.name = "Idle", .length = 2, .loop = true});
    a.add_state(
        {.name = "Walk", .length = 1, .loop = true, .root_velocity = {0, 0, def.walk_speed_mps}});
    // With the defaults, 1.2 s at (0, -0.3, 1.0) moves the figure 1.2 m forward and 0.36 m down;
    // GetOut negates the velocity to undo it.
    a.add_state({.name = "GetIn", .length = def.climb_seconds, .root_velocity = def.climb_in_mps});
    a.add_state({.name = "Inside", .length = 1, .loop = true});
    a.add_state(
        {.name = "GetOut", .length = def.climb_seconds, .root_velocity = -def.climb_in_mps});
    using C = AnimatorCondition;
    a.add_transition(
        {.from = "Idle", .to = "Walk", .conditions = {C{"Idling", ConditionMode::IfNot}}});
    a.add_transition(
        {.from = "Walk", .to = "Idle", .conditions = {C{"Idling", ConditionMode::If}}});
    for (const char* from : {"Idle", "Walk"}) {
        a.add_transition(
            {.from = from, .to = "GetIn", .conditions = {C{"GetIn", ConditionMode::If}}});
    }
    // Has no condition, so clearing "GetIn" during the climb takes effect once Inside is reached.
    a.add_transition({.from = "GetIn", .to = "Inside", .has_exit_time = true});
    a.add_transition(
        {.from = "Inside", .to = "GetOut", .conditions = {C{"GetIn", ConditionMode::IfNot}}});
    a.add_transition({.from = "GetOut", .to = "Idle", .has_exit_time = true});
    a.add_behaviour<GetInVehicle>("GetIn");
    a.add_behaviour<InsideVehicle>("Inside");
    a.add_behaviour<RootMotionOff>("Inside");
    a.add_behaviour<GetOutVehicle>("GetOut");
    // A false "Idling" would send Idle straight to Walk.
    a.set_bool("Idling", true);
}

}  // namespace pitlane::vehicles

#include "client/entity_frames.h"

#include "client/connection.h"
#include "client/entity_deltas.h"
#include "client/fast_updates.h"
#include "client/server_messages.h"
#include "client/view.h"
#include "core/console.h"
#include "core/message.h"
#include "core/protocol.h"
#include "core/random.h"
#include "models/model.h"
#include "net/net.h"
#include "scene/client_state.h"
#include "world/player_skins.h"

namespace {

vec3_t Vec(const std::array<float, 3>& a) {
    return {{a[0], a[1], a[2]}};
}

constexpr double RESTART_GAP = 0.2;

void QueueAcknowledgement() {
    if (!cls.connection || cl.ackframecount >= MAX_ACKFRAMES) return;
    cl.ackframes[cl.ackframecount++] = static_cast<int32_t>(cls.connection->unreliableRecvSeq - 1);
}

void ReadMoveSequence() {
    const int sequence = MSG_ReadShort() & 0xFFFF;
    int acked = (cl.movecount & ~0xFFFF) | sequence;
    if (acked > cl.movecount) acked -= 0x10000;
    cl.ackedmovecount = acked;
}

void RemoveEntity(cliententity_t* entity, int number) {
    if (number == 0) {
        if (cl_shownet.value >= 3) Con_SafePrintf("%3i:     Reset all\n", msg_readcount);
        for (int i = 1; i < cl.numentities; ++i) {
            cl.entities[i].state.predict_movetype = 0;
            cl.entities[i].model = nullptr;
        }
        cl.awaitingreset = 0;
        return;
    }
    if (cl_shownet.value >= 3) Con_SafePrintf("%3i:     Remove %i\n", msg_readcount, number);
    ++modelchangecount;
    entity->present = 0;
    entity->model = nullptr;
}

void UpdateEntity(cliententity_t* entity, int number) {
    const bool trace = cl_shownet.value >= 3;
    if (entity->present) {
        const entitystate_t previous = entity->state;
        CL_ReadEntityDelta(number, &entity->state, &previous, entity->baseline, cl.extensions2, cl.protocolflags,
                           trace);
        if (entity->nettime == cl.messagetime[0]) entity->nettime = cl.messagetime[1];
        return;
    }
    entity->present = 1;
    CL_ReadEntityDelta(number, &entity->state, nullptr, entity->baseline, cl.extensions2, cl.protocolflags, trace);
    entity->interpflags |= INTERP_RESETANIM | INTERP_RESETMOVE;
}

void TakePlayerPrediction() {
    if (cl.viewentity < 0 || cl.viewentity >= cl.numentities) return;
    const entitystate_t& state = cl.entities[cl.viewentity].state;
    cl.netvelocity[1] = cl.netvelocity[0];
    for (int i = 0; i < 3; ++i) cl.netvelocity[0][i] = state.velocity[i] / 8.0f;
    cl.onground = (state.entflags & EFL_ONGROUND) ? 1 : 0;
    vec3_t punch;
    for (int i = 0; i < 3; ++i) {
        const int stat = STAT_PUNCHANGLE_X + i;
        punch[i] = v_gunkick.value == 1.0f ? static_cast<float>(cl.stats[stat]) : cl.statfloats[stat];
    }
    cl.punchangle = punch;
    if (punch != punchhistory.punch[0]) CL_PushPunch(punch, cl.messagetime[0]);
}

float PhaseForChange(const model_t* model) {
    if (!model) return 0.0f;
    if (model->syncmode == 2) return static_cast<float>(-cl.time);
    if (model->syncmode == 1) return static_cast<float>(COM_Rand() & 0x7FFF) / 32767.0f;
    return 0.0f;
}

void RetranslateSkin(int number) {
    if (number >= 1 && number <= cl.maxclients) R_TranslatePlayerSkin(number - 1);
}

void ApplyState(cliententity_t* entity, int number) {
    const entitystate_t& state = entity->state;
    bool snap = false;
    if (entity->nettime != cl.messagetime[0]) {
        snap = entity->nettime != cl.messagetime[1];
        if (cl.messagetime[0] > entity->nettime + RESTART_GAP) entity->interpflags |= INTERP_RESETANIM;
        entity->nettime = cl.messagetime[0];
        entity->netorigins[1] = entity->netorigins[0];
        entity->netangles[1] = entity->netangles[0];
        entity->netorigins[0] = Vec(state.origin);
        entity->netangles[0] = Vec(state.angles);
    }
    if (state.skin != entity->skin) {
        entity->skin = state.skin;
        RetranslateSkin(number);
    }
    entity->effects = static_cast<int>(state.effects);
    if (state.entflags & EFL_STEP) {
        entity->resetlerp = 1;
        entity->interpflags |= INTERP_MOVESTEP;
    } else {
        entity->interpflags &= ~INTERP_MOVESTEP;
    }
    entity->alpha = state.alpha;
    entity->interpflags &= ~INTERP_FINALPOSE_ENDTIME;

    model_t* model = state.modelindex < MAX_MODELS ? cl.modelprecache[state.modelindex] : nullptr;
    if (model != entity->model) {
        entity->model = model;
        ++modelchangecount;
        entity->animphase = PhaseForChange(model);
        if (!model) snap = true;
        RetranslateSkin(number);
        entity->interpflags |= INTERP_RESETANIM;
    } else if (model && model->syncmode == 2 && entity->frame != state.frame) {
        entity->animphase = static_cast<float>(-cl.time);
    }
    entity->frame = state.frame;
    if (snap) {
        entity->netorigins[1] = entity->netorigins[0];
        entity->origin = entity->netorigins[0];
        entity->netangles[1] = entity->netangles[0];
        entity->angles = entity->netangles[0];
        entity->resetlerp = 1;
    }
}

}  // namespace

void CL_ParseEntitiesUpdate() {
    QueueAcknowledgement();
    if (cl.extensions2 & PEXT2_PREDINFO) ReadMoveSequence();
    const double servertime = MSG_ReadFloat();
    if (servertime != cl.messagetime[0]) {
        cl.messagetime[1] = cl.messagetime[0];
        cl.messagetime[0] = servertime;
    }
    for (;;) {
        const deltaentry_t entry = CL_ReadDeltaEntry();
        if (entry.end || msg_badread) break;
        cliententity_t* entity = CL_EntityNum(entry.entnum);
        if (entry.remove)
            RemoveEntity(entity, entry.entnum);
        else
            UpdateEntity(entity, entry.entnum);
        if (msg_badread) break;
    }
    CL_ApplyEntityStates();
    if (cl.extensions2 & PEXT2_PREDINFO) TakePlayerPrediction();
    if (!cl.awaitingreset && cls.signon == 3) {
        cls.signon = 4;
        CL_SignonReply();
    }
}

void CL_ApplyEntityStates() {
    for (int i = 1; i < cl.numentities; ++i) {
        cliententity_t* entity = &cl.entities[i];
        if (entity->present) ApplyState(entity, i);
    }
}

#include "client/fast_updates.h"

#include <algorithm>
#include <cstdlib>

#include "client/connection.h"
#include "client/entity_deltas.h"
#include "core/console.h"
#include "core/errors.h"
#include "core/hunk.h"
#include "core/message.h"
#include "core/numbers.h"
#include "core/protocol.h"
#include "core/random.h"
#include "models/model.h"
#include "scene/client_state.h"
#include "world/entity_fragments.h"
#include "world/player_skins.h"

namespace {

vec3_t Vec(const std::array<float, 3>& a) {
    return {{a[0], a[1], a[2]}};
}

constexpr int STATIC_BLOCK = 64;
// A fast update for an entity that has been away this long restarts its animation.
constexpr double RESTART_GAP = 0.2;

constexpr int MAX_EFRAGS_SOFT = 640;

bool odestrawarned = false;
bool efragswarned = false;

int ReadByteOrZero() {
    const int value = MSG_ReadByte();
    return value < 0 ? 0 : value;
}

uint32_t ReadFastUpdateBits(int lowbits) {
    uint32_t bits = static_cast<uint32_t>(lowbits);
    if (bits & EU_MOREBITS) bits |= static_cast<uint32_t>(ReadByteOrZero()) << 8;
    if (cl.protocol != PROTOCOL_BASEKORVA && (bits & EU_EXTEND1)) {
        bits |= static_cast<uint32_t>(ReadByteOrZero()) << 16;
        if (bits & EU_EXTEND2) bits |= static_cast<uint32_t>(ReadByteOrZero()) << 24;
    }
    return bits;
}

void ReadPose(cliententity_t* entity, uint32_t bits) {
    const entitystate_t& base = entity->baseline;
    entity->netorigins[1] = entity->netorigins[0];
    entity->netangles[1] = entity->netangles[0];
    vec3_t& origin = entity->netorigins[0];
    vec3_t& angles = entity->netangles[0];
    const uint32_t flags = cl.protocolflags;
    origin[0] = (bits & EU_ORIGIN1) ? MSG_ReadCoord(flags) : base.origin[0];
    angles[0] = (bits & EU_ANGLE1) ? MSG_ReadAngle(flags) : base.angles[0];
    origin[1] = (bits & EU_ORIGIN2) ? MSG_ReadCoord(flags) : base.origin[1];
    angles[1] = (bits & EU_ANGLE2) ? MSG_ReadAngle(flags) : base.angles[1];
    origin[2] = (bits & EU_ORIGIN3) ? MSG_ReadCoord(flags) : base.origin[2];
    angles[2] = (bits & EU_ANGLE3) ? MSG_ReadAngle(flags) : base.angles[2];
}

uint8_t AlphaFromFloat(float alpha) {
    if (alpha == 0.0f) return 0;
    return static_cast<uint8_t>(std::clamp(FloatToInt<int>(alpha * 254.0f + 1.5f), 1, 255));
}

// Bit 0x8000 of protocol 15 is another server's alpha block.
void ReadOdestraAlpha(cliententity_t* entity) {
    if (!odestrawarned) {
        Con_Warning("nonstandard update bit, assuming Odestra protocol\n");
        odestrawarned = true;
    }
    const float marker = MSG_ReadFloat();
    const float alpha = MSG_ReadFloat();
    if (marker == 2.0f) MSG_ReadFloat();
    entity->alpha = AlphaFromFloat(alpha);
}

void ReadExtendedFields(cliententity_t* entity, uint32_t bits, int& modelindex) {
    entity->alpha = (bits & EU_ALPHA) ? static_cast<uint8_t>(MSG_ReadByte()) : entity->baseline.alpha;
    if (bits & 0x100000) entity->state.scale = static_cast<uint8_t>(MSG_ReadByte());
    if (bits & EU_FRAME2) entity->frame = (entity->frame & 0xFF) | (ReadByteOrZero() << 8);
    if (bits & EU_MODEL2) {
        modelindex = (modelindex & 0xFF) | (ReadByteOrZero() << 8);
        if (modelindex >= MAX_MODELS) Host_Error("CL_ParseModel: bad modnum");
    }
    if (bits & EU_LERPFINISH) {
        entity->interpflags |= INTERP_FINALPOSE_ENDTIME;
        entity->poseendtime = static_cast<float>(entity->nettime + ReadByteOrZero() / 255.0);
    } else {
        entity->interpflags &= ~INTERP_FINALPOSE_ENDTIME;
    }
}

// Players' entities wear their scoreboard colours.
void RetranslateSkin(int number) {
    if (number >= 1 && number <= cl.maxclients) R_TranslatePlayerSkin(number - 1);
}

float PhaseFor(const model_t* model) {
    if (model && model->syncmode == 1) return static_cast<float>(COM_Rand() & 0x7FFF) / 32767.0f;
    return 0.0f;
}

void Snap(cliententity_t* entity) {
    entity->netorigins[1] = entity->netorigins[0];
    entity->origin = entity->netorigins[0];
    entity->netangles[1] = entity->netangles[0];
    entity->angles = entity->netangles[0];
    entity->resetlerp = 1;
}

// Room for one more block of statics, tested first because the hunk does not come back on failure.
void GrowStatics() {
    constexpr int bytes = STATIC_BLOCK * static_cast<int>(sizeof(cliententity_t));
    const size_t room = static_cast<size_t>(Hunk_HighEnd() - Hunk_LowEnd());
    auto** grown = static_cast<cliententity_t**>(
        std::realloc(cl.staticentities, sizeof(cliententity_t*) * static_cast<size_t>(cl.maxstatics + STATIC_BLOCK)));
    if (!grown || room < static_cast<size_t>(bytes) + 1024) {
        if (grown) cl.staticentities = grown;
        Host_Error("Too many static entities");
    }
    cl.staticentities = grown;
    auto* block = static_cast<cliententity_t*>(Hunk_Alloc(bytes, "unknown"));
    for (int i = 0; i < STATIC_BLOCK; ++i) cl.staticentities[cl.maxstatics + i] = &block[i];
    cl.maxstatics += STATIC_BLOCK;
}

}  // namespace

void CL_RearmFastUpdateWarning() {
    odestrawarned = false;
    efragswarned = false;
}

void CL_WarnAboutEfrags() {
    if (cl.numefrags <= MAX_EFRAGS_SOFT || efragswarned) return;
    Con_DWarning("%i efrags exceeds standard limit of %i.\n", cl.numefrags, MAX_EFRAGS_SOFT);
    efragswarned = true;
}

cliententity_t* CL_EntityNum(int number) {
    if (number >= 0 && number < cl.numentities) return &cl.entities[number];
    if (number < 0 || number >= cl.maxedicts || !cl.entities)
        Host_Error("CL_EntityNum: %i is an invalid number", number);
    for (int i = cl.numentities; i <= number; ++i) {
        cl.entities[i].baseline = nullentitystate;
        cl.entities[i].interpflags |= INTERP_RESETANIM | INTERP_RESETMOVE;
    }
    cl.numentities = number + 1;
    return &cl.entities[number];
}

void CL_ParseFastUpdate(int lowbits) {
    if (cls.signon == 3) {
        cls.signon = 4;
        CL_SignonReply();
    }
    const uint32_t bits = ReadFastUpdateBits(lowbits);
    const int number = (bits & EU_LONGENTITY) ? MSG_ReadShort() : MSG_ReadByte();
    cliententity_t* entity = CL_EntityNum(number);

    bool snap = entity->nettime != cl.messagetime[1];
    if (cl.messagetime[0] > entity->nettime + RESTART_GAP) entity->interpflags |= INTERP_RESETANIM;
    entity->nettime = cl.messagetime[0];

    const entitystate_t& base = entity->baseline;
    const std::array<float, 3> origin = entity->state.origin;
    const std::array<float, 3> angles = entity->state.angles;
    entity->state = base;
    entity->state.origin = origin;
    entity->state.angles = angles;

    int modelindex = base.modelindex;
    if (bits & EU_MODEL) {
        modelindex = MSG_ReadByte();
        if (msg_badread) Host_Error("CL_ParseModel: bad modnum");
    }
    entity->frame = (bits & EU_FRAME) ? MSG_ReadByte() : base.frame;
    if (bits & EU_COLORMAP) entity->state.colormap = static_cast<uint8_t>(MSG_ReadByte());
    const int skin = (bits & EU_SKIN) ? MSG_ReadByte() : base.skin;
    if (skin != entity->skin) {
        entity->skin = skin;
        RetranslateSkin(number);
    }
    entity->effects = (bits & EU_EFFECTS) ? MSG_ReadByte() : static_cast<int>(base.effects);

    ReadPose(entity, bits);
    if (bits & EU_STEP) {
        entity->resetlerp = 1;
        entity->interpflags |= INTERP_MOVESTEP;
    } else {
        entity->interpflags &= ~INTERP_MOVESTEP;
    }

    if (cl.protocol == PROTOCOL_BASEKORVA && (bits & EU_EXTEND1)) {
        ReadOdestraAlpha(entity);
    } else if (cl.protocol == PROTOCOL_OMBR || cl.protocol == PROTOCOL_TVK) {
        ReadExtendedFields(entity, bits, modelindex);
    } else {
        entity->alpha = base.alpha;
    }
    // A baseline may name a model that no update could.
    if (modelindex < 0 || modelindex >= MAX_MODELS) Host_Error("CL_ParseModel: bad modnum");
    entity->state.modelindex = static_cast<uint16_t>(modelindex);
    entity->state.frame = static_cast<uint16_t>(entity->frame);
    entity->state.skin = static_cast<uint8_t>(entity->skin);
    entity->state.effects = static_cast<uint32_t>(entity->effects);
    entity->state.alpha = entity->alpha;

    model_t* model = cl.modelprecache[modelindex];
    if (model != entity->model) {
        entity->model = model;
        ++modelchangecount;
        entity->animphase = PhaseFor(model);
        if (!model) snap = true;
        RetranslateSkin(number);
        entity->interpflags |= INTERP_RESETANIM;
    }
    if (snap) Snap(entity);
}

void CL_ParseBaseline(cliententity_t* entity, int encoding) {
    if (encoding == 6) {
        CL_ReadEntityDelta(0, &entity->baseline, &nullentitystate, nullentitystate, cl.extensions2, cl.protocolflags);
        return;
    }
    entitystate_t& base = entity->baseline;
    base = nullentitystate;
    const int bits = encoding == 2 ? MSG_ReadByte() : 0;
    base.modelindex = static_cast<uint16_t>((bits & BLF_LARGEMODEL) ? MSG_ReadShort() : MSG_ReadByte());
    base.frame = static_cast<uint16_t>((bits & BLF_LARGEFRAME) ? MSG_ReadShort() : MSG_ReadByte());
    base.colormap = static_cast<uint8_t>(MSG_ReadByte());
    base.skin = static_cast<uint8_t>(MSG_ReadByte());
    for (int i = 0; i < 3; ++i) {
        base.origin[i] = MSG_ReadCoord(cl.protocolflags);
        base.angles[i] = MSG_ReadAngle(cl.protocolflags);
    }
    base.alpha = static_cast<uint8_t>((bits & BLF_ALPHA) ? MSG_ReadByte() : 0);
}

void CL_ParseStatic(int encoding) {
    if (cl.numstatics >= cl.maxstatics) GrowStatics();
    cliententity_t* entity = cl.staticentities[cl.numstatics++];
    CL_ParseBaseline(entity, encoding);
    const entitystate_t& base = entity->baseline;
    entity->state = base;
    entity->entityflags = base.entflags;
    entity->model = base.modelindex < MAX_MODELS ? cl.modelprecache[base.modelindex] : nullptr;
    entity->interpflags |= INTERP_RESETANIM;
    entity->frame = base.frame;
    entity->skin = base.skin;
    entity->effects = static_cast<int>(base.effects);
    entity->alpha = base.alpha;
    entity->origin = Vec(base.origin);
    entity->angles = Vec(base.angles);
    if (entity->model && cl.worldmodel && cl.worldmodel->nodelist) {
        r_efraglink = {entity, entity->origin + entity->model->boundsmin, entity->origin + entity->model->boundsmax,
                       nullptr};
        R_SplitEntityOnNode(cl.worldmodel->nodelist);
        entity->linknode = r_efraglink.topnode;
        if (cls.signon > 1) CL_WarnAboutEfrags();
    }
    ++modelchangecount;
}
